/*
 * Fills and handles the cost-tool summary dialog. The main window's button gathers gas-supply
 * fields, pipeline sums and storage volumes, has CostToolFigures compute seven values, writes them
 * into the dialog's grid and shows the dialog centred. The dialog's two buttons close it and copy
 * the seven values to the clipboard.
 */
#include "outputs/CostToolSummary.h"

#include "app/TForm_Main.h"
#include "outputs/rules/CostToolFigures.h"
#include "platform/Platform.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

namespace {

// Column 1, rows 1 to 7 of the dialog grid hold the seven figures; the other cells are left as
// they are.
constexpr int ValueColumn = 1;
constexpr int FirstValueRow = 1;
constexpr int LastValueRow = 7;
// This is the volume column of the storage grid; in the sums grid, column 4 holds the totals, with
// rows 1 and 2 for connection and distribution lines.
constexpr int StorageVolumeColumn = 5;
constexpr int SumsTotalColumn = 4;

} // namespace

// The object is parented to the main window, so it is deleted with it.
CostToolSummary::CostToolSummary(TForm_Main &main) : QObject(&main), m(main)
{
    TForm_DialogOrnak *d = m.DialogOrnak;
    connect(m.BitBtn_Ornak, &QPushButton::clicked, this, &CostToolSummary::BitBtn_OrnakClick);
    connect(d->SpeedButton1, &QToolButton::clicked, this, &CostToolSummary::SpeedButton1Click);
    connect(d->SpeedButton2, &QToolButton::clicked, this, &CostToolSummary::SpeedButton2Click);
}

void CostToolSummary::BitBtn_OrnakClick()
{
    // The pipeline sums follow the grid: preparing its first cell brings
    // them up to date (and colours nothing, the page not being shown).
    m.StringGrid_Netz->cellStyle(0, 0);

    CostToolInputs in;
    in.energyToEndUsers = m.LabeledEdit_Gasversorgung_Energieabgabe->text();
    in.ownUse = m.LabeledEdit_Gasversorgung_Eigenverbrauch->text();
    in.renewableGases = m.LabeledEdit_Gasversorgung_ErneuerbareGase->text();
    in.endUserCount = m.LabeledEdit_Gasversorgung_AnzahlEndverbraucher->text();
    in.connectionLinesKm = m.StringGrid_Netz_Summen->cell(SumsTotalColumn, 1);
    in.distributionLinesKm = m.StringGrid_Netz_Summen->cell(SumsTotalColumn, 2);
    const StringGrid *storages = m.StringGrid_Speicher;
    // Every row below the header rows adds one volume, empty cells included.
    for (int row = storages->fixedRows(); row < storages->rowCount(); ++row)
        in.storageVolumes.append(storages->cell(StorageVolumeColumn, row));

    // The dialog under the button's caption, centred on the main window.
    TForm_DialogOrnak *d = m.DialogOrnak;
    d->setWindowTitle(m.BitBtn_Ornak->text());
    const QStringList values = CostToolFigures(in);
    // values.at needs at least seven figures; figure i goes to row i + 1.
    for (int row = FirstValueRow; row <= LastValueRow; ++row)
        d->StringGrid_Ornak->setCell(ValueColumn, row, values.at(row - FirstValueRow));
    // With the main window centred at (500, 400) and a dialog of 200 × 100, the top-left corner
    // lands at (400, 350).
    d->move(m.geometry().center() - QPoint(d->width() / 2, d->height() / 2));
    d->showDialog();
}

void CostToolSummary::SpeedButton1Click()
{
    m.DialogOrnak->close();
}

void CostToolSummary::SpeedButton2Click()
{
    StringGrid *grid = m.DialogOrnak->StringGrid_Ornak;
    // The seven value cells are selected, so the copied range shows in the grid.
    grid->selectCells(ValueColumn, FirstValueRow, ValueColumn, LastValueRow);
    QStringList cells;
    for (int row = FirstValueRow; row <= LastValueRow; ++row)
        cells.append(grid->cell(ValueColumn, row));
    m.platform().setClipboardText(CellsAsClipboardLines(cells));
}
