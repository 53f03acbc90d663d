/*
 * Lists, for each form page and for the submission, a change made through the widgets together
 * with the key and value that the save should leave on the server. Helpers find a chain's button,
 * retype edits, look up answers by value and open pages. Each change expects its form's page to be
 * open. The number n makes every value distinct, so repeated runs store something new each time.
 */
#include "support/SaveChains.h"

#include "forms/rules/CantonList.h"
#include "forms/rules/DamageList.h"
#include "support/GridDriver.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/StringGrid.h"

#include <QPushButton>
#include <QTest>

namespace {

// Ctrl+A selects everything and a single Backspace deletes it, so the memo holds only the new
// text.
void retypeMemo(Memo *memo, const QString &text)
{
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, text);
}

// Looks the edit up by object name; no child with that name gives null.
LabeledEdit *edit(TForm_Main &m, const char *name)
{
    return m.findChild<LabeledEdit *>(QString::fromLatin1(name));
}

} // namespace

const QList<SaveChain> &SaveChains()
{
    // Built once on the first call and shared by every caller, in the order forms 1 to 7 and then
    // the submission.
    static const QList<SaveChain> chains = {
        {"form 1 (master data)", 1,
         [](TForm_Main &m, int n) {
             const QString name = QStringLiteral("Energie Seetal %1").arg(n);
             Retype(edit(m, "LabeledEdit_Stammdaten_NameGasversorgung"), name);
             // For n = 3 the name is "Energie Seetal 3". master is true because the key is a
             // U-number.
             return TypedValue{true, QStringLiteral("U01020000"), name};
         }},
        {"form 2 (networks)", 2,
         [](TForm_Main &m, int n) {
             // The remark of the upstream feed-in point, through its dialog.
             GridDriver::clickCell(m.StringGrid_VorgelagerteNetze, 1, 1);
             QTest::mouseClick(m.SpeedButton_VorgelagerteNetze3, Qt::LeftButton);
             TForm_DialogVorgelagerteNetze *d = m.DialogVorgelagerteNetze;
             const QString remark = QStringLiteral("Einspeisung %1").arg(n);
             retypeMemo(d->Memo_VorgelagerteNetze_Bemerkungen, remark);
             QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
             return TypedValue{false, QStringLiteral("F01030104"), remark};
         }},
        {"form 3 (gas delivery)", 3,
         [](TForm_Main &m, int n) {
             // The digits of n go after a leading 4, so n = 7 gives "47.25".
             const QString total = QStringLiteral("4%1.25").arg(n);
             Retype(edit(m, "LabeledEdit_Gasversorgung_Energieabgabe"), total);
             return TypedValue{false, QStringLiteral("F01020401"), total};
         }},
        {"form 4 (storages)", 4,
         [](TForm_Main &m, int n) {
             // The remark of the first storage, through its dialog.
             GridDriver::clickCell(m.StringGrid_Speicher, 0, 1);
             QTest::mouseClick(m.SpeedButton_Speicher3, Qt::LeftButton);
             TForm_DialogSpeicher *d = m.DialogSpeicher;
             const QString remark = QStringLiteral("Kugelspeicher %1").arg(n);
             retypeMemo(d->Memo_Speicher_Bemerkungen, remark);
             QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
             // The key is looked up in the program's own tables after the dialog closes, so it is
             // empty if no answer there holds the remark.
             return TypedValue{false, AnswerHolding(m.tables(), remark), remark};
         }},
        {"form 5 (pipelines)", 5,
         [](TForm_Main &m, int n) {
             const QString length = QStringLiteral("%1.5").arg(n);
             GridDriver::typeIntoCell(m.StringGrid_Netz, 1, 0, length);
             return TypedValue{false, QStringLiteral("F21020101"), length};
         }},
        {"form 6 (cantons)", 6,
         [](TForm_Main &m, int n) {
             // The 0-1 bar length of the first canton (last year's AG).
             GridDriver::typeIntoCell(m.StringGrid_Kantone, CantonList::Length01, 1, QStringLiteral("%1.5").arg(n));
             // The code is read from the grid, so the key follows whichever canton stands in row
             // 1.
             const QString code = m.StringGrid_Kantone->cell(CantonList::Code, 1);
             // The typed value is "n.5" but the expected one is "n.50"; for example, 3.5 is typed
             // and 3.50 is the value as the server stores it.
             return TypedValue{false, CantonList::AnswerKey(code, CantonList::Length01), QStringLiteral("%1.50").arg(n)};
         }},
        {"form 7 (damages)", 7,
         [](TForm_Main &m, int n) {
             // The count of the first damage category of the list.
             StringGrid *g = m.StringGrid_Schaden;
             // With an empty grid, one category is first added through the dialog so that row 1
             // exists to type into.
             if (g->dataRowCount() == 0) {
                 QTest::mouseClick(m.SpeedButton_Schaden1, Qt::LeftButton);
                 QTest::mouseClick(m.DialogSchaden->BitBtn_OK1, Qt::LeftButton);
             }
             GridDriver::typeIntoCell(g, DamageList::Count, 1, QString::number(n));
             QStringList row;
             // The whole row is collected because the answer key is derived from all of its cells.
             for (int c = 0; c < DamageList::Columns; ++c)
                 row.append(g->cell(c, 1));
             return TypedValue{false, DamageList::FNumberOfRow(row), QString::number(n)};
         }},
        {"submission", 8,
         [](TForm_Main &m, int n) {
             // Every form complete as a saved survey shows it, then the
             // remark of the submission page.
             for (int form = 1; form <= 7; ++form)
                 m.tables().SetFValue(QStringLiteral("F9901010%1").arg(form), QStringLiteral("2"), ColAktuell);
             m.FillAllForms();
             const QString remark = QStringLiteral("Netz Nord %1").arg(n);
             retypeMemo(m.Memo_Bemerkungen, remark);
             return TypedValue{false, QStringLiteral("F99010211"), remark};
         },
         "BitBtn_Einreichen", 2039, true},
    };
    return chains;
}

QPushButton *ChainButton(TForm_Main &m, const SaveChain &chain)
{
    // With no button name, form 3 uses "BitBtn_SpeichernFormular3"; the submission names its own
    // button.
    const QString name = chain.button ? QString::fromLatin1(chain.button)
                                      : QStringLiteral("BitBtn_SpeichernFormular%1").arg(chain.form);
    return m.findChild<QPushButton *>(name);
}

void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Deletes one character at a time from the end until the edit is empty, so each deletion goes
    // through the edit's key handling as a user's would.
    while (!edit->text().isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QString AnswerHolding(const SurveyTables &tables, const QString &value)
{
    const KeyedTable &f = tables.fnummern();
    // Row 0 is skipped and column 0 holds the F-number. The first match wins, and no match gives
    // an empty string.
    for (int r = 1; r < f.rowCount(); ++r)
        if (f.cell(ColAktuell, r) == value)
            return f.cell(0, r);
    return {};
}

void OpenFormPage(TForm_Main &m, int form)
{
    // Form 4 clicks "Panel_Menu4"; a form with no such panel gives a null widget to click.
    QTest::mouseClick(m.findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(form)), Qt::LeftButton);
}
