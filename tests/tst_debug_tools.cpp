// The Debug page: table exports, Fill, Clear, the admin-only buttons and the
// import of texts from the controls.
#include "app/TForm_Main.h"
#include "support/FakePlatform.h"
#include "tables/tools/DebugTools.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the program's windows over a FakePlatform with developer settings. When marker is true,
// the fake platform reports the settings' marker file as present; the tests that need buttons 2 to
// 9 combine this with Shift+Ctrl and DecideStartMode.
struct Program
{
    FakePlatform platform;
    ProgramWindows windows;
    TForm_Main *m = nullptr;
    explicit Program(bool marker = false)
    {
        DeploymentSettings s;
        s.setDeveloper("dev.marker", "1234567", "abcdefgh");
        if (marker)
            platform.existingFiles.insert("dev.marker");
        windows = ProgramWindows::create(platform, s, {});
        // m borrows the window held by windows.main, so it is only usable while this Program
        // lives.
        m = windows.main.get();
        m->show();
    }
    // Looks a button up by its object name "Button<n>"; the tests number the Debug page's buttons
    // this way.
    QPushButton *button(int n) { return m->findChild<QPushButton *>(QString("Button%1").arg(n)); }
};

// A missing file and an empty file both give an empty array, so one isEmpty check covers both.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

class DebugToolsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answerTableExport();
    void masterDataExportStartsAtLastFixedRow();
    void fillAndClear();
    void onlyExportOutsideAdminMode();
    void importTextsFromAllWindows();
    void sendOneNeedsAnAnswerRow();

private:
    QTemporaryDir m_dir;
    QString m_old;
};

void DebugToolsTest::init()
{
    m_old = QDir::currentPath();
    // Exports use relative names, so each test runs inside the temporary directory and cleanup
    // restores the old one. The directory is shared by all tests of the object, so files from
    // earlier tests stay there.
    QDir::setCurrent(m_dir.path());
}

void DebugToolsTest::cleanup()
{
    QDir::setCurrent(m_old);
}

void DebugToolsTest::answerTableExport()
{
    Program p;
    p.m->tables().SetFValue("F99010203", "Bemerkung mit Leerzeichen", ColAktuell);
    p.m->tables().SetFValue("F01020401", "12.50", ColAktuell);
    // Removing the old export first means the checks below only pass if this click wrote the file.
    QFile::remove("F-Nummern.csv");
    QTest::mouseClick(p.button(1), Qt::LeftButton);
    const QByteArray file = readAll("F-Nummern.csv");
    QVERIFY(!file.isEmpty());
    QVERIFY(file.endsWith("\r\n"));
    QCOMPARE(file.count("\r\n"), 2624); // header + every row, each ending with CR LF
    // Equal counts of CR LF and of LF prove that no line ends with a bare LF.
    QCOMPARE(file.count('\n'), 2624);
    QVERIFY(file.startsWith("F-Nummer;Aktuell;Vorjahr;Tol.;Ref1;Ref2;Server\r\n"));
    // A value with spaces is quoted, while the number in the next row is not, and empty columns
    // still get their separators.
    QVERIFY(file.contains("\r\nF99010203;\"Bemerkung mit Leerzeichen\";;;;;\r\n"));
    QVERIFY(file.contains("\r\nF01020401;12.50;;t01;;;\r\n"));
    QVERIFY(file.contains("\r\nF21010101;;;t08;1;1;\r\n"));
    QVERIFY(p.platform.boxes.isEmpty()); // the export says nothing
    // The export format is what the offline start reads back.
    KeyedTable copy({"F-Nummer", "Aktuell", "Vorjahr", "Tol.", "Ref1", "Ref2", "Server"});
    // Round trip: reading the export back gives the same 2624 rows, header included, with the
    // quotes removed from the value.
    QVERIFY(TForm_Main::LoadLocalTableFile("F-Nummern.csv", copy));
    QCOMPARE(copy.rowCount(), 2624);
    QCOMPARE(copy.cell(1, copy.findRow("F99010203")), QString("Bemerkung mit Leerzeichen"));
}

void DebugToolsTest::masterDataExportStartsAtLastFixedRow()
{
    SurveyTables t;
    t.SetUValue("U01020000", "Gas AG");
    // An empty return means success; any text is an error message. The first line is not the
    // header but a U row, so the export starts at the table's last fixed row. Splitting on LF
    // leaves the CR at each line's end.
    QVERIFY(ExportKeyedTable(t.unummern(), "U.csv").isEmpty());
    QList<QByteArray> lines = readAll("U.csv").split('\n');
    QCOMPARE(lines.first(), QByteArray("U01260000;\r"));
    QCOMPARE(lines[1], QByteArray("U01020000;\"Gas AG\"\r"));
    // With the admin count of fixed rows, the export starts at a different row.
    t.unummern().setFixedRows(SurveyTables::UFixedRowsAdmin);
    QVERIFY(ExportKeyedTable(t.unummern(), "U.csv").isEmpty());
    QCOMPARE(readAll("U.csv").split('\n').first(), QByteArray("U01140000;\r"));
    // A file that cannot be written is reported, not ignored.
    QVERIFY(!ExportKeyedTable(t.unummern(), m_dir.filePath("missing/dir/U.csv")).isEmpty());
}

void DebugToolsTest::fillAndClear()
{
    Program p(true);
    p.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    p.m->DecideStartMode();
    SurveyTables &t = p.m->tables();
    t.SetFValue("F01020401", "7", ColVorjahr);
    // Fill writes each row's own key into Aktuell and leaves the header row alone; Clear then
    // empties Aktuell from row 1 down but keeps Vorjahr.
    QTest::mouseClick(p.button(5), Qt::LeftButton);
    QCOMPARE(t.GetFValue("F01020401", ColAktuell), QString("F01020401"));
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QString("F99010199"));
    QCOMPARE(t.fnummern().cell(ColAktuell, 0), QString("Aktuell"));
    QTest::mouseClick(p.button(6), Qt::LeftButton);
    for (int r = 1; r < t.fnummern().rowCount(); ++r)
        QVERIFY(t.fnummern().cell(ColAktuell, r).isEmpty());
    QCOMPARE(t.fnummern().cell(ColAktuell, 0), QString("Aktuell"));
    QCOMPARE(t.GetFValue("F01020401", ColVorjahr), QString("7"));
}

void DebugToolsTest::onlyExportOutsideAdminMode()
{
    Program p;
    QVERIFY(p.button(1)->isEnabled());
    for (int n = 2; n <= 9; ++n)
        QVERIFY2(!p.button(n)->isEnabled(), qPrintable(QString::number(n)));
    p.m->tables().SetFValue("F01020401", "5", ColAktuell);
    // QTest delivers no click to a disabled button, so the value typed before stays.
    QTest::mouseClick(p.button(6), Qt::LeftButton); // disabled: nothing happens
    QCOMPARE(p.m->tables().GetFValue("F01020401", ColAktuell), QString("5"));
}

void DebugToolsTest::importTextsFromAllWindows()
{
    Program p(true);
    p.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    p.m->DecideStartMode();
    KeyedTable &t = p.m->tables().texte();
    QTest::mouseClick(p.button(7), Qt::LeftButton);
    // Design captions of the main window and of the dialogs, in window order.
    QCOMPARE(t.cell(1, t.findRow("1152")), QString("Eingaben speichern"));
    QCOMPARE(t.cell(1, t.findRow("1631")), QString("Hinzufügen"));
    // A multi-line tooltip is stored on one line, with '|' in place of each newline.
    QCOMPARE(t.cell(1, t.findRow("11522")), p.m->findChild<Panel *>("Panel7")->toolTip().replace('\n', '|'));
    // Row order follows the order of the windows whose captions were read.
    QVERIFY(t.findRow("1230") > t.findRow("1152"));
    QVERIFY(t.findRow("1830") > t.findRow("1230"));
}

void DebugToolsTest::sendOneNeedsAnAnswerRow()
{
    Program p(true);
    p.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    p.m->DecideStartMode();
    p.platform.clearBoxes();
    // Texts 2000 and 2001 give the send's result a readable message to compare with.
    p.m->tables().texte().appendRow({"2000", "gespeichert", "", ""});
    p.m->tables().texte().appendRow({"2001", "nicht gespeichert", "", ""});
    auto *view = p.m->findChild<QTableView *>("StringGrid_FNummern");
    QVERIFY(view);
    auto select = [&](int row) {
        // Selects only cell (row, 0) and replaces any earlier selection.
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    };
    // Nothing selected, or only the header row: refused with a message, no
    // upload (which would report the header's "F-Nummer" as saved).
    QTest::mouseClick(p.button(9), Qt::LeftButton);
    select(0);
    QTest::mouseClick(p.button(9), Qt::LeftButton);
    QCOMPARE(p.platform.messages().size(), 2);
    for (const QString &message : p.platform.messages())
        QVERIFY2(message.contains("markieren"), qPrintable(message));
    // An answer row is sent (no server here: refused).
    select(p.m->tables().fnummern().findRow("F01020401"));
    QTest::mouseClick(p.button(9), Qt::LeftButton);
    QCOMPARE(p.platform.messages().last(), QString("nicht gespeichert"));
}

QTEST_MAIN(DebugToolsTest)
#include "tst_debug_tools.moc"
