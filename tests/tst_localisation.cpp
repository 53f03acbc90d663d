// Texts by tag, the language buttons and the import of texts from tags.
#include "app/TForm_Main.h"
#include "windows/Dialogs.h"
#include "localisation/Localisation.h"
#include "support/FakePlatform.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

namespace {

// A small text table: id; German; French; Italian.
const QList<QStringList> Fixture = {
    {"1", "1", "1", ""}, // Italian not offered
    {"1501", "Tafel", "Panneau", "Pannello"},
    {"11501", "Tafel-Hinweis", "Info panneau", "Info pannello"},
    {"1502", "Gruppe", "Groupe", "Gruppo"},
    {"1503", "Etikett|zweite Zeile", "Étiquette", "Etichetta"},
    {"1504", "Feld", "Champ", "Campo"},
    {"11504", "Feld-Hinweis", "Info champ", "Info campo"},
    {"1505", "Knopf", "Bouton", "Pulsante"},
    {"1506", "Wahl", "Choix", "Scelta"},
    {"1507", "Haken", "Coche", "Spunta"},
    {"1508", "Eins|Zwei|Drei", "Un|Deux|Trois", "Uno|Due|Tre"},
    {"1509", "Schnellknopf", "Bouton rapide", "Pulsante rapido"},
    {"11510", "Bild", "Image", "Immagine"},
    {"1511", "Spalte A", "Colonne A", "Colonna A"},
    {"1513", "Eins|Zwei|", "Un||Trois", ""},
    {"2005", "Sprache nicht verfügbar", "Langue non disponible", "Lingua non disponibile"},
    {"2048", "Jahr", "Année", "Anno"},
    {"2050", "in Arbeit", "en cours", "in corso"},
    {"2052", "Versorger:", "Entreprise :", "Azienda:"},
};

struct Program
{
    FakePlatform platform;
    // Members are initialised in declaration order, so the platform exists before create receives
    // it, and windows exists before m dereferences windows.main.
    ProgramWindows windows = ProgramWindows::create(platform, {}, {});
    TForm_Main &m = *windows.main;
    Program()
    {
        // The Fixture rows are appended to whatever create left in the text table. The row with id
        // "1" holds one marker per language column. The empty Italian marker makes the Italian
        // button refuse, and refusedLanguageKeepsEverything sets the German marker to "0" to
        // refuse German too.
        for (const QStringList &row : Fixture)
            m.tables().texte().appendRow(row);
    }
};

// A form with one control of every kind, tagged, plus untagged ones.
struct TaggedForm
{
    // The form is declared first so it exists when the controls below are created with it as
    // parent. As Qt children, they are deleted together with it.
    QWidget form;
    Panel *panel = new Panel(&form);
    QGroupBox *group = new QGroupBox(&form);
    // The label and the edit sit inside the group, not directly on the form, so the tests show
    // that both passes reach grandchildren.
    QLabel *label = new QLabel(group);
    LabeledEdit *edit = new LabeledEdit(group);
    QPushButton *button = new QPushButton(&form);
    QRadioButton *radio = new QRadioButton(&form);
    QCheckBox *check = new QCheckBox(&form);
    QComboBox *combo = new QComboBox(&form);
    SpeedButton *speed = new SpeedButton(&form);
    Image *image = new Image(&form);
    StringGrid *grid = new StringGrid(&form);
    // This control has no tag, so neither pass gives it a text or a row: it keeps "bleibt".
    QLabel *untagged = new QLabel("bleibt", &form);
    QLabel *lowTag = new QLabel("auch", &form);
    // This control shares id 1503 with the label, so both get the same text, and the import adds a
    // second 1503 row for it.
    QLabel *sameTag = new QLabel(&form);

    TaggedForm()
    {
        // Panel and LabeledEdit set their own tag, while the other controls go through the free
        // setTag. The tests read the panel's caption and tooltip, and the edit's label and label
        // tooltip, not the edit's text.
        panel->setTag(1501);
        setTag(group, 1502);
        setTag(label, 1503);
        edit->setTag(1504);
        edit->setText("Inhalt");
        setTag(button, 1505);
        setTag(radio, 1506);
        setTag(check, 1507);
        setTag(combo, 1508);
        speed->setTag(1509);
        image->setTag(11510);
        // The last part of each spec is the column's text id as the tests use it. 1511 has a
        // Fixture row and becomes "Colonne A"; 0 and 999 leave "Ref" and "B" as they are.
        grid->setColumnSpecs({"A|40|1511", "Ref|0|0", "B|40|999"});
        // No text row comes from this grid tag 1512, in neither pass. The import test shows that
        // only the column id 1511 gets a row.
        grid->setTag(1512);
        // Text 999 exists in no table, and both passes leave this label alone: it keeps "auch" and
        // adds no row.
        setTag(lowTag, 999);
        setTag(sameTag, 1503);
    }
};

} // namespace

// QtTest runs each private slot below as one test. Each test builds its own Program, so changes to
// the text table never carry over from one test to the next.
class LocalisationTest : public QObject
{
    Q_OBJECT
private slots:
    void textsReachEveryKind();
    void comboItemsAreTheLines();
    void languageButtons();
    void idViewWithCtrlShift();
    void refusedLanguageKeepsEverything();
    void windowTitleWithMissingTexts();
    void importTextsFromTags();
    void mainWindowWalkStopsAtTheDialogs();
    void masterDataChoicesSurviveASwitch();
    void applyLanguageOnTheWindows();
};

// Every kind of control is checked in one pass. Caption and hint come from two rows whose ids
// differ by 10000: 1501 gives the caption "Panneau" and 11501 gives the tooltip "Info panneau".
// The image's own tag 11510 is such a hint id and fills its tooltip.
void LocalisationTest::textsReachEveryKind()
{
    Program p;
    TaggedForm f;
    f.combo->addItems({"x", "y"});
    f.combo->setCurrentIndex(1);
    // LanguageIndex picks the Fixture column: 1 German, 2 French, 3 Italian. Index 0 is the id
    // view that idViewWithCtrlShift switches on.
    p.m.LanguageIndex = 2;
    p.m.localisation().ApplyTextsByTag(&f.form);
    QCOMPARE(f.panel->caption(), QString("Panneau"));
    QCOMPARE(f.panel->toolTip(), QString("Info panneau"));
    QCOMPARE(f.group->title(), QString("Groupe"));
    QCOMPARE(f.label->text(), QString("Étiquette"));
    QCOMPARE(f.edit->labelText(), QString("Champ"));
    QCOMPARE(f.edit->editLabel()->toolTip(), QString("Info champ"));
    QCOMPARE(f.edit->text(), QString("Inhalt")); // the edit's own text is untouched
    QCOMPARE(f.button->text(), QString("Bouton"));
    QCOMPARE(f.radio->text(), QString("Choix"));
    QCOMPARE(f.check->text(), QString("Coche"));
    // "Un|Deux|Trois" replaces the two items x and y with three. The selection moves from 1 back
    // to 0 instead of keeping its old position.
    QCOMPARE(f.combo->count(), 3);
    QCOMPARE(f.combo->itemText(2), QString("Trois"));
    QCOMPARE(f.combo->currentIndex(), 0);
    QCOMPARE(f.speed->toolTip(), QString("Bouton rapide"));
    QCOMPARE(f.image->toolTip(), QString("Image"));
    QCOMPARE(f.grid->columnTitle(0), QString("Colonne A"));
    QCOMPARE(f.grid->columnTitle(1), QString("Ref")); // untagged column keeps its title
    QCOMPARE(f.grid->columnTitle(2), QString("B"));
    QCOMPARE(f.untagged->text(), QString("bleibt"));
    QCOMPARE(f.lowTag->text(), QString("auch"));
    QCOMPARE(f.sameTag->text(), QString("Étiquette")); // shared id, same text
    // German: the "|" is a line break.
    p.m.LanguageIndex = 1;
    // The same form is applied again in another language. The label's French text must be fully
    // overwritten, not merged.
    p.m.localisation().ApplyTextsByTag(&f.form);
    QCOMPARE(f.label->text(), QString("Etikett\nzweite Zeile"));
    // A missing id gives empty texts, nothing else.
    setTag(f.label, 1777);
    // Id 1777 has no row in Fixture, so the label ends up empty rather than keeping
    // "Etikett\nzweite Zeile".
    p.m.localisation().ApplyTextsByTag(&f.form);
    QCOMPARE(f.label->text(), QString());
}

void LocalisationTest::comboItemsAreTheLines()
{
    // One item per line of the text: a line break at the end adds no empty
    // item, an empty text gives none, an empty line inside stays an item.
    Program p;
    QWidget form;
    auto &combo = *new QComboBox(&form);
    setTag(&combo, 1513);
    // Each language column of row 1513 gives one case. German "Eins|Zwei|" gives 2 items, French
    // "Un||Trois" gives 3 with an empty middle, and Italian "" gives 0.
    const QList<QPair<int, QStringList>> cases = {
        {1, {"Eins", "Zwei"}},
        {2, {"Un", "", "Trois"}},
        {3, {}},
    };
    for (const auto &[language, items] : cases) {
        // Two stale items are added before each pass, so an unchanged combo cannot pass as
        // correct. The old items must be replaced, not appended to.
        combo.addItems({"alt", "alt"});
        p.m.LanguageIndex = language;
        p.m.localisation().ApplyTextsByTag(&form);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown.append(combo.itemText(i));
        QCOMPARE(shown, items);
    }
}

void LocalisationTest::languageButtons()
{
    Program p;
    p.m.show();
    // The click goes through the real button. It sets the index to 2 and renames the window, whose
    // title then holds the French text of 2048, "Année".
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 2);
    QCOMPARE(p.m.windowTitle().left(12), QString("ZELVO Ovidor"));
    QVERIFY(p.m.windowTitle().contains("Année"));
    QTest::mouseClick(p.m.SpeedButton_DE, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 1);
    QVERIFY(p.m.windowTitle().contains("Jahr"));
    // No message box came from the fake platform: switching to an offered language asks and
    // reports nothing.
    QVERIFY(p.platform.boxes.isEmpty());
}

void LocalisationTest::idViewWithCtrlShift()
{
    Program p;
    p.m.show();
    // The fake platform reports Ctrl+Shift as held during the next click.
    p.platform.modifiers = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::mouseClick(p.m.SpeedButton_DE, Qt::LeftButton);
    // With Ctrl+Shift, the German button picks index 0. T then returns the id itself when a row
    // exists, so 1508 gives "1508", while 11999 has no row and gives an empty string.
    QCOMPARE(p.m.LanguageIndex, 0);
    QCOMPARE(p.m.T(1508), QString("1508"));
    QCOMPARE(p.m.T(11504), QString("11504"));
    QCOMPARE(p.m.T(11999), QString()); // no row for that hint id
    // Ctrl+Shift has no id view on the French button.
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 2);
}

void LocalisationTest::refusedLanguageKeepsEverything()
{
    Program p;
    p.m.show();
    p.m.LanguageIndex = 2;
    // The Italian marker in row "1" is empty, so the click is refused. LanguageIndex stays 2, and
    // the refusal text 2005 is shown in the current French, once.
    QTest::mouseClick(p.m.SpeedButton_IT, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 2);
    QCOMPARE(p.platform.messages(), QStringList{"Langue non disponible"});
    // "0" or an empty marker refuses German too.
    p.m.tables().texte().setCell(1, p.m.tables().texte().findRow("1"), "0");
    QTest::mouseClick(p.m.SpeedButton_DE, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 2);
}

void LocalisationTest::windowTitleWithMissingTexts()
{
    Program p;
    // The text table is reduced to its header row, so every text the title uses is missing.
    p.m.tables().texte().replaceAll({{"id", "Text_DE", "Text_FR", "Text_IT"}});
    p.m.tables().konfiguration().appendRow({"config_aktuell", "2025"});
    p.m.tables().SetUValue("U01020000", "Gasversorgung Muster");
    const QString nine(9, ' ');
    // The title is built as prefix, 9 spaces, text 2048 plus " 2025", 9 spaces, the status text, 9
    // spaces, then " " plus the value of U01020000. With 2048 missing, " 2025" keeps its leading
    // space. With the status missing, two 9-space gaps meet.
    QCOMPARE(p.m.localisation().WindowTitle(),
             "ZELVO Ovidor" + nine + " 2025" + nine + nine + " Gasversorgung Muster");
    p.m.VirtualUiMode = true;
    // In virtual UI mode each 9-space gap becomes " - ", so the empty parts show as " -  -".
    QCOMPARE(p.m.localisation().WindowTitle(), QString("ZELVO Ovidor -  2025 -  -  Gasversorgung Muster"));
    p.m.VirtualUiMode = false;
    p.m.tables().texte().appendRow({"2048", "Jahr"});
    p.m.tables().texte().appendRow({"2050", "in Arbeit"});
    // With F99010199 at "1" and rows for 2048 and 2050, the title holds "Jahr 2025" and "in
    // Arbeit".
    p.m.tables().SetFValue("F99010199", "1", ColAktuell);
    QCOMPARE(p.m.localisation().WindowTitle(),
             "ZELVO Ovidor" + nine + "Jahr 2025" + nine + "in Arbeit" + nine + " Gasversorgung Muster");
}

void LocalisationTest::importTextsFromTags()
{
    Program p;
    KeyedTable &t = p.m.tables().texte();
    // Row 0 is the header and row 1 an existing 1504 row, so every imported row lands at index 2
    // or later.
    t.replaceAll({{"id", "Text_DE", "Text_FR", "Text_IT"}, {"1504", "alt", "ancien", "vecchio"}});
    TaggedForm f;
    f.panel->setCaption("Anschluss [km]");
    f.panel->setToolTip("Leitungen|zum Haus");
    f.group->setTitle("");
    f.group->setToolTip("nur Hinweis");
    f.label->setText("Zeile 1\nZeile 2");
    f.edit->setLabelText("Feld");
    f.button->setText("Knopf");
    f.combo->addItems({"a", "b"});
    f.speed->setToolTip("schnell");
    f.image->setToolTip("Bild");
    f.grid->setColumnTitle(0, "Titel A");
    // The expected rows follow the order in which the controls were created. Line breaks become
    // "|", while a "|" already in a tooltip is kept. Items of the combo are joined by "|". Empty
    // texts such as the radio's and the check's still get a row, while the empty group title gets
    // none.
    p.m.localisation().ImportTextsFromTags(&f.form);

    QList<QStringList> rows;
    // Only the id and German columns are compared, starting after the header and the row that was
    // there before.
    for (int r = 2; r < t.rowCount(); ++r)
        rows.append({t.cell(0, r), t.cell(1, r)});
    const QList<QStringList> expected = {
        {"1501", "Anschluss [km]"}, {"11501", "Leitungen|zum Haus"}, // caption and hint: two rows
        {"11502", "nur Hinweis"},                                     // empty caption: the hint row only
        {"1503", "Zeile 1|Zeile 2"},   {"1504", "Feld"},      {"1505", "Knopf"}, {"1506", ""},
        {"1507", ""},                  {"1508", "a|b"},       {"1509", "schnell"}, {"11510", "Bild"},
        {"1511", "Titel A"},           {"1503", ""},
    };
    // 1504 is imported as a new row with "Feld", although row 1 already holds that id.
    QCOMPARE(rows, expected);
    // Existing rows stay as they are.
    QCOMPARE(t.cell(1, 1), QString("alt"));
    QCOMPARE(t.cell(2, 1), QString("ancien"));
}

void LocalisationTest::mainWindowWalkStopsAtTheDialogs()
{
    // The dialogs are parented to the main window but are windows of their
    // own: the main window's pass must not touch or collect their controls.
    Program p;
    KeyedTable &t = p.m.tables().texte();
    t.replaceAll({{"id", "Text_DE", "Text_FR", "Text_IT"}});
    // Only the main window is passed. 1230 belongs to a dialog parented to it, so finding no 1230
    // row proves that the walk does not descend into the dialogs.
    p.m.localisation().ImportTextsFromTags(&p.m);
    QVERIFY(t.findRow("1002") > 0);  // a menu entry of the main window
    QCOMPARE(t.findRow("1230"), -1); // the ID edit of a network dialog
    const int mainRows = t.rowCount();
    for (QWidget *dialog : p.m.dialogsInTextOrder())
        p.m.localisation().ImportTextsFromTags(dialog);
    // The dialogs imported afterwards append after every row of the main window.
    QVERIFY(t.findRow("1230") >= mainRows);
    auto *label = p.m.DialogKantone->findChild<QLabel *>("Label15");
    QVERIFY(label);
    label->setText("Kanton");
    // Applying on the main window must leave the dialog's label as set by hand, even though its
    // text table now has rows.
    p.m.localisation().ApplyTextsByTag(&p.m);
    QCOMPARE(label->text(), QString("Kanton"));
}

void LocalisationTest::masterDataChoicesSurviveASwitch()
{
    Program p;
    // 1122 and 1124 supply the items of the language and period combos in the master data.
    p.m.tables().texte().appendRow({"1122", "Deutsch|Französisch|Italienisch", "allemand|français|italien", "tedesco|francese|italiano"});
    p.m.tables().texte().appendRow({"1124", "Kalenderjahr|Gasjahr", "année civile|année gazière", "anno civile|anno del gas"});
    p.m.localisation().ApplyLanguage();
    auto *language = p.m.findChild<QComboBox *>("ComboBox_Stammdaten_Sprache");
    auto *period = p.m.findChild<QComboBox *>("ComboBox_Stammdaten_Periode");
    language->setCurrentIndex(2);
    period->setCurrentIndex(1);
    // In the navigation tests, MarkFormChanged sets this mark's tag to 1. Starting from 0 shows
    // whether the language switch counts as a change to page 1.
    p.m.Panel_Abgeschlossen1->setProperty("tag", 0);
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    // After the switch to French, the items are translated but the chosen positions 2 and 1
    // remain.
    QCOMPARE(language->currentText(), QString("italien"));
    QCOMPARE(period->currentText(), QString("année gazière"));
    QCOMPARE(p.m.Panel_Abgeschlossen1->property("tag").toInt(), 0); // a switch changes no data
}

void LocalisationTest::applyLanguageOnTheWindows()
{
    Program p;
    KeyedTable &t = p.m.tables().texte();
    t.appendRow({"1300", "<p>Gasabgabe</p>", "<p>Livraison</p>", "<p>Fornitura</p>"});
    t.appendRow({"1722", "Druck", "Pression", "Pressione"});
    t.appendRow({"1120", "Land", "Pays", "Paese"});
    t.appendRow({"1230", "ID", "ID", "ID"});
    t.appendRow({"11121", "Sprache der Briefe", "Langue des lettres", "Lingua delle lettere"});
    // Each check below reads French texts, so a control left in German or left empty shows up.
    p.m.LanguageIndex = 2;
    p.m.localisation().ApplyLanguage();
    // The page introductions.
    QCOMPARE(p.m.findChild<QTextBrowser *>("IpHtmlPanel3")->toPlainText(), QString("Livraison"));
    // The damages grid: index columns named after their visible neighbour.
    auto *damages = p.m.findChild<StringGrid *>("StringGrid_Schaden");
    QVERIFY(damages);
    QCOMPARE(damages->columnTitle(3), QString("Pression"));
    // Column 2 is named "Index " plus the title of column 3, and column 0 the same way after
    // column 1.
    QCOMPARE(damages->columnTitle(2), QString("Index Pression"));
    QCOMPARE(damages->columnTitle(0), QString("Index ") + damages->columnTitle(1));
    // Edit labels whose meaning their neighbours carry are emptied.
    QCOMPARE(p.m.findChild<LabeledEdit *>("LabeledEdit_Stammdaten_Land")->labelText(), QString());
    QCOMPARE(p.m.findChild<LabeledEdit *>("LabeledEdit_Stammdaten_Ort")->labelText(), QString());
    QCOMPARE(p.m.DialogFremdeVersorgungen->findChild<LabeledEdit *>("LabeledEdit_FremdeVersorgungen_Ort")->labelText(), QString());
    QCOMPARE(p.m.DialogFremdeVersorgungen->findChild<LabeledEdit *>("LabeledEdit_FremdeVersorgungen_ID")->labelText(), QString("ID"));
    // Explanation hints are shared with the fields they explain.
    QCOMPARE(p.m.findChild<QWidget *>("ComboBox_Stammdaten_Sprache")->toolTip(), QString("Langue des lettres"));
    QCOMPARE(p.m.findChild<QWidget *>("Label_Stammdaten_Sprache")->toolTip(), QString("Langue des lettres"));
}

// QTEST_MAIN creates the application object the widgets need. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LocalisationTest)
#include "tst_localisation.moc"
