#pragma once

#include <QObject>
#include <QString>

class TForm_Main;

// The guide button of every page and the evaluation portal: addresses from
// the configuration, opened in the system's browser.
class Guides : public QObject
{
    Q_OBJECT
public:
    explicit Guides(TForm_Main &main);

    // BitBtn_Hilfe_Formular0Click to BitBtn_Hilfe_Formular7Click: the guide
    // of page `button`.
    void BitBtn_Hilfe_FormularClick(int button);
    // The submission page's guide; with Ctrl and Shift held, the Debug page.
    void BitBtn_Hilfe_Formular9Click();
    void BitBtn_AuswertungClick();

    // The portal address for the survey year chosen at login.
    QString PortalAddress() const;

private:
    // Hands `address` to the browser; message 2010 when that fails.
    void Open(const QString &address);

    TForm_Main &m;
};
