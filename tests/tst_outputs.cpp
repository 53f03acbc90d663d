// The submission page's other buttons on the real window: the cost-tool
// summary and its clipboard text, the printing of all pages to a PDF file,
// and the guides and evaluation portal with the developer shortcut.
#include "app/Navigation.h"
#include "outputs/Guides.h"
#include "support/GridDriver.h"
#include "support/PagesProgram.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Test harness around PagesProgram, handing it one text, number 2010, which the guide and portal
// tests expect as their failure message.
struct Program : PagesProgram
{
    Program() : PagesProgram(QList<QStringList>{{"2010", "Die Adresse konnte nicht geöffnet werden"}}) {}
    void openPage(int page)
    {
        // Switches pages by clicking the menu panel, as a user would, so the question on leaving a
        // changed page can appear; setActivePageIndex would bypass that.
        QTest::mouseClick(m.findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(page)), Qt::LeftButton);
    }
    // The print dialog is confirmed with a PDF printer writing `pdf`.
    void printToPdf(const QString &pdf)
    {
        // Makes the fake print dialog report acceptance; the callback then turns the printer into
        // a PDF writer.
        platform.printConfirmed = true;
        // pdf is captured by value, so the callback stays usable after printToPdf returns and its
        // reference argument is gone.
        platform.onPrintDialog = [pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
    }
};

// A poppler tool's standard output; empty when it failed.
QString Poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    // The process gets up to 60 s. A timeout, a crash or a non-zero exit code all give an empty
    // string, so the callers' contains checks fail and print the empty output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fills cell (col, first data row) of a grid, adding the row when the grid
// has none.
void FillFirstRow(StringGrid *grid, int col, const QString &text)
{
    // Only a grid without data rows gets one new row. Its index equals fixedRows(), the first row
    // below the fixed ones.
    if (grid->dataRowCount() == 0)
        grid->setRowCount(grid->fixedRows() + 1);
    grid->setCell(col, grid->fixedRows(), text);
}

} // namespace

class OutputsTest : public QObject
{
    Q_OBJECT
private slots:
    void costToolSummary();
    void printsEveryPageToPdf();
    void cancelledPrintChangesNothing();
    void printerThatCannotStart();
    void guideButtons_data();
    void guideButtons();
    void guideFailures();
    void debugShortcut_data();
    void debugShortcut();
    void portalAddress();
};

// Opens the cost-tool dialog from the submission page and checks its seven figures, its clipboard
// copy and its close button.
void OutputsTest::costToolSummary()
{
    Program p;
    TForm_Main &m = p.m;
    // Gas delivery as typed, saved or not.
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_Energieabgabe, "100");
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_Eigenverbrauch, "2.3");
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_ErneuerbareGase, "4.25");
    // "007" shows that the count reaches the dialog as typed, with no number formatting.
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_AnzahlEndverbraucher, "007");
    // Two storages.
    StringGrid *storages = m.StringGrid_Speicher;
    // Two data rows below the fixed rows. Column 5 holds the volumes, which sum to 54500.5.
    storages->setRowCount(storages->fixedRows() + 2);
    storages->setCell(5, 1, "48000.0");
    storages->setCell(5, 2, "6500.5");
    // The pipeline sums are whatever the pipeline grid's cell preparation
    // makes of them; the summary runs it once for cell (0, 0).
    int preparedTopLeft = 0;
    // Only calls for cell (0, 0) are counted, so the test can prove the click caused exactly one
    // such preparation. The handler writes the sums on every call.
    m.StringGrid_Netz->onPrepareCanvas.attach([&](int col, int row, CellStyle &) {
        if (col == 0 && row == 0)
            ++preparedTopLeft;
        m.StringGrid_Netz_Summen->setCell(4, 1, "120.5");
        m.StringGrid_Netz_Summen->setCell(4, 2, "310.0");
    });
    // The page is set directly and the button enabled by hand, so that no other state blocks the
    // click.
    m.PageControl1->setActivePageIndex(8);
    m.BitBtn_Ornak->setEnabled(true);
    // The baseline is taken just before the click, so only preparations caused by the click are
    // counted.
    const int preparedBefore = preparedTopLeft;
    QTest::mouseClick(m.BitBtn_Ornak, Qt::LeftButton);

    TForm_DialogOrnak *d = m.DialogOrnak;
    QVERIFY(d->isVisible());
    // While the dialog is shown, the main window is disabled.
    QVERIFY(!m.isEnabled());
    QCOMPARE(preparedTopLeft, preparedBefore + 1);
    QCOMPARE(d->windowTitle(), m.BitBtn_Ornak->text());
    // Column 1 carries the figures in the order of the rules test's first row; only the count
    // differs, kept as "007".
    QCOMPARE(GridDriver::column(d->StringGrid_Ornak, 1),
             (QStringList{"102.3", "4.3", "007", "120.5", "310.0", "2", "54500.5"}));
    QCOMPARE(d->StringGrid_Ornak->cell(0, 0), QStringLiteral("Bezeichnung"));

    // SpeedButton2 copies column 1 in the clipboard format of CellsAsClipboardLines.
    QTest::mouseClick(d->SpeedButton2, Qt::LeftButton);
    QCOMPARE(p.platform.clipboard, QStringLiteral("102.3\r\n4.3\r\n007\r\n120.5\r\n310.0\r\n2\r\n54500.5\r\n"));
    QVERIFY(d->isVisible()); // copying does nothing else

    // SpeedButton1 closes the dialog and enables the main window again.
    QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QVERIFY(m.isEnabled());

    // Without storages the count is 0 and the volume 0.0.
    storages->setRowCount(storages->fixedRows());
    // The same dialog object is reused. Row 0 is the header, so the count and volume sum sit in
    // rows 6 and 7.
    QTest::mouseClick(m.BitBtn_Ornak, Qt::LeftButton);
    QCOMPARE(d->StringGrid_Ornak->cell(1, 6), QStringLiteral("0"));
    QCOMPARE(d->StringGrid_Ornak->cell(1, 7), QStringLiteral("0.0"));
    // Closed here so that the test does not end with the dialog open.
    d->close();
}

// Prints all eight pages in one job. Page 3 holds an unsaved change, so the test also checks that
// printing asks nothing and leaves that change in place.
void OutputsTest::printsEveryPageToPdf()
{
    Program p;
    TForm_Main &m = p.m;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Erhebung.pdf"));
    p.printToPdf(pdf);
    // One value on every page; page 3 is changed and not saved.
    const QStringList values{"Druckwerk Eins AG", "Netz Zwei Nord", "4711.25", "Speicher Vier",
                             "812.5",             "606.25",         "Schaden Sieben", "Bemerkung Acht"};
    // values[i] is placed on survey page i and is expected on PDF page i + 1.
    m.LabeledEdit_Stammdaten_NameGasversorgung->setText(values[0]);
    FillFirstRow(m.StringGrid_FremdeVersorgungen, 1, values[1]);
    p.openPage(3);
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_Energieabgabe, values[2]);
    // Typing sets the page's tag to 1, the changed state that must survive the print.
    QCOMPARE(tagOf(m.Panel_Abgeschlossen3), 1);
    p.platform.answers.enqueue(false); // leaving page 3 asks to save it: no
    FillFirstRow(m.StringGrid_Speicher, 6, values[3]);
    m.StringGrid_Netz->setCell(0, 0, values[4]);
    FillFirstRow(m.StringGrid_Kantone, 2, values[5]);
    FillFirstRow(m.StringGrid_Schaden, 1, values[6]);
    m.Memo_Bemerkungen->setText(values[7]);
    p.openPage(8);
    // Earlier boxes are cleared, so the isEmpty check below sees only boxes raised by printing.
    p.platform.clearBoxes();

    // Any question on leaving the changed page would fail the test here.
    QTest::mouseClick(m.BitBtn_Drucken, Qt::LeftButton);

    // Exactly one print dialog is shown for all eight pages.
    QCOMPARE(p.platform.printDialogs, 1);
    QVERIFY(p.platform.boxes.isEmpty());
    const QString info = Poppler(QStringLiteral("pdfinfo"), {pdf});
    // The anchored, multiline match requires a line reading exactly "Pages:" followed by 8.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("^Pages:\\s+8$"), QRegularExpression::MultilineOption)),
             qPrintable(info));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble()); // landscape

    // Each page must contain its own value and none of the others. This proves both the page order
    // and that the unsaved value of page 3 is what gets printed.
    for (int page = 1; page <= 8; ++page) {
        const QString n = QString::number(page);
        const QString text = Poppler(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-layout", pdf, "-"});
        for (int other = 0; other < values.size(); ++other)
            QVERIFY2(text.contains(values[other]) == (other == page - 1),
                     qPrintable(QStringLiteral("page %1, value %2:\n%3").arg(n, values[other], text)));
    }
    // Placement: half an inch from the left, an inch from the top, the
    // window's size in inches (1000 x 567 pixels at 96 per inch).
    const QString words = Poppler(QStringLiteral("pdftotext"), {"-f", "8", "-l", "8", "-bbox", pdf, "-"});
    // Reads every word's bounding box from pdftotext's -bbox output, in points.
    const QRegularExpression box(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    int wordCount = 0;
    for (auto it = box.globalMatch(words); it.hasNext(); ++wordCount) {
        const auto w = it.next();
        // 36 pt is half an inch. 750 pt is 1000 px / 96 × 72.
        QVERIFY2(w.captured(1).toDouble() >= 36 && w.captured(3).toDouble() <= 36 + 750, qPrintable(w.captured(0)));
        // 72 pt is one inch. 425.25 pt is 567 px / 96 × 72.
        QVERIFY2(w.captured(2).toDouble() >= 72 && w.captured(4).toDouble() <= 72 + 425.25, qPrintable(w.captured(0)));
    }
    // More than 20 boxes shows the placement checks ran on real content rather than on an empty
    // page.
    QVERIFY(wordCount > 20);

    // Afterwards: the submission page, highlighted; page 3 still changed.
    QCOMPARE(m.PageControl1->activePageIndex(), 8);
    // Only the submission page's menu panel keeps the highlight; page 3's panel is back to the
    // plain menu colour.
    QCOMPARE(m.Panel_Menu8->color(), WindowColor);
    QCOMPARE(m.Panel_Menu3->color(), m.Panel_Menu->color());
    QCOMPARE(tagOf(m.Panel_Abgeschlossen3), 1);
    QCOMPARE(m.LabeledEdit_Gasversorgung_Energieabgabe->text(), values[2]);
    // No loading flag and no override cursor may remain after printing.
    QVERIFY(!m.FormsLoading);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void OutputsTest::cancelledPrintChangesNothing()
{
    Program p;
    TForm_Main &m = p.m;
    p.openPage(3);
    // 200 paragraphs make the panel tall enough to scroll.
    m.IpHtmlPanel3->setHtml(QString("<p>Zeile</p>").repeated(200));
    // Lets the layout run, so the scroll bar gets its range before a value is set.
    QApplication::processEvents();
    p.openPage(8);
    m.IpHtmlPanel3->verticalScrollBar()->setValue(50);
    QCOMPARE(m.IpHtmlPanel3->verticalScrollBar()->value(), 50);
    p.platform.printConfirmed = false;
    QTest::mouseClick(m.BitBtn_Drucken, Qt::LeftButton);
    QCOMPARE(p.platform.printDialogs, 1);
    QCOMPARE(m.PageControl1->activePageIndex(), 8);
    // A cancelled print leaves page 3's scroll position as it was.
    QCOMPARE(m.IpHtmlPanel3->verticalScrollBar()->value(), 50);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(p.platform.boxes.isEmpty());
}

void OutputsTest::printerThatCannotStart()
{
    // A PDF file in a folder that does not exist: the printer cannot begin.
    Program p;
    TForm_Main &m = p.m;
    QTemporaryDir dir;
    // The "fehlt" folder is never created, so the PDF cannot be opened.
    const QString pdf = dir.filePath(QStringLiteral("fehlt/Erhebung.pdf"));
    p.printToPdf(pdf);
    p.openPage(3);
    QTest::keyClicks(m.LabeledEdit_Gasversorgung_Energieabgabe, "12.5");
    p.platform.answers.enqueue(false);
    p.openPage(8);
    p.platform.clearBoxes();
    QTest::mouseClick(m.BitBtn_Drucken, Qt::LeftButton);
    // Told, not silently dropped; the window as before.
    QCOMPARE(p.platform.messages().size(), 1);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m.PageControl1->activePageIndex(), 8);
    QCOMPARE(m.Panel_Menu8->color(), WindowColor);
    QCOMPARE(tagOf(m.Panel_Abgeschlossen3), 1);
    QCOMPARE(m.LabeledEdit_Gasversorgung_Energieabgabe->text(), QStringLiteral("12.5"));
    QVERIFY(!m.FormsLoading);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void OutputsTest::guideButtons_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    // Pages 0 to 7 each have a button with the same digit that opens the guide with that digit.
    for (int n = 0; n <= 7; ++n)
        QTest::addRow("page %d", n) << n << QStringLiteral("BitBtn_Hilfe_Formular%1").arg(n)
                                    << QStringLiteral("https://zelvo.example/wegleitung/%1.pdf").arg(n);
    // The submission page is page 8, but its button carries the digit 9.
    QTest::newRow("submission page") << 8 << "BitBtn_Hilfe_Formular9" << "https://zelvo.example/wegleitung/8.pdf";
}

void OutputsTest::guideButtons()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, address);
    Program p;
    TForm_Main &m = p.m;
    // Stores nine guide addresses, keys 0 to 8, in the configuration table.
    for (int n = 0; n <= 8; ++n)
        m.tables().konfiguration().appendRow(
            {QStringLiteral("UrlWegleitung%1").arg(n), QStringLiteral("https://zelvo.example/wegleitung/%1.pdf").arg(n)});
    p.openPage(page);
    // The same address in every language.
    for (int language : {1, 2, 3}) {
        m.LanguageIndex = language;
        QTest::mouseClick(m.findChild<QPushButton *>(button), Qt::LeftButton);
    }
    QCOMPARE(p.platform.openedUrls, QStringList(3, address));
    QVERIFY(p.platform.boxes.isEmpty());
}

void OutputsTest::guideFailures()
{
    Program p;
    TForm_Main &m = p.m;
    // Only guide 2 gets an address.
    m.tables().konfiguration().appendRow({"UrlWegleitung2", "https://zelvo.example/2"});
    // No value for page 3's guide: nothing to open.
    p.openPage(3);
    QTest::mouseClick(m.BitBtn_Hilfe_Formular3, Qt::LeftButton);
    // Text 2010 covers both a missing address and a browser that will not start.
    QCOMPARE(p.platform.messages(), QStringList{m.T(2010)});
    // The browser could not be started.
    p.platform.clearBoxes();
    p.platform.openUrlResult = false;
    p.openPage(2);
    QTest::mouseClick(m.BitBtn_Hilfe_Formular2, Qt::LeftButton);
    // With openUrlResult false the address is still passed to the platform, and the failure then
    // brings text 2010.
    QCOMPARE(p.platform.openedUrls.last(), QStringLiteral("https://zelvo.example/2"));
    QCOMPARE(p.platform.messages(), QStringList{m.T(2010)});
}

void OutputsTest::debugShortcut_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("debugPage");
    // Ctrl and Shift together are required, and an extra Alt does not stop the shortcut; either
    // key alone does nothing.
    QTest::newRow("Ctrl+Shift") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Shift+Alt") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << true;
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("none") << Qt::KeyboardModifiers() << false;
}

void OutputsTest::debugShortcut()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, debugPage);
    Program p;
    TForm_Main &m = p.m;
    m.tables().konfiguration().appendRow({"UrlWegleitung8", "https://zelvo.example/8"});
    p.openPage(8);
    // The fake platform reports these modifiers as held during the click.
    p.platform.modifiers = modifiers;
    QTest::mouseClick(m.BitBtn_Hilfe_Formular9, Qt::LeftButton);
    // With the shortcut, page 9 opens in place of the guide, and no address is opened.
    QCOMPARE(m.PageControl1->activePageIndex(), debugPage ? 9 : 8);
    QCOMPARE(p.platform.openedUrls, debugPage ? QStringList() : QStringList{"https://zelvo.example/8"});
    // The guide buttons of the other pages know no shortcut.
    if (debugPage) {
        // The modifiers are still held. Button 2 ignores them and opens its guide; with no guide 2
        // address configured, that gives text 2010.
        p.openPage(2);
        QTest::mouseClick(m.BitBtn_Hilfe_Formular2, Qt::LeftButton);
        QCOMPARE(m.PageControl1->activePageIndex(), 2);
        QCOMPARE(p.platform.messages(), QStringList{m.T(2010)});
    }
}

void OutputsTest::portalAddress()
{
    Program p;
    TForm_Main &m = p.m;
    // config_aktuell supplies the year used when no historical year is chosen.
    m.tables().konfiguration().appendRow({"config_aktuell", "2025"});
    m.tables().konfiguration().appendRow({"UrlAuswertung", "https://portal.example/auswertung.php?k="});
    m.CredentialHash = QStringLiteral("5f933566e6a228758725650790720349");
    p.openPage(8);
    // Enabled by hand, so the click is not blocked by login state.
    m.BitBtn_Auswertung->setEnabled(true);
    // The first address ends in year=2025, taken from config_aktuell.
    QTest::mouseClick(m.BitBtn_Auswertung, Qt::LeftButton);
    // After a login for a historical year, that year.
    m.RadioButton_HistorischeWerte->setChecked(true);
    m.ComboBox_HistorischeWerte->clear();
    m.ComboBox_HistorischeWerte->addItems({"2023", "2022"});
    // Index 1 picks "2022", the year used by the second address.
    m.ComboBox_HistorischeWerte->setCurrentIndex(1);
    QTest::mouseClick(m.BitBtn_Auswertung, Qt::LeftButton);
    QCOMPARE(p.platform.openedUrls,
             (QStringList{"https://portal.example/auswertung.php?k=5f933566e6a228758725650790720349year=2025",
                          "https://portal.example/auswertung.php?k=5f933566e6a228758725650790720349year=2022"}));
    // No configured address: message 2010.
    KeyedTable &config = m.tables().konfiguration();
    // Column 1 holds the value, so emptying it removes the configured address.
    config.setCell(1, config.findRow("UrlAuswertung"), QString());
    p.platform.openUrlResult = false;
    QTest::mouseClick(m.BitBtn_Auswertung, Qt::LeftButton);
    QCOMPARE(p.platform.messages(), QStringList{m.T(2010)});
}

QTEST_MAIN(OutputsTest)
#include "tst_outputs.moc"
