// The list grids and the two list forms (networks, gas storages) through
// their real widgets: loading, the dialogs with their key filters and
// checks, the buttons and keys of the grids, sorting, saving into the
// answer table, and the behaviour of the grids edited in place.
#include "forms/FormSupport.h"
#include "forms/ListGrid.h"
#include "localisation/Localisation.h"
#include "support/GridDriver.h"
#include "support/PagesProgram.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

const QList<QStringList> Texts = {
    {"1", "1", "1", "1"},
    {"2000", "gespeichert"},
    {"2001", "nicht gespeichert"},
    {"2002", "Pflichtfeld leer"},
    {"2021", "Ja"},
    {"2022", "Nein"},
    {"2024", "Löschen"},
    {"2025", "Netz löschen?"},
    {"2027", "Speicher löschen?"},
    {"2033", "Kanton löschen?"},
    {"2036", "Liste voll"},
    {"2058", "Zeile wählen (löschen)"},
    {"2059", "Zeile wählen (bearbeiten)"},
    {"2066", "Vorgelagertes Netz löschen?"},
    {"1234", "gesamtes Netz|0-1 bar|>1-5 bar|>5 bar|andere (bitte beschreiben)",
     "réseau entier|0-1 bar|>1-5 bar|>5 bar|autre"},
    {"1264", "vorgelagertes Netz|vorgel. Netz (nur Noteinspeisung)|Einspeisestelle",
     "réseau amont|réseau amont (secours)|point d'injection"},
    {"1431", "Zylinderspeicher|Kugelspeicher|Röhrenspeicher|Andere"},
    {"1433", "Erdgas|Flüssiggas|Wasserstoff|Andere"},
};

using GridDriver::cellCenter;
using GridDriver::column;

struct Program : PagesProgram
{
    Program() : PagesProgram(Texts)
    {
        m.localisation().ApplyLanguage();
        m.activateWindow();
        if (!QTest::qWaitForWindowActive(&m))
            qWarning("the main window did not become active");
    }
    void openPage(int page)
    {
        QTest::mouseClick(m.findChild<Panel *>(QString("Panel_Menu%1").arg(page)), Qt::LeftButton);
    }
    void load()
    {
        m.FillAllForms();
    }
    void clickCell(StringGrid *grid, int col, int row) { GridDriver::clickCell(grid, col, row); }
    void clickTitle(StringGrid *grid, int col) { GridDriver::clickTitle(grid, col); }
    bool unsaved(int form) { return tagOf(m.findChild<Panel *>(QString("Panel_Abgeschlossen%1").arg(form))) == 1; }
    void setLastYearNetworks()
    {
        SurveyTables &t = m.tables();
        const QList<QStringList> entries = {
            {"F01010101", "Wasser und Gas Fahrwangen"}, {"F01010102", "5615"}, {"F01010103", "Fahrwangen"},
            {"F01010105", "1000808"},                   {"F01010106", "2"},    {"F01010201", "Gemeindewerke Boniswil"},
            {"F01010202", "5706"},                      {"F01010206", "1"},    {"F01010204", "seit 2012"},
            {"F01010301", "ohne Code"},                 {"F01030101", "Biogasanlage Seetal"},
            {"F01030106", "3"},
        };
        for (const QStringList &e : entries)
            t.SetFValue(e[0], e[1], ColVorjahr);
    }
};

} // namespace

class ListFormsTest : public QObject
{
    Q_OBJECT
private slots:
    void networksStartFromLastYearUntilSaved();
    void addThroughTheDialog();
    void upstreamFeedInPointHasNoId();
    void editAndDeleteNeedASelectedRow();
    void titleClickSortsWithoutMarking();
    void networksSaveWritesSortedEntries();
    void storageDialogNumbersAndSaveOrder();
    void languageSwitchRewritesTypeTexts();
    void gridsEditedInPlace();
    void handlersOfOneEventAllRun();
    void missingControlFailsLoudly();
};

void ListFormsTest::networksStartFromLastYearUntilSaved()
{
    Program p;
    p.setLastYearNetworks();
    p.load();
    StringGrid *g = p.m.StringGrid_FremdeVersorgungen;
    // Entry 3 has no code: not shown. The type text follows the code.
    QCOMPARE(column(g, 1), (QStringList{"Wasser und Gas Fahrwangen", "Gemeindewerke Boniswil"}));
    QCOMPARE(column(g, 5), (QStringList{"0-1 bar", "gesamtes Netz"}));
    QCOMPARE(column(g, 0), (QStringList{"1000808", ""}));
    QCOMPARE(column(p.m.StringGrid_VorgelagerteNetze, 5), QStringList{"Einspeisestelle"});
    QVERIFY(!p.unsaved(2)); // loading marks nothing

    // Saved once this year: this year's entries, even when there are none.
    p.m.tables().SetFValue("F99010102", "1", ColAktuell);
    p.load();
    QCOMPARE(g->dataRowCount(), 0);
    QCOMPARE(p.m.StringGrid_VorgelagerteNetze->dataRowCount(), 0);
}

void ListFormsTest::addThroughTheDialog()
{
    Program p;
    p.openPage(2);
    TForm_DialogFremdeVersorgungen *d = p.m.DialogFremdeVersorgungen;
    StringGrid *g = p.m.StringGrid_FremdeVersorgungen;
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    QTRY_VERIFY(d->isVisible());
    QVERIFY(!p.m.isEnabled());
    QCOMPARE(d->windowTitle(), p.m.SpeedButton_FremdeVersorgungen1->toolTip());
    QTest::keyClicks(d->LabeledEdit_FremdeVersorgungen_ID, "10a0;8");
    QTest::keyClicks(d->LabeledEdit_FremdeVersorgungen_Name, "Gas \"Nord\"; AG");
    // A required field (PLZ, place) is empty: the dialog stays open.
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"Pflichtfeld leer"});
    QVERIFY(d->isVisible());
    QCOMPARE(g->dataRowCount(), 0);
    QTest::keyClicks(d->LabeledEdit_FremdeVersorgungen_PLZ, "56x15");
    QTest::keyClicks(d->LabeledEdit_FremdeVersorgungen_Ort, "Fahrwangen");
    d->ComboBox_FremdeVersorgungen_Netze->setCurrentIndex(3);
    QTest::keyClicks(d->Memo_FremdeVersorgungen_Bemerkungen, "erste Zeile");
    QTest::keyClick(d->Memo_FremdeVersorgungen_Bemerkungen, Qt::Key_Return);
    QTest::keyClicks(d->Memo_FremdeVersorgungen_Bemerkungen, "zweite; \"Zeile\"");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(p.m.isEnabled());
    QCOMPARE(g->dataRowCount(), 1);
    QCOMPARE(GridRows(g).first(),
             (QStringList{"1008", "Gas Nord AG", "5615", "Fahrwangen", "4", ">5 bar", "erste Zeile zweite Zeile"}));
    QVERIFY(p.unsaved(2));

    // A pasted remark with a line break lands on one line.
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    QCOMPARE(d->LabeledEdit_FremdeVersorgungen_Name->text(), QString()); // emptied for a new entry
    d->LabeledEdit_FremdeVersorgungen_Name->setText("B");
    d->LabeledEdit_FremdeVersorgungen_PLZ->setText("1");
    d->LabeledEdit_FremdeVersorgungen_Ort->setText("O");
    d->Memo_FremdeVersorgungen_Bemerkungen->setText("a\r\nb");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(g->cell(6, 2), QString("a b"));

    // Cancel and Escape write nothing.
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    d->LabeledEdit_FremdeVersorgungen_Name->setText("nie");
    QTest::mouseClick(d->BitBtn_Abbrechen, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QVERIFY(p.m.isEnabled());
    QCOMPARE(g->dataRowCount(), 2);

    // Ten entries fill the list.
    g->setRowCount(11);
    p.platform.clearBoxes();
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"Liste voll"});
    QVERIFY(!d->isVisible());
}

void ListFormsTest::upstreamFeedInPointHasNoId()
{
    Program p;
    p.openPage(2);
    TForm_DialogVorgelagerteNetze *d = p.m.DialogVorgelagerteNetze;
    QTest::mouseClick(p.m.SpeedButton_VorgelagerteNetze1, Qt::LeftButton);
    QVERIFY(d->LabeledEdit_VorgelagerteNetze_ID->isEnabled());
    QTest::keyClicks(d->LabeledEdit_VorgelagerteNetze_ID, "42");
    d->ComboBox_VorgelagerteNetze_Typ->setCurrentIndex(2);
    QCOMPARE(d->LabeledEdit_VorgelagerteNetze_ID->text(), QString());
    QVERIFY(!d->LabeledEdit_VorgelagerteNetze_ID->isEnabled());
    QTest::keyClicks(d->LabeledEdit_VorgelagerteNetze_Name, "Biogas");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton); // only the name is required here
    QVERIFY(!d->isVisible());
    QCOMPARE(GridRows(p.m.StringGrid_VorgelagerteNetze).first(),
             (QStringList{"", "Biogas", "", "", "3", "Einspeisestelle", ""}));
    // The next add starts with the first type and an enabled ID.
    QTest::mouseClick(p.m.SpeedButton_VorgelagerteNetze1, Qt::LeftButton);
    QCOMPARE(d->ComboBox_VorgelagerteNetze_Typ->currentIndex(), 0);
    QVERIFY(d->LabeledEdit_VorgelagerteNetze_ID->isEnabled());
    d->close();
}

void ListFormsTest::editAndDeleteNeedASelectedRow()
{
    Program p;
    p.setLastYearNetworks();
    p.load();
    p.openPage(2);
    StringGrid *g = p.m.StringGrid_FremdeVersorgungen;
    TForm_DialogFremdeVersorgungen *d = p.m.DialogFremdeVersorgungen;
    // Nothing selected yet.
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen3, Qt::LeftButton);
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen2, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), (QStringList{"Zeile wählen (bearbeiten)", "Zeile wählen (löschen)"}));
    QVERIFY(!d->isVisible());
    p.platform.clearBoxes();

    // Enter on a selected row opens the dialog on it; OK writes it back.
    p.clickCell(g, 1, 2);
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), p.m.SpeedButton_FremdeVersorgungen3->toolTip());
    QCOMPARE(d->LabeledEdit_FremdeVersorgungen_Name->text(), QString("Gemeindewerke Boniswil"));
    QCOMPARE(d->ComboBox_FremdeVersorgungen_Netze->currentIndex(), 0);
    QCOMPARE(d->Memo_FremdeVersorgungen_Bemerkungen->text(), QString("seit 2012"));
    QVERIFY(!p.unsaved(2));
    d->LabeledEdit_FremdeVersorgungen_Ort->setText("Boniswil");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 2);
    QCOMPARE(g->cell(3, 2), QString("Boniswil"));
    QVERIFY(p.unsaved(2));
    QCOMPARE(p.platform.boxes.size(), 0);

    // The grid keeps the focus across the dialog: the edit button works again.
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen3, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QTest::mouseClick(d->BitBtn_Abbrechen, Qt::LeftButton);
    // A double click opens it too.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 1, 1));
    QVERIFY(d->isVisible());
    QCOMPARE(d->LabeledEdit_FremdeVersorgungen_Name->text(), QString("Wasser und Gas Fahrwangen"));
    QTest::mouseClick(d->BitBtn_Abbrechen, Qt::LeftButton);

    // Delete asks; "no" keeps the row, "yes" removes the selected one.
    p.platform.answers.append({false, true});
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(g->dataRowCount(), 2);
    QCOMPARE(p.platform.boxes.last().caption, QString("Löschen"));
    QCOMPARE(p.platform.boxes.last().text, QString("Netz löschen?"));
    QCOMPARE(p.platform.boxes.last().yes, QString("Ja"));
    QCOMPARE(p.platform.boxes.last().icon, BoxIcon::Warning);
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen2, Qt::LeftButton);
    QCOMPARE(column(g, 1), QStringList{"Gemeindewerke Boniswil"});

    // With the focus on another grid the buttons of this one refuse.
    p.clickCell(p.m.StringGrid_VorgelagerteNetze, 1, 1);
    p.platform.clearBoxes();
    QTest::mouseClick(p.m.SpeedButton_FremdeVersorgungen2, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"Zeile wählen (löschen)"});
    QCOMPARE(g->dataRowCount(), 1);
    // The other list's question has its own text.
    p.platform.answers.append(true);
    QTest::mouseClick(p.m.SpeedButton_VorgelagerteNetze2, Qt::LeftButton);
    QCOMPARE(p.platform.boxes.last().text, QString("Vorgelagertes Netz löschen?"));
    QCOMPARE(p.m.StringGrid_VorgelagerteNetze->dataRowCount(), 0);
}

void ListFormsTest::titleClickSortsWithoutMarking()
{
    Program p;
    p.openPage(4);
    StringGrid *g = p.m.StringGrid_Speicher;
    SetGridRows(g, {{"a", "1", "", "1", "10.0", "100.0", "Zug"},
                    {"b", "1", "", "1", "9.0", "9.0", "aarau"},
                    {"c", "1", "", "1", "100.0", "10.0", "Bern"}});
    p.clickTitle(g, 4);
    QCOMPARE(column(g, 4), (QStringList{"9.0", "10.0", "100.0"}));
    p.clickTitle(g, 4);
    QCOMPARE(column(g, 4), (QStringList{"100.0", "10.0", "9.0"}));
    p.clickTitle(g, 6);
    QCOMPARE(column(g, 6), (QStringList{"Bern", "Zug", "aarau"}));
    QVERIFY(!p.unsaved(4));
}

void ListFormsTest::networksSaveWritesSortedEntries()
{
    Program p;
    p.setLastYearNetworks();
    p.load();
    p.openPage(2);
    SurveyTables &t = p.m.tables();
    // Saved unchanged: last year's entries become this year's, sorted by name.
    p.m.CheckBox_Formular2->setChecked(true);
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular2, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"nicht gespeichert"}); // no server here
    QCOMPARE(t.GetFValue("F01010101", ColAktuell), QString("Gemeindewerke Boniswil"));
    QCOMPARE(t.GetFValue("F01010104", ColAktuell), QString("seit 2012"));
    QCOMPARE(t.GetFValue("F01010106", ColAktuell), QString("1"));
    QCOMPARE(t.GetFValue("F01010201", ColAktuell), QString("Wasser und Gas Fahrwangen"));
    QCOMPARE(t.GetFValue("F01010205", ColAktuell), QString("1000808"));
    QCOMPARE(t.GetFValue("F01010301", ColAktuell), QString()); // the entry without a code is gone
    QCOMPARE(t.GetFValue("F01030106", ColAktuell), QString("3"));
    QCOMPARE(t.GetFValue("F99010102", ColAktuell), QString("2"));
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
    // The order changed and the code-less entry was dropped: not unchanged.
    QCOMPARE(t.GetFValue("F99010308", ColAktuell), QString());
    QCOMPARE(column(p.m.StringGrid_FremdeVersorgungen, 1),
             (QStringList{"Gemeindewerke Boniswil", "Wasser und Gas Fahrwangen"})); // the grid shows the order

    // Last year in the stored order: unchanged.
    t.SetFValue("F01010301", QString(), ColVorjahr);
    for (int r = 1; r < t.fnummern().rowCount(); ++r) {
        const QString key = t.fnummern().cell(0, r);
        if (key.startsWith("F0101") || key.startsWith("F0103"))
            t.fnummern().setCell(ColVorjahr, r, t.fnummern().cell(ColAktuell, r));
    }
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular2, Qt::LeftButton);
    QCOMPARE(t.GetFValue("F99010308", ColAktuell), QString("1"));

    // A survey already submitted stays so only in the developer mode.
    t.SetFValue("F99010199", "2", ColAktuell);
    p.m.AdminMode = true;
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular2, Qt::LeftButton);
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("2"));
    p.m.AdminMode = false;
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular2, Qt::LeftButton);
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
}

void ListFormsTest::storageDialogNumbersAndSaveOrder()
{
    Program p;
    p.openPage(4);
    TForm_DialogSpeicher *d = p.m.DialogSpeicher;
    StringGrid *g = p.m.StringGrid_Speicher;
    auto add = [&](int type, int gas, const char *pressure, const char *volume) {
        QTest::mouseClick(p.m.SpeedButton_Speicher1, Qt::LeftButton);
        QVERIFY(d->isVisible());
        d->ComboBox_SpeicherTyp->setCurrentIndex(type);
        d->ComboBox_SpeicherGasart->setCurrentIndex(gas);
        QTest::keyClicks(d->LabeledEdit_Speicher_Druck, pressure);
        QTest::keyClicks(d->LabeledEdit_Speicher_Volumen, volume);
        QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    };
    // Pressure and volume are both required.
    QTest::mouseClick(p.m.SpeedButton_Speicher1, Qt::LeftButton);
    QTest::keyClicks(d->LabeledEdit_Speicher_Druck, "4");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"Pflichtfeld leer"});
    QTest::keyClick(d, Qt::Key_Escape);

    add(3, 2, "4,5", "500");
    QCOMPARE(GridRows(g).first(), (QStringList{"Andere", "4", "Wasserstoff", "3", "4.5", "500.0", ""}));
    add(0, 0, "1x0", "12000");
    add(1, 1, ".5", "800,25");
    QCOMPARE(column(g, 4), (QStringList{"4.5", "10.0", "0.5"}));
    QCOMPARE(column(g, 5), (QStringList{"500.0", "12000.0", "800.3"}));
    QVERIFY(p.unsaved(4));

    QTest::mouseClick(p.m.BitBtn_SpeichernFormular4, Qt::LeftButton);
    SurveyTables &t = p.m.tables();
    QCOMPARE(t.GetFValue("F31010104", ColAktuell), QString("12000.0")); // largest volume first
    QCOMPARE(t.GetFValue("F31010204", ColAktuell), QString("800.3"));
    QCOMPARE(t.GetFValue("F31010304", ColAktuell), QString("500.0"));
    QCOMPARE(t.GetFValue("F31010301", ColAktuell), QString("4"));
    QCOMPARE(t.GetFValue("F31010302", ColAktuell), QString("3"));
    QCOMPARE(t.GetFValue("F31010303", ColAktuell), QString("4.5"));
    QCOMPARE(t.GetFValue("F99010104", ColAktuell), QString("1"));
    QCOMPARE(t.GetFValue("F99010309", ColAktuell), QString());
    QVERIFY(p.unsaved(4)); // refused: no server here
    QCOMPARE(g->dataRowCount(), 3);

    // Editing a row fills the dialog from it.
    p.clickCell(g, 0, 3);
    QTest::mouseClick(p.m.SpeedButton_Speicher3, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QCOMPARE(d->ComboBox_SpeicherTyp->currentIndex(), 3);
    QCOMPARE(d->ComboBox_SpeicherGasart->currentIndex(), 2);
    QCOMPARE(d->LabeledEdit_Speicher_Druck->text(), QString("4.5"));
    d->LabeledEdit_Speicher_Volumen->setText("-750");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(g->cell(5, 3), QString("750.0"));

    // A row whose codes the lists do not offer (a newer server's) keeps them
    // and their texts when its other fields are edited.
    g->setCell(0, 3, "Kaverne");
    g->setCell(1, 3, "9");
    g->setCell(2, 3, "Biogas");
    g->setCell(3, 3, "7");
    p.clickCell(g, 0, 3);
    QTest::mouseClick(p.m.SpeedButton_Speicher3, Qt::LeftButton);
    QVERIFY(d->isVisible());
    d->LabeledEdit_Speicher_Druck->setText("6");
    QTest::mouseClick(d->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(GridRows(g).at(2), (QStringList{"Kaverne", "9", "Biogas", "7", "6.0", "750.0", ""}));

    // Twenty storages fill the list.
    g->setRowCount(21);
    p.platform.clearBoxes();
    QTest::mouseClick(p.m.SpeedButton_Speicher1, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{"Liste voll"});
}

void ListFormsTest::languageSwitchRewritesTypeTexts()
{
    Program p;
    p.setLastYearNetworks();
    p.load();
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    QCOMPARE(column(p.m.StringGrid_FremdeVersorgungen, 5), (QStringList{"0-1 bar", "réseau entier"}));
    QCOMPARE(column(p.m.StringGrid_VorgelagerteNetze, 5), QStringList{"point d'injection"});
    QCOMPARE(column(p.m.StringGrid_FremdeVersorgungen, 4), (QStringList{"2", "1"})); // codes unchanged
    QVERIFY(!p.unsaved(2));
}

void ListFormsTest::gridsEditedInPlace()
{
    Program p;
    StringGrid grid(&p.m);
    grid.setColumnSpecs({"A|40||l|", "B|40||l|", "C|40||l|", "|22||c|ro"});
    grid.setEditing(true);
    grid.setGeometry(10, 10, 300, 100);
    grid.show();
    ListGrid list(p.m, &grid, {6, ListGrid::Kind::InPlace, 2033, 3, 1});
    // Inserting and removing rows marks the form, except while loading.
    {
        const auto loading = p.m.FormsLoading.raise();
        SetGridRows(&grid, {{"1", "a"}, {"2", "b"}});
    }
    QVERIFY(!p.unsaved(6));
    grid.setRowCount(4);
    QVERIFY(p.unsaved(6));
    p.m.Panel_Abgeschlossen6->setProperty("tag", 0);
    grid.setRowCount(3);
    QVERIFY(p.unsaved(6));

    // The Right key stops before the delete column.
    grid.setFocus();
    grid.setCurrentCell(0, 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.col(), 2);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.col(), 2);

    // A click into the delete column asks and removes that row.
    p.platform.answers.append({false, true});
    p.clickCell(&grid, 3, 1);
    QCOMPARE(grid.dataRowCount(), 2);
    QCOMPARE(p.platform.boxes.last().text, QString("Kanton löschen?"));
    p.clickCell(&grid, 3, 1);
    QCOMPARE(column(&grid, 0), QStringList{"2"});
    // Other columns ask nothing.
    p.platform.clearBoxes();
    p.clickCell(&grid, 0, 1);
    QCOMPARE(p.platform.boxes.size(), 0);
}

void ListFormsTest::handlersOfOneEventAllRun()
{
    // The shared handlers of a list grid and a form's own handler on the same
    // events both run, in the order they were attached.
    Program p;
    StringGrid *g = p.m.StringGrid_Speicher;
    QStringList order;
    g->onPrepareCanvas.attach([&](int, int row, CellStyle &s) {
        if (row == 1) {
            order.append(s.fontColor == Qt::black ? "form sees black" : "form first");
            s.background = Qt::red;
        }
    });
    g->onRowsDeleted.attach([&](int, int) { order.append("form deleted"); });
    SetGridRows(g, {{"x", "1"}, {"y", "1"}});
    const CellStyle s = g->cellStyle(0, 1, true);
    QCOMPARE(s.fontColor, QColor(Qt::black)); // the list grid's rule for a selected row
    QCOMPARE(s.background, QColor(Qt::red));  // the form's own rule
    DeleteGridRow(g, 1);
    QCOMPARE(order, (QStringList{"form sees black", "form deleted"}));
    QVERIFY(p.unsaved(4)); // the shared row-deleted handler ran too
}

void ListFormsTest::missingControlFailsLoudly()
{
    // Controls found by composed names: a name the window does not hold is a
    // fault of the window definition and stops at once.
    Program p;
    for (int n = 1; n <= 7; ++n) {
        QVERIFY(FormSupport::RequireChild<Panel>(&p.m, QString("Panel_Abgeschlossen%1").arg(n)));
        QVERIFY(FormSupport::RequireChild<QCheckBox>(&p.m, QString("CheckBox_Formular%1").arg(n)));
    }
    QVERIFY_THROWS_EXCEPTION(std::logic_error, FormSupport::RequireChild<Panel>(&p.m, "Panel_Abgeschlossen8"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, FormSupport::RequireChild<QCheckBox>(&p.m, "Panel_Abgeschlossen1"));
}

QTEST_MAIN(ListFormsTest)
#include "tst_list_forms.moc"
