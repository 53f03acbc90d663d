#pragma once

#include "forms/rules/CantonDifference.h"
#include "server/UploadChain.h"

#include <QChar>
#include <QObject>
#include <QString>

#include <memory>

struct CellStyle;
class ListGrid;
class PipelineForm;
class TForm_Main;

// Form 6, the cantons: the line lengths and permits per canton in the
// cantons grid, their colours against last year, and under the grid the
// differences of the canton lengths to the pipeline totals of form 5.
// Cantons are added through a dialog; last year's canton list is offered
// until the form has been saved once.
class CantonsForm : public QObject
{
    Q_OBJECT
public:
    // The differences under the grid compare with the sums of `pipeline`.
    CantonsForm(TForm_Main &main, const PipelineForm &pipeline);
    ~CantonsForm() override;

    // Fills the grid from the answer table (this year's answers once the
    // form was saved, else last year's canton list without values).
    void LoadCantonsGrid();
    // The abbreviations, the "not asked" texts and the delete marks.
    void SetCantonsRowTexts();

    // The canton lengths against the pipeline totals as they stand now, for
    // 0-1 bar (`upTo1`) and >1-5 bar (`from1To5`).
    struct Differences
    {
        CantonDifference::Result upTo1;
        CantonDifference::Result from1To5;
        bool anyDeviation() const;
    };
    Differences CurrentDifferences() const;
    // Shows the differences in the titles of the difference grid.
    void RefreshDifferences();

    // --- handlers of the page and of its dialog ---------------------------
    void StringGrid_KantoneSelectCell(int col, int row);
    void StringGrid_KantoneKeyPress(QChar &key);
    void StringGrid_KantoneSetEditText();
    void StringGrid_KantonePrepareCanvas(int col, int row, CellStyle &style);
    void StringGrid_KantoneGetCellHint(int col, int row, QString &hint);
    void StringGrid_Kantone_SummenPrepareCanvas(int col, int row, CellStyle &style);
    void StringGrid_Kantone_SummenTopLeftChanged();
    void SpeedButton_Kanton1Click();
    void SpeedButton_Kanton2Click();
    void SpeedButton_Kanton3Click();
    void CheckBox_Formular6Change(bool checked);
    // After a successful save of form 5: the only canton of the list, with
    // both lengths empty, takes the pipeline totals when form 5 is marked
    // complete. The cantons form is then changed and not saved.
    void PipelineSaved();
    void BitBtn_SpeichernFormular6Click();
    void BitBtn_OK4Click();
    void DialogKantoneClose();

    // The uploads of the save, in order.
    static UploadChain SaveChain();

private:
    // The pipeline totals of 0-1 bar and >1-5 bar, as the sums grid of form 5
    // shows them, into the lengths of the first canton; marks the form changed.
    void TakePipelineTotals();
    QStringList RowCells(int row) const;
    QStringList Abbreviations() const;

    TForm_Main &m;
    const PipelineForm &m_pipeline;
    std::unique_ptr<ListGrid> m_grid;
    Differences m_shown;
};
