// The submission page against a scripted server: the completeness check,
// what is stored before the upload, the twenty steps in order with the
// progress bar, the first refusal, and the state after a submission.
#include "app/Navigation.h"
#include "outputs/rules/SubmissionRules.h"
#include "support/PagesProgram.h"
#include "support/ScriptedHttpServer.h"
#include "server/HttpSession.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QProgressBar>
#include <QTest>
#include <QUrl>

namespace {

const QString Key = QStringLiteral("0123456789abcdef0123456789abcdef");
using S = ScriptedHttpServer;

// The survey page of a window whose seven forms are complete and saved, with
// the configuration pointing at a scripted server.
struct Program : PagesProgram
{
    explicit Program(const S &server)
        : PagesProgram({{"2001", "Speichern fehlgeschlagen"},
                        {"2038", "Bitte zuerst alle Formulare vollständig speichern"},
                        {"2039", "Erhebung eingereicht"},
                        {"2048", "Erhebung"},
                        {"2049", "nicht begonnen"},
                        {"2050", "in Bearbeitung"},
                        {"2051", "eingereicht"},
                        {"2052", "Werk"}})
    {
        const QString h = server.hostAndPort();
        m.tables().konfiguration().replaceAll({{"id", "Wert"},
                                               {"config_aktuell", "2025"},
                                               {"NurAenderungenSpeichern", "0"},
                                               {"UrlUploadStammdaten", h + "/upload_stammdaten.php?key="},
                                               {"UrlUploadWerte", h + "/upload_werte.php?jahr=config_aktuell&key="}});
        SurveyTables &t = m.tables();
        t.SetUValue("U01010000", "1000202");
        t.SetUValue("U01020000", "Energie Seetal AG");
        m.CredentialHash = Key;
        m.UrlScheme = QStringLiteral("http://");
        for (int n = 1; n <= 7; ++n)
            t.SetFValue(QStringLiteral("F9901010%1").arg(n), "2", ColAktuell);
        t.SetFValue("F99010199", "1", ColAktuell);
        t.SetFValue("F01020401", "420.50", ColAktuell);
        m.navigation().UpdateCompletionState();
        m.PageControl1->setActivePageIndex(8);
    }
    QString status() const { return m.tables().GetFValue("F99010199", ColAktuell); }
    void submit() { QTest::mouseClick(m.BitBtn_Einreichen, Qt::LeftButton); }
};

// The F-numbers of an answer upload's body.
QStringList FNumbersOf(const QByteArray &body)
{
    const QString csv = QUrl::fromPercentEncoding(QByteArray(body).replace('+', ' ').mid(body.indexOf('=') + 1));
    QStringList fnumbers;
    for (const QString &line : csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
        fnumbers.append(line.section(QLatin1Char(';'), 2, 2));
    return fnumbers;
}

// The answer sent for `fnumber` in an answer upload's body.
QString SentAnswer(const QByteArray &body, const QString &fnumber)
{
    const QString csv = QUrl::fromPercentEncoding(QByteArray(body).replace('+', ' ').mid(body.indexOf('=') + 1));
    for (const QString &line : csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (line.section(QLatin1Char(';'), 2, 2) == fnumber)
            return line.section(QLatin1Char(';'), 3);
    return QString();
}

// Which step of the submission a request belongs to, as "master data" or the
// common prefix its F-numbers begin with.
QString StepOf(const S::Request &r)
{
    if (r.path() == "/upload_stammdaten.php")
        return QStringLiteral("master data");
    const QStringList fnumbers = FNumbersOf(r.body);
    for (const UploadStep &s : SubmissionSteps())
        for (const QString &p : s.prefixes)
            if (!fnumbers.isEmpty() && std::all_of(fnumbers.begin(), fnumbers.end(), [&](const QString &f) { return f.startsWith(p); }))
                return p;
    return QStringLiteral("?");
}

// Counts how often a widget is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

} // namespace

class SubmissionTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void incompleteSurveyIsRefused_data();
    void incompleteSurveyIsRefused();
    void twentyStepsInOrder_data();
    void twentyStepsInOrder();
    void firstRefusalStops_data();
    void firstRefusalStops();

private:
    std::unique_ptr<S> server;
};

void SubmissionTest::init()
{
    server = std::make_unique<S>();
    QVERIFY(server->listen());
    server->on("/upload_werte.php", S::ok("ok"));
    server->on("/upload_stammdaten.php", S::ok("ok"));
}

void SubmissionTest::cleanup()
{
    HttpSession::dropConnections();
    server.reset();
}

void SubmissionTest::incompleteSurveyIsRefused_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("changedAfterSave");
    QTest::newRow("gas delivery changed after its save") << 3 << true;
    QTest::newRow("damages never saved as complete") << 7 << false;
    QTest::newRow("master data changed after its save") << 1 << true;
}

void SubmissionTest::incompleteSurveyIsRefused()
{
    QFETCH(int, form);
    QFETCH(bool, changedAfterSave);
    Program p(*server);
    TForm_Main &m = p.m;
    auto *box = m.findChild<QCheckBox *>(QStringLiteral("CheckBox_Formular%1").arg(form));
    auto *mark = m.findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(form));
    if (changedAfterSave) {
        m.navigation().MarkFormChanged(form);
        box->setChecked(true); // ticked again but not saved: the menu mark stays hidden
    } else {
        box->setChecked(false);
        mark->hide();
    }
    m.Memo_Bemerkungen->setText("Bemerkung");
    p.submit();
    QCOMPARE(p.platform.messages(), QStringList{m.T(2038)});
    QVERIFY(server->requests.isEmpty());
    // Nothing stored either.
    QCOMPARE(p.status(), QStringLiteral("1"));
    QCOMPARE(m.tables().GetFValue("F99010301", ColAktuell), QString());
    QCOMPARE(m.tables().GetFValue("F99010211", ColAktuell), QString());
    QVERIFY(m.BitBtn_Einreichen->isEnabled());
}

void SubmissionTest::twentyStepsInOrder_data()
{
    QTest::addColumn<bool>("remoteBrowser");
    QTest::addColumn<bool>("optOut");
    QTest::addColumn<QString>("historicalYear");
    QTest::newRow("desktop") << false << false << QString();
    QTest::newRow("remote browser, damages opted out") << true << true << QString();
    QTest::newRow("historical year") << false << false << QStringLiteral("2023");
}

void SubmissionTest::twentyStepsInOrder()
{
    QFETCH(bool, remoteBrowser);
    QFETCH(bool, optOut);
    QFETCH(QString, historicalYear);
    Program p(*server);
    TForm_Main &m = p.m;
    m.VirtualUiMode = remoteBrowser;
    p.platform.clock = QDateTime(QDate(2025, 4, 30), QTime(16, 7, 41));
    if (optOut) {
        // As the login fill does it: the stored opt-out ticks the box while
        // the forms are being loaded, which marks nothing changed.
        const auto loading = m.FormsLoading.raise();
        m.tables().SetFValue("F99010107", "3", ColAktuell);
        m.navigation().UpdateCompletionState();
    }
    if (!historicalYear.isEmpty()) {
        m.RadioButton_HistorischeWerte->setChecked(true);
        m.ComboBox_HistorischeWerte->setCurrentIndex(m.ComboBox_HistorischeWerte->findText(historicalYear));
        QCOMPARE(m.SelectedSurveyYear(), historicalYear);
    }
    // Remarks pasted over several lines; the feedback typed, its ";" dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("Netz Nord\r\nerneuert \n"));
    m.Memo_Bemerkungen->setFocus();
    QTest::keyClick(m.Memo_Bemerkungen, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m.Memo_Bemerkungen->text(), QStringLiteral("Netz Nord\nerneuert \n"));
    QTest::keyClicks(m.Memo_Feedback, " Gut; danke ");
    QList<int> progress;
    QList<bool> panelUp; // the sending panel at each step of the bar
    connect(m.ProgressBar_Speichern, &QProgressBar::valueChanged, this, [&](int v) {
        progress.append(v);
        panelUp.append(m.Panel_senden->isVisible());
    });
    const ShowCounter sendingPanel(m.Panel_senden);

    p.submit();

    // 21 requests, in the order of the steps.
    QStringList steps;
    for (const S::Request &r : server->requests)
        steps.append(StepOf(r));
    QCOMPARE(steps, (QStringList{"master data", "F0",    "F3",    "F1",    "F2",    "F83010", "F83011",
                                 "F83012",      "F6101", "F6102", "F6103", "F6201", "F6202",  "F6203",
                                 "F7101",       "F7102", "F7103", "F7201", "F7202", "F7203",  "F9"}));
    const QByteArray last = server->requests.last().body;
    QCOMPARE(SentAnswer(last, "F99010199"), QStringLiteral("2"));
    QCOMPARE(SentAnswer(last, "F99010211"), QStringLiteral("Netz Nord erneuert"));
    QCOMPARE(SentAnswer(last, "F99010212"), QStringLiteral("Gut danke"));
    QCOMPARE(SentAnswer(last, "F99010301"), remoteBrowser ? QStringLiteral("2025-04-30 16:07 (web)") : QStringLiteral("2025-04-30 16:07"));
    QVERIFY(server->requests.last().target.contains(historicalYear.isEmpty() ? "jahr=config_aktuell" : "jahr=2023"));
    // Five per step, full after the last one, back to rest at the end.
    QList<int> expected;
    for (int step = 1; step <= 19; ++step)
        expected.append(5 * step);
    expected << 100 << 10;
    QCOMPARE(progress, expected);
    // The sending panel, which holds the bar, stays up over every request
    // of the chain (shown once, not painted again per upload) and goes at
    // the end.
    QCOMPARE(sendingPanel.shown, 1);
    QCOMPARE(panelUp, QList<bool>(20, true) << false);
    QVERIFY(m.Panel_senden->isHidden());

    // Submitted: locked, announced, the summary and (unless opted out) the portal open.
    QCOMPARE(p.platform.messages(), QStringList{m.T(2039)});
    QCOMPARE(p.status(), QStringLiteral("2"));
    QVERIFY(m.Panel_Abgeschlossen_Ovidor->isVisibleTo(m.Panel_Menu));
    QVERIFY(!m.BitBtn_Einreichen->isEnabled());
    QVERIFY(m.BitBtn_Ornak->isEnabled());
    QCOMPARE(m.BitBtn_Auswertung->isEnabled(), !optOut);
    for (int n = 2; n <= 7; ++n)
        QVERIFY(!m.findChild<QWidget *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(n))->isEnabled());
    QVERIFY(m.BitBtn_SpeichernFormular1->isEnabled());
    QVERIFY(!m.FormsLoading);
    // The memos show what was stored; the title the submitted status of the
    // survey year that was submitted.
    QCOMPARE(m.Memo_Bemerkungen->text(), QStringLiteral("Netz Nord erneuert"));
    const QString year = historicalYear.isEmpty() ? QStringLiteral("2025") : historicalYear;
    QVERIFY2(m.windowTitle().contains(QStringLiteral("Erhebung ") + year), qPrintable(m.windowTitle()));
    QVERIFY2(m.windowTitle().contains(QStringLiteral("eingereicht")), qPrintable(m.windowTitle()));
    QVERIFY(m.windowTitle().endsWith(QStringLiteral("Werk Energie Seetal AG")));
}

void SubmissionTest::firstRefusalStops_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<int>("requestsSent");
    QTest::newRow("master data") << 1 << 1;
    QTest::newRow("pipeline network, second prefix") << 4 << 5;
    QTest::newRow("damages, fifth group") << 12 << 13;
    QTest::newRow("status, the last step") << 20 << 21;
}

void SubmissionTest::firstRefusalStops()
{
    QFETCH(int, failingStep);
    QFETCH(int, requestsSent);
    Program p(*server);
    TForm_Main &m = p.m;
    if (failingStep == 1) {
        server->once("/upload_stammdaten.php", S::ok("fehler"));
    } else {
        for (int i = 1; i < requestsSent - 1; ++i)
            server->once("/upload_werte.php", S::ok("ok"));
        server->once("/upload_werte.php", S::ok("fehler: abgelehnt"));
    }
    m.Memo_Bemerkungen->setText("Bemerkung");
    QList<int> progress;
    connect(m.ProgressBar_Speichern, &QProgressBar::valueChanged, this, [&](int v) { progress.append(v); });
    p.submit();

    QCOMPARE(server->requests.size(), requestsSent);
    QCOMPARE(p.platform.messages(), QStringList{m.T(2001)});
    QCOMPARE(progress.isEmpty() ? 10 : progress.last(), 10);
    QCOMPARE(progress.size(), failingStep == 1 ? 0 : failingStep);
    // Not submitted on the server, so not locally either: the next save of a
    // form cannot send a "2" the server never got with the rest.
    QCOMPARE(p.status(), QStringLiteral("1"));
    QVERIFY(m.BitBtn_Einreichen->isEnabled());
    QVERIFY(!m.BitBtn_Ornak->isEnabled());
    QVERIFY(m.Panel_Abgeschlossen_Ovidor->isHidden());
    QVERIFY(m.BitBtn_SpeichernFormular5->isEnabled());
    // The remarks and the time stamp stay in the table.
    QCOMPARE(m.tables().GetFValue("F99010211", ColAktuell), QStringLiteral("Bemerkung"));
    QCOMPARE(m.tables().GetFValue("F99010301", ColAktuell), QStringLiteral("2025-06-01 10:00"));

    // The next submission goes through from the start.
    server->requests.clear();
    p.platform.clearBoxes();
    p.submit();
    QCOMPARE(server->requests.size(), 21);
    QCOMPARE(p.platform.messages(), QStringList{m.T(2039)});
    QCOMPARE(p.status(), QStringLiteral("2"));
}

QTEST_MAIN(SubmissionTest)
#include "tst_submission.moc"
