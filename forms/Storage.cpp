/*
 * Form 4 keeps a list of gas storages in a string grid, loads it from and saves it to the F3101
 * answers through the shared list functions, and edits rows through TForm_DialogSpeicher. Layout
 * maps answer parts 01-05 to grid columns. ListGrid handles selection and deletion, and ListDialog
 * moves values between a row and the dialog fields through the clear, fill and write callbacks
 * built in the constructor. The two text columns hold the combo-box texts for the stored codes;
 * RefreshStorageTypeTexts rebuilds them after each load.
 */
#include "forms/Storage.h"

#include "app/TForm_Main.h"
#include "forms/ListDialog.h"
#include "forms/ListGrid.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

#include <QComboBox>
#include <QPushButton>

namespace {
// The entry limit, given both to the layout and to the dialog.
constexpr int MaxEntries = 20;
} // namespace

ListLayout StorageForm::Layout()
{
    // Seven is the number of Column values. Only the code, pressure, volume and remark columns are
    // tied to answer parts; pressure and volume use one decimal.
    return ListLayout{QStringLiteral("F3101"),
                      MaxEntries,
                      7,
                      ColType,
                      {{QStringLiteral("01"), ColType},
                       {QStringLiteral("02"), ColGas},
                       {QStringLiteral("03"), ColPressure, PartFormat::OneDecimal},
                       {QStringLiteral("04"), ColVolume, PartFormat::OneDecimal},
                       {QStringLiteral("05"), ColRemark}}};
}

StorageForm::StorageForm(TForm_Main &main)
    : QObject(&main), m(main), m_storages{m.StringGrid_Speicher, Layout(), ColVolume, Qt::DescendingOrder}
{
    m_grid = std::make_unique<ListGrid>(m, m.StringGrid_Speicher,
                                        ListGrid::Options{4, ListGrid::Kind::DialogEdited, 2027});
    // Delete and edit requests from the grid run the same handlers as speed buttons 2 and 3.
    m_grid->deleteButtonClick = [this] { SpeedButton_Speicher2Click(); };
    m_grid->editButtonClick = [this] { SpeedButton_Speicher3Click(); };

    TForm_DialogSpeicher *d = m.DialogSpeicher;
    d->LabeledEdit_Speicher_Druck->setKeyPressFilter(DecimalKeyFilter);
    d->LabeledEdit_Speicher_Volumen->setKeyPressFilter(DecimalKeyFilter);
    d->Memo_Speicher_Bemerkungen->setKeyPressFilter(MemoKeyFilter);
    ListDialog::Fields f;
    f.clear = [d] {
        // A new entry starts with the first type and gas and with empty text fields.
        d->ComboBox_SpeicherTyp->setCurrentIndex(0);
        d->ComboBox_SpeicherGasart->setCurrentIndex(0);
        d->LabeledEdit_Speicher_Druck->clear();
        d->LabeledEdit_Speicher_Volumen->clear();
        d->Memo_Speicher_Bemerkungen->setText(QString());
    };
    f.fill = [d](const QStringList &row) {
        // Stored codes start at 1 and combo indices at 0, so code 3 selects index 2; a missing or
        // non-numeric code is read as 1, the first entry.
        d->ComboBox_SpeicherTyp->setCurrentIndex(ParseInteger(row.value(ColType), 1) - 1);
        d->ComboBox_SpeicherGasart->setCurrentIndex(ParseInteger(row.value(ColGas), 1) - 1);
        d->LabeledEdit_Speicher_Druck->setText(row.value(ColPressure));
        d->LabeledEdit_Speicher_Volumen->setText(row.value(ColVolume));
        d->Memo_Speicher_Bemerkungen->setText(row.value(ColRemark));
    };
    f.write = [d](QStringList &row) {
        // A code the list does not offer selects nothing and stays as it is.
        if (d->ComboBox_SpeicherTyp->currentIndex() >= 0) {
            row[ColTypeText] = d->ComboBox_SpeicherTyp->currentText();
            // Writes back index + 1, so index 2 becomes code "3", with the shown text beside it.
            row[ColType] = QString::number(d->ComboBox_SpeicherTyp->currentIndex() + 1);
        }
        if (d->ComboBox_SpeicherGasart->currentIndex() >= 0) {
            row[ColGasText] = d->ComboBox_SpeicherGasart->currentText();
            row[ColGas] = QString::number(d->ComboBox_SpeicherGasart->currentIndex() + 1);
        }
        // Both numbers are normalised by FormatListNumber, and line breaks in the remark become
        // spaces.
        row[ColPressure] = FormatListNumber(d->LabeledEdit_Speicher_Druck->text());
        row[ColVolume] = FormatListNumber(d->LabeledEdit_Speicher_Volumen->text());
        row[ColRemark] = ReplaceLineBreaks(d->Memo_Speicher_Bemerkungen->text(), QStringLiteral(" "));
    };
    // The field callbacks are moved into ListDialog, which runs them for Add and Edit.
    m_dialog = new ListDialog(m, *m_grid, d, d->BitBtn_OK5, d->BitBtn_Abbrechen, MaxEntries, std::move(f));

    connect(m.SpeedButton_Speicher1, &SpeedButton::clicked, this, &StorageForm::SpeedButton_Speicher1Click);
    connect(m.SpeedButton_Speicher2, &SpeedButton::clicked, this, &StorageForm::SpeedButton_Speicher2Click);
    connect(m.SpeedButton_Speicher3, &SpeedButton::clicked, this, &StorageForm::SpeedButton_Speicher3Click);
    connect(m.BitBtn_SpeichernFormular4, &QPushButton::clicked, this, &StorageForm::BitBtn_SpeichernFormular4Click);
}

StorageForm::~StorageForm() = default;

void StorageForm::LoadStorageForm()
{
    // ListSourceColumn picks the answer column from the F99010104 entry. Type texts are not
    // refreshed here, so callers run RefreshStorageTypeTexts afterwards.
    LoadList(m, m_storages, ListSourceColumn(m.tables(), QStringLiteral("F99010104")));
}

void StorageForm::RefreshStorageTypeTexts()
{
    // Rebuilds the text columns from the stored codes using the current combo-box entries, so the
    // texts follow the combo lists' current language.
    RefreshItemTexts(m_storages.grid, ColType, ColTypeText, m.DialogSpeicher->ComboBox_SpeicherTyp);
    RefreshItemTexts(m_storages.grid, ColGas, ColGasText, m.DialogSpeicher->ComboBox_SpeicherGasart);
}

void StorageForm::SpeedButton_Speicher1Click()
{
    m_dialog->Add(m.SpeedButton_Speicher1->toolTip());
}

void StorageForm::SpeedButton_Speicher2Click()
{
    m_grid->DeleteSelectedRow();
}

void StorageForm::SpeedButton_Speicher3Click()
{
    m_dialog->Edit(m.SpeedButton_Speicher3->toolTip());
}

void StorageForm::BitBtn_SpeichernFormular4Click()
{
    // Saves form 4 from this single binding, with F99010309 passed along. The callback reloads the
    // list and rebuilds its texts.
    SaveListForm(m, 4, {&m_storages}, QStringLiteral("F99010309"), [this] {
        LoadStorageForm();
        RefreshStorageTypeTexts();
    });
}
