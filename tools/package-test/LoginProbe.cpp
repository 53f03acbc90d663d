// A Qt plugin that tools/test-packages.sh loads into the installed client
// (QT_PLUGIN_PATH=<folder>, QT_QPA_GENERIC_PLUGINS=ovidorloginprobe) to log
// in once, offscreen, the way a user does: the user ID and password come from
// the client's command line, the probe clicks Login once the panel is ready
// and waits for the survey pages. It ends the program with 0 when they show,
// or with 1 when a message box or dialog appears or time runs out (the number
// after the key, e.g. "ovidorloginprobe:60000", is the time in milliseconds).
// What the login panel's status memo said is printed either way.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename T>
T *FindWidget(const char *name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *w = top->findChild<T *>(QLatin1String(name)))
            return w;
    return nullptr;
}

class LoginProbe : public QObject
{
public:
    explicit LoginProbe(int timeoutMs) : m_deadline(timeoutMs)
    {
        m_timer.callOnTimeout(this, &LoginProbe::poll);
        m_timer.start(100);
    }

private:
    // Runs from the main loop and, once Login is clicked, from the loops the
    // login runs while it waits for the server.
    void poll()
    {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            const auto *box = qobject_cast<QMessageBox *>(modal);
            finish(1, box ? QStringLiteral("message box: ") + box->text()
                           : QStringLiteral("dialog: ") + modal->objectName());
        }
        if (!m_clicked) {
            auto *login = FindWidget<QAbstractButton>("BitBtn_Login");
            if (login && login->isVisible() && login->isEnabled()) {
                m_clicked = true;
                // The memo is emptied once the pages show: keep its last text.
                if (auto *memo = FindWidget<QPlainTextEdit>("Memo_Status"))
                    connect(memo, &QPlainTextEdit::textChanged, this, [memo] {
                        if (!memo->toPlainText().isEmpty())
                            s_status = memo->toPlainText();
                    });
                std::printf("ovidor-login-probe: clicking Login\n");
                std::fflush(stdout);
                // Clicked from the event loop, not from here: a timer does not
                // fire again while its own handler runs, and the login (and a
                // message box it shows) runs inside the click.
                QTimer::singleShot(0, login, &QAbstractButton::click);
                return;
            }
        } else if (onPages()) {
            finish(0, QStringLiteral("logged in, the survey pages show"));
        }
        if (m_deadline.hasExpired())
            finish(1, m_clicked ? QStringLiteral("no survey pages in time") : QStringLiteral("no login panel in time"));
    }

    static bool onPages()
    {
        const auto *panel = FindWidget<QWidget>("Panel_Login");
        const auto *menu = FindWidget<QWidget>("Panel_Menu");
        const auto *pages = FindWidget<QWidget>("PageControl1");
        return panel && menu && pages && !panel->isVisible() && menu->isVisible() && pages->isVisible();
    }

    [[noreturn]] static void finish(int code, const QString &what)
    {
        std::printf("ovidor-login-probe: %s\n", qPrintable(what));
        std::printf("ovidor-login-probe: the login panel's status memo said:\n%s\n", qPrintable(s_status));
        std::fflush(stdout);
        std::_Exit(code);
    }

    static inline QString s_status;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    bool m_clicked = false;
};

} // namespace

class LoginProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "LoginProbe.json")

public:
    QObject *create(const QString &key, const QString &parameter) override
    {
        if (key.compare(QLatin1String("ovidorloginprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        bool ok = false;
        const int timeoutMs = parameter.toInt(&ok);
        return new LoginProbe(ok && timeoutMs > 0 ? timeoutMs : 60000);
    }
};

#include "LoginProbe.moc"
