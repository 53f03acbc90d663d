// The demo text table (also the offline mode's "Texte_Ovidor.csv") holds
// every text id the windows and the code refer to, in all three languages.
#include "app/TForm_Main.h"
#include "support/FakePlatform.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The path is fixed at build time from OVIDOR_SOURCE_DIR, so the test reads the table in the
// source tree, wherever the test binary runs.
const QString TextFile = QStringLiteral(OVIDOR_SOURCE_DIR "/data/demo/Texte_Ovidor.csv");

// Grids whose own tag selects no text.
const QSet<int> GridTags = {1210, 1240, 1410, 1541, 1615, 1617, 1720, 1840};

} // namespace

// initTestCase loads the table into m_texts once, and every test reads it. The two tests that use
// requireId clear m_missing first and fail at the end if anything was added.
class TextTableTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlTagHasTexts();
    void everyIdTheCodeUsesHasTexts();
    void comboItemCountsAgree();
    void languagesMarkedAvailable();

private:
    void requireId(int id, const QString &why);
    // Column 0 holds the id and columns 1 to 3 hold the three languages. Row 0 is the header, so a
    // real text row always has an index above 0.
    KeyedTable m_texts{{"id", "Text_DE", "Text_FR", "Text_IT"}};
    // Collects every gap so that a single failure lists all missing texts, not just the first.
    QStringList m_missing;
};

void TextTableTest::initTestCase()
{
    QVERIFY2(TForm_Main::LoadLocalTableFile(TextFile, m_texts), qPrintable(TextFile));
    // This fixes the column order that requireId and comboItemCountsAgree rely on when they loop
    // over columns 1 to 3.
    QCOMPARE(m_texts.row(0), QStringList({"id", "Text_DE", "Text_FR", "Text_IT"}));
}

// Adds at most one entry per call. An absent id is reported as column 1. Otherwise the first
// column that is empty after trimming is reported, e.g. a blank French cell for 1212 gives "1212
// (column 2, StringGrid_Schaden)".
void TextTableTest::requireId(int id, const QString &why)
{
    const int r = m_texts.findRow(QString::number(id));
    for (int col = 1; col <= 3; ++col)
        if (r < 0 || m_texts.cell(col, r).trimmed().isEmpty()) {
            m_missing.append(QString("%1 (column %2, %3)").arg(id).arg(col).arg(why));
            return;
        }
}

// Builds the windows on a FakePlatform and checks the main window and each dialog from
// dialogsInTextOrder.
void TextTableTest::everyControlTagHasTexts()
{
    FakePlatform platform;
    ProgramWindows windows = ProgramWindows::create(platform, {}, {});
    QList<QWidget *> forms = {windows.main.get()};
    forms += windows.main->dialogsInTextOrder();
    m_missing.clear();
    for (QWidget *form : forms) {
        const QList<QObject *> all = form->findChildren<QObject *>();
        for (QObject *o : all) {
            const int tag = tagOf(o);
            // A grid's column tags of 1000 and above need texts, and the grid's name is given as
            // the reason.
            if (auto *grid = qobject_cast<StringGrid *>(o))
                for (int c = 0; c < grid->colCount(); ++c)
                    if (grid->column(c).tag >= 1000)
                        requireId(grid->column(c).tag, grid->objectName());
            // Tags below 1000 are never checked. Grid tags listed in GridTags are skipped because
            // they select no text of their own.
            if (tag >= 1000 && !GridTags.contains(tag))
                requireId(tag, o->objectName());
        }
    }
    QVERIFY2(m_missing.isEmpty(), qPrintable(m_missing.join("\n")));
}

void TextTableTest::everyIdTheCodeUsesHasTexts()
{
    m_missing.clear();
    requireId(1, "language marker");
    // Checks the nine ids 1000, 1100, … 1800.
    for (int n = 0; n <= 8; ++n)
        requireId(1000 + 100 * n, "page introduction");
    for (int id = 1751; id <= 1756; ++id)
        requireId(id, "damage cause explanation");
    for (int id = 2046; id <= 2054; ++id)
        requireId(id, "hints and window title");
    for (int id = 2100; id <= 2109; ++id)
        requireId(id, "import report and export failure");
    // Every text id written in the code as T(id) or GetText(id, ...).
    const QRegularExpression call(QStringLiteral(R"(\b(?:T|GetText)\((\d{4,5})\b)"));
    // The pattern matches "T(2047" but not "T(id)" or "T(123)". The \b after the digits rejects
    // numbers of six or more digits.
    for (const char *dir : {"app", "forms", "localisation", "outputs", "server", "tables"}) {
        QDirIterator it(QStringLiteral(OVIDOR_SOURCE_DIR "/") + dir, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            // The reason is the file's bare name, without its folder.
            for (const QRegularExpressionMatch &m : call.globalMatch(source))
                requireId(m.captured(1).toInt(), QFileInfo(f.fileName()).fileName());
        }
    }
    QVERIFY2(m_missing.isEmpty(), qPrintable(m_missing.join("\n")));
}

void TextTableTest::comboItemCountsAgree()
{
    FakePlatform platform;
    ProgramWindows windows = ProgramWindows::create(platform, {}, {});
    QList<QWidget *> forms = {windows.main.get()};
    forms += windows.main->dialogsInTextOrder();
    for (QWidget *form : forms)
        for (QComboBox *combo : form->findChildren<QComboBox *>()) {
            const int tag = tagOf(combo);
            // Combos with a tag below 1000 are not driven by the text table.
            if (tag < 1000)
                continue;
            const int r = m_texts.findRow(QString::number(tag));
            // Requiring r > 0 also rules out matching the header row.
            QVERIFY(r > 0);
            // The program stores item numbers: every language has the design's items.
            for (int col = 1; col <= 3; ++col)
                QVERIFY2(m_texts.cell(col, r).split('|').size() == combo->count(),
                         qPrintable(QString("%1 column %2").arg(combo->objectName()).arg(col)));
        }
}

void TextTableTest::languagesMarkedAvailable()
{
    // Row "1" must read "1" in every language column.
    const int r = m_texts.findRow("1");
    QVERIFY(r > 0);
    QCOMPARE(m_texts.row(r), QStringList({"1", "1", "1", "1"}));
}

QTEST_MAIN(TextTableTest)
#include "tst_text_table.moc"
