#pragma once

#include "app/ScopedFlag.h"
#include "forms/rules/PipelineGrid.h"
#include "forms/rules/PipelineSums.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

struct CellStyle;
class PipelineTools;
class TForm_Main;

// Form 5, the pipeline network: the grid of lengths by line type, pressure,
// diameter and material, its sums by line type, the colours and hints
// against last year, the plausibility check and the save. The six tool
// buttons under the grid are PipelineTools.
//
// The sums follow every change of a cell at once (the sums grid always
// shows them), and a cell's colour comes from what the grid read from the
// F-number table once, so painting never scans the table.
class PipelineForm : public QObject
{
    Q_OBJECT
public:
    explicit PipelineForm(TForm_Main &main);
    ~PipelineForm() override;

    // Copies the stored values ("Aktuell") of the pipeline answers into the
    // grid. Zero and empty values write nothing: those cells keep what they
    // showed.
    void LoadPipelineGrid();

    // The sums of the grid as they stand, the figures of the sums grid.
    const PipelineSums &sums() const { return m_sums; }
    // What the grid reads from the F-number table (kept until it changes).
    const PipelineBinding &binding();

    // The texts of the grid's cells; setCells replaces every one of them.
    PipelineCells cells() const;
    void setCells(const PipelineCells &cells);

    PipelineTools &tools() { return *m_tools; }

signals:
    // The sums changed (after every change of the grid's cells).
    void sumsChanged();

public:

    // --- handlers of the page ---------------------------------------------
    void StringGrid_NetzKeyPress(QChar &key);
    void StringGrid_NetzSetEditText();
    void StringGrid_NetzEditingDone();
    void StringGrid_NetzPrepareCanvas(int col, int row, CellStyle &style);
    void StringGrid_NetzGetCellHint(int col, int row, QString &hint);
    void StringGrid_NetzSelection(int col, int row);
    void StringGrid_NetzExit();
    void StringGrid_NetzTopLeftChanged();
    void StringGrid_Netz_SummenPrepareCanvas(int col, int row, CellStyle &style);
    void StringGrid_Netz_SummenGetCellHint(int col, int row, QString &hint);
    void StringGrid_Netz_SummenTopLeftChanged();
    void CheckBox_Formular5Change(bool checked);
    void BitBtn_SpeichernFormular5Click();

private:
    void cellsChanged(int firstRow, int firstCol, int lastRow, int lastCol);
    void refreshSums();
    int totalTolerance() const;

    TForm_Main &m;
    PipelineBindingCache m_binding;
    std::array<double, PipelineGrid::Cells> m_lengths{}; // the cells read as lengths
    PipelineSums m_sums;
    ScopedFlag m_settingCells; // raised while many cells change at once
    std::unique_ptr<PipelineTools> m_tools;
};
