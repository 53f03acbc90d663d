/*
 * Drives the program's real main window as a user would, on a scripted platform with settings that
 * point at a local test server. The constructor creates the windows and watches the status memo so
 * that lastStatus keeps its latest non-empty text. It then waits until the window is exposed.
 * login empties both edits, types into them and clicks the button, and onPages reads the panel
 * visibility that a login leaves behind.
 */
#include "support/LoginPanelDriver.h"

#include "server/rules/LoginAnswers.h"
#include "support/StatServerProcess.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

DeploymentSettings LoginPanelDriver::SettingsFor(const StatServerProcess &server)
{
    DeploymentSettings s;
    s.setConfigHost(server.hostAndPort());
    s.setAuth(server.authUser(), server.passPhrase());
    s.setWebAccessHost(QStringLiteral("127.0.0.1/web"));
    return s;
}

LoginPanelDriver::LoginPanelDriver(const DeploymentSettings &settings, bool tls)
{
    platform.tls = tls;
    m_windows = ProgramWindows::create(platform, settings, {});
    TForm_Main &m = main();
    // Empty texts are skipped, so clearing the memo leaves lastStatus with what it showed before.
    QObject::connect(m.Memo_Status, &QPlainTextEdit::textChanged, m.Memo_Status, [this, &m] {
        const QString text = m.Memo_Status->toPlainText();
        if (!text.isEmpty())
            lastStatus = text;
    });
    m.show();
    if (!QTest::qWaitForWindowExposed(&m))
        QTest::qFail("main window not shown", __FILE__, __LINE__);
}

LoginPanelDriver::~LoginPanelDriver() = default;

void LoginPanelDriver::login(const QString &user, const QString &password)
{
    TForm_Main &m = main();
    lastStatus.clear();
    m.Edit_LoginBenutzername->clear();
    m.Edit_LoginPasswort->clear();
    QTest::keyClicks(m.Edit_LoginBenutzername, user);
    QTest::keyClicks(m.Edit_LoginPasswort, password);
    QTest::mouseClick(m.BitBtn_Login, Qt::LeftButton);
}

void LoginPanelDriver::chooseHistoricalYear(const QString &year)
{
    TForm_Main &m = main();
    // The click lands 5 pixels from the left edge, at half the button's height.
    QTest::mouseClick(m.RadioButton_HistorischeWerte, Qt::LeftButton, {}, QPoint(5, m.RadioButton_HistorischeWerte->height() / 2));
    // findText gives -1 for a year that is not in the list, and that clears the selection.
    m.ComboBox_HistorischeWerte->setCurrentIndex(m.ComboBox_HistorischeWerte->findText(year));
}

bool LoginPanelDriver::onPages()
{
    TForm_Main &m = main();
    return m.Panel_Login->isHidden() && !m.Panel_Menu->isHidden() && !m.PageControl1->isHidden();
}

QString Shown(const QString &builtInMessage)
{
    return BuiltInForDisplay(builtInMessage);
}
