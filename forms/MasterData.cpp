/*
 * Shows the master-data answers in the page's edits and combo boxes and writes them back on save.
 * The EditableFields table drives both directions through pointers to TForm_Main members. The
 * place (U01270000) is split between the canton combo and the country edit, and language and
 * period are stored as 1-based item numbers. Every edit and combo change marks form 1 changed.
 * Saving writes the table, reloads the page under FormsLoading, records status and completion,
 * runs the upload chain and hands the result to FinishSave.
 */
#include "forms/MasterData.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"

namespace {

// The edits of the page and their U-numbers (the ID and the notes are shown
// only, never written back).
struct Field
{
    // A pointer to the TForm_Main member that holds the edit, so one table serves both the load
    // and the save of any TForm_Main.
    LabeledEdit *TForm_Main::*edit;
    const char *unumber;
};

const Field EditableFields[] = {
    {&TForm_Main::LabeledEdit_Stammdaten_NameGasversorgung, "U01020000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Abteilung, "U01050000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Strasse, "U01060000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Postfach, "U01070000"},
    {&TForm_Main::LabeledEdit_Stammdaten_PLZ, "U01080000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Ort, "U01090000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt1_Vorname, "U01180000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt1_Nachname, "U01100000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt1_Tel1, "U01110000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt1_Tel2, "U01120000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt1_Mail, "U01130000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt2_Vorname, "U01200000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt2_Nachname, "U01190000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt2_Tel1, "U01210000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt2_Tel2, "U01220000"},
    {&TForm_Main::LabeledEdit_Stammdaten_Kontakt2_Mail, "U01230000"},
};

QString U(const char *unumber)
{
    return QString::fromLatin1(unumber);
}

// Selects item v - 1 of a combo box when 1 <= v <= its item count; a value
// that is not a number or out of range keeps the current selection.
void selectByNumber(QComboBox *combo, const QString &value)
{
    // Stored numbers are 1-based: "3" on a five-item combo selects index 2, while "0" or "6"
    // change nothing.
    const int v = ParseInteger(value, 0);
    if (v >= 1 && v <= combo->count())
        combo->setCurrentIndex(v - 1);
}

} // namespace

MasterDataForm::MasterDataForm(TForm_Main &main) : QObject(&main), m(main)
{
    for (const Field &f : EditableFields) {
        LabeledEdit *e = m.*f.edit;
        // All edits share one handler, whose only work is marking form 1 changed; the PLZ edit is
        // limited to integer keys, the rest to text keys.
        connect(e, &QLineEdit::textChanged, this, &MasterDataForm::LabeledEdit_Stammdaten_NameGasversorgungChange);
        e->setKeyPressFilter(e == m.LabeledEdit_Stammdaten_PLZ ? IntegerKeyFilter : TextKeyFilter);
    }
    // The country edit is outside EditableFields because the save writes it only as the place, and
    // only when the canton combo is on item 0.
    m.LabeledEdit_Stammdaten_Land->setKeyPressFilter(TextKeyFilter);
    connect(m.LabeledEdit_Stammdaten_Land, &QLineEdit::textChanged, this,
            &MasterDataForm::LabeledEdit_Stammdaten_NameGasversorgungChange);
    connect(m.ComboBox_Stammdaten_Kanton, &QComboBox::currentIndexChanged, this,
            &MasterDataForm::ComboBox_Stammdaten_KantonChange);
    connect(m.ComboBox_Stammdaten_Sprache, &QComboBox::currentIndexChanged, this,
            &MasterDataForm::ComboBox_Stammdaten_SpracheChange);
    connect(m.ComboBox_Stammdaten_Periode, &QComboBox::currentIndexChanged, this,
            &MasterDataForm::ComboBox_Stammdaten_PeriodeChange);
    connect(m.CheckBox_Formular1, &QCheckBox::toggled, this, &MasterDataForm::CheckBox_Formular1Change);
    connect(m.BitBtn_SpeichernFormular1, &QPushButton::clicked, this, &MasterDataForm::BitBtn_SpeichernFormular1Click);
}

void MasterDataForm::showLand(const QString &text, bool editable)
{
    LabeledEdit *land = m.LabeledEdit_Stammdaten_Land;
    land->setText(text);
    land->setReadOnly(!editable);
    land->setColor(editable ? InputColor : ReadOnlyColor);
}

void MasterDataForm::LoadMasterDataForm()
{
    const SurveyTables &t = m.tables();
    m.LabeledEdit_Stammdaten_ID->setText(t.GetUValue(U("U01010000")));
    for (const Field &f : EditableFields)
        (m.*f.edit)->setText(t.GetUValue(U(f.unumber)));
    m.Memo_Stammdaten_HinweiseZELVO->setText(t.GetUValue(U("U01240000")));

    const QString place = t.GetUValue(U("U01270000"));
    // Index 0 counts as no canton even if its text matches; any match at 1 or above is a canton. A
    // stored place equal to item 4 selects item 4 and locks the country edit on text 2054. An
    // empty or unknown place selects item 0 and puts the stored text into the editable country
    // edit.
    const int canton = place.isEmpty() ? -1 : m.ComboBox_Stammdaten_Kanton->findText(place, Qt::MatchExactly);
    if (canton >= 1) {
        m.ComboBox_Stammdaten_Kanton->setCurrentIndex(canton);
        showLand(m.T(2054), false);
    } else {
        m.ComboBox_Stammdaten_Kanton->setCurrentIndex(0);
        showLand(place, true);
    }
    selectByNumber(m.ComboBox_Stammdaten_Sprache, t.GetUValue(U("U01250000")));
    selectByNumber(m.ComboBox_Stammdaten_Periode, t.GetUValue(U("U01280000")));
}

void MasterDataForm::LabeledEdit_Stammdaten_NameGasversorgungChange()
{
    FormSupport::MarkChanged(m, 1);
}

void MasterDataForm::ComboBox_Stammdaten_KantonChange()
{
    // Setting the combo during a load must neither mark the form nor overwrite the country text
    // the load has just shown.
    if (m.FormsLoading)
        return;
    FormSupport::MarkChanged(m, 1);
    // A canton locks the country edit on "Schweiz"; item 0 empties it and opens it for typing.
    if (m.ComboBox_Stammdaten_Kanton->currentIndex() >= 1)
        showLand(QStringLiteral("Schweiz"), false);
    else
        showLand(QString(), true);
}

void MasterDataForm::ComboBox_Stammdaten_SpracheChange()
{
    FormSupport::MarkChanged(m, 1);
}

void MasterDataForm::ComboBox_Stammdaten_PeriodeChange()
{
    FormSupport::MarkChanged(m, 1);
}

void MasterDataForm::CheckBox_Formular1Change(bool checked)
{
    if (!FormSupport::TickedOnOwnPage(m, 1, checked))
        return;
    // The untick happens only when some required edit with this name prefix is still empty.
    if (FormSupport::FirstEmptyRequiredEdit(&m, QStringLiteral("LabeledEdit_Stammdaten_"), false)) {
        m.platform().showMessage(&m, m.T(2002));
        m.CheckBox_Formular1->setChecked(false);
    }
}

void MasterDataForm::BitBtn_SpeichernFormular1Click()
{
    SurveyTables &t = m.tables();
    // 1. The page into the master-data table.
    for (const Field &f : EditableFields)
        t.SetUValue(U(f.unumber), (m.*f.edit)->text());
    // The inverse of the load: item 0 stores the typed country, and any canton stores its combo
    // text, so a reload finds the same canton again.
    t.SetUValue(U("U01270000"), m.ComboBox_Stammdaten_Kanton->currentIndex() == 0
                                    ? m.LabeledEdit_Stammdaten_Land->text()
                                    : m.ComboBox_Stammdaten_Kanton->currentText());
    // Index plus one is the number selectByNumber expects: index 0 is stored as "1".
    t.SetUValue(U("U01250000"), QString::number(m.ComboBox_Stammdaten_Sprache->currentIndex() + 1));
    t.SetUValue(U("U01280000"), QString::number(m.ComboBox_Stammdaten_Periode->currentIndex() + 1));
    // 2. Show the values as stored.
    {
        // The guard lives until the closing brace, so ComboBox_Stammdaten_KantonChange stays quiet
        // only during this reload.
        const auto loading = m.FormsLoading.raise();
        LoadMasterDataForm();
    }
    // 3.-4. Survey status and completion of form 1.
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptForEveryone);
    FormSupport::StoreCompletion(m, 1);
    // 5.-7. Upload and report.
    const bool ok = UploadChain{UploadStep::MasterData(), UploadStep::Answers(QStringLiteral("F99010101")),
                                UploadStep::Answers(QStringLiteral("F99010199"))}
                        .runAll(m.server());
    // The single result of the whole upload chain, in which the master data go first, reaches
    // FinishSave together with the page reload.
    FormSupport::FinishSave(m, 1, ok, [this] { LoadMasterDataForm(); });
}
