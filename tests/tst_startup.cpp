// Start-up, start modes and the main window's lifecycle.
#include "app/TForm_Main.h"
#include "platform/NetworkPrint.h"
#include "platform/QtPlatform.h"
#include "support/FakePlatform.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Tag.h"

#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <dlfcn.h>

namespace {

// Builds the program's windows on a FakePlatform. The optional setup adjusts the fake before
// creation, and showing the main window runs what showing does at start-up. platform is declared
// before windows, so it is built first and destroyed last, after the windows that were created on
// it.
struct Program
{
    FakePlatform platform;
    ProgramWindows windows;
    // Valid only once the constructor has created the windows.
    TForm_Main &m() { return *windows.main; }

    explicit Program(QStringList args = {}, DeploymentSettings settings = {}, std::function<void(FakePlatform &)> setup = {},
                     WindowBuild build = WindowBuild::Complete)
    {
        if (setup)
            setup(platform);
        windows = ProgramWindows::create(platform, settings, args, build);
        windows.main->show();
    }
};

// A developer account: marker file name, user number and password. The tests show it filled into
// the login only when the marker file exists.
DeploymentSettings developerSettings()
{
    DeploymentSettings s;
    s.setDeveloper("dev.marker", "1234567", "abcdefgh");
    return s;
}

// QVERIFY in a void helper returns from the helper only, so the calling test goes on after a
// failed open. The QFile closes when it goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void virtualUiSwitch_data();
    void virtualUiSwitch();
    void remoteBrowserFailureEndsTheStart();
    void loginPanelFirst_data();
    void loginPanelFirst();
    void loginClickBeforeThePagesExist();
    void remoteDisplayOnlyInsideAWebAccessSession_data();
    void remoteDisplayOnlyInsideAWebAccessSession();
    void formShowLaysOutTheWindow();
    void enterOnTheLoginPanelLogsIn();
    void historicalYears_data();
    void historicalYears();
    void historicalModeShowsYearList();
    void tlsChoosesScheme_data();
    void tlsChoosesScheme();
    void realPlatformAsksTheTlsBackend();
    void withoutTheNetworkModule_data();
    void withoutTheNetworkModule();
    void systemProxyFromTheEnvironment();
    void developerAccountAndArguments();
    void shiftStartsServiceBranch();
    void serviceBranchLoadsLocalFiles();
    void localFilesInTheWindowsCodePage();
    void malformedLocalFilesAreHarmless();
    void shiftCtrlNeedsMarkerFile();
    void shiftCtrlWithMarkerFileIsAdminMode();
    void shiftDoesNothingInVirtualUiMode();
    void closingAsks();
};

void StartupTest::virtualUiSwitch_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("virtualUi");
    // Only the exact lower-case "-virtualui" as the sole argument switches to remote-browser mode.
    QTest::newRow("exact") << QStringList{"-virtualui"} << true;
    QTest::newRow("capital letter") << QStringList{"-VirtualUI"} << false;
    QTest::newRow("one capital") << QStringList{"-virtualUi"} << false;
    // With two arguments they are taken as user name and password, even when the first is
    // "-virtualui".
    QTest::newRow("with a second argument") << QStringList{"-virtualui", "user"} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void StartupTest::virtualUiSwitch()
{
    QFETCH(QStringList, args);
    QFETCH(bool, virtualUi);
    Program p(args);
    QCOMPARE(p.m().VirtualUiMode, virtualUi);
    // The window is on screen in every mode, also once the remote-browser
    // mode has changed its border icons.
    QVERIFY(p.m().isVisible());
    QVERIFY(p.m().windowHandle() && p.m().windowHandle()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&p.m()));
    // The position timer runs only in remote-browser mode.
    QCOMPARE(p.m().Timer_Position.isActive(), virtualUi);
    QCOMPARE(p.m().GroupBox_Proxy->isVisibleTo(p.m().Panel_Login), !virtualUi);
    // Nothing is exported to the machine the remote browser runs on.
    QCOMPARE(p.m().SpeedButton_Leitungsnetz5->isEnabled(), !virtualUi);
    QCOMPARE(p.m().SpeedButton_Schaden3->isEnabled(), !virtualUi);
    if (virtualUi) {
        p.m().move(50, 60);
        // There the timer moves the window back to 0,0 and the window has no minimize button.
        p.m().Timer_PositionTimer();
        QCOMPARE(p.m().pos(), QPoint(0, 0));
        QVERIFY(!(p.m().windowFlags() & Qt::WindowMinimizeButtonHint));
    }
    if (args.size() == 2) {
        QCOMPARE(p.m().Edit_LoginBenutzername->text(), QString("-virtualui"));
        QCOMPARE(p.m().Edit_LoginPasswort->text(), QString("user"));
    }
}

void StartupTest::loginPanelFirst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("desktop") << QStringList{};
    QTest::newRow("remote browser") << QStringList{"-virtualui"};
}

void StartupTest::loginPanelFirst()
{
    // The way the program starts: the login panel is shown and painted before
    // the pages exist; everything FormShow does to the pages and the proxy
    // edits is done once they are built.
    QFETCH(QStringList, args);
    // Any argument here means the remote-browser row.
    const bool virtualUi = !args.isEmpty();
    // The fake reports a system proxy list, so the proxy edits can be checked once the pages are
    // built.
    Program p(args, {}, [](FakePlatform &fp) { fp.proxyList = QString("http=proxy.example:8080"); },
              WindowBuild::LoginPanelFirst);
    TForm_Main &m = p.m();
    QVERIFY(!m.windowsComplete());
    QVERIFY(!m.DialogNetz);
    QVERIFY(m.TabSheet05->children().isEmpty());
    // Before completion the F-number table holds only its header row; afterwards it has 2624 rows,
    // the header and 2623 answers.
    QCOMPARE(m.tables().fnummern().rowCount(), 1);
    QVERIFY(m.Panel_Login->isVisible());
    // QTRY_VERIFY keeps the event loop running until the pages exist, so the build is driven by
    // events after the panel was shown.
    QTRY_VERIFY(m.windowsComplete());
    QCOMPARE(m.tables().fnummern().rowCount(), 2624);
    QVERIFY(m.DialogNetz && m.DialogKantone);
    QCOMPARE(m.SpeedButton_Leitungsnetz5->isEnabled(), !virtualUi);
    QCOMPARE(m.SpeedButton_Schaden3->isEnabled(), !virtualUi);
    QCOMPARE(m.Arrow5->property("color").value<QColor>(), WindowColor);
    QCOMPARE(m.StringGrid_Speicher->property("selectedColor").value<QColor>(), InputColor);
    QCOMPARE(m.LabeledEdit_Proxy_Host->text(), QString("proxy.example"));
    QCOMPARE(m.LabeledEdit_Proxy_Port->text(), QString("8080"));
    m.CompleteWindows(); // a second call builds nothing twice
    // Seven dialogs are direct children after both calls, so nothing was built twice.
    QCOMPARE(m.findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size(), 7);
}

void StartupTest::loginClickBeforeThePagesExist()
{
    // A login (here the service branch, which disables the save buttons of
    // the pages) clicked before the pages were built builds them first.
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FakePlatform platform;
    ProgramWindows windows = ProgramWindows::create(platform, {}, {}, WindowBuild::LoginPanelFirst);
    TForm_Main &m = *windows.main;
    QVERIFY(!m.windowsComplete());
    // The fake reports Shift at the moment of the click, which chooses the service branch.
    platform.modifiers = Qt::ShiftModifier;
    m.BitBtn_Login->click();
    // The old directory is restored before the temporary one is removed at the end of the scope.
    QDir::setCurrent(old);
    QVERIFY(m.windowsComplete());
    QVERIFY(m.ServiceMode);
    QVERIFY(!m.BitBtn_SpeichernFormular1->isEnabled());
    QVERIFY(!m.BitBtn_Einreichen->isEnabled());
    // Showing the window later runs FormShow over the complete window.
    m.show();
    QCOMPARE(m.Arrow1->property("color").value<QColor>(), WindowColor);
}

void StartupTest::remoteBrowserFailureEndsTheStart()
{
    FakePlatform platform;
    platform.remoteBrowserStarts = false;
    // In remote-browser mode, a browser that fails to start makes creation throw.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ProgramWindows::create(platform, {}, {"-virtualui"}));
}

// InsideWebAccessSession is true only on xcb with a non-empty display that equals the session
// display.
void StartupTest::remoteDisplayOnlyInsideAWebAccessSession_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sessionDisplay");
    QTest::addColumn<bool>("inside");
    QTest::newRow("the session's display") << "xcb" << ":3" << ":3" << true;
    QTest::newRow("another display") << "xcb" << ":0" << ":3" << false;
    QTest::newRow("no session") << "xcb" << ":0" << "" << false;
    QTest::newRow("no display at all") << "xcb" << "" << "" << false;
    QTest::newRow("not on X") << "offscreen" << ":3" << ":3" << false;
}

void StartupTest::remoteDisplayOnlyInsideAWebAccessSession()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, sessionDisplay);
    QFETCH(bool, inside);
    QCOMPARE(InsideWebAccessSession(platform, display, sessionDisplay), inside);
    // The real platform refuses this (offscreen) process whatever the
    // environment says.
    qputenv("OVIDOR_WEBACCESS_DISPLAY", qgetenv("DISPLAY"));
    QWidget window;
    QVERIFY(!QtPlatform().startRemoteBrowser(&window, 60000));
    qunsetenv("OVIDOR_WEBACCESS_DISPLAY");
}

void StartupTest::formShowLaysOutTheWindow()
{
    Program p;
    TForm_Main &m = p.m();
    // The window is 1000 by 567 and the menu 168 wide. The sending panel is centred in the area
    // right of the menu: x = (1000 + 168) / 2 - width / 2 = 584 - width / 2.
    QCOMPARE(m.size(), QSize(1000, 567));
    QCOMPARE(m.Panel_Login->geometry(), QRect(0, 0, 1000, 567));
    QVERIFY(m.Panel_Login->isVisible());
    QVERIFY(!m.Panel_Menu->isVisible());
    QVERIFY(!m.PageControl1->isVisible());
    QVERIFY(!m.Panel_senden->isVisible());
    QCOMPARE(m.Memo_Info->toPlainText().split('\n').first(), QString("Ovidor Version  1.3.05"));
    QCOMPARE(m.Panel_senden->x(), (1000 + 168) / 2 - m.Panel_senden->width() / 2);
    QCOMPARE(m.Panel_senden->y(), 567 / 2 - m.Panel_senden->height() / 2);
    // The page control is 4 larger than the area right of the menu, 836 by 571, and it starts 2
    // above the top.
    QCOMPARE(m.PageControl1->geometry().size(), QSize(1000 - 168 + 4, 567 + 4));
    QCOMPARE(m.PageControl1->y(), -2);
    QCOMPARE(m.PageControl1->currentIndex(), 0);
    QCOMPARE(m.Panel_Menu0->color(), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(m.Panel_Menu1->color(), QColor(0xC8, 0xC8, 0xC8));
    QCOMPARE(m.Panel_Menu->width(), 168);
    // Nine menu entries, Panel_Menu0 to Panel_Menu8, each 63 high, with the tags 1001 to 1009.
    for (int i = 0; i <= 8; ++i) {
        auto *entry = m.findChild<QWidget *>(QString("Panel_Menu%1").arg(i));
        QVERIFY(entry);
        QCOMPARE(entry->height(), 63);
        QCOMPARE(tagOf(entry), 1001 + i);
    }
    QCOMPARE(tagOf(m.BitBtn_Login), 0);
    // In the centre of the screen, its top left corner on the screen.
    const QRect screen = m.screen()->availableGeometry();
    // With a screen 1080 high from 0, y = (1080 - 567) / 2 = 256. x is kept at or right of the
    // screen's left edge.
    QCOMPARE(m.y(), screen.top() + (screen.height() - 567) / 2);
    QCOMPARE(m.x(), qMax(screen.left(), screen.left() + (screen.width() - 1000) / 2));
    // FormShow runs once: showing the window again changes nothing.
    const QString info = m.Memo_Info->toPlainText();
    m.hide();
    m.show();
    QCOMPARE(m.Memo_Info->toPlainText(), info);
}

void StartupTest::enterOnTheLoginPanelLogsIn()
{
    // The login button is the panel's default button: Enter on any of its
    // controls clicks it once, Enter on the button itself too.
    Program p;
    TForm_Main &m = p.m();
    QSignalSpy clicks(m.BitBtn_Login, &QPushButton::clicked);
    // The proxy radio buttons and the host edit are among the controls tried below.
    m.RadioButton_Proxy_manuell->setChecked(true);
    // Clicking the historical radio button shows the year list, so it can take focus and receive
    // keys.
    QTest::mouseClick(m.RadioButton_HistorischeWerte, Qt::LeftButton, {}, QPoint(5, m.RadioButton_HistorischeWerte->height() / 2));
    const QList<QWidget *> controls = {m.Edit_LoginBenutzername, m.Edit_LoginPasswort, m.RadioButton_Proxy_automatisch,
                                       m.RadioButton_Proxy_manuell, m.LabeledEdit_Proxy_Host, m.RadioButton_Datenerhebung,
                                       m.ComboBox_HistorischeWerte, m.BitBtn_Login};
    int expected = 0;
    for (QWidget *w : controls) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        // Return and keypad Enter each click once, so every control adds two.
        expected += 2;
        QVERIFY2(clicks.count() == expected, qPrintable(w->objectName()));
    }
    // No settings file here: each click ended in its message.
    QCOMPARE(p.platform.messages().size(), expected);
    // A locked button is not clicked.
    m.BitBtn_Login->setEnabled(false);
    QTest::keyClick(m.Edit_LoginPasswort, Qt::Key_Return);
    QCOMPARE(clicks.count(), expected);
}

void StartupTest::historicalYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("items");
    // With the clock in year Y the list runs from Y - 2 down to 2016: 2025 gives eight years, 2018
    // one, and 2017 none.
    QTest::newRow("2025") << 2025 << QStringList{"2023", "2022", "2021", "2020", "2019", "2018", "2017", "2016"};
    QTest::newRow("2018") << 2018 << QStringList{"2016"};
    QTest::newRow("2017") << 2017 << QStringList{};
}

void StartupTest::historicalYears()
{
    QFETCH(int, year);
    QFETCH(QStringList, items);
    // Only the year of the fake clock matters for the list.
    Program p({}, {}, [&](FakePlatform &fp) { fp.clock = QDateTime(QDate(year, 3, 1), QTime(9, 0)); });
    QStringList shown;
    for (int i = 0; i < p.m().ComboBox_HistorischeWerte->count(); ++i)
        shown.append(p.m().ComboBox_HistorischeWerte->itemText(i));
    QCOMPARE(shown, items);
    // The newest year is preselected; an empty list has no selection and disables the radio
    // button.
    QCOMPARE(p.m().ComboBox_HistorischeWerte->currentIndex(), items.isEmpty() ? -1 : 0);
    QCOMPARE(p.m().RadioButton_HistorischeWerte->isEnabled(), !items.isEmpty());
}

void StartupTest::historicalModeShowsYearList()
{
    Program p;
    TForm_Main &m = p.m();
    QVERIFY(m.RadioButton_Datenerhebung->isChecked());
    QVERIFY(!m.ComboBox_HistorischeWerte->isVisible());
    QTest::mouseClick(m.RadioButton_HistorischeWerte, Qt::LeftButton);
    QVERIFY(m.ComboBox_HistorischeWerte->isVisible());
    // In historical mode the selected year is the newest listed one.
    QCOMPARE(m.SelectedSurveyYear(), QString("2023"));
    QTest::mouseClick(m.RadioButton_Datenerhebung, Qt::LeftButton);
    QVERIFY(!m.ComboBox_HistorischeWerte->isVisible());
    m.tables().konfiguration().appendRow({"config_aktuell", "2024"});
    // Back in survey mode, the selected year comes from config_aktuell in the configuration.
    QCOMPARE(m.SelectedSurveyYear(), QString("2024"));
}

void StartupTest::tlsChoosesScheme_data()
{
    QTest::addColumn<bool>("panelFirst");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("typedPort"); // typed before the answer; empty: none
    QTest::addColumn<QString>("port");
    // TLS gives port 443 and no TLS gives 80. A port typed before the answer is kept either way.
    QTest::newRow("complete, no TLS") << false << false << "" << "80";
    QTest::newRow("complete, TLS") << false << true << "" << "443";
    QTest::newRow("panel first, no TLS") << true << false << "" << "80";
    QTest::newRow("panel first, TLS") << true << true << "" << "443";
    QTest::newRow("panel first, no TLS, port typed") << true << false << "8443" << "8443";
}

void StartupTest::tlsChoosesScheme()
{
    QFETCH(bool, panelFirst);
    QFETCH(bool, tls);
    QFETCH(QString, typedPort);
    QFETCH(QString, port);
    Program p({}, {}, [&](FakePlatform &fp) { fp.tls = tls; },
              panelFirst ? WindowBuild::LoginPanelFirst : WindowBuild::Complete);
    TForm_Main &m = p.m();
    if (panelFirst) {
        // The login panel is painted before TLS is asked about: it shows the
        // HTTPS caption and port, and the scheme is still "http://".
        QVERIFY(!m.windowsComplete());
        QVERIFY(!p.platform.tlsCheckStarted);
        QCOMPARE(p.platform.tlsQuestions, 0);
        QCOMPARE(m.GroupBox_Proxy->title(), QString("Proxy-Server (HTTPS)"));
        QCOMPARE(m.LabeledEdit_Proxy_Port->text(), QString("443"));
        QCOMPARE(m.UrlScheme, QString("http://"));
        // Typed into the edit while the answer is still open.
        if (!typedPort.isEmpty())
            m.LabeledEdit_Proxy_Port->setText(typedPort);
        // The TLS check starts only while the pages are being completed.
        QTRY_VERIFY(m.windowsComplete());
        QVERIFY(p.platform.tlsCheckStarted);
    }
    // Whichever way it starts, the platform is asked about TLS exactly once.
    QCOMPARE(p.platform.tlsQuestions, 1);
    QCOMPARE(m.UrlScheme, tls ? QString("https://") : QString("http://"));
    QCOMPARE(m.GroupBox_Proxy->title(), tls ? QString("Proxy-Server (HTTPS)") : QString("Proxy-Server (HTTP)"));
    QCOMPARE(m.LabeledEdit_Proxy_Port->text(), port);
}

void StartupTest::realPlatformAsksTheTlsBackend()
{
    // The real platform asks the TLS backend, which works on this machine
    // although no library file lies in the working directory.
    QVERIFY(!QFile::exists("libeay32.dll"));
    // A fresh platform can also answer without having started the check.
    QVERIFY(QtPlatform().tlsAvailable());
    // Started ahead (twice: the second start does nothing), asked later.
    QtPlatform platform;
    platform.startTlsCheck();
    platform.startTlsCheck();
    QVERIFY(platform.tlsAvailable());
    QVERIFY(platform.tlsAvailable());
}

void StartupTest::withoutTheNetworkModule_data()
{
    // Three ways to fail: paths that do not exist, a text file that is not a library, and a real
    // library without the module's entry point.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("reason");
    static QTemporaryDir dir; // lives until the rows have run
    const QString text = dir.path() + "/libovidor_netprint.so";
    writeFile(text, "not a library\n");
    // A library that loads but is not the module: the one holding qVersion.
    Dl_info info{};
    // dladdr fills dli_fname with the path of the shared object that contains the given address.
    QVERIFY(dladdr(reinterpret_cast<void *>(&qVersion), &info) && info.dli_fname);
    const QString other = QString::fromLocal8Bit(info.dli_fname);
    const QString missing = dir.path() + "/missing/libovidor_netprint.so";
    QTest::newRow("missing") << QStringList{missing, missing + ".2"} << "not found: " + missing;
    QTest::newRow("not a library") << QStringList{missing, text} << text;
    QTest::newRow("no entry point") << QStringList{other, text} << other + ": no entry point";
}

void StartupTest::withoutTheNetworkModule()
{
    // The program starts and works without the module; what needs it fails
    // with the reason instead of crashing.
    QFETCH(QStringList, paths);
    QFETCH(QString, reason);
    const NetworkPrintFunctions &f = LoadNetworkPrintModule(paths);
    // A failed load returns a fallback set of functions that is not the one NetworkPrint()
    // returns.
    QVERIFY(&f != &NetworkPrint());
    QVERIFY(!f.supportsTls());
    // With the fallback a send reports failure, status 0, and an error text that starts with the
    // load failure and contains the row's reason.
    const HttpResult r = f.send(HttpConfig{}, {}, 1000, 1024, true, "https://localhost:1/x", "a=b");
    QVERIFY(!r.ok);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.error.startsWith("the network module could not be loaded: ") && r.error.contains(reason), qPrintable(r.error));
    // Dropping connections on the fallback must not crash.
    f.dropConnections();
    QPrinter printer;
    QVERIFY(!f.printDialog(nullptr, printer));
    FakePlatform platform;
    bool painted = false;
    // Printing fails without ever calling the paint callback.
    QCOMPARE(f.printThroughDialog(platform, nullptr, [&](QPagedPaintDevice &) { return painted = true; }),
             PrintOutcome::Failed);
    QVERIFY(!painted);
}

void StartupTest::systemProxyFromTheEnvironment()
{
    const QByteArray saved = qgetenv("http_proxy");
    // A proxy with credentials, an IPv6 host and a trailing path. The environment is restored
    // right after the read, so other tests see the old value.
    qputenv("http_proxy", "http://user:secret@[::1]:3128/");
    const std::optional<QString> list = QtPlatform().systemProxyList();
    qputenv("http_proxy", saved);
    QVERIFY(list);
    Program p({}, {}, [&](FakePlatform &fp) { fp.proxyList = list; });
    // The credentials and the path are gone; only the bracketed host and the port reach the edits.
    QCOMPARE(p.m().LabeledEdit_Proxy_Host->text(), QString("::1"));
    QCOMPARE(p.m().LabeledEdit_Proxy_Port->text(), QString("3128"));
}

void StartupTest::developerAccountAndArguments()
{
    {
        // The marker file exists, so the developer account fills the login.
        Program p({}, developerSettings(), [](FakePlatform &fp) { fp.existingFiles.insert("dev.marker"); });
        QCOMPARE(p.m().Edit_LoginBenutzername->text(), QString("1234567"));
        QCOMPARE(p.m().Edit_LoginPasswort->text(), QString("abcdefgh"));
    }
    {
        // Without the marker file the login stays empty.
        Program p({}, developerSettings());
        QCOMPARE(p.m().Edit_LoginBenutzername->text(), QString());
    }
    {
        // Two arguments override the developer account.
        Program p({"7654321", "secret12"}, developerSettings(), [](FakePlatform &fp) { fp.existingFiles.insert("dev.marker"); });
        QCOMPARE(p.m().Edit_LoginBenutzername->text(), QString("7654321"));
        QCOMPARE(p.m().Edit_LoginPasswort->text(), QString("secret12"));
    }
}

void StartupTest::shiftStartsServiceBranch()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Program p;
    TForm_Main &m = p.m();
    // The fake reports Shift from now on, so the click takes the service branch.
    p.platform.modifiers = Qt::ShiftModifier;
    QTest::mouseClick(m.BitBtn_Login, Qt::LeftButton);
    QDir::setCurrent(old);
    QVERIFY(m.ServiceMode);
    QVERIFY(!m.AdminMode);
    QCOMPARE(p.platform.messages(),
             QStringList{"Shift ist gedrückt: Ovidor wird im Service/Offline-Modus gestartet.\r\n"
                         "ACHTUNG: Dieser Modus ist NICHT zur Datenerfassung vorgesehen!"});
    QVERIFY(!m.Panel_Login->isVisible());
    QVERIFY(m.Panel_Menu->isVisible());
    QVERIFY(m.PageControl1->isVisible());
    // The service branch does no login, so no credential hash is set.
    QVERIFY(m.CredentialHash.isEmpty());
    QVERIFY(!m.Memo_Status->isVisible());
    // No files: the tables keep their design contents.
    QCOMPARE(m.tables().texte().rowCount(), 2);
    QCOMPARE(m.tables().konfiguration().rowCount(), 2);
    // Each save button that exists, numbered 1 to 7, is disabled.
    for (int n = 1; n <= 7; ++n)
        if (auto *b = m.findChild<QWidget *>(QString("BitBtn_SpeichernFormular%1").arg(n)))
            QVERIFY(!b->isEnabled());
}

void StartupTest::serviceBranchLoadsLocalFiles()
{
    QTemporaryDir dir;
    // The text file mixes CR LF and LF endings, has an empty line after the header and quotes a
    // field that holds ";".
    writeFile(dir.filePath("Texte_Ovidor.csv"),
              "id;Text_DE;Text_FR;Text_IT\r\n\r\n1;1;1;1\r\n1002;\"Stamm;daten\";Données;Dati\n2023;Beenden?;Quitter?;Uscire?\n");
    // The configuration file has an empty line between its entries; both entries are still read.
    writeFile(dir.filePath("Konfiguration_Ovidor.csv"), "id;Wert\nconfig_aktuell;2025\n\nToleranz_t08;10\n");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Program p;
    p.platform.modifiers = Qt::ShiftModifier;
    QTest::mouseClick(p.m().BitBtn_Login, Qt::LeftButton);
    QDir::setCurrent(old);
    TForm_Main &m = p.m();
    QCOMPARE(m.tables().texte().rowCount(), 4); // header + 3 rows, the empty line skipped
    QCOMPARE(m.tables().GetText(1002, 1), QString("Stamm;daten"));
    // The menu caption takes text 1002 from column 1, which shows the language was applied after
    // loading.
    QCOMPARE(m.Panel_Menu1->caption(), QString("Stamm;daten")); // ApplyLanguage ran
    QCOMPARE(m.tables().GetConfigValue("Toleranz_t08"), QString("10"));
    QCOMPARE(m.tables().GetConfigValue("config_aktuell"), QString("2025"));
}

void StartupTest::localFilesInTheWindowsCodePage()
{
    // An older file, written in the Windows code page: the euro sign and the
    // typographic quotes stay what they were.
    QTemporaryDir dir;
    const QString path = dir.filePath("Texte_Ovidor.csv");
    // The bytes are not valid UTF-8. The expected row shows them read as the Windows code page.
    writeFile(path, "id;Text_DE;Text_FR;Text_IT\r\n1002;Preis in \x80, \x84neu\x93;Prix \xab\xa0neuf\xa0\xbb;Z\xfcrich\r\n");
    KeyedTable texts{{"id", "Text_DE", "Text_FR", "Text_IT"}};
    // LoadLocalTableFile is static and returns true on success. row(1) is the first data row after
    // the header.
    QVERIFY(TForm_Main::LoadLocalTableFile(path, texts));
    QCOMPARE(texts.row(1), (QStringList{"1002", "Preis in €, „neu“", "Prix «\u00a0neuf\u00a0»", "Zürich"}));
}

void StartupTest::malformedLocalFilesAreHarmless()
{
    QTemporaryDir dir;
    // A text file with an unterminated quote, binary junk and overlong rows;
    // an empty configuration file.
    QByteArray junk("id;Text_DE\n\"unterminated;x\n");
    junk.append(QByteArray(300, '\xff'));
    junk.append("\n1;1;1;1;extra;fields\n");
    writeFile(dir.filePath("Texte_Ovidor.csv"), junk);
    writeFile(dir.filePath("Konfiguration_Ovidor.csv"), "");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Program p;
    p.m().tables().konfiguration().appendRow({"kept", "yes"});
    p.platform.modifiers = Qt::ShiftModifier;
    QTest::mouseClick(p.m().BitBtn_Login, Qt::LeftButton);
    QDir::setCurrent(old);
    // The row "1;1;1;1;extra;fields" yields text "1", and the table stays at four columns, so the
    // extra fields are dropped.
    QCOMPARE(p.m().tables().GetText(1, 1), QString("1"));
    QCOMPARE(p.m().tables().texte().columnCount(), 4);
    QCOMPARE(p.m().tables().GetConfigValue("kept"), QString("yes")); // the empty file replaced nothing
}

void StartupTest::shiftCtrlNeedsMarkerFile()
{
    Program p({}, developerSettings());
    p.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    // Without the marker file Shift+Ctrl changes nothing. DecideStartMode returns false, so the
    // online login goes on, and no box is shown.
    QVERIFY(!p.m().DecideStartMode());
    QVERIFY(!p.m().ServiceMode);
    QVERIFY(!p.m().AdminMode);
    QVERIFY(p.platform.boxes.isEmpty());
    // Seven fixed U-number rows, the normal count.
    QCOMPARE(p.m().tables().unummern().fixedRows(), 7);
}

void StartupTest::shiftCtrlWithMarkerFileIsAdminMode()
{
    Program p({}, developerSettings(), [](FakePlatform &fp) { fp.existingFiles.insert("dev.marker"); });
    p.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    // With the marker file Shift+Ctrl turns on admin mode.
    QVERIFY(!p.m().DecideStartMode()); // the online login runs, in admin mode
    QVERIFY(p.m().AdminMode);
    QVERIFY(!p.m().ServiceMode);
    QCOMPARE(p.platform.messages(), QStringList{"Ovidor wird im Admin-Modus gestartet"});
    // Four fixed rows instead of seven, so three more U-numbers are sent, as the master-data test
    // shows.
    QCOMPARE(p.m().tables().unummern().fixedRows(), 4);
    // In admin mode the configuration can be edited and the buttons Button2 to Button9 that exist
    // are enabled.
    QVERIFY(!p.m().tables().konfiguration().isReadOnly());
    for (int n = 2; n <= 9; ++n)
        if (auto *b = p.m().findChild<QWidget *>(QString("Button%1").arg(n)))
            QVERIFY(b->isEnabled());
    // A later click without keys keeps the admin mode.
    p.platform.modifiers = Qt::NoModifier;
    p.m().DecideStartMode();
    QVERIFY(p.m().AdminMode);
}

void StartupTest::shiftDoesNothingInVirtualUiMode()
{
    Program p({"-virtualui"});
    p.platform.modifiers = Qt::ShiftModifier;
    // In remote-browser mode Shift starts no service branch and shows no box.
    QVERIFY(!p.m().DecideStartMode());
    QVERIFY(!p.m().ServiceMode);
    QVERIFY(p.platform.boxes.isEmpty());
}

void StartupTest::closingAsks()
{
    Program p;
    TForm_Main &m = p.m();
    m.Edit_LoginBenutzername->setText("typed");
    // No texts yet: the built-in German question.
    p.platform.answers.enqueue(false);
    QVERIFY(!m.close());
    QVERIFY(m.isVisible());
    QCOMPARE(m.Edit_LoginBenutzername->text(), QString("typed"));
    QCOMPARE(p.platform.boxes.last().caption, QString("Hinweis"));
    QCOMPARE(p.platform.boxes.last().yes, QString("Ja"));
    QCOMPARE(p.platform.boxes.last().no, QString("Nein"));
    QCOMPARE(p.platform.boxes.last().text,
             QString("Ovidor wird beendet. Bitte stellen Sie sicher, dass Sie alle Änderungen gespeichert haben. Fortfahren?"));
    // With texts: ids 2019, 2023, 2021, 2022.
    KeyedTable &t = m.tables().texte();
    // These text rows hold only an id and the German text.
    t.appendRow({"2019", "Frage"});
    t.appendRow({"2021", "Ja!"});
    t.appendRow({"2022", "Nein!"});
    t.appendRow({"2023", "Beenden?"});
    // The fake answers "yes", so close() goes through.
    p.platform.answers.enqueue(true);
    QVERIFY(m.close());
    QCOMPARE(p.platform.boxes.last().caption, QString("Frage"));
    QCOMPARE(p.platform.boxes.last().text, QString("Beenden?"));
    QCOMPARE(p.platform.boxes.last().yes, QString("Ja!"));
}

// The windows need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
