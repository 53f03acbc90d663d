#pragma once

#include "platform/Platform.h"

#include <QChar>
#include <QObject>

struct PipelineImport;
class PipelineForm;
class TForm_Main;

// The six tool buttons under the pipeline grid of form 5 and the single-line
// dialog: a single length, a block pasted from the clipboard, last year's
// lengths, CSV import and export, and clearing the grid. They change the
// grid only; the values reach the F-number table when form 5 is saved.
// Imports tell the user afterwards how many values they took and what they
// left out, line by line.
class PipelineTools : public QObject
{
    Q_OBJECT
public:
    PipelineTools(TForm_Main &main, PipelineForm &form);

    void SpeedButton_Leitungsnetz1Click();
    void SpeedButton_Leitungsnetz2Click();
    void SpeedButton_Leitungsnetz3Click();
    void SpeedButton_Leitungsnetz4Click();
    void SpeedButton_Leitungsnetz5Click();
    void SpeedButton_Leitungsnetz6Click();

    // --- the single-line dialog TForm_DialogNetz ----------------------------
    // Makes the cell the dialog's choices designate the grid's current cell
    // and puts the focus into the length edit.
    void SelectPipelineCell();
    void BitBtn_OKClick();
    void LabeledEdit_LaengeKeyPress(QChar &key);
    void RadioButton_1barClick();
    void RadioButton_1_5barClick();
    void RadioButton_5barClick();
    void ComboBox_MaterialChange();

private:
    bool confirm(int captionId, int textId, BoxIcon icon);
    // Puts an import into the grid, marks the form changed and reports.
    void applyImport(const PipelineImport &import);
    int selectedColumn() const;

    TForm_Main &m;
    PipelineForm &m_form;
};
