/*
 * Runs form 6, the cantons page: callbacks from the cantons grid, the sums grid, the tool buttons
 * and the canton dialog come in here, and each handler works on the grid's rows through the
 * CantonList rules. Every change of the canton rows, and each sumsChanged of the pipeline form,
 * reruns RefreshDifferences. That keeps m_shown, which holds the comparison of the canton lengths
 * with the form 5 totals, up to date, and the sums grid reads it for its titles and colours. The
 * completion box checks the rows and these differences. The save writes the rows and three result
 * values, then runs the upload chain and reloads the grid once FinishSave accepts the result.
 */
#include "forms/Cantons.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "forms/ListGrid.h"
#include "forms/Pipeline.h"
#include "forms/rules/CantonList.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace CantonList;

namespace {

// The number of this form. The ListGrid, the change marks, the completion checks and FinishSave
// all key on it, so it must match the page index that TickedOnOwnPage checks.
constexpr int Form = 6;
// The row of the pipeline sums that holds the totals of all lines.
constexpr int TotalRow = 3;

} // namespace

// Only the Deviation verdict counts, in either pressure range; any other verdict leaves this
// false. Both the completion box and the value of F99010305 in the save depend on it.
bool CantonsForm::Differences::anyDeviation() const
{
    return upTo1.verdict == CantonDifference::Verdict::Deviation
           || from1To5.verdict == CantonDifference::Verdict::Deviation;
}

// The callbacks are attached and the signals connected before the first RefreshDifferences at the
// end. That first call fills m_shown and the column titles before any signal has fired.
CantonsForm::CantonsForm(TForm_Main &main, const PipelineForm &pipeline) : QObject(&main), m(main), m_pipeline(pipeline)
{
    StringGrid *g = m.StringGrid_Kantone;
    m_grid = std::make_unique<ListGrid>(m, g, ListGrid::Options{Form, ListGrid::Kind::InPlace, 2033, Delete,
                                                                Operating01});
    // The bool& of onSelectCell is never set, so no cell is refused; the handler only decides
    // whether the cell may be edited.
    g->onSelectCell.attach([this](int col, int row, bool &) { StringGrid_KantoneSelectCell(col, row); });
    g->onKeyPress.attach([this](QChar &key) { StringGrid_KantoneKeyPress(key); });
    g->onSetEditText.attach([this](int, int, const QString &) { StringGrid_KantoneSetEditText(); });
    g->onPrepareCanvas.attach(
        [this](int col, int row, CellStyle &s) { StringGrid_KantonePrepareCanvas(col, row, s); });
    g->onGetCellHint.attach([this](int col, int row, QString &hint) { StringGrid_KantoneGetCellHint(col, row, hint); });

    StringGrid *sums = m.StringGrid_Kantone_Summen;
    sums->onPrepareCanvas.attach(
        [this](int col, int row, CellStyle &s) { StringGrid_Kantone_SummenPrepareCanvas(col, row, s); });
    sums->onTopLeftChanged.attach([this] { StringGrid_Kantone_SummenTopLeftChanged(); });

    // The lock of the current cell follows a change of its row (a row
    // removed above it, a reload), not only a move to another cell.
    QAbstractItemModel *rows = g->model();
    // With no data rows, col() and row() point at no canton, so the lock is left alone.
    auto relock = [this, g] {
        if (g->dataRowCount() > 0)
            StringGrid_KantoneSelectCell(g->col(), g->row());
    };
    // dataChanged is connected here and again below; Qt calls direct connections in the order they
    // were made, so the lock is updated before the differences.
    connect(rows, &QAbstractItemModel::dataChanged, this, relock);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, relock);
    connect(rows, &QAbstractItemModel::modelReset, this, relock);

    // The differences follow every change of the canton rows and of the
    // pipeline sums, whichever page is shown.
    connect(rows, &QAbstractItemModel::dataChanged, this, &CantonsForm::RefreshDifferences);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &CantonsForm::RefreshDifferences);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &CantonsForm::RefreshDifferences);
    connect(rows, &QAbstractItemModel::modelReset, this, &CantonsForm::RefreshDifferences);
    // A save or edit on form 5 that changes its sums updates these titles too, even while the
    // cantons page is hidden.
    connect(&pipeline, &PipelineForm::sumsChanged, this, &CantonsForm::RefreshDifferences);

    connect(m.SpeedButton_Kanton1, &SpeedButton::clicked, this, &CantonsForm::SpeedButton_Kanton1Click);
    connect(m.SpeedButton_Kanton2, &SpeedButton::clicked, this, &CantonsForm::SpeedButton_Kanton2Click);
    connect(m.SpeedButton_Kanton3, &SpeedButton::clicked, this, &CantonsForm::SpeedButton_Kanton3Click);
    connect(m.CheckBox_Formular6, &QCheckBox::toggled, this, &CantonsForm::CheckBox_Formular6Change);
    connect(m.BitBtn_SpeichernFormular6, &QPushButton::clicked, this, &CantonsForm::BitBtn_SpeichernFormular6Click);

    TForm_DialogKantone *d = m.DialogKantone;
    connect(d->BitBtn_OK4, &QPushButton::clicked, this, &CantonsForm::BitBtn_OK4Click);
    connect(d, &SurveyDialog::closed, this, &CantonsForm::DialogKantoneClose);

    RefreshDifferences();
}

CantonsForm::~CantonsForm() = default;

// The dialog's combo items in their order. Item i belongs to canton position i + 1, as
// BitBtn_OK4Click counts.
QStringList CantonsForm::Abbreviations() const
{
    QStringList items;
    const QComboBox *combo = m.DialogKantone->ComboBox_Kanton;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// One text per column, 0 to Columns - 1, which is the row shape the CantonList rules take; the row
// is not checked against rowCount.
QStringList CantonsForm::RowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < Columns; ++c)
        cells.append(m.StringGrid_Kantone->cell(c, row));
    return cells;
}

void CantonsForm::LoadCantonsGrid()
{
    // SourceColumn picks from the tables the column the rows are read from, so this one call
    // covers both the saved and the unsaved case.
    SetGridRows(m.StringGrid_Kantone, ReadCantonRows(m.tables().fnummern(), SourceColumn(m.tables())));
}

void CantonsForm::SetCantonsRowTexts()
{
    // The rows go out of the grid and back in, so the rules work on plain lists. Abbreviations
    // must be listed in the same order as the codes.
    ListRows rows = GridRows(m.StringGrid_Kantone);
    CantonList::SetRowTexts(rows, Abbreviations(), m.T(2053));
    SetGridRows(m.StringGrid_Kantone, rows);
}

// --- differences to form 5 ----------------------------------------------------


CantonsForm::Differences CantonsForm::CurrentDifferences() const
{
    const ListRows rows = GridRows(m.StringGrid_Kantone);
    // The tolerance comes from the configuration value Toleranz_t10, through
    // CantonDifference::Tolerance.
    const int tolerance = CantonDifference::Tolerance(m.tables().GetConfigValue(QStringLiteral("Toleranz_t10")));
    auto compare = [&](int column, int sumsColumn) {
        return CantonDifference::Compare(CantonDifference::CantonSum(rows, column),
                                         m_pipeline.sums().shown(sumsColumn, TotalRow), tolerance);
    };
    // The column sum of Length01 is compared with the shown total in column 1 of row 3, and
    // Length15 with column 2. The order of the two results must follow the fields upTo1 and
    // from1To5.
    return {compare(Length01, 1), compare(Length15, 2)};
}

void CantonsForm::RefreshDifferences()
{
    // Cached so that the sums grid's paint handler can read the verdicts without working them out
    // again for every cell.
    m_shown = CurrentDifferences();
    StringGrid *sums = m.StringGrid_Kantone_Summen;
    sums->setColumnTitle(1, m_shown.upTo1.text);
    sums->setColumnTitle(2, m_shown.from1To5.text);
    // The background colours depend on m_shown, so the grid is repainted even when the titles read
    // as before.
    sums->invalidate();
}

void CantonsForm::StringGrid_Kantone_SummenPrepareCanvas(int col, int row, CellStyle &style)
{
    // Only the title row is coloured: column 1 by the verdict for up to 1 bar, column 2 by the one
    // for 1 to 5 bar.
    if (row != 0)
        return;
    if (col == 1)
        style.background = CantonDifference::ColorOf(m_shown.upTo1.verdict);
    else if (col == 2)
        style.background = CantonDifference::ColorOf(m_shown.from1To5.verdict);
}

void CantonsForm::StringGrid_Kantone_SummenTopLeftChanged()
{
    StringGrid *sums = m.StringGrid_Kantone_Summen;
    // Any scroll that moves the sums grid's top row or left column is turned back, so the grid
    // stays where it was set.
    if (sums->topRow() != sums->fixedRows())
        sums->setTopRow(0);
    if (sums->leftCol() != 0)
        sums->setLeftCol(0);
}

// --- the cantons grid ------------------------------------------------------------

void CantonsForm::StringGrid_KantonePrepareCanvas(int col, int row, CellStyle &style)
{
    // Only data rows (row 1 and below) of the two length columns are tinted. LengthTint judges the
    // row's cells against the answer table, and TintColor gets the background the grid had chosen.
    if (row < 1 || (col != Length01 && col != Length15))
        return;
    const Tint tint = LengthTint(m.tables().fnummern(), RowCells(row), col);
    style.background = FormSupport::TintColor(tint, style.background);
}

void CantonsForm::StringGrid_KantoneGetCellHint(int col, int row, QString &hint)
{
    // Hints are given only for the data cells of the columns from Length01 through Operating15.
    if (row < 1 || col < Length01 || col > Operating15)
        return;
    const QString h = CellHint(m.tables().fnummern(), RowCells(row), col, m.T(2046), m.T(2047));
    // A null result leaves the grid's own hint in place; any other text, even an empty one,
    // replaces it.
    if (!h.isNull())
        hint = ForDisplay(h);
}

void CantonsForm::StringGrid_KantoneSelectCell(int col, int row)
{
    // Editing is switched off on cells that CellNotAsked reports for this row's content, so the
    // lock depends on the row and not only on the column.
    m.StringGrid_Kantone->setEditing(!CellNotAsked(RowCells(row), col));
}

void CantonsForm::StringGrid_KantoneKeyPress(QChar &key)
{
    // The form is marked changed on every key, even one the filter then drops.
    FormSupport::MarkChanged(m, Form);
    // Columns before BuildingFlag take decimal input; BuildingFlag and the columns after it take
    // whole numbers only.
    if (m.StringGrid_Kantone->col() < BuildingFlag)
        DecimalKeyFilter(key);
    else
        IntegerKeyFilter(key);
}

void CantonsForm::StringGrid_KantoneSetEditText()
{
    FormSupport::MarkChanged(m, Form);
}

// --- tool buttons and dialog ------------------------------------------------------

void CantonsForm::SpeedButton_Kanton1Click()
{
    TForm_DialogKantone *d = m.DialogKantone;
    d->setWindowTitle(m.SpeedButton_Kanton1->toolTip());
    d->showDialog();
}

void CantonsForm::BitBtn_OK4Click()
{
    TForm_DialogKantone *d = m.DialogKantone;
    StringGrid *g = m.StringGrid_Kantone;
    // The position counts from 1: combo index 0 gives position 1, whose code text is CodeText(1).
    const int position = d->ComboBox_Kanton->currentIndex() + 1;
    const QString code = CodeText(position);
    // The search starts at the first data row. A canton already in the list shows message 2037,
    // adds nothing and leaves the dialog open.
    for (int r = g->fixedRows(); r < g->rowCount(); ++r) {
        if (g->cell(Code, r) == code) {
            m.platform().showMessage(d, m.T(2037));
            return;
        }
    }
    const QStringList row = NewRow(m.tables().fnummern(), position, d->ComboBox_Kanton->currentText(), m.T(2053));
    g->setRowCount(g->rowCount() + 1); // marks the form changed
    // NewRow gives one text per column, and they are all written into the new last row.
    for (int c = 0; c < Columns; ++c)
        g->setCell(c, g->rowCount() - 1, row.at(c));
    d->close();
}

// Runs on every close of the dialog, after OK and after cancel alike. It puts the cursor on
// Length01 of the last row, where BitBtn_OK4Click appends.
void CantonsForm::DialogKantoneClose()
{
    StringGrid *g = m.StringGrid_Kantone;
    if (g->dataRowCount() == 0)
        return;
    g->setCurrentCell(Length01, g->rowCount() - 1);
    g->setFocus(Qt::OtherFocusReason);
}

void CantonsForm::SpeedButton_Kanton2Click()
{
    StringGrid *g = m.StringGrid_Kantone;
    // The totals are taken only when there is exactly one canton; with none or with several,
    // message 2006 is shown instead.
    if (g->dataRowCount() != 1) {
        m.platform().showMessage(&m, m.T(2006));
        return;
    }
    TakePipelineTotals();
}

void CantonsForm::TakePipelineTotals()
{
    StringGrid *g = m.StringGrid_Kantone;
    const PipelineSums &sums = m_pipeline.sums();
    // Row 1 is the first data row. It gets the totals as text(), the way the sums grid writes
    // them, while CurrentDifferences compares the shown() values.
    g->setCell(Length01, 1, sums.text(1, TotalRow));
    g->setCell(Length15, 1, sums.text(2, TotalRow));
    FormSupport::MarkChanged(m, Form);
}

void CantonsForm::PipelineSaved()
{
    StringGrid *g = m.StringGrid_Kantone;
    // It takes the totals only when all of these hold: the list has exactly one canton, both of
    // its lengths are empty, and form 5 is marked complete. Lengths already typed are never
    // overwritten.
    if (g->dataRowCount() == 1 && g->cell(Length01, 1).isEmpty() && g->cell(Length15, 1).isEmpty()
        && m.CheckBox_Formular5->isChecked())
        TakePipelineTotals();
}

void CantonsForm::SpeedButton_Kanton3Click()
{
    // The grid is emptied only after the warning 2026 has been answered yes.
    if (m.platform().askQuestion(&m, m.T(2024), m.T(2026), m.T(2021), m.T(2022), BoxIcon::Warning))
        EmptyGrid(m.StringGrid_Kantone);
}

// --- completeness and save ---------------------------------------------------------

void CantonsForm::CheckBox_Formular6Change(bool checked)
{
    // When TickedOnOwnPage gives false, no check runs and the box keeps its state.
    if (!FormSupport::TickedOnOwnPage(m, Form, checked))
        return;
    QCheckBox *box = m.CheckBox_Formular6;
    // 1. Every length and asked count given.
    if (FirstIncompleteRow(GridRows(m.StringGrid_Kantone)) >= 0) {
        m.platform().showMessage(&m, m.T(2056));
        box->setChecked(false);
        return;
    }
    // 2. The lengths against the pipeline totals, once form 5 is complete.
    if (m.CheckBox_Formular5->isChecked() && CurrentDifferences().anyDeviation()
        && !m.platform().askQuestion(&m, m.T(2011), m.T(2055), m.T(2013), m.T(2014), BoxIcon::Information)) {
        box->setChecked(false);
        return;
    }
    // 3. The final confirmation.
    if (!m.platform().askQuestion(&m, m.T(2011), m.T(2017), m.T(2013), m.T(2014), BoxIcon::Information))
        box->setChecked(false);
}

UploadChain CantonsForm::SaveChain()
{
    // Prefix is uploaded first, then the fixed F numbers in this order. The save writes F99010304,
    // F99010305 and F99010310 before it runs this chain.
    return UploadChain::OfPrefixes({Prefix, QStringLiteral("F99010304"), QStringLiteral("F99010305"),
                                    QStringLiteral("F99010310"), QStringLiteral("F99010106"),
                                    QStringLiteral("F99010199")});
}

void CantonsForm::BitBtn_SpeichernFormular6Click()
{
    SurveyTables &t = m.tables();
    const ListRows rows = GridRows(m.StringGrid_Kantone);
    // The canton rows are stored before the result values are worked out, so all of them go into
    // the same upload.
    StoreCantonRows(t, rows);
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptInAdminMode);
    FormSupport::StoreCompletion(m, Form);
    t.SetFValue(QStringLiteral("F99010304"), PreviousYearResult(t.fnummern(), rows), ColAktuell);
    QString againstPipeline;
    // The value is "1" when the lengths agree with the pipeline totals and "0" when they deviate.
    // It is left empty when form 5 is not complete, since there is nothing to compare then.
    if (m.CheckBox_Formular5->isChecked())
        againstPipeline = CurrentDifferences().anyDeviation() ? QStringLiteral("0") : QStringLiteral("1");
    t.SetFValue(QStringLiteral("F99010305"), againstPipeline, ColAktuell);
    t.SetFValue(QStringLiteral("F99010310"), ListUnchangedResult(t.fnummern()), ColAktuell);

    // The reload empties the grid first, then loads it, then sets the row texts;
    // SetCantonsRowTexts needs the loaded rows.
    const bool ok = SaveChain().runAll(m.server());
    FormSupport::FinishSave(m, Form, ok, [this] {
        EmptyGrid(m.StringGrid_Kantone);
        LoadCantonsGrid();
        SetCantonsRowTexts();
    });
}
