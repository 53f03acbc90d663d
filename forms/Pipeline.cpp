/*
 * Backs form 5: a fixed Rows by Columns grid of pipeline lengths with a sums grid beside it. Every
 * cell change reaches cellsChanged through the grid's model, which refreshes the cached lengths in
 * m_lengths. Unless m_settingCells is raised for a bulk write, it also recomputes m_sums and fills
 * the sums grid. Painting and hints tint each cell and each total against the answers bound
 * through binding(). Ticking completion checks the sums against last year's totals and the
 * tolerance. Saving stores the cells, uploads by prefix and reloads the grid.
 */
#include "forms/Pipeline.h"

#include "app/TForm_Main.h"
#include "forms/Cantons.h"
#include "forms/FormSupport.h"
#include "forms/PipelineTools.h"
#include "forms/SurveyForms.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/NumberRules.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QPushButton>

using namespace PipelineGrid;

namespace {

constexpr int Page = 5;
const QString MarkerPrefix = QStringLiteral("\u25B6");

} // namespace

PipelineForm::PipelineForm(TForm_Main &main) : QObject(&main), m(main)
{
    StringGrid *grid = m.StringGrid_Netz;
    StringGrid *sumsGrid = m.StringGrid_Netz_Summen;
    // Turns a member pointer into a callable that forwards the event's arguments as lvalues.
    // Handlers with reference parameters, such as the key, the cell style or the hint, therefore
    // write back into the grid's variables.
    auto handler = [this](auto method) {
        return [this, method](auto &&...args) { (this->*method)(args...); };
    };
    grid->onKeyPress.attach(this, handler(&PipelineForm::StringGrid_NetzKeyPress));
    grid->onSetEditText.attach(this, [this](int, int, const QString &) { StringGrid_NetzSetEditText(); });
    grid->onEditingDone.attach(this, handler(&PipelineForm::StringGrid_NetzEditingDone));
    grid->onPrepareCanvas.attach(this, handler(&PipelineForm::StringGrid_NetzPrepareCanvas));
    grid->onGetCellHint.attach(this, handler(&PipelineForm::StringGrid_NetzGetCellHint));
    grid->onSelection.attach(this, handler(&PipelineForm::StringGrid_NetzSelection));
    grid->onExit.attach(this, handler(&PipelineForm::StringGrid_NetzExit));
    grid->onTopLeftChanged.attach(this, handler(&PipelineForm::StringGrid_NetzTopLeftChanged));
    sumsGrid->onPrepareCanvas.attach(this, handler(&PipelineForm::StringGrid_Netz_SummenPrepareCanvas));
    sumsGrid->onGetCellHint.attach(this, handler(&PipelineForm::StringGrid_Netz_SummenGetCellHint));
    sumsGrid->onTopLeftChanged.attach(this, handler(&PipelineForm::StringGrid_Netz_SummenTopLeftChanged));
    connect(m.CheckBox_Formular5, &QCheckBox::toggled, this, &PipelineForm::CheckBox_Formular5Change);
    connect(m.BitBtn_SpeichernFormular5, &QPushButton::clicked, this, &PipelineForm::BitBtn_SpeichernFormular5Click);

    // Every change of a cell, by the editor or by the program, reaches the
    // sums through the grid's model.
    QAbstractItemModel *model = grid->model();
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                cellsChanged(topLeft.row(), topLeft.column(), bottomRight.row(), bottomRight.column());
            });
    // A reset may replace every cell, so the whole range is recomputed.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { cellsChanged(0, 0, Rows - 1, Columns - 1); });

    // The sums grid's connection lines have no class above 5 bar.
    sumsGrid->setCell(3, 1, QStringLiteral("-"));
    // Runs after the "-" is written, and refreshSums skips column 3 of row 1, so the mark
    // survives. The sums then match whatever the grid holds before PipelineTools is created.
    cellsChanged(0, 0, Rows - 1, Columns - 1);
    m_tools = std::make_unique<PipelineTools>(m, *this);
}

PipelineForm::~PipelineForm() = default;

const PipelineBinding &PipelineForm::binding()
{
    return m_binding.of(m.tables().fnummern());
}

void PipelineForm::cellsChanged(int firstRow, int firstCol, int lastRow, int lastCol)
{
    const StringGrid *grid = m.StringGrid_Netz;
    const int fixed = grid->fixedRows();
    // Clamping keeps the index inside m_lengths. A change reported beyond the data area only
    // touches rows 0 to Rows-1 and columns 0 to Columns-1, and a single edited cell recomputes
    // just its own entry.
    for (int row = qMax(0, firstRow); row <= qMin(lastRow, Rows - 1); ++row)
        for (int col = qMax(0, firstCol); col <= qMin(lastCol, Columns - 1); ++col)
            m_lengths[row * Columns + col] = PipelineLength(grid->cell(col, row + fixed));
    // During a bulk write each cell only updates its cached length; the writer calls refreshSums
    // once at the end.
    if (!m_settingCells)
        refreshSums();
}

void PipelineForm::refreshSums()
{
    m_sums = SumPipelineLengths(m_lengths);
    StringGrid *sumsGrid = m.StringGrid_Netz_Summen;
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 4; ++col)
            if (!(col == 3 && row == 1))
                sumsGrid->setCell(col, row, m_sums.text(col, row));
    // Emitted after every recomputation, including the single one after setCells and
    // LoadPipelineGrid.
    emit sumsChanged();
}

PipelineCells PipelineForm::cells() const
{
    PipelineCells cells;
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            cells.set(col, row, m.StringGrid_Netz->cell(col, row));
    return cells;
}

void PipelineForm::setCells(const PipelineCells &cells)
{
    {
        // The guard ends at the brace, so later edits refresh the sums again; the one refreshSums
        // after it replaces a recomputation per cell.
        const auto bulk = m_settingCells.raise();
        for (int row = 0; row < Rows; ++row)
            for (int col = 0; col < Columns; ++col)
                m.StringGrid_Netz->setCell(col, row, cells.at(col, row));
    }
    refreshSums();
}

void PipelineForm::LoadPipelineGrid()
{
    {
        const auto bulk = m_settingCells.raise();
        // Only the cells the answers name are written; every other cell keeps its text.
        for (const PipelineCellText &c : PipelineCellsFromAnswers(m.tables().fnummern(), binding(), ColAktuell))
            m.StringGrid_Netz->setCell(c.col, c.row, c.text);
    }
    refreshSums();
}

void PipelineForm::StringGrid_NetzKeyPress(QChar &key)
{
    // Every key marks the form changed, also one the filter drops.
    FormSupport::MarkChanged(m, Page);
    DecimalKeyFilter(key);
}

void PipelineForm::StringGrid_NetzSetEditText()
{
    FormSupport::MarkChanged(m, Page);
}

void PipelineForm::StringGrid_NetzEditingDone()
{
    // Repainting after an edit lets StringGrid_NetzPrepareCanvas check and tint the finished cell
    // again.
    m.StringGrid_Netz->invalidate();
}

void PipelineForm::StringGrid_NetzPrepareCanvas(int col, int row, CellStyle &style)
{
    // Outside page 5 or outside the data area the default style is kept and no cell is emptied.
    if (m.PageControl1->activePageIndex() != Page || col < 0 || col >= Columns || row < 0 || row >= Rows)
        return;
    StringGrid *grid = m.StringGrid_Netz;
    style.alignment = Qt::AlignCenter;
    // A text that is not a number is emptied when it is painted, except in
    // the cell being typed into: there "." may be the start of ".5".
    const bool editing = grid->inplaceEditor() && grid->col() == col && grid->row() == row;
    if (!editing && !PipelineCellKeeps(grid->cell(col, row)))
        grid->setCell(col, row, QString());
    // The cached length was refreshed by cellsChanged, so the tint follows the cell's current
    // text.
    const Tint tint = PipelineCellTint(binding(), col, row, m_lengths[row * Columns + col]);
    style.background = FormSupport::TintColor(tint, style.background);
}

void PipelineForm::StringGrid_NetzGetCellHint(int col, int row, QString &hint)
{
    const QString h = PipelineCellHint(binding(), col, row, m.T(2046), m.T(2047));
    // A null hint leaves the grid's own hint in place; an empty but non-null one replaces it.
    if (!h.isNull())
        hint = h;
}

void PipelineForm::StringGrid_NetzSelection(int, int row)
{
    // Panels are matched by name, so row 0 marks Panel_Material1; only direct children of
    // Panel_Materialien count.
    const QString marked = QStringLiteral("Panel_Material%1").arg(row + 1);
    for (Panel *p : m.Panel_Materialien->findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString text = m.T(tagOf(p));
        if (p->objectName() == marked) {
            // The text's first character gives way to the marker, and at most 100 further
            // characters are kept.
            p->setCaption(MarkerPrefix + text.mid(1, 100));
            p->setColor(ReadOnlyColor);
        } else {
            p->setCaption(text);
            p->setColor(TitleColor);
        }
    }
}

void PipelineForm::StringGrid_NetzExit()
{
    for (Panel *p : m.Panel_Materialien->findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly)) {
        p->setCaption(m.T(tagOf(p)));
        p->setColor(TitleColor);
    }
}

void PipelineForm::StringGrid_NetzTopLeftChanged()
{
    // Both grids are pinned to their top-left corner, so neither can scroll.
    m.StringGrid_Netz->setTopRow(0);
    m.StringGrid_Netz->setLeftCol(0);
}

int PipelineForm::totalTolerance() const
{
    // The tolerance is read at every paint and check, so a changed configuration value is used at
    // once.
    return ParseInteger(m.tables().GetConfigValue(QStringLiteral("Toleranz_t08")), 0);
}

void PipelineForm::StringGrid_Netz_SummenPrepareCanvas(int col, int row, CellStyle &style)
{
    // Only column 4, rows 1 to 3, holds the totals that are compared with last year's.
    if (col != 4 || row < 1 || row > 3)
        return;
    const Tint tint = PipelineTotalTint(m_sums, binding().previousTotals(), row, totalTolerance());
    style.background = FormSupport::TintColor(tint, style.background);
}

void PipelineForm::StringGrid_Netz_SummenGetCellHint(int col, int row, QString &hint)
{
    if (col != 4 || row < 1 || row > 3)
        return;
    hint = PipelineTotalHint(binding().previousTotals(), row, m.T(2046), m.T(2047));
}

void PipelineForm::StringGrid_Netz_SummenTopLeftChanged()
{
    m.StringGrid_Netz_Summen->setTopRow(0);
    m.StringGrid_Netz_Summen->setLeftCol(0);
}

void PipelineForm::CheckBox_Formular5Change(bool checked)
{
    if (!FormSupport::TickedOnOwnPage(m, Page, checked))
        return;
    const PipelinePlausibility check = CheckPipelinePlausibility(m_sums, binding().previousTotals(), totalTolerance());
    // A zero total asks question 2015 and writes no F99010303. A deviation writes "0" and asks
    // 2016. Any other outcome writes "1" and asks nothing. Answering no unticks the box, but the
    // value already written stays.
    const int question = check.outcome == PipelinePlausibility::TotalZero  ? 2015
                         : check.outcome == PipelinePlausibility::Deviates ? 2016
                                                                           : 0;
    if (check.outcome != PipelinePlausibility::TotalZero)
        m.tables().SetFValue(
            QStringLiteral("F99010303"),
            check.outcome == PipelinePlausibility::Deviates ? QStringLiteral("0") : QStringLiteral("1"), ColAktuell);
    if (question != 0 &&
        !m.platform().askQuestion(&m, m.T(2011), m.T(question), m.T(2013), m.T(2014), BoxIcon::Information))
        m.CheckBox_Formular5->setChecked(false);
}

void PipelineForm::BitBtn_SpeichernFormular5Click()
{
    KeyedTable &answers = m.tables().fnummern();
    // Read the binding before the table changes; the writes below leave it as it is.
    const PipelineBinding bound = binding();
    StorePipelineCells(answers, bound, cells());
    // Form 5 uses KeptInAdminMode, while form 1 uses KeptForEveryone.
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptInAdminMode);
    FormSupport::StoreCompletion(m, Page);
    const bool ok = UploadChain::OfPrefixes({QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F99010303"),
                                             QStringLiteral("F99010105"), QStringLiteral("F99010199")})
                        .runAll(m.server());
    // The totals go to a single canton without lengths before the refill, so
    // that the cantons form is marked changed by them.
    if (ok)
        m.forms().cantons().PipelineSaved();
    // The reload handed to FinishSave refills the grid from the stored answers.
    FormSupport::FinishSave(m, Page, ok, [this] { LoadPipelineGrid(); });
}
