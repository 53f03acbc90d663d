#pragma once

#include "forms/rules/DamageList.h"
#include "server/UploadChain.h"

#include <QChar>
#include <QObject>

#include <memory>

class ListGrid;
class TForm_Main;

// Form 7, the damages: the number of damages per damage category, the
// categories added through a dialog, typed counts, a CSV exchange of the
// list, and the declaration that the utility cannot report damages.
//
// The answer table is the model: the list is rebuilt from it at login and
// after every save, which merges rows of one category and drops rows with
// a count of 0. In between the list may hold any rows, duplicates included.
class DamagesForm : public QObject
{
    Q_OBJECT
public:
    explicit DamagesForm(TForm_Main &main);
    ~DamagesForm() override;

    // Fills the list from this year's damage answers.
    void LoadDamagesGrid();
    // The name columns from the code columns in the current language, and
    // the delete mark of every row.
    void FillDamageCategoryNames();

    // --- handlers of the page and of its dialog ---------------------------
    void SpeedButton_Schaden1Click(); // add a category
    void SpeedButton_Schaden2Click(); // import
    void SpeedButton_Schaden3Click(); // export
    void SpeedButton_Schaden4Click(); // delete all
    void StringGrid_SchadenKeyPress(QChar &key);
    void StringGrid_SchadenSetEditText();
    void CheckBox_Schaden_optoutChange(bool checked);
    void CheckBox_Formular7Change(bool checked);
    void BitBtn_SpeichernFormular7Click();
    void BitBtn_OK1Click();
    void ComboBox_Ursache1Change(int index);

    // The uploads of the save: the twelve damage groups F6101 … F7203, then
    // the completion F99010107 together with the survey status F99010199.
    static UploadChain SaveChain();

    // The names of the category parts as the dialog shows them.
    DamageList::NameLists NameLists() const;

private:
    // The list and its buttons are usable exactly while the utility has not
    // opted out (the export stays off in the remote-browser mode).
    void EnableList(bool enabled);

    TForm_Main &m;
    std::unique_ptr<ListGrid> m_grid;
};
