// The master data and gas delivery pages on their own: loading, the change
// marks, the colour rule, the reviews and what a save writes into the
// answer table (the uploads themselves are covered end to end elsewhere).
#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "forms/Delivery.h"
#include "forms/MasterData.h"
#include "forms/SurveyForms.h"
#include "support/PagesProgram.h"
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Test harness over PagesProgram: m is the main form, and platform records the shown messages and
// question boxes and hands out queued answers from platform.answers, so no dialog blocks a test.
struct Program : PagesProgram
{
    // The id/text pairs seed the text table, so assertions compare against short strings such as
    // "Pflichtfeld leer"; 2054 is what the country field shows after loading a canton, and 2046
    // and 2047 build the previous-year tooltips.
    Program()
        : PagesProgram({
              {"2000", "gespeichert"}, {"2001", "nicht gespeichert"}, {"2002", "Pflichtfeld leer"},
              {"2003", "Regel 2"},     {"2004", "Regel 4"},           {"2011", "Frage"},
              {"2012", "Abweichung?"}, {"2013", "Ja"},                {"2014", "Nein"},
              {"2046", "kein Vorjahr"}, {"2047", "Vorjahr:"},         {"2054", "Schweiz (Text)"},
          })
    {
    }
    // Looks a field up on the main form by object name; callers use the result directly, so each
    // name passed in must match an existing LabeledEdit.
    LabeledEdit *edit(const char *name) { return m.findChild<LabeledEdit *>(name); }
    // Pages read the tables only when filled, so each test seeds the tables first and calls load
    // afterwards.
    void load()
    {
        m.FillAllForms();
    }
};

// From the tests below, Total answers F01020401, EndUsers F01020503, LargeEnergy F01020501 and
// LargeCount F01020502.
const char *const Total = "LabeledEdit_Gasversorgung_Energieabgabe";
const char *const EndUsers = "LabeledEdit_Gasversorgung_AnzahlEndverbraucher";
const char *const LargeEnergy = "LabeledEdit_Gasversorgung_EnergieabgabeGrossbezueger";
const char *const LargeCount = "LabeledEdit_Gasversorgung_AnzahlGrossbezueger";

// Fills every gas delivery field with a consistent value.
void fillDelivery(Program &p)
{
    // With 60 GWh for one large consumer inside a total of 100 and every other field 0, these
    // values pass the completeness check and rules 2 and 4, as the last block of deliveryReview
    // shows; tests overwrite single fields after calling this.
    const QList<QPair<const char *, const char *>> values = {
        {Total, "100"}, {EndUsers, "50"}, {LargeEnergy, "60"}, {LargeCount, "1"},
        {"LabeledEdit_Gasversorgung_EnergieabgabeFremdbelieferte", "0"},
        {"LabeledEdit_Gasversorgung_AnzahlFremdbelieferte", "0"},
        {"LabeledEdit_Gasversorgung_EnergieabgabeTankstellen", "0"},
        {"LabeledEdit_Gasversorgung_AnzahlTankstellen", "0"},
        {"LabeledEdit_Gasversorgung_Eigenverbrauch", "0"},
        {"LabeledEdit_Gasversorgung_ErneuerbareGase", "0"},
        {"LabeledEdit_Gasversorgung_DurchleitungNachgelagerte", "0"},
    };
    // Each name must exist on the form, since edit's result is used without a check.
    for (const auto &[name, value] : values)
        p.edit(name)->setText(value);
}

} // namespace

// Each slot builds its own Program, so no table or form state carries from one slot to the next.
class SurveyFormsTest : public QObject
{
    Q_OBJECT
private slots:
    void masterDataCantonOrCountry();
    void longValuesShowTheirStart();
    void masterDataLanguageAndPeriod_data();
    void masterDataLanguageAndPeriod();
    void masterDataChangesAndCompleteness();
    void masterDataSaveWritesTheTable();
    void deliveryLoadsColoursAndHints();
    void deliveryColourFollowsTyping();
    void deliveryNegativeAgainstZero();
    void remarkPasteCutIsTold();
    void deliveryReview();
    void deliveryPreviousYearQuestion();
    void deliverySaveWritesTheTable();
};

// A stored U01270000 that names a canton selects it and locks the country field on the fixed text
// 2054; any other text leaves the combo at index 0 and goes into an editable country field.
void SurveyFormsTest::masterDataCantonOrCountry()
{
    Program p;
    p.m.tables().SetUValue("U01270000", "ZH");
    p.load();
    QCOMPARE(p.m.ComboBox_Stammdaten_Kanton->currentText(), QString("ZH"));
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->text(), QString("Schweiz (Text)"));
    QVERIFY(p.m.LabeledEdit_Stammdaten_Land->isReadOnly());
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->color(), ReadOnlyColor);
    // Panel tag 0 means unchanged; the user edits below set it to 1.
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen1), 0); // loading marks nothing
    p.m.tables().SetUValue("U01270000", "Liechtenstein");
    p.load();
    QCOMPARE(p.m.ComboBox_Stammdaten_Kanton->currentIndex(), 0);
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->text(), QString("Liechtenstein"));
    QVERIFY(!p.m.LabeledEdit_Stammdaten_Land->isReadOnly());
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->color(), InputColor);
    // The user picks a canton, then "--" again.
    p.m.ComboBox_Stammdaten_Kanton->setCurrentIndex(p.m.ComboBox_Stammdaten_Kanton->findText("BE"));
    // A canton picked by hand shows "Schweiz", not text 2054, which only loading uses, and counts
    // as a change of the page.
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->text(), QString("Schweiz"));
    QVERIFY(p.m.LabeledEdit_Stammdaten_Land->isReadOnly());
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen1), 1);
    p.m.ComboBox_Stammdaten_Kanton->setCurrentIndex(0);
    // Going back to index 0 empties the country and opens it for free text again.
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Land->text(), QString());
    QVERIFY(!p.m.LabeledEdit_Stammdaten_Land->isReadOnly());
}

void SurveyFormsTest::longValuesShowTheirStart()
{
    // A value longer than its field opens at its first letter, not scrolled
    // to its end; typing is not moved.
    Program p;
    p.m.tables().SetUValue("U01130000", "kontakt.person.mit.langem.namen@gasversorgung-beispiel.example");
    p.load();
    p.m.PageControl1->setActivePageIndex(1);
    LabeledEdit *mail = p.m.LabeledEdit_Stammdaten_Kontakt1_Mail;
    // Precondition: the address must be wider than the field, otherwise a cursor at 0 would prove
    // nothing.
    QVERIFY(mail->fontMetrics().horizontalAdvance(mail->text()) > mail->width());
    QCOMPARE(mail->cursorPosition(), 0);
    mail->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typed letters are appended
    // rather than replacing text.
    mail->end(false);
    QTest::keyClicks(mail, "ch");
    QVERIFY(mail->text().endsWith(".examplech"));
    QCOMPARE(mail->cursorPosition(), mail->text().size());
}

// Each row gives the stored U01250000 and the expected combo index; only 1 and 3 change it (index
// = value - 1), while 7, a non-number and an empty value leave the preset index 1.
void SurveyFormsTest::masterDataLanguageAndPeriod_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("3 selects Italiano") << "3" << 2;
    QTest::newRow("7 keeps the selection") << "7" << 1;
    QTest::newRow("not a number keeps it") << "x" << 1;
    QTest::newRow("empty keeps it") << "" << 1;
    QTest::newRow("1 selects Deutsch") << "1" << 0;
}

void SurveyFormsTest::masterDataLanguageAndPeriod()
{
    QFETCH(QString, stored);
    Program p;
    // Presetting index 1 tells "left alone" apart from a reset to 0.
    p.m.ComboBox_Stammdaten_Sprache->setCurrentIndex(1);
    p.m.tables().SetUValue("U01250000", stored);
    p.load();
    QTEST(p.m.ComboBox_Stammdaten_Sprache->currentIndex(), "index");
}

void SurveyFormsTest::masterDataChangesAndCompleteness()
{
    Program p;
    // Seeds every field the tick check asks for except contact 2's e-mail, so the first tick fails
    // on that one field alone.
    const QList<QPair<const char *, const char *>> filled = {
        {"U01020000", "Gas AG"}, {"U01060000", "Weg 1"},     {"U01080000", "8000"},
        {"U01090000", "Zürich"}, {"U01180000", "Anna"},      {"U01100000", "Muster"},
        {"U01110000", "044"},    {"U01130000", "a@b.example"},
    };
    for (const auto &[u, v] : filled)
        p.m.tables().SetUValue(u, v);
    p.load();
    // Page 1 holds the master data fields.
    p.m.PageControl1->setActivePageIndex(1);
    // Typing ";" or a quote does nothing; letters in the PLZ neither.
    QTest::keyClicks(p.m.LabeledEdit_Stammdaten_Strasse, ";\"");
    QCOMPARE(p.m.LabeledEdit_Stammdaten_Strasse->text(), QString("Weg 1"));
    QTest::keyClicks(p.m.LabeledEdit_Stammdaten_PLZ, "a");
    QCOMPARE(p.m.LabeledEdit_Stammdaten_PLZ->text(), QString("8000"));
    // Contact 2's e-mail is required, its names and phones are not.
    p.m.CheckBox_Formular1->setChecked(true);
    // A failed check unticks the box again and shows the required-field message once.
    QVERIFY(!p.m.CheckBox_Formular1->isChecked());
    QCOMPARE(p.platform.messages(), QStringList{"Pflichtfeld leer"});
    QTest::keyClicks(p.m.LabeledEdit_Stammdaten_Kontakt2_Mail, "info@b.example");
    // Typing into a field marks the page as changed.
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen1), 1);
    p.m.CheckBox_Formular1->setChecked(true);
    QVERIFY(p.m.CheckBox_Formular1->isChecked());
    // The successful tick adds no message: still only the one from before.
    QCOMPARE(p.platform.messages().size(), 1);
    // Ticked on another page: no test.
    p.m.CheckBox_Formular1->setChecked(false);
    p.m.LabeledEdit_Stammdaten_Strasse->clear();
    p.platform.answers.enqueue(false); // leaving the changed page: do not save
    // Leaving the changed page asks whether to save; the queued false answers it.
    p.m.PageControl1->setActivePageIndex(2);
    p.m.CheckBox_Formular1->setChecked(true);
    // The street was just emptied, yet the tick holds, because the check runs only on the master
    // data page.
    QVERIFY(p.m.CheckBox_Formular1->isChecked());
}

// A save copies the page into the answer table, trims text, turns combo indices into stored
// numbers, leaves the ID alone and sets the status only while it is empty.
void SurveyFormsTest::masterDataSaveWritesTheTable()
{
    Program p;
    SurveyTables &t = p.m.tables();
    // The ID typed later (9999999) must not replace this stored value.
    t.SetUValue("U01010000", "1000202");
    t.SetUValue("U01240000", "Hinweis");
    t.SetUValue("U01270000", "Liechtenstein");
    // Status "2" must survive the save below.
    t.SetFValue("F99010199", "2", ColAktuell);
    p.load();
    // Blanks around the name are trimmed on save, and the field then shows the trimmed value.
    p.m.LabeledEdit_Stammdaten_NameGasversorgung->setText("  Gas AG  ");
    p.m.LabeledEdit_Stammdaten_Kontakt1_Vorname->setText("Anna");
    p.m.LabeledEdit_Stammdaten_Kontakt1_Nachname->setText("Muster");
    p.m.LabeledEdit_Stammdaten_ID->setText("9999999");
    // Index 1 in the language and period combos is stored as "2" in U01250000 and U01280000: index
    // + 1.
    p.m.ComboBox_Stammdaten_Sprache->setCurrentIndex(1);
    p.m.ComboBox_Stammdaten_Periode->setCurrentIndex(1);
    p.m.BitBtn_SpeichernFormular1->click();
    QCOMPARE(t.GetUValue("U01020000"), QString("Gas AG"));
    QCOMPARE(p.m.LabeledEdit_Stammdaten_NameGasversorgung->text(), QString("Gas AG")); // shown as stored
    QCOMPARE(t.GetUValue("U01180000"), QString("Anna"));   // first name of contact 1
    QCOMPARE(t.GetUValue("U01100000"), QString("Muster")); // last name of contact 1
    // With the canton combo at index 0 the free-text country is written.
    QCOMPARE(t.GetUValue("U01270000"), QString("Liechtenstein"));
    QCOMPARE(t.GetUValue("U01250000"), QString("2"));
    QCOMPARE(t.GetUValue("U01280000"), QString("2"));
    QCOMPARE(t.GetUValue("U01010000"), QString("1000202")); // never written back
    QCOMPARE(t.GetUValue("U01240000"), QString("Hinweis"));
    QCOMPARE(t.GetFValue("F99010101", ColAktuell), QString("1")); // box unticked
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("2")); // a submitted survey stays so
    // No server here: the save failed and the page stays unsaved.
    QCOMPARE(p.platform.messages().last(), QString("nicht gespeichert"));
    // The test has no server, so the save reports failure and the page stays marked as changed.
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen1), 1);
    // With the status emptied, the next save writes "1", and the country now comes from the picked
    // canton.
    t.SetFValue("F99010199", "", ColAktuell);
    p.m.ComboBox_Stammdaten_Kanton->setCurrentIndex(p.m.ComboBox_Stammdaten_Kanton->findText("TI"));
    p.m.BitBtn_SpeichernFormular1->click();
    QCOMPARE(t.GetUValue("U01270000"), QString("TI"));
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
}

// On load each delivery field is coloured against its previous year and tolerance and gets a
// tooltip with that previous value.
void SurveyFormsTest::deliveryLoadsColoursAndHints()
{
    Program p;
    SurveyTables &t = p.m.tables();
    // 105 against 100 with tolerance 10 stays within it, so the field loads green (MatchColor).
    t.SetFValue("F01020401", "105", ColAktuell);
    t.SetFValue("F01020401", "100", ColVorjahr);
    t.SetFValue("F01020401", "10", ColTol);
    // Stored with a comma, shown with a dot.
    t.SetFValue("F01020501", "12,5", ColAktuell);
    t.SetFValue("F01020503", "5", ColAktuell);
    t.SetFValue("F01020503", "2", ColVorjahr);
    t.SetFValue("F99010203", "Bemerkung", ColAktuell);
    p.load();
    QCOMPARE(p.edit(Total)->text(), QString("105"));
    QCOMPARE(p.edit(Total)->color(), MatchColor);
    QCOMPARE(p.edit(LargeEnergy)->text(), QString("12.5")); // shown with "."
    QCOMPARE(p.edit(LargeEnergy)->color(), InputColor);     // no previous year
    // Energy tooltips carry the unit GWh; counts such as the end users show the bare number.
    QCOMPARE(p.edit(Total)->toolTip(), QString("Vorjahr: 100 GWh"));
    QCOMPARE(p.edit(EndUsers)->toolTip(), QString("Vorjahr: 2"));
    QCOMPARE(p.edit(LargeEnergy)->toolTip(), QString("kein Vorjahr"));
    QCOMPARE(p.m.Memo_Gasversorgung_Bemerkungen->text(), QString("Bemerkung"));
    // Colouring on load does not count as a change.
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen3), 0);
}

// The colour is worked out again on each keystroke against the previous year and tolerance read
// from the table.
void SurveyFormsTest::deliveryColourFollowsTyping()
{
    Program p;
    SurveyTables &t = p.m.tables();
    t.SetFValue("F01020401", "100", ColVorjahr);
    t.SetFValue("F01020401", "10", ColTol);
    t.SetFValue("F01020402", "0", ColVorjahr);
    p.load();
    LabeledEdit *total = p.edit(Total);
    // 111 lies 11 above the previous 100, beyond the tolerance of 10.
    QTest::keyClicks(total, "111");
    QCOMPARE(total->color(), DeviationColor);
    // Backspace leaves 11, and the 0 makes 110; a deviation equal to the tolerance still matches.
    QTest::keyClick(total, Qt::Key_Backspace);
    QTest::keyClicks(total, "0");
    QCOMPARE(total->color(), MatchColor); // 110: exactly the tolerance
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen3), 1);
    // Previous year 0: 0 is green, anything else orange.
    LabeledEdit *own = p.edit("LabeledEdit_Gasversorgung_Eigenverbrauch");
    QTest::keyClicks(own, "0");
    QCOMPARE(own->color(), MatchColor);
    // "0.5" is above the previous 0, so it deviates.
    QTest::keyClicks(own, ".5");
    QCOMPARE(own->color(), DeviationColor);
    // Tolerance 0 keeps the colour the field has (green here), whatever is
    // typed: 1109 against 100 neither turns orange nor back to yellow.
    t.SetFValue("F01020401", "", ColTol);
    QCOMPARE(total->color(), MatchColor);
    QTest::keyClicks(total, "9");
    // "9" is appended to "110", giving 1109, ten times the previous 100.
    QCOMPARE(total->text(), QString("1109"));
    QCOMPARE(total->color(), MatchColor);
}

void SurveyFormsTest::deliveryNegativeAgainstZero()
{
    // Only a current value above 0 deviates from a previous 0: a pasted
    // negative number keeps the colour and asks no question at the review.
    Program p;
    // F01020403 is the answer of the renewable gases field.
    p.m.tables().SetFValue("F01020403", "0", ColVorjahr);
    p.load();
    p.m.PageControl1->setActivePageIndex(3);
    fillDelivery(p);
    LabeledEdit *renewable = p.edit("LabeledEdit_Gasversorgung_ErneuerbareGase");
    // fillDelivery set "0" with setText; clearing and typing makes the field colour itself from a
    // keystroke.
    renewable->clear();
    QTest::keyClicks(renewable, "0");
    QCOMPARE(renewable->color(), MatchColor); // 0 against 0
    // Selecting all makes the paste replace the 0 instead of appending to it.
    renewable->selectAll();
    QApplication::clipboard()->setText("-5");
    QTest::keyClick(renewable, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(renewable->text(), QString("-5"));
    QCOMPARE(renewable->color(), MatchColor);
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(p.m.CheckBox_Formular3->isChecked());
    // No question box was raised, and F99010302 "1" records the page as ticked.
    QVERIFY(p.platform.boxes.isEmpty());
    QCOMPARE(p.m.tables().GetFValue("F99010302", ColAktuell), QString("1"));
}

void SurveyFormsTest::remarkPasteCutIsTold()
{
    Program p;
    // The %s in text 2068 receives the field's limit of 490, not the number of characters dropped.
    p.m.tables().texte().appendRow({"2068", "Nur %s Zeichen übernommen", "", ""});
    p.load();
    p.m.PageControl1->setActivePageIndex(3);
    Memo *memo = p.m.Memo_Gasversorgung_Bemerkungen;
    QCOMPARE(memo->maxLength(), 490);
    memo->setFocus();
    QTest::keyClicks(memo, "Anfang ");
    // After the 7 typed characters only 483 of the 600 fit, so 483 are kept and the message is
    // shown.
    QApplication::clipboard()->setText(QString(600, 'x'));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), "Anfang " + QString(483, 'x'));
    QCOMPARE(p.platform.messages(), QStringList{"Nur 490 Zeichen übernommen"});
    // A paste that fits says nothing.
    memo->clear();
    // 490 characters into an empty memo fit exactly: no new message.
    QApplication::clipboard()->setText(QString(490, 'y'));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString(490, 'y'));
    QCOMPARE(p.platform.messages().size(), 1);
    // Pasting over a selection counts the room the selection leaves.
    memo->selectAll();
    QApplication::clipboard()->setText(QString(491, 'z'));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString(490, 'z'));
    QCOMPARE(p.platform.messages().size(), 2);
}

// Ticking page 3 runs the checks in order: required fields first, then rules 2 and 4, each failing
// check unticking the box.
void SurveyFormsTest::deliveryReview()
{
    Program p;
    p.load();
    p.m.PageControl1->setActivePageIndex(3);
    fillDelivery(p);
    // Large-consumer energy with an empty count: the empty required field first.
    p.edit(LargeCount)->clear();
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(!p.m.CheckBox_Formular3->isChecked());
    QCOMPARE(p.platform.messages(), QStringList{"Pflichtfeld leer"});
    // Rule 2: 100 + 0 against 100.5.
    p.platform.clearBoxes();
    fillDelivery(p);
    // 100.5 large-consumer energy against a total of 100 plus 0 own consumption breaks rule 2,
    // which paints its three fields red and leaves the end users as they were.
    p.edit(LargeEnergy)->setText("100.5");
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(!p.m.CheckBox_Formular3->isChecked());
    QCOMPARE(p.platform.messages(), QStringList{"Regel 2"});
    QCOMPARE(p.edit(Total)->color(), ErrorColor);
    QCOMPARE(p.edit(LargeEnergy)->color(), ErrorColor);
    QCOMPARE(p.edit("LabeledEdit_Gasversorgung_Eigenverbrauch")->color(), ErrorColor);
    QCOMPARE(p.edit(EndUsers)->color(), InputColor);
    // Rule 4: 99.9 GWh for two large consumers.
    p.platform.clearBoxes();
    fillDelivery(p);
    // 99.9 GWh for two large consumers trips rule 4; the total and rule 2 stay satisfied.
    p.edit(LargeEnergy)->setText("99.9");
    p.edit(LargeCount)->setText("2");
    p.m.CheckBox_Formular3->setChecked(true);
    QCOMPARE(p.platform.messages(), QStringList{"Regel 4"});
    // All consistent: ticked, F99010302 "1".
    p.platform.clearBoxes();
    // fillDelivery restores the consistent values before the final tick.
    fillDelivery(p);
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(p.m.CheckBox_Formular3->isChecked());
    QVERIFY(p.platform.boxes.isEmpty());
    QCOMPARE(p.m.tables().GetFValue("F99010302", ColAktuell), QString("1"));
}

void SurveyFormsTest::deliveryPreviousYearQuestion()
{
    Program p;
    // The total of 100 filled below lies 50 above this, well beyond tolerance 10.
    p.m.tables().SetFValue("F01020401", "50", ColVorjahr);
    p.m.tables().SetFValue("F01020401", "10", ColTol);
    p.load();
    p.m.PageControl1->setActivePageIndex(3);
    fillDelivery(p); // total 100 against 50 last year
    // The question box takes its answer from this queue; false means no.
    p.platform.answers.enqueue(false);
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(!p.m.CheckBox_Formular3->isChecked());
    QCOMPARE(p.platform.boxes.size(), 1);
    QCOMPARE(p.platform.boxes[0].caption, QString("Frage"));
    QCOMPARE(p.platform.boxes[0].text, QString("Abweichung?"));
    // Caption, text and the no-button come from texts 2011, 2012 and 2014.
    QCOMPARE(p.platform.boxes[0].no, QString("Nein"));
    // Declining writes "0" into F99010302 and leaves the box unticked.
    QCOMPARE(p.m.tables().GetFValue("F99010302", ColAktuell), QString("0"));
    // Answering yes to the same question lets the tick hold.
    p.platform.answers.enqueue(true);
    p.m.CheckBox_Formular3->setChecked(true);
    QVERIFY(p.m.CheckBox_Formular3->isChecked());
}

void SurveyFormsTest::deliverySaveWritesTheTable()
{
    Program p;
    SurveyTables &t = p.m.tables();
    // Seeds own consumption's answer so that clearing the field below can be seen to empty it.
    t.SetFValue("F01020402", "9.00", ColAktuell);
    p.load();
    // Energies are stored with two decimals: 12.5 becomes "12.50".
    p.edit(Total)->setText("12.5");
    // A pasted -3.456 is stored without its sign and rounded to two decimals, "3.46".
    QApplication::clipboard()->setText("-3.456");
    p.edit(LargeEnergy)->setFocus();
    QTest::keyClick(p.edit(LargeEnergy), Qt::Key_V, Qt::ControlModifier);
    // The pasted count -7 is stored as "7", without decimals.
    QApplication::clipboard()->setText("-7");
    QTest::keyClick(p.edit(LargeCount), Qt::Key_V, Qt::ControlModifier);
    // "1.2.3" is no number and is stored as "0.00".
    p.edit("LabeledEdit_Gasversorgung_ErneuerbareGase")->setText("1.2.3");
    p.edit("LabeledEdit_Gasversorgung_Eigenverbrauch")->clear();
    // The line break becomes a blank and the trailing blank is trimmed on save.
    p.m.Memo_Gasversorgung_Bemerkungen->setText("erste Zeile\nzweite Zeile ");
    // With AdminMode set, the save leaves the status "2" as it is.
    p.m.AdminMode = true;
    t.SetFValue("F99010199", "2", ColAktuell);
    p.m.BitBtn_SpeichernFormular3->click();
    QCOMPARE(t.GetFValue("F01020401", ColAktuell), QString("12.50"));
    QCOMPARE(t.GetFValue("F01020501", ColAktuell), QString("3.46"));
    QCOMPARE(t.GetFValue("F01020502", ColAktuell), QString("7"));
    QCOMPARE(t.GetFValue("F01020403", ColAktuell), QString("0.00"));
    QCOMPARE(t.GetFValue("F01020402", ColAktuell), QString()); // emptied field clears its answer
    // The end users field was never filled, so its answer stays empty.
    QCOMPARE(t.GetFValue("F01020503", ColAktuell), QString());
    QCOMPARE(t.GetFValue("F99010203", ColAktuell), QString("erste Zeile zweite Zeile"));
    // F99010103 "1" is page 3's mark for the unticked box, as F99010101 is for page 1.
    QCOMPARE(t.GetFValue("F99010103", ColAktuell), QString("1"));
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("2")); // kept in the developer mode
    QCOMPARE(p.platform.messages().last(), QString("nicht gespeichert"));
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen3), 1);
    QCOMPARE(p.edit(LargeEnergy)->text(), QString("-3.456")); // a failed save keeps what was typed
    // Without AdminMode the same save rewrites the status to "1".
    p.m.AdminMode = false;
    p.m.BitBtn_SpeichernFormular3->click();
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
}

// QTEST_MAIN creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(SurveyFormsTest)
#include "tst_survey_forms.moc"
