// The cantons and damages pages through their real widgets, with the demo
// text table in three languages: loading, the dialogs, typing in the grids,
// colours and hints, the tool buttons, the completeness checks, the opt-out
// of the damages form and what a save writes into the answer table.
#include "forms/Cantons.h"
#include "forms/Damages.h"
#include "forms/rules/CantonList.h"
#include "forms/rules/DamageList.h"
#include "forms/rules/ImportReport.h"
#include "forms/ListGrid.h"
#include "forms/SurveyForms.h"
#include "localisation/Localisation.h"
#include "support/GridDriver.h"
#include "support/PagesProgram.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using GridDriver::column;

// Fixture shared by every slot: the constructor prepares the tables and the window, and the
// helpers drive widgets with real mouse and key events and read back what the forms wrote. Each
// slot builds its own Program, so no state passes from one slot to the next.
struct Program : PagesProgram
{
    Program()
    {
        // QVERIFY returns from the constructor on failure, so the steps below would be skipped and
        // the slot reported as failed.
        QVERIFY(TForm_Main::LoadLocalTableFile(QStringLiteral(OVIDOR_SOURCE_DIR "/data/demo/Texte_Ovidor.csv"),
                                               m.tables().texte()));
        KeyedTable &k = m.tables().konfiguration();
        // cantonDifferenceToThePipeline finds this row again with findRow and rewrites or renames
        // it, so the row must exist before any form is filled.
        k.appendRow({"Toleranz_t10", "10"});
        // The canton tolerances as the login resolves them.
        KeyedTable &f = m.tables().fnummern();
        // The loop starts at row 1, so row 0 is never rewritten. Each row whose tolerance column
        // holds "t09" gets "10", which is the 10 % margin the colour and save checks below rely
        // on.
        for (int r = 1; r < f.rowCount(); ++r)
            if (f.cell(ColTol, r) == QLatin1String("t09"))
                f.setCell(ColTol, r, QStringLiteral("10"));
        // The text table is loaded first, so applying the language here puts its texts into the
        // widgets before any comparison with T() or text().
        m.localisation().ApplyLanguage();
        m.activateWindow();
        // The focus checks below (QTRY_VERIFY on hasFocus) need the main window to be the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&m));
    }
    void openPage(int page)
    {
        // Pages are reached as a user reaches them, by clicking the panel named Panel_Menu<page>;
        // page 6 holds the cantons and page 7 the damages.
        QTest::mouseClick(m.findChild<Panel *>(QString("Panel_Menu%1").arg(page)), Qt::LeftButton);
        QCOMPARE(m.PageControl1->activePageIndex(), page);
    }
    // A form counts as unsaved when the tag of its Panel_Abgeschlossen<form> is 1. clearUnsaved
    // resets it to 0, so a later step can show that it alone set the mark.
    bool unsaved(int form) { return tagOf(m.findChild<Panel *>(QString("Panel_Abgeschlossen%1").arg(form))) == 1; }
    void clearUnsaved(int form) { setTag(m.findChild<Panel *>(QString("Panel_Abgeschlossen%1").arg(form)), 0); }
    // Answers go into the current-year column (setNow) or the last-year column (setLastYear). They
    // only reach the grids through a later FillAllForms.
    void setNow(const QString &key, const QString &value) { m.tables().SetFValue(key, value, ColAktuell); }
    void setLastYear(const QString &key, const QString &value) { m.tables().SetFValue(key, value, ColVorjahr); }
    void setLastYears(std::initializer_list<std::pair<const char *, const char *>> answers)
    {
        for (const auto &[key, value] : answers)
            setLastYear(key, value);
    }
    // Reads back the current-year answer, which is where the saves below write.
    QString now(const QString &key) { return m.tables().GetFValue(key, ColAktuell); }
    // Types `text` into a cell the way a user does: select it, type, Enter.
    void typeInto(StringGrid *grid, int col, int row, const QString &text)
    {
        // The first character goes to the grid itself and opens the in-place editor if the cell
        // allows one. The rest goes into that editor and Enter commits it. If no editor opens, as
        // on a locked or read-only cell, only the first character was offered. Example: "12,5a"
        // sends "1" to the grid and "2,5a" to the editor.
        GridDriver::clickCell(grid, col, row);
        QTest::keyClicks(grid, text.left(1));
        if (QLineEdit *editor = grid->inplaceEditor()) {
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    // Covers every column, the hidden code columns included, so one comparison checks codes,
    // names, count and the delete mark together.
    QStringList rowOf(StringGrid *grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->colCount(); ++c)
            cells.append(grid->cell(c, row));
        return cells;
    }
    // Message box texts in the order the fake platform recorded them, used to check which
    // questions were asked and in what order.
    QStringList boxTexts()
    {
        QStringList texts;
        for (const FakePlatform::Box &b : platform.boxes)
            texts.append(b.text);
        return texts;
    }
    // Passes the text through ForDisplay so it matches what labels and cells show.
    QString text(int id) { return ForDisplay(m.T(id)); }
};

} // namespace

class CantonsDamagesFormsTest : public QObject
{
    Q_OBJECT
private slots:
    // damages
    void damagesListFromTheTable();
    void damageDialogAddsCategories();
    void damageCountsTakeDigitsOnly();
    void damageDeleteOneAndAll();
    void damageOptOut();
    void damageOptOutStoredShowsAfterLogin();
    void damageCompletenessWithEmptyList();
    void damageSaveWritesMergedCounts();
    void damageNamesFollowTheLanguage();
    void damageCsvExportAndImport();

    // cantons
    void cantonsFirstYearAndSavedList();
    void cantonDialogAddsAndRefusesDuplicates();
    void cantonTypingFiltersAndLocks();
    void cantonColoursAndHints();
    void cantonToolButtons();
    void cantonCompletenessChecks();
    void cantonSaveWritesTheTable();
    void cantonTextsFollowTheLanguage();
    void cantonDifferenceToThePipeline_data();
    void cantonDifferenceToThePipeline();
};

// --- damages -----------------------------------------------------------------

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure QVERIFY returns at once, so nothing is written. The bytes go out unchanged, CR LF
    // included, so the import sees exactly these lines.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void CantonsDamagesFormsTest::damagesListFromTheTable()
{
    Program p;
    p.setNow("F72030936", "1");
    p.setNow("F61010111", "3");
    // A count of "0" gives no row: three answers yield two rows.
    p.setNow("F61020412", "0");
    p.m.FillAllForms();
    StringGrid *g = p.m.StringGrid_Schaden;
    QCOMPARE(g->dataRowCount(), 2);
    // Each line shows code then name for line type, pressure, diameter, material, gas escape and
    // cause, then the count and the delete mark "x".
    QCOMPARE(p.rowOf(g, 1), (QStringList{"1", "Verteilleitung", "1", "  0-1 bar", "1", "DN <80", "1",
                                         "Stahl normal", "1", "Ja", "1", "Mech. Fremdeinwirk.", "3", "x"}));
    QCOMPARE(p.rowOf(g, 2).mid(0, 12), (QStringList{"2", "Anschlussleitung", "2", ">1-5 bar", "3", "DN ≥200", "9",
                                                   "nicht bekannt", "3", "unbekannt", "6", "Sonstiges"}));
    QVERIFY(!p.unsaved(7)); // loading marks nothing
    // The hidden code columns carry "Index " and their neighbour's title.
    QCOMPARE(g->columnTitle(0), QString("Index Leitungstyp"));
    QCOMPARE(g->columnTitle(10), QString("Index Ursache"));
}

void CantonsDamagesFormsTest::damageDialogAddsCategories()
{
    Program p;
    p.openPage(7);
    TForm_DialogSchaden *d = p.m.DialogSchaden;
    StringGrid *g = p.m.StringGrid_Schaden;
    QTest::mouseClick(p.m.SpeedButton_Schaden1, Qt::LeftButton);
    QTRY_VERIFY(d->isVisible());
    QVERIFY(!p.m.isEnabled());
    QCOMPARE(d->windowTitle(), p.m.SpeedButton_Schaden1->toolTip());
    // Choosing a cause shows its explanation.
    d->ComboBox_Ursache1->setCurrentIndex(2);
    // Setting the cause combo box alone updates the description label, before OK.
    QCOMPARE(d->Label_Schaden_Beschreibung->text(), p.text(1753));
    d->RadioButton_Anschlussleitung1->setChecked(true);
    d->RadioButton_1_5bar1->setChecked(true);
    d->RadioButton_DN80_2001->setChecked(true);
    d->ComboBox_Material1->setCurrentIndex(4);
    d->ComboBox_Gasaustritt1->setCurrentIndex(1);
    // The combo boxes give the index plus one as the code: material index 4 becomes "5", gas index
    // 1 becomes "2" ("Nein"), cause index 2 becomes "3" ("Korrosion"). A new row starts with count
    // "1".
    QTest::mouseClick(d->BitBtn_OK1, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(p.m.isEnabled());
    QCOMPARE(p.rowOf(g, 1), (QStringList{"2", "Anschlussleitung", "2", ">1-5 bar", "2", "DN 80-199", "5",
                                         "PE/Kunststoffe", "2", "Nein", "3", "Korrosion", "1", "x"}));
    QVERIFY(p.unsaved(7));
    // The count of the new row is ready for typing.
    QCOMPARE(g->col(), int(DamageList::Count));
    QCOMPARE(g->row(), 1);
    QTRY_VERIFY(g->hasFocus());
    QTest::keyClicks(g, "4");
    QVERIFY(g->inplaceEditor());
    QTest::keyClick(g->inplaceEditor(), Qt::Key_Return);
    QCOMPARE(g->cell(DamageList::Count, 1), QString("4"));

    // The dialog keeps its choices; the same category can be added again.
    QTest::mouseClick(p.m.SpeedButton_Schaden1, Qt::LeftButton);
    // Reopening shows the previous choices. Pressing OK again adds an identical second row, since
    // damages are not checked for duplicates.
    QVERIFY(d->RadioButton_Anschlussleitung1->isChecked());
    QCOMPARE(d->ComboBox_Material1->currentIndex(), 4);
    QCOMPARE(d->Label_Schaden_Beschreibung->text(), p.text(1753));
    QTest::mouseClick(d->BitBtn_OK1, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 2);
    QCOMPARE(p.rowOf(g, 2).mid(0, 12), p.rowOf(g, 1).mid(0, 12));
}

void CantonsDamagesFormsTest::damageCountsTakeDigitsOnly()
{
    Program p;
    p.setNow("F61010111", "3");
    p.m.FillAllForms();
    p.openPage(7);
    StringGrid *g = p.m.StringGrid_Schaden;
    // Only digits survive the filter. "1" goes to the grid, then ",2.a-5" loses the comma, point,
    // letter and minus, giving "125".
    p.typeInto(g, DamageList::Count, 1, "1,2.a-5");
    QCOMPARE(g->cell(DamageList::Count, 1), QString("125"));
    QVERIFY(p.unsaved(7));
    // Name cells open no editor; the Right key stops before the delete cell.
    p.clearUnsaved(7);
    // The mark is cleared so that the key A below can be shown to set it on its own.
    GridDriver::clickCell(g, DamageList::CauseName, 1);
    QTest::keyClicks(g, "7");
    QVERIFY(!g->inplaceEditor());
    QCOMPARE(g->cell(DamageList::CauseName, 1), QString("Mech. Fremdeinwirk."));
    GridDriver::clickCell(g, DamageList::Count, 1);
    // The next column is the delete column, so Right leaves the current cell on the count.
    QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(g->col(), int(DamageList::Count));
    // A key typed marks the page, also one that the filter drops.
    QTest::keyClick(g, Qt::Key_A);
    // The page is marked although the filter drops the letter, and the completeness box stays
    // unticked.
    QVERIFY(p.unsaved(7));
    QVERIFY(!p.m.CheckBox_Formular7->isChecked());
}

void CantonsDamagesFormsTest::damageDeleteOneAndAll()
{
    Program p;
    p.setNow("F61010111", "3");
    p.setNow("F61010112", "1");
    p.setNow("F61010113", "2");
    p.m.FillAllForms();
    p.openPage(7);
    StringGrid *g = p.m.StringGrid_Schaden;
    // A name cell does nothing; the "x" asks (2034) and deletes on yes.
    GridDriver::clickCell(g, DamageList::MaterialName, 2);
    // Clicking a name cell shows no box. The queued answer {true} is used by the next question
    // only.
    QCOMPARE(p.platform.boxes.size(), 0);
    p.platform.answers.append({true});
    GridDriver::clickCell(g, DamageList::Delete, 2);
    QCOMPARE(p.boxTexts(), QStringList{p.m.T(2034)});
    // Row 2 came from F61010112 with count 1, so deleting it leaves "3" and "2".
    QCOMPARE(column(g, DamageList::Count), (QStringList{"3", "2"}));
    QVERIFY(p.unsaved(7));
    // All at once: 2031, no keeps the rows.
    p.platform.clearBoxes();
    // The first question is answered no, so the rows stay. The second is answered yes and empties
    // the list. Both questions carry the same text, caption and warning icon.
    p.platform.answers.append({false, true});
    QTest::mouseClick(p.m.SpeedButton_Schaden4, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 2);
    QTest::mouseClick(p.m.SpeedButton_Schaden4, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 0);
    QCOMPARE(p.boxTexts(), (QStringList{p.m.T(2031), p.m.T(2031)}));
    QCOMPARE(p.platform.boxes.first().caption, p.m.T(2024));
    QCOMPARE(p.platform.boxes.first().icon, BoxIcon::Warning);
    // An empty list asks nothing on the delete column.
    p.platform.clearBoxes();
    // The click lands 5 pixels in from the right edge at the top of the viewport. With no rows
    // there, no question follows.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(g->viewport()->width() - 5, 5));
    QCOMPARE(p.platform.boxes.size(), 0);
}

void CantonsDamagesFormsTest::damageOptOut()
{
    Program p;
    p.setNow("F61010111", "3");
    p.m.FillAllForms();
    p.openPage(7);
    StringGrid *g = p.m.StringGrid_Schaden;
    QCheckBox *optOut = p.m.CheckBox_Schaden_optout;
    // These five controls are locked by the opt-out and unlocked when it is withdrawn.
    const QList<QWidget *> controls{g, p.m.SpeedButton_Schaden1, p.m.SpeedButton_Schaden2, p.m.SpeedButton_Schaden3,
                                    p.m.SpeedButton_Schaden4};
    // No: the box goes back, the rows stay.
    p.platform.answers.append({false});
    // Answering no puts the box back unticked. Question 2020 is shown with caption 2019.
    QTest::mouseClick(optOut, Qt::LeftButton);
    QVERIFY(!optOut->isChecked());
    QCOMPARE(g->dataRowCount(), 1);
    QCOMPARE(p.platform.boxes.last().text, p.m.T(2020));
    QCOMPARE(p.platform.boxes.last().caption, p.m.T(2019));
    for (QWidget *w : controls)
        QVERIFY(w->isEnabled());
    // Yes: the list is emptied and locked, the page counts as complete.
    p.clearUnsaved(7);
    // The mark is cleared first, so the later unsaved(7) shows that the opt-out itself marked the
    // page.
    p.platform.answers.append({true});
    QTest::mouseClick(optOut, Qt::LeftButton);
    QVERIFY(optOut->isChecked());
    QCOMPARE(g->dataRowCount(), 0);
    QVERIFY(p.m.CheckBox_Formular7->isChecked());
    QVERIFY(p.unsaved(7));
    for (QWidget *w : controls)
        QVERIFY(!w->isEnabled());
    // Withdrawn: unlocked and no longer complete.
    QTest::mouseClick(optOut, Qt::LeftButton);
    // Unticking the opt-out also unticks the completeness box of form 7.
    QVERIFY(!p.m.CheckBox_Formular7->isChecked());
    for (QWidget *w : controls)
        QVERIFY(w->isEnabled());

    // In the remote-browser mode the export stays off whatever the opt-out.
    p.m.VirtualUiMode = true;
    p.platform.answers.append({true});
    QTest::mouseClick(optOut, Qt::LeftButton);
    QTest::mouseClick(optOut, Qt::LeftButton);
    QVERIFY(p.m.SpeedButton_Schaden1->isEnabled());
    QVERIFY(!p.m.SpeedButton_Schaden3->isEnabled());
}

void CantonsDamagesFormsTest::damageOptOutStoredShowsAfterLogin()
{
    Program p;
    // A stored "3" under F99010107 restores the opt-out on loading. damageSaveWritesMergedCounts
    // shows the same key as "2" after a save with rows.
    p.setNow("F99010107", "3");
    p.m.FillAllForms();
    // Loading restores the opt-out without asking, so the fake platform records no box.
    QCOMPARE(p.platform.boxes.size(), 0); // no question outside the page
    QVERIFY(p.m.CheckBox_Schaden_optout->isChecked());
    QVERIFY(p.m.CheckBox_Formular7->isChecked());
    QVERIFY(!p.m.StringGrid_Schaden->isEnabled());
    QVERIFY(!p.m.SpeedButton_Schaden1->isEnabled());
    QVERIFY(!p.m.SpeedButton_Schaden4->isEnabled());
    QVERIFY(!p.unsaved(7));
    // Saving keeps the opt-out.
    p.openPage(7);
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular7, Qt::LeftButton);
    // A save while opted out writes "3" again.
    QCOMPARE(p.now("F99010107"), QString("3"));
}

void CantonsDamagesFormsTest::damageCompletenessWithEmptyList()
{
    Program p;
    p.openPage(7);
    QCheckBox *box = p.m.CheckBox_Formular7;
    // The list is empty. The first tick asks 2018, offering 2013 as its yes button, and is
    // answered no, so the box stays unticked; the second is answered yes.
    p.platform.answers.append({false, true});
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(p.platform.boxes.last().text, p.m.T(2018));
    QCOMPARE(p.platform.boxes.last().yes, p.m.T(2013));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    // With a row no question is asked.
    QTest::mouseClick(box, Qt::LeftButton);
    // The click above untick the box again, so the next click ticks it, now with one row present.
    p.platform.clearBoxes();
    p.setNow("F61010111", "3");
    p.m.FillAllForms();
    // With at least one row the box ticks at once and no question is recorded.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(p.platform.boxes.size(), 0);
}

void CantonsDamagesFormsTest::damageSaveWritesMergedCounts()
{
    Program p;
    p.setNow("F61010111", "3");
    p.setNow("F72030936", "9");
    p.m.FillAllForms();
    p.openPage(7);
    StringGrid *g = p.m.StringGrid_Schaden;
    TForm_DialogSchaden *d = p.m.DialogSchaden;
    // The first category once more, with 2; the second's count set to 0.
    QTest::mouseClick(p.m.SpeedButton_Schaden1, Qt::LeftButton);
    // The dialog opens with default choices, and its row merges with the F61010111 category at
    // save: 3 + 2 gives "5" below.
    QTest::mouseClick(d->BitBtn_OK1, Qt::LeftButton);
    p.typeInto(g, DamageList::Count, 3, "2");
    // Row 2 came from F72030936 with count 9. It is now 0 and is saved as "0".
    p.typeInto(g, DamageList::Count, 2, "0");
    // The box is set directly, without a mouse click.
    p.m.CheckBox_Formular7->setChecked(true);
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular7, Qt::LeftButton);
    // The upload fails with 2001, yet the answer table below has been written.
    QCOMPARE(p.platform.messages(), QStringList{p.m.T(2001)}); // no server here
    QCOMPARE(p.now("F61010111"), QString("5"));
    QCOMPARE(p.now("F72030936"), QString("0"));
    // F99010107 is "2" here, where the opt-out is not set, against "3" when it is.
    QCOMPARE(p.now("F99010107"), QString("2"));
    QCOMPARE(p.now("F99010199"), QString("1"));
    // A refused save keeps the rows as they were typed, and the mark.
    QCOMPARE(column(g, DamageList::Count), (QStringList{"3", "0", "2"}));
    // After the refused save the grid keeps each row as typed, including the duplicate and the
    // zero, the page stays marked and the progress bar stops at 10.
    QVERIFY(p.unsaved(7));
    QCOMPARE(p.m.ProgressBar_Speichern->value(), 10);
    // The list as the next login reads it: merged, the count-0 row gone.
    p.m.FillAllForms();
    // Reloading from the table gives one row: the two rows of one category merged into 5 and the
    // count-0 row dropped.
    QCOMPARE(column(g, DamageList::Count), QStringList{"5"});
}

void CantonsDamagesFormsTest::damageNamesFollowTheLanguage()
{
    Program p;
    p.setNow("F61020412", "2");
    p.m.FillAllForms();
    StringGrid *g = p.m.StringGrid_Schaden;
    const QStringList german = p.rowOf(g, 1);
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    // The FR button sets LanguageIndex to 2.
    QCOMPARE(p.m.LanguageIndex, 2);
    QCOMPARE(g->cell(DamageList::LineTypeName, 1), p.text(1741));
    // Names are re-read from the texts: the material name is the fourth line of text 1746 and the
    // cause name the second line of text 1750.
    QCOMPARE(g->cell(DamageList::MaterialName, 1), p.text(1746).split('\n').at(3));
    QCOMPARE(g->cell(DamageList::CauseName, 1), p.text(1750).split('\n').at(1));
    // The hidden code column titles follow the language too: "Index " plus the neighbour's title.
    QCOMPARE(g->columnTitle(6), "Index " + p.text(1724));
    QVERIFY(g->cell(DamageList::MaterialName, 1) != german.at(DamageList::MaterialName));
    // Only texts change. The count stays and the page is not marked.
    QCOMPARE(g->cell(DamageList::Count, 1), QString("2"));
    QVERIFY(!p.unsaved(7));
}

// --- cantons -------------------------------------------------------------------

void CantonsDamagesFormsTest::damageCsvExportAndImport()
{
    Program p;
    FakePlatform &platform = p.platform;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    p.setNow("F61010113", "2");
    p.setNow("F72030936", "1");
    p.m.FillAllForms();
    p.openPage(7);
    StringGrid *g = p.m.StringGrid_Schaden;
    // Kept to compare the code columns after the reimport in French.
    const ListRows before = GridRows(g);

    // Export: the titles in the current language, then the rows; the page
    // stays as it was.
    const QString file = dir.filePath("schaeden.csv");
    // The fake platform answers the save dialog with this path.
    platform.saveFileName = file;
    QTest::mouseClick(p.m.SpeedButton_Schaden3, Qt::LeftButton);
    QVERIFY(platform.boxes.isEmpty());
    QVERIFY(!p.unsaved(7));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    // Splitting at CR LF gives four parts: the title line, two rows and an empty tail after the
    // last CR LF.
    QCOMPARE(lines.size(), 4);
    // Fields are separated by semicolons. Fields holding a space appear quoted, plain words such
    // as Verteilleitung do not.
    QVERIFY(lines[0].startsWith("\"Index Leitungstyp\";Leitungstyp;\"Index Druck\";Druck;"));
    QVERIFY(lines[0].endsWith(";Anzahl"));
    // A row carries the six code and name pairs and then the count. The delete mark is not
    // exported.
    QCOMPARE(lines[1], QString("1;Verteilleitung;1;\"  0-1 bar\";1;\"DN <80\";1;\"Stahl normal\";1;Ja;3;Korrosion;2"));
    QVERIFY(lines[3].isEmpty()); // every line ends with CR LF

    // Imported in French: the same list with French names, the report in French.
    QTest::mouseClick(p.m.SpeedButton_FR, Qt::LeftButton);
    // Emptying the grid and clearing the mark lets the import show that it filled the list and set
    // the mark.
    EmptyGrid(g);
    p.clearUnsaved(7);
    platform.openFileName = file;
    QTest::mouseClick(p.m.SpeedButton_Schaden2, Qt::LeftButton);
    // The report is a single message: text 2100 with the number of rows taken, here "2", in the
    // current language.
    QCOMPARE(platform.messages(), QStringList{FillPlaceholders(p.m.T(2100), {"2"})});
    QVERIFY(platform.messages().first().contains("valeurs"));
    QVERIFY(p.unsaved(7));
    ListRows back = GridRows(g);
    QCOMPARE(back.size(), before.size());
    // Only the six code columns must match, since the names are now French.
    for (int r = 0; r < back.size(); ++r)
        for (int part = 0; part < 6; ++part) {
            const int col = DamageList::CodeColumns[part];
            QCOMPARE(back[r][col], before[r][col]);
        }
    QCOMPARE(column(g, DamageList::Count), (QStringList{"2", "1"}));
    // The name cell matches the French label of the dialog's radio button for that line type.
    QCOMPARE(g->cell(DamageList::LineTypeName, 1), p.m.DialogSchaden->RadioButton_Versorgungsleitung1->text());
    QVERIFY(g->cell(DamageList::LineTypeName, 1) != before[0][DamageList::LineTypeName]);

    // Lines left out are named with their number and reason.
    const QString mixed = dir.filePath("gemischt.csv");
    writeFile(mixed, "Titel\r\n1;;1;;1;;1;;1;;1;;\r\n3;;1;;1;;1;;1;;1;;1\r\n2;;1;;4;;1;;1;;1;;1\r\n1;;1;;1;;1;;1;;1;;x\r\n");
    platform.clearBoxes();
    platform.openFileName = mixed;
    QTest::mouseClick(p.m.SpeedButton_Schaden2, Qt::LeftButton);
    // The report joins its parts with CR LF in the order: rows taken, 2101, then one message per
    // refused line, naming the line, the field and the value, such as 5, 13 and "x".
    const QStringList report{FillPlaceholders(p.m.T(2100), {"1"}), p.m.T(2101), FillPlaceholders(p.m.T(2108), {"3"}),
                             FillPlaceholders(p.m.T(2109), {"4", "5", "4"}),
                             FillPlaceholders(p.m.T(2105), {"5", "13", "x"})};
    QCOMPARE(platform.messages(), QStringList{report.join("\r\n")});
    QCOMPARE(column(g, DamageList::Count), QStringList{"1"}); // the empty count became 1

    // A file that cannot be read, or holds no damage row, leaves the list as it was.
    const ListRows kept = GridRows(g);
    // The mark and the boxes are cleared, so both failed imports below can be shown to leave them
    // untouched.
    p.clearUnsaved(7);
    platform.clearBoxes();
    // The file does not exist in the temporary folder: the import reports 2008 and stops.
    platform.openFileName = dir.filePath("fehlt.csv");
    QTest::mouseClick(p.m.SpeedButton_Schaden2, Qt::LeftButton);
    const QString other = dir.filePath("netz.csv");
    // A line that cannot be a damage row: the report says 0 rows, and the list stays as it was.
    writeFile(other, "\"1.5\";2;3\r\n");
    platform.openFileName = other;
    QTest::mouseClick(p.m.SpeedButton_Schaden2, Qt::LeftButton);
    QCOMPARE(platform.messages(), (QStringList{p.m.T(2008), FillPlaceholders(p.m.T(2100), {"0"})}));
    QCOMPARE(GridRows(g), kept);
    QVERIFY(!p.unsaved(7));

    // An export that cannot be written is told with the export message.
    platform.clearBoxes();
    // The folder does not exist, so writing fails and 2009 is shown.
    platform.saveFileName = dir.filePath("kein/ordner/x.csv");
    QTest::mouseClick(p.m.SpeedButton_Schaden3, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{p.m.T(2009)});
}

void CantonsDamagesFormsTest::cantonsFirstYearAndSavedList()
{
    Program p;
    // Last year AG and ZH; ZH has general building and operating permits.
    p.setLastYears({{"F83010101", "1"}, {"F83010102", "120.00"}, {"F83012601", "1"}, {"F83012604", "1"},
                     {"F83012609", "1"}});
    // Until F99010106 is set, the grid is built from last year's cantons, and this year's length
    // stays hidden.
    p.setNow("F83010102", "130.00"); // not shown until the form was saved
    p.m.FillAllForms();
    StringGrid *g = p.m.StringGrid_Kantone;
    // The two digits after F8301 in the keys give the Code column: F830101xx gives "01" (AG),
    // F830126xx gives "26" (ZH).
    QCOMPARE(column(g, CantonList::Abbreviation), (QStringList{"AG", "ZH"}));
    QCOMPARE(column(g, CantonList::Code), (QStringList{"01", "26"}));
    // Last year's lengths are not carried into the cells. They only appear as hints and colours
    // (see cantonColoursAndHints).
    QCOMPARE(column(g, CantonList::Length01), (QStringList{"", ""}));
    // ZH's last-year F83012604 and F83012609 put text 2053 in its Building01 and Operating01
    // cells. AG, without them, shows empty cells.
    QCOMPARE(column(g, CantonList::Building01), (QStringList{"", p.text(2053)}));
    QCOMPARE(column(g, CantonList::Operating01), (QStringList{"", p.text(2053)}));
    QCOMPARE(column(g, CantonList::Delete), (QStringList{"x", "x"}));
    QVERIFY(!p.unsaved(6));
    // Saved once: this year's list.
    p.setNow("F99010106", "1");
    // Once saved, the list comes from this year's answers: only AG, with its length 130.00.
    p.setNow("F83010101", "1");
    p.m.FillAllForms();
    QCOMPARE(column(g, CantonList::Abbreviation), QStringList{"AG"});
    QCOMPARE(column(g, CantonList::Length01), QStringList{"130.00"});
}

void CantonsDamagesFormsTest::cantonDialogAddsAndRefusesDuplicates()
{
    Program p;
    // Last year's answer is set without FillAllForms, yet the ZH row added by the dialog shows
    // 2053, so the row reflects last year's answers.
    p.setLastYear("F83012604", "1");
    p.openPage(6);
    TForm_DialogKantone *d = p.m.DialogKantone;
    StringGrid *g = p.m.StringGrid_Kantone;
    QTest::mouseClick(p.m.SpeedButton_Kanton1, Qt::LeftButton);
    QTRY_VERIFY(d->isVisible());
    QVERIFY(!p.m.isEnabled());
    QCOMPARE(d->windowTitle(), p.m.SpeedButton_Kanton1->toolTip());
    d->ComboBox_Kanton->setCurrentIndex(d->ComboBox_Kanton->findText("ZH"));
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(p.m.isEnabled());
    // The new row has empty lengths and the delete mark "x" in the last column.
    QCOMPARE(p.rowOf(g, 1), (QStringList{"ZH", "26", "", "", "1", p.text(2053), "", "", "", "", "", "", "x"}));
    QVERIFY(p.unsaved(6));
    // The length of the new canton is ready for typing.
    QCOMPARE(g->col(), int(CantonList::Length01));
    // After OK the current cell is Length01 of the new row, ready for typing.
    QCOMPARE(g->row(), 1);
    QTRY_VERIFY(g->hasFocus());
    // ZH again: refused, the dialog stays open.
    QTest::mouseClick(p.m.SpeedButton_Kanton1, Qt::LeftButton);
    // The dialog reopens on its last choice.
    QCOMPARE(d->ComboBox_Kanton->currentText(), QString("ZH"));
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    // A canton already in the list is refused with 2037. The dialog stays open and no row is
    // added.
    QCOMPARE(p.platform.messages(), QStringList{p.m.T(2037)});
    QVERIFY(d->isVisible());
    QCOMPARE(g->dataRowCount(), 1);
    // Index 0 is AG here, which is added below ZH and becomes the current row 2.
    d->ComboBox_Kanton->setCurrentIndex(0);
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    QCOMPARE(column(g, CantonList::Abbreviation), (QStringList{"ZH", "AG"}));
    QCOMPARE(g->row(), 2);
}

void CantonsDamagesFormsTest::cantonTypingFiltersAndLocks()
{
    Program p;
    p.setLastYears({{"F83010101", "1"}, {"F83010104", "1"}});
    p.m.FillAllForms();
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    p.typeInto(g, CantonList::Length01, 1, "12,5a");
    // Lengths keep one decimal separator: the comma becomes a point and the letter is dropped,
    // giving "12.5".
    QCOMPARE(g->cell(CantonList::Length01, 1), QString("12.5"));
    QVERIFY(p.unsaved(6));
    p.typeInto(g, CantonList::Building15, 1, "3.4,x");
    // Permit counts take digits only: "3.4,x" gives "34".
    QCOMPARE(g->cell(CantonList::Building15, 1), QString("34"));
    // The building permits 0-1 bar are not asked in AG: no editor.
    p.typeInto(g, CantonList::Building01, 1, "7");
    // Last year's F83010104 locks AG's Building01: typing opens no editor and the cell keeps text
    // 2053.
    QVERIFY(!g->inplaceEditor());
    QCOMPARE(g->cell(CantonList::Building01, 1), p.text(2053));
    // The operating permits are asked: the editor opens again.
    p.typeInto(g, CantonList::Operating01, 1, "2");
    QCOMPARE(g->cell(CantonList::Operating01, 1), QString("2"));
    // The other concerns are read-only.
    p.typeInto(g, CantonList::Other01, 1, "5");
    // Other01 is read-only: the typed 5 is not taken.
    QCOMPARE(g->cell(CantonList::Other01, 1), QString());
    // The Right key stops before the delete column.
    GridDriver::clickCell(g, CantonList::Operating15, 1);
    QTest::keyClick(g, Qt::Key_Right);
    // The next column is the delete column, so Right stays on Operating15.
    QCOMPARE(g->col(), int(CantonList::Operating15));

    // The lock follows the row under the current cell: LU's cell is open,
    // then sorting brings AG's locked cell under it.
    p.setLastYear("F83011201", "1");
    // Reloading with LU added gives AG in row 1 and LU in row 2. The earlier typed values are
    // replaced by the table's.
    p.m.FillAllForms();
    QCOMPARE(column(g, CantonList::Abbreviation), (QStringList{"AG", "LU"}));
    // LU has no F83011204, so its Building01 takes a value.
    p.typeInto(g, CantonList::Building01, 2, "5");
    QCOMPARE(g->cell(CantonList::Building01, 2), QString("5"));
    GridDriver::clickTitle(g, CantonList::Abbreviation);
    GridDriver::clickTitle(g, CantonList::Abbreviation); // descending: LU, AG
    QCOMPARE(column(g, CantonList::Abbreviation), (QStringList{"LU", "AG"}));
    // Sorting keeps the current row at 2, now AG. The lock is decided by the row found there, so
    // AG's locked cell refuses the typed 7.
    QCOMPARE(g->row(), 2);
    QTest::keyClicks(g, "7");
    QVERIFY(!g->inplaceEditor());
    QCOMPARE(g->cell(CantonList::Building01, 2), p.text(2053));
}

void CantonsDamagesFormsTest::cantonColoursAndHints()
{
    Program p;
    // AG last year: Length01 0, Length15 50.00, Building15 4. LU has no lengths.
    p.setLastYears({{"F83010101", "1"}, {"F83010102", "0"}, {"F83010103", "50.00"}, {"F83010106", "4"},
                     {"F83011201", "1"}});
    p.m.FillAllForms();
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    // Reads the style the grid computes for a cell after setCell, without any redraw.
    auto background = [&](int col, int row) { return g->cellStyle(col, row).background; };
    QCOMPARE(background(CantonList::Length01, 1), InputColor); // nothing typed yet
    g->setCell(CantonList::Length01, 1, "0");
    g->setCell(CantonList::Length15, 1, "56");
    // With AG's tolerance of 10 %: 0 against 0 matches, and 56 against 50 is 12 % over, so it
    // deviates.
    QCOMPARE(background(CantonList::Length01, 1), MatchColor);
    QCOMPARE(background(CantonList::Length15, 1), DeviationColor);
    g->setCell(CantonList::Length01, 1, "3");
    g->setCell(CantonList::Length15, 1, "45");
    // 3 against a last-year 0 deviates, and 45 against 50 is exactly 10 % under, which still
    // matches, so the margin includes its limit.
    QCOMPARE(background(CantonList::Length01, 1), DeviationColor);
    QCOMPARE(background(CantonList::Length15, 1), MatchColor);
    // LU had no lengths last year: the column's own colour.
    g->setCell(CantonList::Length01, 2, "3");
    QCOMPARE(background(CantonList::Length01, 2), InputColor);
    // Permit cells without a last-year comparison keep the fixed column colour.
    QCOMPARE(background(CantonList::Building15, 1), QColor(0xFF, 0xFF, 0xAE));

    auto hint = [&](int col, int row) {
        QString h;
        // The hint comes back through the out parameter h. An untouched h stays a null QString,
        // which the Abbreviation check relies on.
        g->onGetCellHint(col, row, h);
        return h;
    };
    // The hint is text 2047 followed by last year's value, with " km" added for lengths.
    QCOMPARE(hint(CantonList::Length15, 1), p.text(2047) + " 50.00 km");
    QCOMPARE(hint(CantonList::Building15, 1), p.text(2047) + " 4");
    // Operating15 had no last-year value, so it shows text 2046 instead.
    QCOMPARE(hint(CantonList::Operating15, 1), p.text(2046));
    QVERIFY(hint(CantonList::Abbreviation, 1).isNull());
}

void CantonsDamagesFormsTest::cantonToolButtons()
{
    Program p;
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    // Taking the totals needs exactly one canton.
    QTest::mouseClick(p.m.SpeedButton_Kanton2, Qt::LeftButton);
    // The totals button with no canton answers 2006.
    QCOMPARE(p.platform.messages(), QStringList{p.m.T(2006)});
    TForm_DialogKantone *d = p.m.DialogKantone;
    QTest::mouseClick(p.m.SpeedButton_Kanton1, Qt::LeftButton);
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    p.clearUnsaved(6);
    // With exactly one canton, the 0-1 bar and >1-5 bar totals from row 3 of
    // StringGrid_Netz_Summen are copied into its lengths without a message, and the page is
    // marked.
    QTest::mouseClick(p.m.SpeedButton_Kanton2, Qt::LeftButton);
    QCOMPARE(p.platform.messages().size(), 1);
    QVERIFY(p.unsaved(6));
    QCOMPARE(g->cell(CantonList::Length01, 1), p.m.StringGrid_Netz_Summen->cell(1, 3));
    QCOMPARE(g->cell(CantonList::Length15, 1), p.m.StringGrid_Netz_Summen->cell(2, 3));
    QTest::mouseClick(p.m.SpeedButton_Kanton1, Qt::LeftButton);
    d->ComboBox_Kanton->setCurrentIndex(11);
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    QTest::mouseClick(p.m.SpeedButton_Kanton2, Qt::LeftButton);
    // With a second canton added, the button refuses again with a new message.
    QCOMPARE(p.platform.messages().size(), 2);
    // Deleting all asks (2026); no keeps them.
    p.platform.clearBoxes();
    // No keeps both rows, yes empties the list. Both questions read 2026.
    p.platform.answers.append({false, true});
    QTest::mouseClick(p.m.SpeedButton_Kanton3, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 2);
    QTest::mouseClick(p.m.SpeedButton_Kanton3, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 0);
    QCOMPARE(p.boxTexts(), (QStringList{p.m.T(2026), p.m.T(2026)}));
}

void CantonsDamagesFormsTest::cantonCompletenessChecks()
{
    Program p;
    // AG with last year's F83010104, so its Building01 is locked and need not be filled.
    p.setLastYears({{"F83010101", "1"}, {"F83010104", "1"}});
    p.m.FillAllForms();
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    QCheckBox *box = p.m.CheckBox_Formular6;
    // An empty length: 2056, the box goes back.
    QTest::mouseClick(box, Qt::LeftButton);
    // Ticking with an empty length asks 2056 and puts the box back.
    QVERIFY(!box->isChecked());
    QCOMPARE(p.boxTexts(), QStringList{p.m.T(2056)});
    // Everything given (the 0-1 bar building permits are not asked): the
    // final question 2017 decides.
    for (int col : {2, 3, 6, 10, 11})
        g->setCell(col, 1, "1");
    // setCell writes straight into the cells, without the editor or its filter.
    p.platform.clearBoxes();
    // Answering no to 2017 leaves the box unticked, answering yes ticks it. Each tick asks 2017
    // once.
    p.platform.answers.append({false, true});
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(p.boxTexts(), (QStringList{p.m.T(2017), p.m.T(2017)}));
}

void CantonsDamagesFormsTest::cantonSaveWritesTheTable()
{
    Program p;
    p.setLastYears({{"F83010101", "1"}, {"F83010102", "100"}, {"F83011201", "1"}, {"F83011202", "10"},
                     {"F83011204", "1"}});
    p.m.FillAllForms();
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    // AG: 111 against last year's 100 is 11 % over. LU: 10 against 10 matches.
    p.typeInto(g, CantonList::Length01, 1, "111");
    p.typeInto(g, CantonList::Length15, 1, "12.5");
    p.typeInto(g, CantonList::Building15, 1, "007");
    p.typeInto(g, CantonList::Length01, 2, "10");
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular6, Qt::LeftButton);
    // The upload fails with 2001, yet the answer table below has been written.
    QCOMPARE(p.platform.messages(), QStringList{p.m.T(2001)}); // no server here
    // Lengths are stored with two decimals ("12.5" gives "12.50"), counts without leading zeros
    // ("007" gives "7"), and unset permit keys as empty strings.
    const QList<QPair<QString, QString>> expected = {
        {"F83010101", "1"},  {"F83010102", "111.00"}, {"F83010103", "12.50"}, {"F83010106", "7"},
        {"F83010105", ""},   {"F83011201", "1"},      {"F83011202", "10.00"}, {"F83011204", "1"},
        {"F83011205", ""},   {"F99010106", "1"},      {"F99010199", "1"},
        {"F99010304", "0"},  // AG deviates by 11 %, LU is within
        {"F99010305", ""},   // form 5 not complete
        {"F99010310", "1"},  // the same cantons as last year
    };
    // QVERIFY2 names the key and the stored value if they differ.
    for (const auto &[key, value] : expected)
        QVERIFY2(p.now(key) == value, qPrintable(key + " = " + p.now(key)));
    // The refused save keeps the typed texts and the mark.
    QCOMPARE(g->cell(CantonList::Length15, 1), QString("12.5"));
    // The refused save leaves the typed "12.5" and the mark in place.
    QVERIFY(p.unsaved(6));
    // A canton dropped: the list changed against last year.
    p.platform.answers.append({true});
    // The delete mark on LU's row asks one question, answered yes.
    GridDriver::clickCell(g, CantonList::Delete, 2);
    QCOMPARE(column(g, CantonList::Abbreviation), QStringList{"AG"});
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular6, Qt::LeftButton);
    // With LU gone the list differs from last year, so F99010310 is cleared, and LU's own keys are
    // cleared as well.
    QCOMPARE(p.now("F99010310"), QString());
    QCOMPARE(p.now("F83011201"), QString());
}

void CantonsDamagesFormsTest::cantonTextsFollowTheLanguage()
{
    Program p;
    p.setLastYears({{"F83012604", "1"}, {"F83012601", "1"}});
    p.m.FillAllForms();
    StringGrid *g = p.m.StringGrid_Kantone;
    const QString german = g->cell(CantonList::Building01, 1);
    // The IT button sets LanguageIndex to 3. The lock text 2053 is re-read in Italian, while the
    // canton abbreviation stays unchanged.
    QTest::mouseClick(p.m.SpeedButton_IT, Qt::LeftButton);
    QCOMPARE(p.m.LanguageIndex, 3);
    QCOMPARE(g->cell(CantonList::Building01, 1), p.text(2053));
    QVERIFY(g->cell(CantonList::Building01, 1) != german);
    QCOMPARE(g->cell(CantonList::Abbreviation, 1), QString("ZH"));
    QVERIFY(!p.unsaved(6));
}

// The canton lengths against the pipeline totals typed into form 5: the
// title of the difference under each length column, its colour, question
// 2055 when form 5 is complete, and F99010305 stored by the save.
void CantonsDamagesFormsTest::cantonDifferenceToThePipeline_data()
{
    // A null tolerance makes the slot rename the configuration key, so the lookup finds no
    // tolerance at all.
    QTest::addColumn<QString>("tolerance"); // "Toleranz_t10"; null: missing
    QTest::addColumn<QStringList>("pipeline"); // 0-1 bar lengths of form 5 (connection, distribution)
    QTest::addColumn<QStringList>("cantons");  // 0-1 bar length of each canton
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("stored"); // F99010305 with form 5 complete
    // With a pipeline total of 100 in these rows: cantons 60 + 50 = 110 give the title "10.0",
    // within 10, so it matches and "1" is stored; 61 + 50 = 111 give "11.0", which deviates, so
    // "0" is stored.
    QTest::newRow("10 % over at 10") << "10" << QStringList{"40", "60"} << QStringList{"60", "50"} << "10.0"
                                     << MatchColor << "1";
    QTest::newRow("11 % over at 10") << "10" << QStringList{"40", "60"} << QStringList{"61", "50"} << "11.0"
                                     << DeviationColor << "0";
    // With no tolerance key, 89 against 100 gives "-11.0" and still counts as deviating.
    QTest::newRow("11 % short, no tolerance set") << QString() << QStringList{"100", ""} << QStringList{"89"}
                                                  << "-11.0" << DeviationColor << "0";
    // A tolerance that is not a number still lets 110 against 100 ("10.0") match.
    QTest::newRow("10 %, tolerance not a number") << "zehn" << QStringList{"100", ""} << QStringList{"110"}
                                                  << "10.0" << MatchColor << "1";
    // Tolerance 0 accepts only an exact match: 100.1 against 100 gives "0.1" and deviates.
    QTest::newRow("tolerance 0 lets only 0 pass") << "0" << QStringList{"100", ""} << QStringList{"100.1"} << "0.1"
                                                  << DeviationColor << "0";
    QTest::newRow("tolerance 0, equal") << "0" << QStringList{"100", ""} << QStringList{"100"} << "0.0"
                                        << MatchColor << "1";
    // With no pipeline total, the title shows the canton sum "25.0" in the fixed grey, and "1" is
    // stored.
    QTest::newRow("no pipeline total") << "10" << QStringList{"", ""} << QStringList{"25"} << "25.0"
                                       << QColor(0xD3, 0xD3, 0xD3) << "1";
}

void CantonsDamagesFormsTest::cantonDifferenceToThePipeline()
{
    QFETCH(QString, tolerance);
    QFETCH(QStringList, pipeline);
    QFETCH(QStringList, cantons);
    QFETCH(QString, title);
    QFETCH(QColor, colour);
    QFETCH(QString, stored);
    Program p;
    KeyedTable &k = p.m.tables().konfiguration();
    // The tolerance is written first. A null value then also renames the key, so
    // findRow("Toleranz_t10") no longer matches.
    k.setCell(1, k.findRow("Toleranz_t10"), tolerance);
    if (tolerance.isNull())
        k.setCell(0, k.findRow("Toleranz_t10"), "Toleranz_x");
    p.setLastYears({{"F83010101", "1"}, {"F83011201", "1"}});
    p.m.FillAllForms();
    // Form 5: a connection line and a distribution line of 0-1 bar, DN <80 steel.
    StringGrid *netz = p.m.StringGrid_Netz;
    // Cells 0 and 6 of row 0 take the connection line and distribution line totals. An empty entry
    // leaves the cell empty.
    netz->setCell(0, 0, pipeline.value(0));
    netz->setCell(6, 0, pipeline.value(1));
    // Form 5 is marked complete, so the comparison is both asked and stored.
    p.m.CheckBox_Formular5->setChecked(true);
    p.openPage(6);
    StringGrid *g = p.m.StringGrid_Kantone;
    StringGrid *sums = p.m.StringGrid_Kantone_Summen;
    QCOMPARE(g->dataRowCount(), 2);
    // Every other asked cell in both rows gets "0", so only Length01 decides and completeness
    // raises no other question.
    for (int row = 1; row <= 2; ++row)
        for (int col : {3, 5, 6, 7, 8, 10, 11})
            g->setCell(col, row, "0");
    for (int i = 0; i < cantons.size(); ++i)
        p.typeInto(g, CantonList::Length01, i + 1, cantons[i]);
    // With a single canton value, LU's length is set to 0 so that no length is left empty.
    if (cantons.size() < 2)
        p.typeInto(g, CantonList::Length01, 2, "0");
    QCOMPARE(sums->columnTitle(1), title);
    QCOMPARE(sums->cellStyle(1, 0).background, colour);
    // Neither form has >1-5 bar lines, so that column shows 0.0 in grey.
    QCOMPARE(sums->columnTitle(2), QString("0.0")); // no >1-5 bar lines on either side
    QCOMPARE(sums->cellStyle(2, 0).background, QColor(0xD3, 0xD3, 0xD3));

    // Ticking the box asks 2055 before 2017 exactly when the difference deviates.
    p.platform.clearBoxes();
    const bool deviates = colour == DeviationColor;
    // One yes per expected question: 2055 and 2017 on a deviation, otherwise 2017 alone.
    p.platform.answers.append(deviates ? QList<bool>{true, true} : QList<bool>{true});
    QTest::mouseClick(p.m.CheckBox_Formular6, Qt::LeftButton);
    QVERIFY(p.m.CheckBox_Formular6->isChecked());
    const QStringList asked = deviates ? QStringList{p.m.T(2055), p.m.T(2017)} : QStringList{p.m.T(2017)};
    QCOMPARE(p.boxTexts(), asked);
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular6, Qt::LeftButton);
    // The save stores the result of the comparison under F99010305.
    QCOMPARE(p.now("F99010305"), stored);
    // Without form 5 complete the comparison is not stored.
    p.m.CheckBox_Formular5->setChecked(false);
    // Saving again with form 5 not complete clears F99010305.
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular6, Qt::LeftButton);
    QCOMPARE(p.now("F99010305"), QString());
}

QTEST_MAIN(CantonsDamagesFormsTest)
#include "tst_cantons_damages_forms.moc"
