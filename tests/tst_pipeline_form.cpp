// The pipeline page (form 5) through its real widgets: loading, sums,
// colours, hints and the row marker, typing with the change mark, the
// plausibility questions, what a save writes, and the six tool buttons with
// the single-line dialog (the uploads themselves are covered end to end).
#include "app/TForm_Main.h"
#include "forms/Pipeline.h"
#include "forms/SurveyForms.h"
#include "support/PagesProgram.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Harness for the pipeline page: it gives PagesProgram short texts for every message number the
// tests compare, including the nine material captions 1513 to 1521 with their leading blank.
struct Program : PagesProgram
{
    Program()
        : PagesProgram({
              {"2000", "gespeichert"},     {"2001", "nicht gespeichert"}, {"2007", "kein Text"},
              {"2008", "nicht lesbar"},    {"2011", "Frage"},             {"2013", "Ja!"},
              {"2014", "Nein!"},           {"2015", "Total null?"},       {"2016", "Abweichung?"},
              {"2019", "Bitte bestätigen"}, {"2021", "Ja"},               {"2022", "Nein"},
              {"2024", "Warnung"},         {"2028", "Einfügen?"},         {"2029", "Vorjahr?"},
              {"2030", "Löschen?"},        {"2046", "kein Vorjahr"},      {"2047", "Vorjahr:"},
              {"2100", "%1 übernommen"},   {"2101", "nicht übernommen:"}, {"2102", "Z%1 über %2"},
              {"2103", "Z%1-%2 über %3"},  {"2104", "Z%1: %2 nach %3"},   {"2105", "Z%1 S%2: %3"},
              {"2106", "+%1"},             {"2107", "nicht gespeichert: %1"},
              {"1513", " Stahl, normal"},  {"1514", " Stahl, kath."},     {"1515", " Duktiler Guss"},
              {"1516", " Grauguss"},       {"1517", " PE/Kunststoffe"},   {"1518", " Sanierung 1"},
              {"1519", " Sanierung 2"},    {"1520", " sonstige"},         {"1521", " nicht bekannt"},
          }),
          grid(m.StringGrid_Netz), sums(m.StringGrid_Netz_Summen)
    {
        // A tolerance of 10, so colours and questions compare against the previous year.
        m.tables().konfiguration().appendRow({"Toleranz_t08", "10"});
        // The login writes the tolerance value over every "t08".
        KeyedTable &f = m.tables().fnummern();
        // Row 0 is skipped. Only rows whose tolerance cell reads "t08" are changed.
        for (int r = 1; r < f.rowCount(); ++r)
            if (f.cell(ColTol, r) == "t08")
                f.setCell(ColTol, r, "10");
    }
    void set(int column, const QList<QPair<QString, QString>> &values)
    {
        // If SetFValue refuses an F-number, QVERIFY returns from set only, yet the test is still
        // marked as failed.
        for (const auto &[fnumber, value] : values)
            QVERIFY(m.tables().SetFValue(fnumber, value, column));
    }
    void load()
    {
        // The forms are filled before page 5 is activated. Cells are coloured only while page 5 is
        // active.
        m.FillAllForms();
        m.PageControl1->setActivePageIndex(5);
    }
    // The eleven figures of the sums grid, row by row.
    QStringList sumsShown() const
    {
        // Rows 1 to 3 by columns 1 to 4: twelve cells, of which row 1, column 3 shows "-".
        QStringList out;
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 4; ++col)
                out.append(sums->cell(col, row));
        return out;
    }
    QColor colour(int col, int row) { return grid->cellStyle(col, row).background; }
    QString hint(StringGrid *g, int col, int row)
    {
        // h starts as a null string, so a cell the handler gives no hint stays null.
        // hintsAndRowMarker relies on that.
        QString h;
        g->onGetCellHint(col, row, h);
        return h;
    }
    // The form as after a save of a complete form: box ticked, mark shown.
    void markSavedComplete()
    {
        // The blocker keeps the tick from starting the completeness check and its questions.
        const QSignalBlocker quiet(m.CheckBox_Formular5);
        m.CheckBox_Formular5->setChecked(true);
        m.Panel_Abgeschlossen5->show();
        // Tag 0 is the unchanged state; changed() expects 1 after an edit.
        setTag(m.Panel_Abgeschlossen5, 0);
    }
    bool changed() const
    {
        // A change must show in all three places at once: tag 1, box unticked and completion mark
        // hidden.
        return tagOf(m.Panel_Abgeschlossen5) == 1 && !m.CheckBox_Formular5->isChecked()
               && !m.Panel_Abgeschlossen5->isVisibleTo(m.Panel_Menu);
    }
    QStringList filledCells() const
    {
        QStringList out;
        // The nine rows by thirteen columns of the grid. Entries come row by row, so expected
        // lists are ordered by row and then by column.
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 13; ++col)
                if (!grid->cell(col, row).isEmpty())
                    out.append(QString("%1,%2=%3").arg(col).arg(row).arg(grid->cell(col, row)));
        return out;
    }
    // Set in the constructor to the window's pipeline grid and its sums grid.
    StringGrid *grid;
    StringGrid *sums;
};

// The sums of an empty grid, in sumsShown order.
const QStringList EmptySums = {"0.0", "0.0", "-", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"};

} // namespace

class PipelineFormTest : public QObject
{
    Q_OBJECT
private slots:
    void loadShowsStoredValuesAndSums();
    void coloursAgainstLastYear();
    void paintingEmptiesWhatIsNotANumber();
    void typingMarksTheFormAndMovesTheSums();
    void hintsAndRowMarker();
    void topLeftStaysInPlace();
    void completenessQuestions();
    void saveWritesTheTableAndARefusalKeepsEverything();
    void singleLineDialog();
    void pasteFromTheClipboard();
    void previousYearValues();
    void csvExportAndImport();
    void clearTheGrid();
};

void PipelineFormTest::loadShowsStoredValuesAndSums()
{
    Program p;
    QCOMPARE(p.sumsShown(), EmptySums); // an empty grid shows 0.0 from the start
    // Set before the load, this cell still shows "4" afterwards and counts in the sums.
    p.grid->setCell(5, 0, "4"); // shown before the load; its answer is stored as 0
    p.set(ColAktuell, {{"F21010101", "3,5"}, {"F22030101", "0"}, {"F11020103", "2.0"}, {"F14050109", "10.2"},
                       {"F12010102", "abc"}});
    p.load();
    // "3,5" is shown as 3.5. F12010102 with "abc" leaves its cell empty.
    QCOMPARE(p.filledCells(), (QStringList{"0,0=3.5", "5,0=4", "7,2=2.0", "12,8=10.2"}));
    // Row 1 totals 3.5 + 4.0 = 7.5 and row 2 totals 2.0 + 10.2 = 12.2. Row 3 holds the column
    // totals and the grand total 7.5 + 12.2 = 19.7.
    QCOMPARE(p.sumsShown(), (QStringList{"3.5", "4.0", "-", "7.5", "2.0", "0.0", "10.2", "12.2", "5.5", "4.0",
                                         "10.2", "19.7"}));
    // The model's sums agree with what the widget shows.
    QCOMPARE(p.m.forms().pipeline().sums().text(4, 3), QString("19.7"));
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen5), 0); // loading marks nothing
}

void PipelineFormTest::coloursAgainstLastYear()
{
    Program p;
    p.set(ColVorjahr, {{"F21010101", "10"}, {"F21020101", "10"}, {"F21030101", "5"}, {"F22010101", "abc"},
                       {"F11010101", "100"}});
    p.set(ColAktuell, {{"F21010101", "10.5"}, {"F21020101", "12"}, {"F22010101", "3"}, {"F11010101", "95"}});
    p.load();
    // With the tolerance 10, 10.5 against 10 matches, while 12 against 10 in the next cell
    // deviates.
    QCOMPARE(p.colour(0, 0), MatchColor);
    QCOMPARE(p.colour(1, 0), DeviationColor);
    QCOMPARE(p.colour(2, 0), MissingValueColor); // last year 5, nothing now
    QCOMPARE(p.colour(3, 0), InputColor);        // last year not a number
    QCOMPARE(p.colour(4, 0), InputColor);        // nothing either year
    QCOMPARE(p.grid->cellStyle(0, 0).alignment, Qt::Alignment(Qt::AlignCenter));
    // Totals: connection 25.5 against 25, distribution 95 against 100.
    QCOMPARE(p.sums->cellStyle(4, 1).background, MatchColor);
    QCOMPARE(p.sums->cellStyle(4, 2).background, MatchColor);
    // Distribution drops from 95 to 80 against 100, so that total now deviates.
    p.grid->setCell(6, 0, "80");
    QCOMPARE(p.sums->cellStyle(4, 2).background, DeviationColor);
    QCOMPARE(p.sums->cellStyle(4, 3).background, DeviationColor); // 102.5 against 125
    QCOMPARE(p.sums->cellStyle(3, 2).background, ReadOnlyColor);  // only the totals are compared
    // What the page paints.
    const QImage shot = p.grid->viewport()->grab().toImage();
    // model()->index takes (row, column), the reverse of cell(col, row). The pixel is read 3 px
    // inside the cell, clear of the grid lines.
    const QRect cell = p.grid->visualRect(p.grid->model()->index(0, 1));
    QCOMPARE(shot.pixelColor(cell.topLeft() + QPoint(3, 3)), DeviationColor);
    // Another page colours no cell; the totals compare on any page.
    p.m.PageControl1->setActivePageIndex(6);
    // On another page the cell goes back to InputColor, while the total stays coloured.
    QCOMPARE(p.colour(1, 0), InputColor);
    QCOMPARE(p.sums->cellStyle(4, 2).background, DeviationColor);
    // Without the tolerance nothing deviates, but an empty cell with a
    // previous value still shows it is missing.
    p.m.PageControl1->setActivePageIndex(5);
    KeyedTable &config = p.m.tables().konfiguration();
    config.setCell(1, config.findRow("Toleranz_t08"), "");
    KeyedTable &f = p.m.tables().fnummern();
    // Removes the tolerance that the constructor wrote into every "t08" row.
    for (int r = 1; r < f.rowCount(); ++r)
        if (f.cell(ColTol, r) == "10")
            f.setCell(ColTol, r, "");
    QCOMPARE(p.colour(1, 0), InputColor);
    QCOMPARE(p.colour(2, 0), MissingValueColor);
    QCOMPARE(p.sums->cellStyle(4, 2).background, ReadOnlyColor);
}

void PipelineFormTest::paintingEmptiesWhatIsNotANumber()
{
    Program p;
    p.load();
    p.grid->setCell(0, 0, "abc");
    p.grid->setCell(1, 0, "-1");
    p.grid->setCell(2, 0, "-2");
    // Before painting, "abc" adds nothing, and -1 + -2 gives -3.0.
    QCOMPARE(p.sums->cell(1, 1), QString("-3.0")); // counted until painted
    // Painting empties "abc" and "-1" but keeps "-2", so the sum becomes -2.0.
    p.grid->grab();
    QCOMPARE(p.filledCells(), QStringList{"2,0=-2"});
    QCOMPARE(p.sums->cell(1, 1), QString("-2.0"));
    // Not in the cell being typed into: "." starts ".5".
    p.m.activateWindow();
    // Key clicks reach the grid only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&p.m));
    p.grid->setFocus();
    p.grid->setCurrentCell(3, 0);
    QTest::keyClicks(p.grid, ".");
    QVERIFY(p.grid->inplaceEditor());
    p.grid->grab();
    // The lone "." being edited survives painting, so typing can continue to ".5".
    QCOMPARE(p.grid->cell(3, 0), QString("."));
    QTest::keyClicks(p.grid->inplaceEditor(), "5");
    QTest::keyClick(p.grid->inplaceEditor(), Qt::Key_Return);
    QTRY_VERIFY(!p.grid->inplaceEditor());
    p.grid->grab();
    QCOMPARE(p.grid->cell(3, 0), QString(".5"));
    // Cell (3, 0) counts in column 2 of the sums' first row.
    QCOMPARE(p.sums->cell(2, 1), QString("0.5"));
}

void PipelineFormTest::typingMarksTheFormAndMovesTheSums()
{
    Program p;
    p.load();
    p.markSavedComplete();
    p.m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.m));
    p.grid->setFocus();
    p.grid->setCurrentCell(6, 0);
    // The filter drops "x" and no editor opens, yet the form counts as changed.
    QTest::keyClicks(p.grid, "x"); // dropped by the filter, yet a change
    QVERIFY(p.changed());
    QVERIFY(!p.grid->inplaceEditor());
    // Restores the saved state, so the next check proves that typing alone marks the change again.
    p.markSavedComplete();
    QTest::keyClicks(p.grid, "1"); // opens the editor, which takes the next keys
    QVERIFY(p.grid->inplaceEditor());
    // The comma becomes a dot. The blank, the minus and the letter are dropped, giving "12.5".
    QTest::keyClicks(p.grid->inplaceEditor(), "2,5 -a");
    QVERIFY(p.changed());
    QCOMPARE(p.grid->cell(6, 0), QString("12.5"));
    // The sums follow each key press, before Return ends the edit.
    QCOMPARE(p.sums->cell(1, 2), QString("12.5")); // while typing
    QCOMPARE(p.sums->cell(4, 3), QString("12.5"));
    QTest::keyClick(p.grid->inplaceEditor(), Qt::Key_Return);
    QTRY_VERIFY(!p.grid->inplaceEditor());
    // Enter ends the edit and moves to row 1 in the same column.
    QCOMPARE(p.grid->row(), 1); // Enter moves down
    QCOMPARE(p.grid->col(), 6);
}

void PipelineFormTest::hintsAndRowMarker()
{
    Program p;
    p.set(ColVorjahr, {{"F21010101", "5,0"}, {"F11010101", "100"}});
    p.load();
    // A cell hint shows the previous value as stored, "5,0", while the sums hint below formats it
    // as 5.0.
    QCOMPARE(p.hint(p.grid, 0, 0), QString("Vorjahr: 5,0 km"));
    QCOMPARE(p.hint(p.grid, 1, 0), QString("kein Vorjahr"));
    QCOMPARE(p.hint(p.sums, 4, 1), QString("Vorjahr: 5.0 km"));
    // The grand total hint adds 5.0 and 100 to give 105.0.
    QCOMPARE(p.hint(p.sums, 4, 3), QString("Vorjahr: 105.0 km"));
    QVERIFY(p.hint(p.sums, 1, 1).isNull());

    p.m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.m));
    p.grid->setFocus();
    // Rows 0 to 8 correspond to Panel_Material1 to Panel_Material9. The current row's panel has
    // the marker in place of the caption's leading blank, and ReadOnlyColor.
    p.grid->setCurrentCell(2, 4);
    QCOMPARE(p.m.Panel_Material5->caption(), QString("\u25B6PE/Kunststoffe"));
    QCOMPARE(p.m.Panel_Material5->color(), ReadOnlyColor);
    QCOMPARE(p.m.Panel_Material1->caption(), QString(" Stahl, normal"));
    QCOMPARE(p.m.Panel_Material1->color(), TitleColor);
    // Moving to row 8 restores panel 5's caption and marks panel 9.
    p.grid->setCurrentCell(0, 8);
    QCOMPARE(p.m.Panel_Material5->caption(), QString(" PE/Kunststoffe"));
    QCOMPARE(p.m.Panel_Material9->caption(), QString("\u25B6nicht bekannt"));
    p.m.CheckBox_Formular5->setFocus(); // leaving the grid
    // QTRY_COMPARE waits, since the focus change is handled through the event loop.
    QTRY_COMPARE(p.m.Panel_Material9->caption(), QString(" nicht bekannt"));
    QCOMPARE(p.m.Panel_Material9->color(), TitleColor);
}

void PipelineFormTest::topLeftStaysInPlace()
{
    Program p;
    p.load();
    // The grids are shrunk until both scroll bars get a range.
    p.grid->resize(p.grid->width() - 200, 60); // too small for every cell
    p.sums->resize(p.sums->width(), 30);
    for (StringGrid *g : {p.grid, p.sums}) {
        QVERIFY(g->verticalScrollBar()->maximum() > 0);
        // The grids put the scroll value back to 0, so the top-left cell stays visible.
        g->verticalScrollBar()->setValue(2);
        QCOMPARE(g->verticalScrollBar()->value(), 0);
    }
    QVERIFY(p.grid->horizontalScrollBar()->maximum() > 0);
    p.grid->horizontalScrollBar()->setValue(3);
    QCOMPARE(p.grid->horizontalScrollBar()->value(), 0);
}

void PipelineFormTest::completenessQuestions()
{
    Program p;
    FakePlatform &platform = p.platform;
    p.load();
    // An empty grid: question 2015; "no" unticks, the result is untouched.
    platform.answers.enqueue(false);
    p.m.CheckBox_Formular5->setChecked(true);
    QCOMPARE(platform.boxes.size(), 1);
    const FakePlatform::Box b = platform.boxes[0];
    QCOMPARE(b.caption, QString("Frage"));
    QCOMPARE(b.text, QString("Total null?"));
    QCOMPARE(b.yes, QString("Ja!"));
    QCOMPARE(b.no, QString("Nein!"));
    // The box uses caption 2011, text 2015, buttons 2013 and 2014, and the information icon.
    QCOMPARE(b.icon, BoxIcon::Information);
    QVERIFY(!p.m.CheckBox_Formular5->isChecked());
    QCOMPARE(p.m.tables().GetFValue("F99010303", ColAktuell), QString());

    // Last year 100 km of each line type; now 105 and 120: one question.
    p.set(ColVorjahr, {{"F21010101", "100"}, {"F11010101", "100"}});
    p.grid->setCell(0, 0, "105");
    p.grid->setCell(6, 0, "120");
    platform.clearBoxes();
    platform.answers.enqueue(true);
    p.m.CheckBox_Formular5->setChecked(true);
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].text, QString("Abweichung?"));
    QVERIFY(p.m.CheckBox_Formular5->isChecked());
    // A "yes" keeps the tick and stores "0" as the result.
    QCOMPARE(p.m.tables().GetFValue("F99010303", ColAktuell), QString("0"));

    // Within the tolerance: "1" without a question.
    p.m.CheckBox_Formular5->setChecked(false);
    p.grid->setCell(6, 0, "110");
    p.grid->setCell(0, 0, "100");
    platform.clearBoxes();
    p.m.CheckBox_Formular5->setChecked(true);
    QVERIFY(platform.boxes.isEmpty());
    // Within the tolerance, the result is "1" with no box.
    QCOMPARE(p.m.tables().GetFValue("F99010303", ColAktuell), QString("1"));

    // Ticked on another page (as the login does): no check.
    p.m.CheckBox_Formular5->setChecked(false);
    p.grid->setCell(6, 0, "500");
    p.m.PageControl1->setActivePageIndex(0);
    // Outside page 5 the tick runs no check: 500 raises no box, and the result keeps its "1".
    p.m.CheckBox_Formular5->setChecked(true);
    QVERIFY(platform.boxes.isEmpty());
    QCOMPARE(p.m.tables().GetFValue("F99010303", ColAktuell), QString("1"));
}

void PipelineFormTest::saveWritesTheTableAndARefusalKeepsEverything()
{
    Program p; // no server: every upload is refused
    SurveyTables &t = p.m.tables();
    p.set(ColAktuell, {{"F21010101", "9.9"}, {"F14050109", "4.0"}});
    p.load();
    // The comma form, a negative value, a zero and an emptied cell, all passed through the save.
    p.grid->setCell(0, 0, "12,5");
    p.grid->setCell(11, 4, "-2");
    p.grid->setCell(1, 0, "0");
    p.grid->setCell(12, 8, "");
    setTag(p.m.Panel_Abgeschlossen5, 1);
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular5, Qt::LeftButton);
    // The refused upload brings text 2001, but the table below is written all the same.
    QCOMPARE(p.platform.messages(), QStringList{"nicht gespeichert"});
    QCOMPARE(t.GetFValue("F21010101", ColAktuell), QString("12.5"));
    // "-2" from cell (11, 4) is stored as 2.0.
    QCOMPARE(t.GetFValue("F12030105", ColAktuell), QString("2.0"));
    // A cell holding "0" is stored as an empty value.
    QCOMPARE(t.GetFValue("F21020101", ColAktuell), QString());
    QCOMPARE(t.GetFValue("F14050109", ColAktuell), QString());
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
    QCOMPARE(t.GetFValue("F99010105", ColAktuell), QString("1"));
    // Nothing lost: the grid keeps what was typed, the page stays unsaved.
    QCOMPARE(p.filledCells(), (QStringList{"0,0=12,5", "1,0=0", "11,4=-2"}));
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen5), 1);
    // The developer keeps a submitted status; anyone else sets "1".
    t.SetFValue("F99010199", "2", ColAktuell);
    p.m.AdminMode = true;
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular5, Qt::LeftButton);
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("2"));
    p.m.AdminMode = false;
    QTest::mouseClick(p.m.BitBtn_SpeichernFormular5, Qt::LeftButton);
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("1"));
}

void PipelineFormTest::singleLineDialog()
{
    Program p;
    p.load();
    // The dialog takes its title from this tooltip.
    p.m.SpeedButton_Leitungsnetz1->setToolTip("Einzelne Leitung");
    TForm_DialogNetz *d = p.m.DialogNetz;
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz1, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), QString("Einzelne Leitung"));
    QVERIFY(!p.m.isEnabled());
    // Above 5 bar, "nicht bekannt": column 12, row 8, whatever else is chosen.
    d->RadioButton_Versorgungsleitung->click();
    d->RadioButton_DN80_200->click();
    d->RadioButton_5bar->click();
    QVERIFY(!d->Panel_Typ->isEnabled());
    QVERIFY(!d->Panel_DN->isEnabled());
    d->ComboBox_Material->setCurrentIndex(8);
    // Typing "2,5a-" leaves "2.5": the comma becomes a dot, and the letter and the minus are
    // dropped.
    QTest::keyClicks(d->LabeledEdit_Laenge, "2,5a-");
    QCOMPARE(d->LabeledEdit_Laenge->text(), QString("2.5"));
    QTest::mouseClick(d->BitBtn_OK, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(p.m.isEnabled());
    // OK writes the length, selects that cell and marks the form changed.
    QCOMPARE(p.filledCells(), QStringList{"12,8=2.5"});
    QCOMPARE(p.grid->col(), 12);
    QCOMPARE(p.grid->row(), 8);
    QVERIFY(p.changed());
    // The dialog keeps its choices; >1-5 bar enables the panels again.
    p.markSavedComplete();
    // Cell (11, 4) is prefilled with 7, so the next entry can show that it replaces.
    p.grid->setCell(11, 4, "7");
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz1, Qt::LeftButton);
    QVERIFY(d->RadioButton_5bar->isChecked());
    QCOMPARE(d->LabeledEdit_Laenge->text(), QString("2.5"));
    // Switching to 1-5 bar enables both panels again.
    d->RadioButton_1_5bar->click();
    QVERIFY(d->Panel_Typ->isEnabled());
    QVERIFY(d->Panel_DN->isEnabled());
    d->RadioButton_DN200->click();
    d->ComboBox_Material->setCurrentIndex(4);
    d->LabeledEdit_Laenge->clear();
    QTest::keyClicks(d->LabeledEdit_Laenge, "3");
    // Enter in the length edit is OK, once.
    QTest::keyClick(d->LabeledEdit_Laenge, Qt::Key_Return);
    QVERIFY(!d->isVisible());
    QCOMPARE(p.grid->cell(11, 4), QString("3")); // replaces, does not add
    QVERIFY(p.changed());
    // An empty length empties the cell.
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz1, Qt::LeftButton);
    // OK with an empty length empties the cell the choices point to.
    d->LabeledEdit_Laenge->clear();
    QTest::mouseClick(d->BitBtn_OK, Qt::LeftButton);
    QCOMPARE(p.grid->cell(11, 4), QString());
}

void PipelineFormTest::pasteFromTheClipboard()
{
    Program p;
    FakePlatform &platform = p.platform;
    p.load();
    p.markSavedComplete();
    // Column 1 is filled in every row, so it shows which cells a paste overwrites.
    for (int row = 0; row < 9; ++row)
        p.grid->setCell(1, row, "1");
    // No text on the clipboard.
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz2, Qt::LeftButton);
    // An empty clipboard brings text 2007 and no question.
    QCOMPARE(platform.messages(), QStringList{"kein Text"});
    // Answered no: nothing changes.
    platform.clearBoxes();
    platform.setClipboardText("5\t6\r\n");
    platform.answers.enqueue(false);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz2, Qt::LeftButton);
    QCOMPARE(platform.boxes.size(), 1);
    // The question uses caption 2019, text 2028, the yes button 2021 and the question icon.
    QCOMPARE(platform.boxes[0].caption, QString("Bitte bestätigen"));
    QCOMPARE(platform.boxes[0].text, QString("Einfügen?"));
    QCOMPARE(platform.boxes[0].yes, QString("Ja"));
    QCOMPARE(platform.boxes[0].icon, BoxIcon::Question);
    QCOMPARE(p.filledCells().size(), 9);
    QVERIFY(!p.changed());
    // A block of 3 rows from a spreadsheet: rows 3 to 8 are emptied.
    platform.clearBoxes();
    platform.setClipboardText("1,5\t\t2\r\n\tabc\r\n3\t\t\t\t\t\t\t\t\t\t\t\t4\t9\r\n");
    platform.answers.enqueue(true);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz2, Qt::LeftButton);
    QCOMPARE(p.filledCells(), (QStringList{"0,0=1.5", "2,0=2", "0,2=3", "12,2=4"}));
    QVERIFY(p.changed());
    QCOMPARE(platform.messages(), QStringList{"4 übernommen\r\nnicht übernommen:\r\nZ2 S2: abc\r\nZ3: 1 nach 13"});
    // The four values give the grand total 1.5 + 2 + 3 + 4 = 10.5.
    QCOMPARE(p.sums->cell(4, 3), QString("10.5"));
}

void PipelineFormTest::previousYearValues()
{
    Program p;
    FakePlatform &platform = p.platform;
    // "5,5" is copied as 5.5, while the previous value "0" leaves its cell empty.
    p.set(ColVorjahr, {{"F21010101", "5,5"}, {"F11010102", "0"}, {"F14050109", "12"}});
    p.load();
    p.grid->setCell(0, 0, "1");
    p.grid->setCell(6, 1, "2");
    p.grid->setCell(3, 3, "3");
    // A "no" keeps the three typed cells.
    platform.answers.enqueue(false);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz3, Qt::LeftButton);
    QCOMPARE(platform.boxes[0].text, QString("Vorjahr?"));
    QCOMPARE(p.filledCells().size(), 3);
    platform.answers.enqueue(true);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz3, Qt::LeftButton);
    // Cells without a previous-year value are emptied.
    QCOMPARE(p.filledCells(), (QStringList{"0,0=5.5", "12,8=12"}));
    QVERIFY(p.changed());
    // A copied value equals last year's, so its cell shows the match colour.
    QCOMPARE(p.colour(0, 0), MatchColor);
}

void PipelineFormTest::csvExportAndImport()
{
    Program p;
    FakePlatform &platform = p.platform;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    p.load();
    p.grid->setCell(0, 0, "1.5");
    p.grid->setCell(7, 0, "12.4");
    p.grid->setCell(12, 8, "0.3");
    p.grid->setCell(4, 4, "1000");
    setTag(p.m.Panel_Abgeschlossen5, 0);
    // Snapshot of the model's cells, compared after the import.
    const PipelineCells before = p.m.forms().pipeline().cells();

    // Export: cancelled, then to a file; the form stays unchanged.
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz5, Qt::LeftButton);
    const QString file = dir.filePath("netz.csv");
    platform.saveFileName = file;
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz5, Qt::LeftButton);
    QCOMPARE(platform.saveSuggestions, (QStringList{"ovidor_export.csv", "ovidor_export.csv"}));
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz5, Qt::LeftButton);
    QCOMPARE(platform.saveSuggestions.last(), file); // the name chosen last
    QVERIFY(platform.boxes.isEmpty());
    QCOMPARE(tagOf(p.m.Panel_Abgeschlossen5), 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    // Semicolon-separated with 13 fields per line: 1.5 in column 0, 12.4 in column 7. Nine CRLF
    // lines stand for the nine rows.
    QVERIFY(csv.startsWith("1.5;;;;;;;12.4;;;;;\r\n"));
    QVERIFY(csv.endsWith(";;;;;;;;;;;;0.3\r\n"));
    QCOMPARE(csv.count("\r\n"), 9);

    // Import of the same file gives the same grid.
    p.m.forms().pipeline().setCells(PipelineCells());
    platform.openFileName = file;
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz4, Qt::LeftButton);
    QVERIFY(p.m.forms().pipeline().cells() == before);
    // The import reports four values taken (text 2100) and marks the form changed.
    QCOMPARE(platform.messages(), QStringList{"4 übernommen"});
    QVERIFY(p.changed());

    // A file that cannot be read leaves the grid as it was.
    platform.clearBoxes();
    platform.openFileName = dir.filePath("missing.csv");
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz4, Qt::LeftButton);
    // An unreadable file brings text 2008 and leaves the cells as they were.
    QCOMPARE(platform.messages(), QStringList{"nicht lesbar"});
    QVERIFY(p.m.forms().pipeline().cells() == before);

    // Twelve lines: rows 0-8 filled, the rest reported.
    QFile twelve(dir.filePath("zwoelf.csv"));
    QVERIFY(twelve.open(QIODevice::WriteOnly));
    twelve.write("1,5;2\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n");
    twelve.close();
    platform.clearBoxes();
    platform.openFileName = twelve.fileName();
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz4, Qt::LeftButton);
    QCOMPARE(p.grid->cell(0, 0), QString("1.5"));
    QCOMPARE(p.grid->cell(1, 0), QString("2"));
    QCOMPARE(p.grid->cell(0, 8), QString("9"));
    QCOMPARE(p.filledCells().size(), 10);
    QCOMPARE(platform.messages(), QStringList{"10 übernommen\r\nnicht übernommen:\r\nZ10-12 über 9"});

    // Cancelled: nothing happens.
    platform.clearBoxes();
    // An empty open-file name counts as cancelled.
    platform.openFileName.clear();
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz4, Qt::LeftButton);
    QVERIFY(platform.boxes.isEmpty());

    // A file that cannot be written is reported.
    platform.saveFileName = dir.filePath("no/folder/netz.csv");
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz5, Qt::LeftButton);
    QCOMPARE(platform.messages().size(), 1);
    // The message is text 2107 followed by the path that could not be written.
    QVERIFY(platform.messages()[0].startsWith("nicht gespeichert: " + dir.filePath("no/folder/netz.csv")));
}

void PipelineFormTest::clearTheGrid()
{
    Program p;
    FakePlatform &platform = p.platform;
    p.load();
    p.grid->setCell(0, 0, "1");
    p.markSavedComplete();
    platform.answers.enqueue(false);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz6, Qt::LeftButton);
    QCOMPARE(platform.boxes[0].caption, QString("Warnung"));
    QCOMPARE(platform.boxes[0].text, QString("Löschen?"));
    // The question uses caption 2024, text 2030 and the warning icon.
    QCOMPARE(platform.boxes[0].icon, BoxIcon::Warning);
    QCOMPARE(p.filledCells().size(), 1);
    QVERIFY(!p.changed());
    platform.answers.enqueue(true);
    QTest::mouseClick(p.m.SpeedButton_Leitungsnetz6, Qt::LeftButton);
    // A "yes" empties every cell and resets the sums to EmptySums.
    QVERIFY(p.filledCells().isEmpty());
    QCOMPARE(p.sumsShown(), EmptySums);
    QVERIFY(p.changed());
}

QTEST_MAIN(PipelineFormTest)
#include "tst_pipeline_form.moc"
