#pragma once

#include <QString>

class QWidget;
class TForm_Main;

// The current language and the distribution of texts to every control by
// its numeric tag.
class Localisation
{
public:
    explicit Localisation(TForm_Main &main);

    // Gives every tagged control of `form` (however deeply nested) the text
    // of its tag in the current language.
    void ApplyTextsByTag(QWidget *form);
    // Refreshes every text of all eight windows for LanguageIndex.
    void ApplyLanguage();
    // Appends the current texts of the tagged controls of `form` to the text
    // table (German column).
    void ImportTextsFromTags(QWidget *form);

    void SpeedButton_DEClick();
    void SpeedButton_FRClick();
    void SpeedButton_ITClick();

    // The window title of the main window for the current state.
    QString WindowTitle() const;

private:
    void SwitchTo(int column);
    QString T(int id) const;

    TForm_Main &m;
};

// Text for a Qt widget: the table's CR LF line breaks become "\n".
QString ForDisplay(const QString &text);
