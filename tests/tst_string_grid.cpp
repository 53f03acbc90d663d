// The string grid: addressing, column declarations and every event once
// through a real grid.
#include "tables/NumberRules.h"
#include "windows/widgets/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

struct Fixture
{
    QWidget window;
    StringGrid *grid = new StringGrid(&window);
    Fixture(bool title = true)
    {
        window.resize(400, 300);
        grid->setFixedRows(title ? 1 : 0);
        grid->setColumnSpecs({"Name|80|1711|l|", "Wert|60|1712|c|bg=#FFFF9B", "Ref|0|0", "x|22|0|c|ro bold fg=#FFFFFF bg=#FF0000"});
        grid->setRowCount(title ? 4 : 3);
        grid->setGeometry(0, 0, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QPoint cellCenter(int col, int row) const
    {
        const int dataRow = row - grid->fixedRows();
        const QModelIndex i = grid->model()->index(dataRow, col);
        return grid->visualRect(i).center();
    }
};

} // namespace

class StringGridTest : public QObject
{
    Q_OBJECT
private slots:
    void addressingAndColumns();
    void rowCountEventsAndDeleteRow();
    void prepareCanvas();
    void handlerOfAGoneOwnerIsSkipped();
    void cellHint();
    void titleClickSorts();
    void selectCellCanRefuse();
    void editorFiltersKeysAndSetsText();
    void enterMovesDownWhenAsked();
    void keyDownCanSwallow();
    void topLeftSnapsBack();
};

// Grid coordinates put the column first and count the title row as row 0, while the model has only
// data rows; the checks below compare both views of the same cells.
void StringGridTest::addressingAndColumns()
{
    Fixture f;
    StringGrid &g = *f.grid;
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.dataRowCount(), 3);
    QCOMPARE(g.colCount(), 4);
    QCOMPARE(g.columnTitle(1), QString("Wert"));
    QCOMPARE(g.cell(1, 0), QString("Wert")); // the title row is row 0
    QCOMPARE(g.column(0).tag, 1711);
    QVERIFY(!g.column(2).visible);
    QVERIFY(g.isColumnHidden(2));
    QVERIFY(g.column(3).readOnly);
    QCOMPARE(g.column(3).color, QColor(0xFF, 0, 0));
    QCOMPARE(g.column(1).alignment, Qt::AlignCenter);
    QCOMPARE(g.columnWidth(0), 80);
    g.setCell(1, 2, "5");
    QCOMPARE(g.cell(1, 2), QString("5"));
    // Cell (1, 2) of the grid is model index (1, 1): grid row 2 minus the one fixed title row.
    QCOMPARE(g.model()->index(1, 1).data().toString(), QString("5"));
    QCOMPARE(g.cell(9, 9), QString()); // out of range reads nothing
    // An out-of-range write only has to pass without a crash; nothing reads it back.
    g.setCell(9, 9, "ignored");
    Fixture untitled(false);
    QCOMPARE(untitled.grid->rowCount(), 3);
    untitled.grid->setCell(0, 0, "first");
    QCOMPARE(untitled.grid->model()->index(0, 0).data().toString(), QString("first"));
    // Without a title row, grid row 0 is the first data row and the header is hidden.
    QVERIFY(untitled.grid->horizontalHeader()->isHidden());
}

// Events report row ranges in grid rows, with the first and last row inclusive.
void StringGridTest::rowCountEventsAndDeleteRow()
{
    Fixture f;
    StringGrid &g = *f.grid;
    QList<QPair<QString, QPair<int, int>>> events;
    g.onRowsInserted.attach([&](int a, int b) { events.append({"ins", {a, b}}); });
    g.onRowsDeleted.attach([&](int a, int b) { events.append({"del", {a, b}}); });
    for (int r = 1; r <= 3; ++r)
        g.setCell(0, r, QString("row%1").arg(r));
    // Growing from 4 to 6 rows adds rows 4 and 5, so the event is ins {4, 5}; shrinking back
    // removes the same range.
    g.setRowCount(6);
    g.setRowCount(4);
    // deleteRow(1) shifts rows 2 and 3 up and reports del {3, 3}, the index of the row that
    // disappears at the end, not the row whose contents were removed.
    g.deleteRow(1);
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(g.cell(0, 1), QString("row2"));
    QCOMPARE(g.cell(0, 2), QString("row3"));
    QCOMPARE(g.columnTitle(0), QString("Name"));
    g.deleteRow(0); // the title row is never deleted
    QCOMPARE(g.rowCount(), 3);
    // Shrinking to the title row alone removes rows 1 and 2, the last event in the expected list.
    g.setRowCount(0); // never below the title row
    QCOMPARE(g.rowCount(), 1);
    const QList<QPair<QString, QPair<int, int>>> expected = {
        {"ins", {4, 5}}, {"del", {4, 5}}, {"del", {3, 3}}, {"del", {1, 2}}};
    QCOMPARE(events, expected);
}

// A handler attached with an owner runs only while that owner exists; a handler without an owner
// keeps running.
void StringGridTest::handlerOfAGoneOwnerIsSkipped()
{
    Fixture f;
    StringGrid &g = *f.grid;
    g.setRowCount(3);
    QStringList calls;
    auto owner = std::make_unique<QObject>();
    g.onRowsDeleted.attach(owner.get(), [&](int, int) { calls.append("owned"); });
    g.onRowsDeleted.attach([&](int, int) { calls.append("free"); });
    g.deleteRow(1);
    owner.reset();
    g.deleteRow(1);
    // The first delete calls both handlers in the order they were attached; after the owner is
    // gone, only the free handler runs.
    QCOMPARE(calls, QStringList({"owned", "free", "free"}));
}

// The canvas handler gets grid coordinates, so row 0 is the title row, and it may overwrite any
// field of the style it is given.
void StringGridTest::prepareCanvas()
{
    Fixture f;
    StringGrid &g = *f.grid;
    int calls = 0;
    g.onPrepareCanvas.attach([&](int col, int row, CellStyle &s) {
        ++calls;
        if (col == 1 && row == 2)
            s.background = DeviationColor;
        if (row == 0 && col == 1)
            s.background = MatchColor;
    });
    // cellStyle runs the handlers as well, so a style can be checked without painting.
    QCOMPARE(g.cellStyle(1, 2).background, DeviationColor);
    // The handler leaves (1, 1) alone, so the background from column 1's spec stands.
    QCOMPARE(g.cellStyle(1, 1).background, InputColor); // the column colour
    QCOMPARE(g.cellStyle(3, 1).fontColor, QColor(Qt::white));
    QVERIFY(g.cellStyle(3, 1).bold);
    QCOMPARE(g.cellStyle(1, 0).background, MatchColor); // titles too
    calls = 0;
    g.grab(); // painting asks before every cell and title
    // This is a lower bound: three data rows and the titles over three columns. A clipped fourth
    // column does not make it fail.
    QVERIFY(calls >= 3 * 3 + 3);
    const QImage img = g.viewport()->grab().toImage();
    // Model index (1, 1) is grid cell (1, 2). The sample is taken 20 px left of the centre to hit
    // background rather than text.
    QCOMPARE(img.pixelColor(g.visualRect(g.model()->index(1, 1)).center() + QPoint(-20, 0)), DeviationColor);
}

void StringGridTest::cellHint()
{
    Fixture f;
    StringGrid &g = *f.grid;
    QList<QPoint> asked;
    g.onGetCellHint.attach([&](int col, int row, QString &hint) {
        asked.append({col, row});
        hint = QString("Vorjahr %1/%2").arg(col).arg(row);
    });
    // The position is taken from the model's visual rect, so the event lands inside grid cell (1,
    // 2).
    const QPoint pos = f.cellCenter(1, 2);
    QHelpEvent event(QEvent::ToolTip, pos, g.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(g.viewport(), &event);
    QCOMPARE(asked, QList<QPoint>{QPoint(1, 2)});
    // QTRY waits because the tooltip is only shown once the event loop runs.
    QTRY_COMPARE(QToolTip::text(), QString("Vorjahr 1/2"));
}

// With click sorting on, the order comes entirely from the compare event; the handler maps the
// result to -1, 0 or 1 and flips it when descending.
void StringGridTest::titleClickSorts()
{
    Fixture f;
    StringGrid &g = *f.grid;
    g.setColumnClickSorts(true);
    const QStringList names = {"b", "C", "a"};
    for (int r = 1; r <= 3; ++r)
        g.setCell(0, r, names[r - 1]);
    int compares = 0;
    g.onCompareCells.attach([&](int ac, int ar, int bc, int br, int &result) {
        ++compares;
        const int c = QString::compare(g.cell(ac, ar), g.cell(bc, br));
        const int s = c < 0 ? -1 : (c > 0 ? 1 : 0);
        result = g.sortOrder() == Qt::DescendingOrder ? -s : s;
    });
    auto column = [&] { return QStringList{g.cell(0, 1), g.cell(0, 2), g.cell(0, 3)}; };
    QHeaderView *h = g.horizontalHeader();
    const QPoint title(h->sectionViewportPosition(0) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
    // QString::compare is case-sensitive and ordinal, so "C" (0x43) sorts before "a" (0x61).
    QCOMPARE(column(), (QStringList{"C", "a", "b"})); // ordinal: upper case first
    QVERIFY(compares > 0);
    // A second click on the same title turns the order around.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(g.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(), (QStringList{"b", "a", "C"}));
    // Another column starts ascending again.
    const QPoint other(h->sectionViewportPosition(1) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, other);
    QCOMPARE(g.sortOrder(), Qt::AscendingOrder);
    // An inconsistent compare event cannot break the sort.
    g.onCompareCells.clear();
    // This comparator ignores the contents and answers from the parity of the two rows. The sort
    // only has to finish and keep the same three values.
    g.onCompareCells.attach([](int, int ar, int, int br, int &result) { result = (ar + br) % 2 ? 1 : -1; });
    g.sortByColumn(0);
    QStringList after = column();
    after.sort();
    QCOMPARE(after, (QStringList{"C", "a", "b"}));
}

void StringGridTest::selectCellCanRefuse()
{
    Fixture f;
    StringGrid &g = *f.grid;
    g.setCurrentCell(0, 1);
    QList<QPoint> selections;
    // The handler refuses any cell in column 1. A refused move leaves the current cell where it
    // was, here (0, 1).
    g.onSelectCell.attach([](int col, int, bool &canSelect) { canSelect = col != 1; });
    g.onSelection.attach([&](int col, int row) { selections.append({col, row}); });
    g.setCurrentCell(1, 2);
    QCOMPARE(g.col(), 0);
    QCOMPARE(g.row(), 1);
    g.setCurrentCell(0, 3);
    QCOMPARE(g.row(), 3);
    // onSelection fires for accepted moves, so its last entry is the cell that was reached.
    QCOMPARE(selections.last(), QPoint(0, 3));
}

void StringGridTest::editorFiltersKeysAndSetsText()
{
    Fixture f;
    StringGrid &g = *f.grid;
    g.setEditing(true);
    QStringList setTexts;
    int keyPresses = 0;
    // The handler gets the character by reference; DecimalKeyFilter can change it or drop it, so
    // "2,5x" ends up as "2.5".
    g.onKeyPress.attach([&](QChar &c) {
        ++keyPresses;
        DecimalKeyFilter(c);
    });
    g.onSetEditText.attach([&](int col, int row, const QString &text) {
        setTexts.append(QString("%1,%2:%3").arg(col).arg(row).arg(text));
    });
    int done = 0;
    g.onEditingDone.attach([&] { ++done; });
    g.setFocus();
    g.setCurrentCell(1, 1);
    // The first key opens the editor and is filtered once, like the others.
    QTest::keyClicks(&g, "1");
    QLineEdit *editor = g.inplaceEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, "2,5x");
    QCOMPARE(editor->text(), QString("12.5"));
    // Five keys give five calls: "1" from the grid, which opens the editor, then "2", ",", "5" and
    // "x".
    QCOMPARE(keyPresses, 5);
    QCOMPARE(g.cell(1, 1), QString("12.5")); // the cell follows while typing
    QCOMPARE(setTexts.last(), QString("1,1:12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY is used because the editor may close only after pending events are processed.
    QTRY_VERIFY(!g.inplaceEditor());
    QCOMPARE(done, 1);
    QCOMPARE(g.cell(1, 1), QString("12.5"));
    // Read-only columns open no editor.
    g.setCurrentCell(3, 1);
    QTest::keyClicks(&g, "7");
    QVERIFY(!g.inplaceEditor());
    QCOMPARE(g.cell(3, 1), QString());
}

void StringGridTest::enterMovesDownWhenAsked()
{
    Fixture f;
    StringGrid &g = *f.grid;
    g.setEditing(true);
    g.setAutoAdvanceDown(true);
    g.setFocus();
    g.setCurrentCell(0, 1);
    QTest::keyClicks(&g, "a");
    QVERIFY(g.inplaceEditor());
    // With auto-advance on, Return both commits the editor and moves one row down.
    QTest::keyClick(g.inplaceEditor(), Qt::Key_Return);
    QCOMPARE(g.row(), 2);
    QCOMPARE(g.cell(0, 1), QString("a"));
    // Return on the grid itself, with no editor open, also moves down.
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(g.row(), 3);
}

void StringGridTest::keyDownCanSwallow()
{
    Fixture f;
    StringGrid &g = *f.grid;
    // Setting the key to 0 swallows it. The first Right starts from column 0 and passes; the
    // second starts from column 1 and is dropped.
    g.onKeyDown.attach([&](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Right && g.col() >= 1)
            key = 0;
    });
    g.setFocus();
    g.setCurrentCell(0, 1);
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(g.col(), 1);
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(g.col(), 1);
}

void StringGridTest::topLeftSnapsBack()
{
    Fixture f;
    StringGrid &g = *f.grid;
    // The columns shown are 80 + 60 + 22 pixels wide, which does not fit in 120, so column 3 can
    // only be reached by scrolling.
    g.setGeometry(0, 0, 120, 120); // narrower than its columns
    int changes = 0;
    g.onTopLeftChanged.attach([&] {
        ++changes;
        g.setLeftCol(0);
    });
    g.setFocus();
    g.setCurrentCell(3, 1);
    // Scrolling to column 3 moves the left column and fires onTopLeftChanged, whose handler sets
    // it back to 0, so the scroll bar ends at 0.
    g.scrollTo(g.model()->index(0, 3));
    QVERIFY(changes > 0);
    QCOMPARE(g.horizontalScrollBar()->value(), 0);
    QCOMPARE(g.leftCol(), 0);
}

// QTEST_MAIN supplies main(), creates the QApplication the widgets need, and runs every private
// slot as a test.
QTEST_MAIN(StringGridTest)
#include "tst_string_grid.moc"
