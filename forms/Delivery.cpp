/*
 * Drives the gas delivery page from one table that ties each edit to its F-number and marks it as
 * a decimal energy or an integer count; load, tint, save and lookup all walk that table. Loading
 * fills the edits and tints each against the previous year, and typing re-tints it. A tick on page
 * 3 runs the required-field, consistency and previous-year checks in turn, and any of them can
 * untick the box. Saving writes the edits back and uploads the F0102 answers together with the
 * remark, review and status answers.
 */
#include "forms/Delivery.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "forms/rules/DeliveryRules.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"

#include <cmath>
#include <stdexcept>

namespace {

// One page field: the main window's edit, reached through a member pointer; its F-number; and
// whether it is an energy (decimal) rather than a count (integer).
struct Field
{
    LabeledEdit *MainWindowUi::*edit;
    const char *fnumber;
    bool energy;
};

// In the order the page is loaded.
const Field Fields[] = {
    {&MainWindowUi::LabeledEdit_Gasversorgung_Energieabgabe, "F01020401", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_AnzahlEndverbraucher, "F01020503", false},
    {&MainWindowUi::LabeledEdit_Gasversorgung_EnergieabgabeGrossbezueger, "F01020501", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_AnzahlGrossbezueger, "F01020502", false},
    {&MainWindowUi::LabeledEdit_Gasversorgung_EnergieabgabeFremdbelieferte, "F01020505", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_AnzahlFremdbelieferte, "F01020506", false},
    {&MainWindowUi::LabeledEdit_Gasversorgung_EnergieabgabeTankstellen, "F01020507", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_AnzahlTankstellen, "F01020504", false},
    {&MainWindowUi::LabeledEdit_Gasversorgung_Eigenverbrauch, "F01020402", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_ErneuerbareGase, "F01020403", true},
    {&MainWindowUi::LabeledEdit_Gasversorgung_DurchleitungNachgelagerte, "F01020508", true},
};

// The remark lies outside the F0102 group, so the save names it separately in the upload.
const QString RemarkFNumber = QStringLiteral("F99010203");

// Matches by pointer identity, so only the eleven edits of the table are found and any other edit
// gives nullptr.
const Field *fieldOf(const TForm_Main &m, const LabeledEdit *edit)
{
    for (const Field &f : Fields)
        if (m.*f.edit == edit)
            return &f;
    return nullptr;
}

// The field of a control name that the consistency rules report.
LabeledEdit *editNamed(const TForm_Main &m, const QString &name)
{
    for (const Field &f : Fields)
        if ((m.*f.edit)->objectName() == name)
            return m.*f.edit;
    // A reported name that is missing from the table throws instead of colouring nothing.
    throw std::logic_error("no gas delivery field named " + name.toStdString());
}

} // namespace

DeliveryForm::DeliveryForm(TForm_Main &main) : QObject(&main), m(main)
{
    for (const Field &f : Fields) {
        LabeledEdit *e = m.*f.edit;
        // Energies take decimal keys and counts take integer keys. Any text change marks form 3
        // changed, and the tint is redone on each key release and when editing ends.
        e->setKeyPressFilter(f.energy ? DecimalKeyFilter : IntegerKeyFilter);
        connect(e, &QLineEdit::textChanged, this, &DeliveryForm::LabeledEdit_Gasversorgung_EnergieabgabeChange);
        connect(e, &LabeledEdit::keyReleased, this, [this, e] { CheckDeliveryAgainstPreviousYear(e); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CheckDeliveryAgainstPreviousYear(e); });
    }
    m.Memo_Gasversorgung_Bemerkungen->setKeyPressFilter(MemoKeyFilter);
    connect(m.Memo_Gasversorgung_Bemerkungen, &QPlainTextEdit::textChanged, this,
            &DeliveryForm::LabeledEdit_Gasversorgung_EnergieabgabeChange);
    connect(m.CheckBox_Formular3, &QCheckBox::toggled, this, &DeliveryForm::CheckBox_Formular3Change);
    connect(m.BitBtn_SpeichernFormular3, &QPushButton::clicked, this, &DeliveryForm::BitBtn_SpeichernFormular3Click);
}

QString DeliveryForm::FNumberOf(const LabeledEdit *edit) const
{
    const Field *f = edit ? fieldOf(m, edit) : nullptr;
    return f ? QString::fromLatin1(f->fnumber) : QString();
}

void DeliveryForm::LoadDeliveryForm()
{
    const SurveyTables &t = m.tables();
    for (const Field &f : Fields) {
        LabeledEdit *e = m.*f.edit;
        QString value = t.GetFValue(QString::fromLatin1(f.fnumber), ColAktuell);
        if (f.energy)
            value.replace(QLatin1Char(','), QLatin1Char('.'));
        e->setText(value);
    }
    m.Memo_Gasversorgung_Bemerkungen->setText(t.GetFValue(RemarkFNumber, ColAktuell));
    // setText fires only textChanged, not the signals that tint, so the tints are applied here
    // once every edit is filled.
    for (const Field &f : Fields)
        CheckDeliveryAgainstPreviousYear(m.*f.edit);
}

void DeliveryForm::SetDeliveryPreviousYearHints()
{
    for (const Field &f : Fields) {
        LabeledEdit *e = m.*f.edit;
        const QString previous = m.tables().GetFValue(QString::fromLatin1(f.fnumber), ColVorjahr);
        // Message 2046 without a previous-year value, else 2047 followed by the value, with " GWh"
        // for energies, e.g. "… 12.5 GWh".
        if (previous.isEmpty())
            e->setToolTip(ForDisplay(m.T(2046)));
        else
            e->setToolTip(ForDisplay(m.T(2047) + QLatin1Char(' ') + previous
                                         + (f.energy ? QStringLiteral(" GWh") : QString())));
    }
}

void DeliveryForm::CheckDeliveryAgainstPreviousYear(LabeledEdit *edit)
{
    const QString fnumber = FNumberOf(edit);
    if (fnumber.isEmpty())
        return;
    const SurveyTables &t = m.tables();
    // The fallback -1 marks an empty or unparsable value and becomes nullopt, so the rule treats
    // it as missing. A missing tolerance counts as 0.
    const double prev = ParseDecimal(t.GetFValue(fnumber, ColVorjahr), -1);
    const double cur = ParseDecimal(edit->text(), -1);
    const int tol = ParseInteger(t.GetFValue(fnumber, ColTol), 0);
    auto value = [](double v) { return v == -1 ? std::nullopt : std::optional<double>(v); };
    const Tint tint = PreviousYearTint(value(prev), value(cur), tol, PreviousYearEdges::Delivery);
    // Tint::Unchanged keeps the present colour, such as an error colour set earlier.
    edit->setColor(FormSupport::TintColor(tint, edit->color()));
}

void DeliveryForm::LabeledEdit_Gasversorgung_EnergieabgabeChange()
{
    FormSupport::MarkChanged(m, 3);
}

bool DeliveryForm::ReviewConsistency()
{
    DeliveryValues v;
    // Here empty fields count as 0, not as missing.
    v.total = ParseDecimal(m.LabeledEdit_Gasversorgung_Energieabgabe->text(), 0);
    v.ownUse = ParseDecimal(m.LabeledEdit_Gasversorgung_Eigenverbrauch->text(), 0);
    v.largeEnergy = ParseDecimal(m.LabeledEdit_Gasversorgung_EnergieabgabeGrossbezueger->text(), 0);
    v.largeCount = ParseInteger(m.LabeledEdit_Gasversorgung_AnzahlGrossbezueger->text(), 0);
    v.endUsers = ParseInteger(m.LabeledEdit_Gasversorgung_AnzahlEndverbraucher->text(), 0);
    v.otherEnergy = ParseDecimal(m.LabeledEdit_Gasversorgung_EnergieabgabeFremdbelieferte->text(), 0);
    v.otherCount = ParseInteger(m.LabeledEdit_Gasversorgung_AnzahlFremdbelieferte->text(), 0);
    v.stationEnergy = ParseDecimal(m.LabeledEdit_Gasversorgung_EnergieabgabeTankstellen->text(), 0);
    const DeliveryRuleResult r = CheckDeliveryRules(v);
    if (r.messageId == 0)
        return true;
    for (const QString &name : r.fields)
        editNamed(m, name)->setColor(ErrorColor);
    m.platform().showMessage(&m, m.T(r.messageId));
    // Unticking fires toggled(false), which CheckBox_Formular3Change ignores.
    m.CheckBox_Formular3->setChecked(false);
    return false;
}

void DeliveryForm::ReviewPreviousYear()
{
    // F99010302 stays "1" only when no gas delivery edit is in the deviation colour.
    m.tables().SetFValue(QStringLiteral("F99010302"), QStringLiteral("1"), ColAktuell);
    const QList<LabeledEdit *> edits = m.findChildren<LabeledEdit *>();
    // Scans every labelled edit whose name has the gas delivery part. The first deviating one ends
    // the scan, so the question is asked at most once.
    for (LabeledEdit *e : edits) {
        if (!e->objectName().contains(QLatin1String("LabeledEdit_Gasversorgung_")) || e->color() != DeviationColor)
            continue;
        m.tables().SetFValue(QStringLiteral("F99010302"), QStringLiteral("0"), ColAktuell);
        // When askQuestion returns false the box is unticked; the "0" stays either way.
        if (!m.platform().askQuestion(&m, m.T(2011), m.T(2012), m.T(2013), m.T(2014), BoxIcon::Information))
            m.CheckBox_Formular3->setChecked(false);
        return;
    }
}

void DeliveryForm::CheckBox_Formular3Change(bool checked)
{
    // Only a tick made while page 3 is shown goes on.
    if (!FormSupport::TickedOnOwnPage(m, 3, checked))
        return;
    // 1. Required fields, each recoloured on the way.
    if (FormSupport::FirstEmptyRequiredEdit(&m, QStringLiteral("LabeledEdit_Gasversorgung_"), true,
                                            [this](LabeledEdit *e) { CheckDeliveryAgainstPreviousYear(e); })) {
        m.platform().showMessage(&m, m.T(2002));
        m.CheckBox_Formular3->setChecked(false);
        return;
    }
    // 2.-9. Consistency rules; 10. the previous-year review.
    if (m.CheckBox_Formular3->isChecked() && ReviewConsistency() && m.CheckBox_Formular3->isChecked())
        ReviewPreviousYear();
}

void DeliveryForm::BitBtn_SpeichernFormular3Click()
{
    SurveyTables &t = m.tables();
    for (const Field &f : Fields) {
        const QString fnumber = QString::fromLatin1(f.fnumber);
        // Each answer is cleared first, so an emptied field is stored empty instead of keeping its
        // old value.
        t.SetFValue(fnumber, QString(), ColAktuell);
        const LabeledEdit *e = m.*f.edit;
        if (e->text().isEmpty())
            continue;
        // Signs are dropped: "-3.5" is stored as "3.50" and "-7" as "7".
        const QString value = f.energy ? FormatFixed(std::fabs(ParseDecimal(e->text(), 0)), 2)
                                       : QString::number(std::abs(qint64(ParseInteger(e->text(), 0))));
        t.SetFValue(fnumber, value, ColAktuell);
    }
    // Line breaks become spaces, so the remark is stored on one line.
    const QString remark = ReplaceLineBreaks(m.Memo_Gasversorgung_Bemerkungen->text(), QStringLiteral(" "));
    t.SetFValue(RemarkFNumber, remark.trimmed(), ColAktuell);
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptInAdminMode);
    FormSupport::StoreCompletion(m, 3);
    const bool ok = UploadChain::OfPrefixes({QStringLiteral("F0102"), RemarkFNumber, QStringLiteral("F99010302"),
                                             QStringLiteral("F99010103"), QStringLiteral("F99010199")})
                        .runAll(m.server());
    FormSupport::FinishSave(m, 3, ok, [this] { LoadDeliveryForm(); });
}
