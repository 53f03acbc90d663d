/*
 * Wires the six tool buttons under the form 5 grid and the single-line dialog TForm_DialogNetz to
 * handlers that fill, import, export or clear the pipeline grid through PipelineForm. Each change
 * goes either through PipelineForm::setCells or into one StringGrid cell, and is then followed by
 * FormSupport::MarkChanged for form 5; nothing here writes the F-number table. In the dialog, the
 * pressure, line-type and diameter radio buttons select a column through selectedColumn, and the
 * material combo box's index selects the row. Imports are parsed in full before the grid changes,
 * then replace all cells and show their report.
 */
#include "forms/PipelineTools.h"

#include "app/TForm_Main.h"
#include "forms/CsvExchange.h"
#include "forms/FormSupport.h"
#include "forms/Pipeline.h"
#include "forms/rules/PipelineExchange.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

#include <QPointer>

using namespace PipelineGrid;

namespace {
// The form number handed to FormSupport::MarkChanged by the tools that change the grid.
constexpr int Form = 5;
} // namespace

PipelineTools::PipelineTools(TForm_Main &main, PipelineForm &form) : QObject(&main), m(main), m_form(form)
{
    // Pairs each speed-button member of the main window with its handler, so that the six
    // connections are made in one loop.
    const std::pair<SpeedButton * MainWindowUi::*, void (PipelineTools::*)()> buttons[] = {
        {&MainWindowUi::SpeedButton_Leitungsnetz1, &PipelineTools::SpeedButton_Leitungsnetz1Click},
        {&MainWindowUi::SpeedButton_Leitungsnetz2, &PipelineTools::SpeedButton_Leitungsnetz2Click},
        {&MainWindowUi::SpeedButton_Leitungsnetz3, &PipelineTools::SpeedButton_Leitungsnetz3Click},
        {&MainWindowUi::SpeedButton_Leitungsnetz4, &PipelineTools::SpeedButton_Leitungsnetz4Click},
        {&MainWindowUi::SpeedButton_Leitungsnetz5, &PipelineTools::SpeedButton_Leitungsnetz5Click},
        {&MainWindowUi::SpeedButton_Leitungsnetz6, &PipelineTools::SpeedButton_Leitungsnetz6Click},
    };
    for (const auto &[button, handler] : buttons)
        connect(m.*button, &QAbstractButton::clicked, this, handler);

    TForm_DialogNetz *d = m.DialogNetz;
    connect(d->BitBtn_OK, &QPushButton::clicked, this, &PipelineTools::BitBtn_OKClick);
    // The edit takes a filter callback rather than a signal. The QPointer guard makes the callback
    // do nothing if this object has been destroyed while the edit still holds it.
    d->LabeledEdit_Laenge->setKeyPressFilter([self = QPointer<PipelineTools>(this)](QChar &key) {
        if (self)
            self->LabeledEdit_LaengeKeyPress(key);
    });
    // toggled fires for the button being switched off as well as the one being switched on; only
    // the one switched on runs its handler.
    connect(d->RadioButton_1bar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton_1barClick();
    });
    connect(d->RadioButton_1_5bar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton_1_5barClick();
    });
    connect(d->RadioButton_5bar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton_5barClick();
    });
    // Clicks on the line-type and diameter buttons also run RadioButton_1barClick, which enables
    // both the type and the diameter panel.
    for (QRadioButton *b : {d->RadioButton_Anschlussleitung, d->RadioButton_Versorgungsleitung, d->RadioButton_DN80,
                            d->RadioButton_DN80_200, d->RadioButton_DN200})
        connect(b, &QRadioButton::clicked, this, &PipelineTools::RadioButton_1barClick);
    connect(d->ComboBox_Material, &QComboBox::currentIndexChanged, this, &PipelineTools::ComboBox_MaterialChange);
}

bool PipelineTools::confirm(int captionId, int textId, BoxIcon icon)
{
    // Caption and text come from the language texts by id, and the two button captions are texts
    // 2021 and 2022; callers go on only when this returns true.
    return m.platform().askQuestion(&m, m.T(captionId), m.T(textId), m.T(2021), m.T(2022), icon);
}

void PipelineTools::applyImport(const PipelineImport &import)
{
    // setCells runs first, so the grid and its sums already hold the import when the report
    // appears.
    m_form.setCells(import.cells);
    FormSupport::MarkChanged(m, Form);
    CsvExchange::ShowImportReport(m, import.report);
}

// A. Single line.
void PipelineTools::SpeedButton_Leitungsnetz1Click()
{
    // The dialog takes its title from the button's tooltip; the length typed there is taken over
    // by BitBtn_OKClick.
    m.DialogNetz->setWindowTitle(m.SpeedButton_Leitungsnetz1->toolTip());
    m.DialogNetz->showDialog();
}

int PipelineTools::selectedColumn() const
{
    const TForm_DialogNetz *d = m.DialogNetz;
    // The buttons are read in priority order: 5 bar wins over 1-5 bar, and with neither checked
    // the pressure is up to 1 bar. Likewise anything that is not a connection line counts as
    // distribution, and a diameter with neither DN80-200 nor DN200 checked counts as below 80. For
    // example, 1-5 bar, Anschlussleitung and DN200 give ColumnOf(From1To5, Connection, From200).
    const Pressure pressure = d->RadioButton_5bar->isChecked()     ? Pressure::Above5
                              : d->RadioButton_1_5bar->isChecked() ? Pressure::From1To5
                                                                   : Pressure::UpTo1;
    const LineType type = d->RadioButton_Anschlussleitung->isChecked() ? LineType::Connection : LineType::Distribution;
    const Diameter diameter = d->RadioButton_DN80_200->isChecked() ? Diameter::From80To199
                              : d->RadioButton_DN200->isChecked()  ? Diameter::From200
                                                                   : Diameter::Below80;
    return ColumnOf(pressure, type, diameter);
}

void PipelineTools::SelectPipelineCell()
{
    // The material's combo index is used directly as the grid row.
    m.StringGrid_Netz->setCurrentCell(selectedColumn(), m.DialogNetz->ComboBox_Material->currentIndex());
    m.DialogNetz->LabeledEdit_Laenge->setFocus();
}

void PipelineTools::BitBtn_OKClick()
{
    m.setEnabled(true);
    // Moves the grid's current cell to the target before the text is written there.
    SelectPipelineCell();
    QString length = m.DialogNetz->LabeledEdit_Laenge->text();
    // A decimal comma becomes a point, so "12,5" is written as "12.5". The text is written as it
    // stands otherwise, so an empty edit writes an empty cell.
    length.replace(QLatin1Char(','), QLatin1Char('.'));
    m.StringGrid_Netz->setCell(selectedColumn(), m.DialogNetz->ComboBox_Material->currentIndex(), length);
    FormSupport::MarkChanged(m, Form);
    m.DialogNetz->close();
}

void PipelineTools::LabeledEdit_LaengeKeyPress(QChar &key)
{
    // Return (code 13) acts as the OK button; every other key is left to DecimalKeyFilter.
    if (key.unicode() == 13) {
        BitBtn_OKClick();
        key = QChar(0); // taken: the dialog's default button must not act on it again
        return;
    }
    DecimalKeyFilter(key);
}

// Up to 5 bar the columns differ by line type and diameter, so both choice panels are enabled.
void PipelineTools::RadioButton_1barClick()
{
    m.DialogNetz->Panel_Typ->setEnabled(true);
    m.DialogNetz->Panel_DN->setEnabled(true);
}

void PipelineTools::RadioButton_1_5barClick()
{
    RadioButton_1barClick();
}

void PipelineTools::RadioButton_5barClick()
{
    // Above 5 bar one column holds every line type and diameter.
    m.DialogNetz->Panel_Typ->setEnabled(false);
    m.DialogNetz->Panel_DN->setEnabled(false);
}

void PipelineTools::ComboBox_MaterialChange()
{
    // A material fits every line type, pressure and diameter: choosing one
    // enables or disables nothing else in the dialog.
}

// B. Paste from the clipboard.
void PipelineTools::SpeedButton_Leitungsnetz2Click()
{
    Platform &platform = m.platform();
    // An empty clipboard shows message 2007 and leaves the grid untouched. Otherwise the user must
    // confirm before the block replaces the grid.
    if (!platform.clipboardHasText()) {
        platform.showMessage(&m, m.T(2007));
        return;
    }
    if (!confirm(2019, 2028, BoxIcon::Question))
        return;
    // Clipboard blocks are split at tabs, while CSV files (button 4) are split at semicolons.
    applyImport(ParsePipelineBlock(platform.clipboardText(), QLatin1Char('\t')));
}

// C. Last year's lengths.
void PipelineTools::SpeedButton_Leitungsnetz3Click()
{
    if (!confirm(2019, 2029, BoxIcon::Question))
        return;
    PipelineCells cells;
    // Builds a fresh cell set from last year's column of the answers through the form's binding.
    // Cells for which nothing is produced end up empty, because setCells replaces every cell.
    for (const PipelineCellText &c : PipelineCellsFromAnswers(m.tables().fnummern(), m_form.binding(), ColVorjahr))
        cells.set(c.col, c.row, c.text);
    m_form.setCells(cells);
    FormSupport::MarkChanged(m, Form);
}

// D. CSV import. The file is read and taken apart before the grid changes:
// a file that cannot be read leaves the grid as it was.
void PipelineTools::SpeedButton_Leitungsnetz4Click()
{
    if (const std::optional<QString> text = CsvExchange::ReadChosenFile(m))
        applyImport(ParsePipelineBlock(*text, QLatin1Char(';')));
}

// E. CSV export; the form stays as it is.
void PipelineTools::SpeedButton_Leitungsnetz5Click()
{
    // Exports the cell texts as the grid shows them, unsaved edits included.
    CsvExchange::WriteChosenFile(m, WritePipelineCsv(m_form.cells()), 2107);
}

// F. Clear.
void PipelineTools::SpeedButton_Leitungsnetz6Click()
{
    // Clearing asks with a warning icon. The empty PipelineCells then blanks every cell, and the
    // form counts as changed.
    if (!confirm(2024, 2030, BoxIcon::Warning))
        return;
    m_form.setCells(PipelineCells());
    FormSupport::MarkChanged(m, Form);
}
