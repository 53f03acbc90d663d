// Every control of the eight windows exists under its name, is of the widget
// kind its text distribution and the form logic expect, and carries its tag.
// The checklist is tests/data/window_controls.csv (window;name;kind;tag).
// Each window reports all of its missing or wrong controls in one failure.
#include "app/TForm_Main.h"
#include "support/FakePlatform.h"
#include "tables/Delimited.h"
#include "windows/Dialogs.h"
#include "windows/widgets/HtmlPanel.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/PageControl.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// One data line of the checklist. tag stays 0 when the file leaves the tag field empty.
struct ControlRow
{
    QString window;
    QString name;
    QString kind;
    int tag = 0;
};

// Our widget class for each kind of the checklist.
struct KindCheck
{
    // Used only in failure messages.
    QString className;
    // Accepts or rejects a found control.
    std::function<bool(const QObject *)> is;
};

// qobject_cast also accepts subclasses, so a check passes for any widget derived from T.
template <typename T>
KindCheck kindOf(const char *className)
{
    return {QString::fromLatin1(className), [](const QObject *o) { return qobject_cast<const T *>(o) != nullptr; }};
}

// The four keyed tables on the Debug page are shown through plain table
// views of the shared table model, not string grids.
bool isKeyedTableView(const QString &name)
{
    // Built once, on the first call.
    static const QStringList names{QStringLiteral("StringGrid_FNummern"), QStringLiteral("StringGrid_UNummern"),
                                   QStringLiteral("StringGrid_Texte"), QStringLiteral("StringGrid_Konfiguration")};
    return names.contains(name);
}

// Returns nullopt for a kind the checklist names but no entry covers. controls() reports that as a
// problem instead of skipping the row.
std::optional<KindCheck> expectedKind(const QString &kind, const QString &name)
{
    if (kind == QLatin1String("TStringGrid"))
        return isKeyedTableView(name) ? kindOf<QTableView>("QTableView") : kindOf<StringGrid>("StringGrid");
    // A hand-written check, because kindOf<QLineEdit> would also accept a LabeledEdit if it
    // derives from QLineEdit. A TEdit row must not be satisfied by a labelled edit.
    if (kind == QLatin1String("TEdit"))
        return KindCheck{QStringLiteral("QLineEdit"), [](const QObject *o) {
                             return qobject_cast<const QLineEdit *>(o) && !qobject_cast<const LabeledEdit *>(o);
                         }};
    // TBitBtn and TButton both expect QPushButton, and TTabSheet accepts any QWidget.
    static const QHash<QString, KindCheck> kinds{
        {QStringLiteral("TPanel"), kindOf<Panel>("Panel")},
        {QStringLiteral("TLabeledEdit"), kindOf<LabeledEdit>("LabeledEdit")},
        {QStringLiteral("TMemo"), kindOf<Memo>("Memo")},
        {QStringLiteral("TIpHtmlPanel"), kindOf<HtmlPanel>("HtmlPanel")},
        {QStringLiteral("TSpeedButton"), kindOf<SpeedButton>("SpeedButton")},
        {QStringLiteral("TImage"), kindOf<Image>("Image")},
        {QStringLiteral("TShape/arrow"), kindOf<Arrow>("Arrow")},
        {QStringLiteral("TBitBtn"), kindOf<QPushButton>("QPushButton")},
        {QStringLiteral("TButton"), kindOf<QPushButton>("QPushButton")},
        {QStringLiteral("TLabel"), kindOf<QLabel>("QLabel")},
        {QStringLiteral("TGroupBox"), kindOf<QGroupBox>("QGroupBox")},
        {QStringLiteral("TCheckBox"), kindOf<QCheckBox>("QCheckBox")},
        {QStringLiteral("TRadioButton"), kindOf<QRadioButton>("QRadioButton")},
        {QStringLiteral("TComboBox"), kindOf<QComboBox>("QComboBox")},
        {QStringLiteral("TProgressBar"), kindOf<QProgressBar>("QProgressBar")},
        {QStringLiteral("TPageControl"), kindOf<PageControl>("PageControl")},
        {QStringLiteral("TTabSheet"), kindOf<QWidget>("QWidget")},
    };
    const auto it = kinds.constFind(kind);
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

// Every object of that name inside `window`, without descending into other
// windows: the dialogs are children of the main window, and several names
// (Label1, Label15, BitBtn_OK5, …) occur in more than one window.
void collectByName(const QObject *parent, const QString &name, QList<QObject *> &found)
{
    // Searches depth first, so a parent comes before its own descendants in found. A child widget
    // that is a window is skipped together with everything below it.
    for (QObject *child : parent->children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isWindow())
            continue;
        if (child->objectName() == name)
            found.append(child);
        collectByName(child, name, found);
    }
}

QString className(const QObject *o)
{
    // The metaObject gives the most derived class, e.g. "LabeledEdit" rather than "QLineEdit".
    return QString::fromLatin1(o->metaObject()->className());
}

// The tagged grids and the tags of their columns; every other column has
// no tag and keeps its title.
struct GridTags
{
    const char *window;
    const char *grid;
    // The expected column count of the grid.
    int columns;
    // Columns left out of this list are expected to carry tag 0.
    QList<QPair<int, int>> tags; // column, tag
};

const QList<GridTags> &gridTags()
{
    // For example, StringGrid_Speicher has 7 columns, and columns 1 and 3 are expected to have tag
    // 0.
    static const QList<GridTags> grids{
        {"TForm_Main", "StringGrid_FremdeVersorgungen", 7, {{0, 1211}, {1, 1212}, {2, 1213}, {3, 1214}, {5, 1215}, {6, 1216}}},
        {"TForm_Main", "StringGrid_VorgelagerteNetze", 7, {{0, 1241}, {1, 1242}, {2, 1243}, {3, 1244}, {5, 1245}, {6, 1246}}},
        {"TForm_Main", "StringGrid_Speicher", 7, {{0, 1411}, {2, 1412}, {4, 1413}, {5, 1414}, {6, 1415}}},
        {"TForm_Main", "StringGrid_Netz_Summen", 5, {{0, 1542}, {4, 1543}}},
        {"TForm_Main", "StringGrid_Kantone", 13, {{0, 1616}}},
        {"TForm_Main", "StringGrid_Kantone_Summen", 4, {{3, 1618}}},
        {"TForm_Main", "StringGrid_Schaden", 14,
         {{1, 1721}, {3, 1722}, {5, 1723}, {7, 1724}, {9, 1725}, {11, 1726}, {12, 1727}}},
        {"TForm_DialogOrnak", "StringGrid_Ornak", 2, {{0, 1841}, {1, 1842}}},
    };
    return grids;
}

// A failure message is cut after about a thousand characters, so every
// problem goes to the log on a line of its own before the test fails.
void reportProblems(const QStringList &problems, const QString &summary)
{
    if (problems.isEmpty())
        return;
    for (const QString &problem : problems)
        qWarning().noquote() << problem;
    // QFAIL returns only from this helper. Both callers call it as their last step, so nothing
    // runs after the failure is recorded.
    QFAIL(qPrintable(summary));
}

} // namespace

// initTestCase builds the windows and reads the checklist once. Qt Test runs it before any _data
// function, and controls_data needs the m_rows it fills.
class WindowControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void gridColumnTags_data();
    void gridColumnTags();
    void dialogInputRules_data();
    void dialogInputRules();

private:
    // Returns nullptr for an unknown name. initTestCase checks that all eight windows exist and
    // that every checklist row names one of them.
    QWidget *window(const QString &name) const { return m_windows.value(name); }

    // Declared before m_program, so it is constructed before it and destroyed after it.
    FakePlatform m_platform;
    ProgramWindows m_program;
    QHash<QString, QWidget *> m_windows;
    // Checklist rows in file order. controls() goes through them in that order, so problems are
    // listed in that order too.
    QList<ControlRow> m_rows;
};

void WindowControlsTest::initTestCase()
{
    m_program = ProgramWindows::create(m_platform, DeploymentSettings(), {});
    TForm_Main *m = m_program.main.get();
    QVERIFY(m);
    // The keys match the window column of the checklist and the window field of gridTags.
    m_windows = {
        {QStringLiteral("TForm_Main"), m},
        {QStringLiteral("TForm_DialogNetz"), m->DialogNetz},
        {QStringLiteral("TForm_DialogSchaden"), m->DialogSchaden},
        {QStringLiteral("TForm_DialogOrnak"), m->DialogOrnak},
        {QStringLiteral("TForm_DialogSpeicher"), m->DialogSpeicher},
        {QStringLiteral("TForm_DialogFremdeVersorgungen"), m->DialogFremdeVersorgungen},
        {QStringLiteral("TForm_DialogVorgelagerteNetze"), m->DialogVorgelagerteNetze},
        {QStringLiteral("TForm_DialogKantone"), m->DialogKantone},
    };
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        QVERIFY2(it.value(), qPrintable(it.key() + QStringLiteral(" was not created")));

    QFile file(QStringLiteral(OVIDOR_SOURCE_DIR "/tests/data/window_controls.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList lines = SplitLines(QString::fromUtf8(file.readAll()));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("window;name;kind;tag"));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = SplitDelimited(lines[i], QLatin1Char(';'));
        QVERIFY2(f.size() == 4, qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(lines[i])));
        bool ok = true;
        // An empty field becomes 0 without parsing. A field like "x" sets ok to false and fails
        // the next check.
        const int tag = f[3].isEmpty() ? 0 : f[3].toInt(&ok);
        QVERIFY2(ok, qPrintable(QStringLiteral("line %1: tag %2").arg(i + 1).arg(f[3])));
        // Rejecting unknown windows here means controls() and window() never get a null window
        // from a checklist name.
        QVERIFY2(m_windows.contains(f[0]), qPrintable(QStringLiteral("line %1: window %2").arg(i + 1).arg(f[0])));
        m_rows.append({f[0], f[1], f[2], tag});
    }
}

// Gives one data row per distinct window, in the order each first appears in the checklist.
void WindowControlsTest::controls_data()
{
    QTest::addColumn<QString>("windowName");
    QStringList names;
    for (const ControlRow &row : std::as_const(m_rows))
        if (!names.contains(row.window))
            names.append(row.window);
    for (const QString &name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

// Goes through every row of this window and collects problems instead of stopping. An error that
// makes the remaining checks of a row meaningless skips only that row.
void WindowControlsTest::controls()
{
    QFETCH(QString, windowName);
    QWidget *w = window(windowName);
    QStringList problems;
    int checked = 0;
    for (const ControlRow &row : std::as_const(m_rows)) {
        if (row.window != windowName)
            continue;
        ++checked;
        const QString where = row.name + QStringLiteral(" (") + row.kind + QStringLiteral("): ");
        const QObject *control = nullptr;
        // A TForm row describes the window itself, so only its name and tag are checked.
        if (row.kind == QLatin1String("TForm")) {
            if (w->objectName() != row.name) {
                problems << where + QStringLiteral("the window is named \"%1\"").arg(w->objectName());
                continue;
            }
            control = w;
        } else {
            const std::optional<KindCheck> kind = expectedKind(row.kind, row.name);
            if (!kind) {
                problems << where + QStringLiteral("unknown kind in the checklist");
                continue;
            }
            QList<QObject *> found;
            collectByName(w, row.name, found);
            if (found.isEmpty()) {
                problems << where + QStringLiteral("missing");
                continue;
            }
            // Duplicates are reported, but the first match is still checked for kind and tag.
            if (found.size() > 1)
                problems << where + QStringLiteral("%1 controls of this name").arg(found.size());
            control = found.first();
            // With the wrong kind the tag comparison is skipped, and only the kind problem is
            // listed.
            if (!kind->is(control)) {
                problems << where + QStringLiteral("is a %1, expected %2").arg(className(control), kind->className);
                continue;
            }
        }
        if (tagOf(control) != row.tag)
            problems << where + QStringLiteral("tag %1, expected %2").arg(tagOf(control)).arg(row.tag);
    }
    // Guards against a window row with no controls, which would otherwise pass silently.
    QVERIFY(checked > 0);
    reportProblems(problems, QStringLiteral("%1 of %2 controls of %3 are missing or wrong (listed above)")
                                 .arg(problems.size())
                                 .arg(checked)
                                 .arg(windowName));
}

void WindowControlsTest::gridColumnTags_data()
{
    QTest::addColumn<int>("index");
    // Each data row is named after its grid and carries an index into gridTags().
    for (int i = 0; i < gridTags().size(); ++i)
        QTest::newRow(gridTags()[i].grid) << i;
}

void WindowControlsTest::gridColumnTags()
{
    QFETCH(int, index);
    const GridTags &expected = gridTags()[index];
    QList<QObject *> found;
    // expected.window must be a key of m_windows. Otherwise window() returns nullptr.
    collectByName(window(QString::fromLatin1(expected.window)), QString::fromLatin1(expected.grid), found);
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("%1 is missing").arg(expected.grid)));
    const auto *grid = qobject_cast<const StringGrid *>(found.first());
    QVERIFY2(grid, qPrintable(QStringLiteral("%1 is a %2").arg(expected.grid, className(found.first()))));

    QStringList problems;
    // A count mismatch is recorded, but the loop still compares every column the grid actually
    // has.
    if (grid->colCount() != expected.columns)
        problems << QStringLiteral("%1 columns, expected %2").arg(grid->colCount()).arg(expected.columns);
    for (int col = 0; col < grid->colCount(); ++col) {
        int tag = 0;
        // Looks up the column in expected.tags and falls back to 0. For example,
        // StringGrid_Kantone_Summen expects 1618 in column 3 and 0 in columns 0 to 2.
        for (const auto &[c, t] : expected.tags)
            if (c == col)
                tag = t;
        if (grid->column(col).tag != tag)
            problems << QStringLiteral("column %1: tag %2, expected %3").arg(col).arg(grid->column(col).tag).arg(tag);
    }
    reportProblems(problems, QStringLiteral("%1 of %2 has %3 wrong column(s) (listed above)")
                                 .arg(expected.grid, expected.window)
                                 .arg(problems.size()));
}

// The OK handlers treat every labelled edit with a text hint as required, so
// the hint must sit on exactly the required edits; the remarks memos hold at
// most 490 characters; three dialogs have a fixed size of their own.
void WindowControlsTest::dialogInputRules_data()
{
    // An empty required list, an empty memo name or an invalid QSize() switches off that part of
    // the check for the dialog.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("required");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QSize>("size");
    QTest::newRow("FremdeVersorgungen")
        << "TForm_DialogFremdeVersorgungen"
        << QStringList{"LabeledEdit_FremdeVersorgungen_Name", "LabeledEdit_FremdeVersorgungen_PLZ",
                       "LabeledEdit_FremdeVersorgungen_Ort"}
        << "Memo_FremdeVersorgungen_Bemerkungen" << QSize();
    QTest::newRow("VorgelagerteNetze") << "TForm_DialogVorgelagerteNetze"
                                       << QStringList{"LabeledEdit_VorgelagerteNetze_Name"}
                                       << "Memo_VorgelagerteNetze_Bemerkungen" << QSize();
    QTest::newRow("Speicher") << "TForm_DialogSpeicher"
                              << QStringList{"LabeledEdit_Speicher_Druck", "LabeledEdit_Speicher_Volumen"}
                              << "Memo_Speicher_Bemerkungen" << QSize();
    // The last three dialogs have no hinted edits or memo, only a fixed size.
    QTest::newRow("Netz") << "TForm_DialogNetz" << QStringList{} << QString() << QSize(520, 89);
    QTest::newRow("Kantone") << "TForm_DialogKantone" << QStringList{} << QString() << QSize(225, 112);
    QTest::newRow("Ornak") << "TForm_DialogOrnak" << QStringList{} << QString() << QSize(482, 286);
}

void WindowControlsTest::dialogInputRules()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, required);
    QFETCH(QString, memo);
    QFETCH(QSize, size);
    QWidget *w = window(dialog);
    QStringList hinted;
    // Only edits that have a hint are gathered, and each hint must be exactly "!".
    for (const LabeledEdit *edit : w->findChildren<LabeledEdit *>()) {
        if (edit->textHint().isEmpty())
            continue;
        hinted << edit->objectName();
        QCOMPARE(edit->textHint(), QStringLiteral("!"));
    }
    // Sorting both lists makes the comparison ignore the order of the children and of the data
    // row.
    hinted.sort();
    required.sort();
    QCOMPARE(hinted, required);
    if (!memo.isEmpty()) {
        auto *m = w->findChild<Memo *>(memo);
        QVERIFY(m);
        QCOMPARE(m->maxLength(), 490);
    }
    // A fixed size means the current, minimum and maximum sizes are all equal to the given QSize.
    if (size.isValid()) {
        QCOMPARE(w->size(), size);
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
    }
}

QTEST_MAIN(WindowControlsTest)
#include "tst_window_controls.moc"
