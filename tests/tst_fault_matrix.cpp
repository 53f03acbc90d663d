// Faults of the network and of the server at every step of the login and of
// every save chain, against the stand-in server: a scripted server in front
// of it passes the requests on and, on cue, fails one step of a chain and
// every request after it until the fault clears. One table of cases: each
// step or chain against each fault, with what the user must see, that the
// window stays usable, that nothing typed is lost or marked as saved, and
// that once the fault clears the next save stores exactly what was typed.
#include "server/HttpSession.h"
#include "server/rules/LoginAnswers.h"
#include "support/LoginPanelDriver.h"
#include "support/SaveChains.h"
#include "support/ScriptedHttpServer.h"
#include "support/StatServerProcess.h"
#include "tables/TextDecoding.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using S = ScriptedHttpServer;

const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");
constexpr int Year = 2025;

enum class Fault { ServerDown, Status500, Redirect, TimeOut, GarbageBody, CutShort, InvalidUtf8, Dropped };

struct FaultKind
{
    Fault fault;
    const char *name;
};
const FaultKind Faults[] = {
    {Fault::ServerDown, "server down"},     {Fault::Status500, "HTTP 500"},
    {Fault::Redirect, "302"},               {Fault::TimeOut, "time-out"},
    {Fault::GarbageBody, "garbage body"},   {Fault::CutShort, "body cut short"},
    {Fault::InvalidUtf8, "invalid UTF-8"},  {Fault::Dropped, "connection dropped"},
};

S::Reply replyFor(Fault fault)
{
    switch (fault) {
    case Fault::ServerDown:
        return S::serverDown();
    case Fault::Status500:
        return S::status(500);
    case Fault::Redirect:
        return S::status(302, "Location: http://127.0.0.1:9/moved.php\r\n");
    case Fault::TimeOut:
        return S::never();
    case Fault::GarbageBody:
        return S::ok(QByteArray("\x16\x03\x01\x02\x00<html>\xff\xfe;\"\r\n\x00\x9d nonsense", 27));
    case Fault::CutShort:
        return S::forwarded(S::Forwarded::CutShort);
    case Fault::InvalidUtf8:
        return S::forwarded(S::Forwarded::Windows1252);
    case Fault::Dropped:
        return S::raw({}); // the connection closes without a byte of answer
    }
    return {};
}

// What the user is told.
enum class Told {
    Nothing,          // the step goes through
    ConnectionFailed, // the built-in connection message
    LoginFailed,      // the built-in failed-login message (counted)
    AddressMissing,   // the built-in message naming the missing address
    AccessDisabled,   // the built-in message of a user without access this year
    ValuesMissing,    // text 2040
    SaveFailed,       // text 2001
};

// The steps of the login, in the order their requests go out.
struct LoginStep
{
    const char *name;
    Told onError; // what a failed request of this step tells
    Told onGarbage;
};
const LoginStep LoginSteps[] = {
    // A garbage answer to the check is still an answer; the configuration
    // read from the same garbage lacks the addresses.
    {"connection check", Told::ConnectionFailed, Told::AddressMissing},
    {"configuration", Told::ConnectionFailed, Told::AddressMissing},
    // Garbage is no rejection; without this user's master data there is no
    // access to the year, and the login stops there.
    {"master data", Told::LoginFailed, Told::AccessDisabled},
    // Garbage is neither a text table nor an answer without values: loading
    // it would show empty forms whose next save overwrites the stored answers.
    {"texts", Told::ConnectionFailed, Told::ConnectionFailed},
    {"previous-year values", Told::ValuesMissing, Told::ValuesMissing},
    {"saved values", Told::ValuesMissing, Told::ValuesMissing},
};

// Cases: a login step (chain < 0, step = -chain - 1) or a save chain.
int loginCase(int step)
{
    return -step - 1;
}

// The value of a table cell as an older server's Windows code page carries it.
QString throughWindows1252(const QString &text)
{
    return DecodeWindows1252(S::toWindows1252(text));
}

} // namespace

class FaultMatrixTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void matrix_data();
    void matrix();

private:
    DeploymentSettings settings() const;
    QString message(Told what, TForm_Main &m) const;
    void shortTimeOuts(bool on);

    StatServerProcess m_server;
    ScriptedHttpServer m_front;
    HttpTimeouts m_timeouts;
};

void FaultMatrixTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(m_front.listen());
    m_front.forwardTo(m_server.port());
    m_timeouts = HttpSession::timeouts();
}

void FaultMatrixTest::cleanup()
{
    m_front.clearFault();
    shortTimeOuts(false);
}

DeploymentSettings FaultMatrixTest::settings() const
{
    DeploymentSettings s;
    s.setConfigHost(m_front.hostAndPort());
    s.setAuth(m_server.authUser(), m_server.passPhrase());
    s.setWebAccessHost(QStringLiteral("127.0.0.1/web"));
    return s;
}

// The faulty step runs with short time-outs, so that an unanswered request
// ends soon; the rest with the program's own.
void FaultMatrixTest::shortTimeOuts(bool on)
{
    HttpSession::timeouts() = m_timeouts;
    if (on) {
        HttpSession::timeouts().connectionCheckMs = 2500;
        HttpSession::timeouts().downloadMs = 2500;
        HttpSession::timeouts().uploadMs = 2500;
    }
}

QString FaultMatrixTest::message(Told what, TForm_Main &m) const
{
    switch (what) {
    case Told::Nothing:
        return {};
    case Told::ConnectionFailed:
        return Shown(BuiltInMessage::ConnectionFailed(QStringLiteral("127.0.0.1/web")));
    case Told::LoginFailed:
        return Shown(BuiltInMessage::LoginFailed);
    case Told::AddressMissing:
        return Shown(BuiltInMessage::AddressMissing(QStringLiteral("UrlStammdaten")));
    case Told::AccessDisabled:
        return Shown(BuiltInMessage::AccessDisabled);
    case Told::ValuesMissing:
        return m.T(2040);
    case Told::SaveFailed:
        return m.T(2001);
    }
    return {};
}

void FaultMatrixTest::matrix_data()
{
    QTest::addColumn<int>("chain"); // >= 0: a save chain; < 0: a login step
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("told");

    for (int step = 0; step < int(std::size(LoginSteps)); ++step) {
        for (const FaultKind &f : Faults) {
            const LoginStep &s = LoginSteps[step];
            const Told t = f.fault == Fault::InvalidUtf8   ? Told::Nothing
                           : f.fault == Fault::GarbageBody ? s.onGarbage
                                                           : s.onError;
            QTest::addRow("login: %s / %s", s.name, f.name) << loginCase(step) << int(f.fault) << int(t);
        }
    }
    for (int chain = 0; chain < SaveChains().size(); ++chain) {
        for (const FaultKind &f : Faults) {
            // An answer of plain ASCII ("ok") is the same in either code page.
            const Told t = f.fault == Fault::InvalidUtf8 ? Told::Nothing : Told::SaveFailed;
            QTest::addRow("save %s / %s", SaveChains()[chain].name, f.name) << chain << int(f.fault) << int(t);
        }
    }
}

void FaultMatrixTest::matrix()
{
    QFETCH(int, chain);
    QFETCH(int, fault);
    QFETCH(int, told);
    const Fault kind = Fault(fault);
    const Told expected = Told(told);
    static int cases = 0;
    const int n = 1000 + ++cases; // each case types a value of its own

    auto driver = std::make_unique<LoginPanelDriver>(settings());
    TForm_Main *m = &driver->main();
    bool eventsRan = false;

    if (chain < 0) {
        // --- a login step ------------------------------------------------
        const int step = -chain - 1;
        m_front.faultAfter(step, replyFor(kind));
        shortTimeOuts(true);
        QTimer::singleShot(0, m, [&] { eventsRan = true; });
        driver->login(User, Password);
        shortTimeOuts(false);
        m_front.clearFault();
        QVERIFY2(eventsRan, "the window handled no event while the login ran");
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!m->FormsLoading.isRaised());
        if (expected == Told::Nothing) {
            QVERIFY2(driver->onPages(), qPrintable(driver->platform.messages().join(QLatin1Char('\n'))));
            if (kind == Fault::InvalidUtf8) {
                // Every table reads as from a clean login, characters outside
                // the code page aside.
                LoginPanelDriver clean(settings());
                clean.login(User, Password);
                QVERIFY(clean.onPages());
                const SurveyTables &a = m->tables(), &b = clean.main().tables();
                const QList<std::pair<const KeyedTable *, const KeyedTable *>> tables = {
                    {&a.konfiguration(), &b.konfiguration()},
                    {&a.unummern(), &b.unummern()},
                    {&a.texte(), &b.texte()},
                    {&a.fnummern(), &b.fnummern()}};
                for (const auto &[xp, yp] : tables) {
                    const KeyedTable &x = *xp, &y = *yp;
                    QCOMPARE(x.rowCount(), y.rowCount());
                    for (int r = 0; r < x.rowCount(); ++r)
                        for (int c = 0; c < x.columnCount(); ++c)
                            if (x.cell(c, r) != y.cell(c, r))
                                QCOMPARE(x.cell(c, r), throughWindows1252(y.cell(c, r)));
                }
            }
        } else {
            QCOMPARE(driver->platform.messages(), QStringList{message(expected, *m)});
            QVERIFY(!driver->onPages());
            QCOMPARE(tagOf(m->BitBtn_Login), expected == Told::LoginFailed ? 1 : 0);
            QVERIFY(m->BitBtn_Login->isEnabled());
            QVERIFY(m->Edit_LoginBenutzername->isEnabled());
            QVERIFY(m->Memo_Status->isHidden());
            // The fault cleared, the next click gets through.
            driver->platform.clearBoxes();
            driver->login(User, Password);
            QVERIFY2(driver->onPages(), qPrintable(driver->platform.messages().join(QLatin1Char('\n'))));
        }
        // One save after it stores what is typed.
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        driver->platform.clearBoxes();
        OpenFormPage(*m, 3);
        const TypedValue typed = SaveChains()[2].change(*m, n);
        QTest::mouseClick(m->BitBtn_SpeichernFormular3, Qt::LeftButton);
        QCOMPARE(driver->platform.messages(), QStringList{m->T(2000)});
        QCOMPARE(m_server.storedAnswer(User, Year, typed.key), typed.value);
        return;
    }

    // --- a save chain --------------------------------------------------------
    const SaveChain &c = SaveChains()[chain];
    if (c.closesSurvey) { // a survey of its own: after it nothing more is saved
        m_server.stop();
        StatServerProcess::Options fresh; // the demo data again, not submitted
        fresh.extraArgs = {QStringLiteral("--reseed")};
        QVERIFY2(m_server.start(fresh), qPrintable(m_server.errorString()));
        m_front.forwardTo(m_server.port());
    }
    driver->login(User, Password);
    QVERIFY2(driver->onPages(), qPrintable(driver->platform.messages().join(QLatin1Char('\n'))));
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    driver->platform.clearBoxes();
    OpenFormPage(*m, c.form);
    QCOMPARE(m->PageControl1->activePageIndex(), c.form);
    // Every upload of the chain goes out, not only the changed answers, so
    // that a chain has several requests to drop a connection in between.
    KeyedTable &config = m->tables().konfiguration();
    config.setCell(1, config.findRow(QStringLiteral("NurAenderungenSpeichern")), QString());
    TypedValue typed = c.change(*m, n);
    // The mark of a form's page (the submission page has none).
    Panel *unsaved = m->findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(c.form));
    QPushButton *save = ChainButton(*m, c);
    QVERIFY(save);
    QVERIFY(!unsaved || tagOf(unsaved) == 1);
    const KeyedTable &f = m->tables().fnummern();
    QStringList serverBefore;
    for (int r = 0; r < f.rowCount(); ++r)
        serverBefore.append(f.cell(ColServer, r));
    // The page's values reach the tables when it is saved.
    auto resolveKey = [&] {
        if (typed.key.isEmpty())
            typed.key = AnswerHolding(m->tables(), typed.value);
        QVERIFY2(!typed.key.isEmpty(), qPrintable(typed.value));
    };
    auto current = [&] {
        return typed.master ? m->tables().GetUValue(typed.key) : m->tables().GetFValue(typed.key, ColAktuell);
    };
    auto stored = [&] {
        return typed.master ? m_server.storedMaster(User, typed.key) : m_server.storedAnswer(User, Year, typed.key);
    };

    // The fault hits the first upload of the chain; a dropped connection the
    // second, after the first was stored.
    m_front.faultAfter(kind == Fault::Dropped ? 1 : 0, replyFor(kind));
    shortTimeOuts(true);
    QTimer::singleShot(0, m, [&] { eventsRan = true; });
    QTest::mouseClick(save, Qt::LeftButton);
    shortTimeOuts(false);
    m_front.clearFault();
    QVERIFY2(eventsRan, "the window handled no event while the chain ran");
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Only a submission that went through locks its button.
    QCOMPARE(save->isEnabled(), !(expected == Told::Nothing && c.closesSurvey));

    resolveKey();
    if (expected == Told::Nothing) {
        QCOMPARE(driver->platform.messages(), QStringList{m->T(c.savedText)});
        QCOMPARE(stored(), typed.value);
        QVERIFY(!unsaved || tagOf(unsaved) == 0);
        return;
    }
    QCOMPARE(driver->platform.messages(), QStringList{message(expected, *m)});
    if (unsaved) {
        QCOMPARE(tagOf(unsaved), 1); // still marked unsaved
        QVERIFY(!unsaved->isVisibleTo(m->Panel_Menu));
    }
    QCOMPARE(current(), typed.value);                         // nothing lost
    // A request that reached the server may be stored there although its
    // answer never came back (cut short, or a dropped connection after the
    // first upload); the client must not take it as saved.
    if (kind != Fault::Dropped && kind != Fault::CutShort)
        QVERIFY(stored() != typed.value);
    // The "Server" column changed only where the server has the value now.
    for (int r = 0; r < f.rowCount(); ++r) {
        if (f.cell(ColServer, r) == serverBefore.value(r))
            continue;
        QCOMPARE(m_server.storedAnswer(User, Year, f.cell(0, r)), f.cell(ColServer, r));
    }

    // The fault cleared, one more save stores exactly what was typed.
    driver->platform.clearBoxes();
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(driver->platform.messages(), QStringList{m->T(c.savedText)});
    QCOMPARE(stored(), typed.value);
    QVERIFY(!unsaved || tagOf(unsaved) == 0);
    if (!typed.master)
        QCOMPARE(m->tables().GetFValue(typed.key, ColServer), typed.value);
}

QTEST_MAIN(FaultMatrixTest)
#include "tst_fault_matrix.moc"
