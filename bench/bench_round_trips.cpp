// Round trips over a slow link: the real login through the login panel and
// the save chains of the forms (clicks on their save buttons) against the
// stand-in server over HTTPS, through a loopback proxy that holds every byte
// for a fixed one-way time. Each figure is printed as a multiple of its
// round-trip floor, with the TCP connections, CONNECT tunnels and TLS
// handshakes the client opened. A first pass without the proxy shows what
// the same steps cost on plain loopback (the part that is not waiting).
//
//   build/bench/bench_round_trips [rounds] [one-way ms]
//
// Floors: a login is one TCP and one TLS handshake plus one round trip per
// request; a save chain one round trip per upload (the connection of the
// login is kept alive). Goals: login <= 1.15 x floor + 50 ms, each save chain
// <= 1.2 x floor, one TLS handshake for the whole run.
#include "server/HttpSession.h"
#include "support/LatencyProxy.h"
#include "support/LoginPanelDriver.h"
#include "support/SaveChains.h"
#include "support/StatServerProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");

struct Sample
{
    double ms = 0;
    int requests = 0;
    LatencyProxy::Counts opened;
};

struct Figure
{
    QString name;
    QList<Sample> samples;
};

int requestsIn(const QStringList &log, const char *method = nullptr)
{
    int n = 0;
    for (const QString &line : log)
        n += !method || line.startsWith(QLatin1String(method)) ? 1 : 0;
    return n;
}

class Bench
{
public:
    Bench(StatServerProcess &server, const StatServerProcess::Options &options, LatencyProxy *proxy)
        : m_server(server), m_options(options), m_proxy(proxy)
    {
    }

    // One login and every save chain; false with a message on the way.
    bool round(int round, QList<Figure> &figures)
    {
        HttpSession::dropConnections(); // every round opens its own connection
        if (m_proxy)
            m_proxy->resetCounts();
        // A chain that closes the survey (the submission) needs a survey of
        // its own in every round.
        if (std::any_of(SaveChains().begin(), SaveChains().end(), [](const SaveChain &c) { return c.closesSurvey; })) {
            m_server.stop();
            if (!m_server.start(m_options))
                return fail(QStringLiteral("statserver: ") + m_server.errorString());
        }
        m_server.reset();

        DeploymentSettings settings;
        settings.setConfigHost(m_server.hostAndPort());
        settings.setAuth(m_server.authUser(), m_server.passPhrase());
        settings.setExtraCaFile(m_server.certificateFile());
        settings.setWebAccessHost(QStringLiteral("127.0.0.1/web"));
        LoginPanelDriver driver(settings, true);
        TForm_Main &m = driver.main();
        if (m_proxy) {
            QTest::mouseClick(m.RadioButton_Proxy_manuell, Qt::LeftButton, {},
                              QPoint(5, m.RadioButton_Proxy_manuell->height() / 2));
            m.LabeledEdit_Proxy_Host->setText(QStringLiteral("127.0.0.1"));
            m.LabeledEdit_Proxy_Port->setText(QString::number(m_proxyPort));
        }

        QElapsedTimer timer;
        timer.start();
        driver.login(User, Password);
        Sample login{timer.nsecsElapsed() / 1e6, requestsIn(m_server.log()), counts()};
        if (!driver.onPages())
            return fail("login: " + driver.platform.messages().join(" / "));
        figures[0].samples.append(login);

        // The lists' rows are picked with clicks: the window must be active.
        m.activateWindow();
        if (!QTest::qWaitForWindowActive(&m))
            return fail(QStringLiteral("the window did not become active"));
        // Every upload of a chain is sent, not only the changed answers.
        KeyedTable &config = m.tables().konfiguration();
        config.setCell(1, config.findRow(QStringLiteral("NurAenderungenSpeichern")), QString());
        int i = 1;
        for (const SaveChain &chain : SaveChains()) {
            OpenFormPage(m, chain.form);
            chain.change(m, round);
            QPushButton *button = ChainButton(m, chain);
            if (!button)
                return fail(QStringLiteral("no button for ") + chain.name);
            driver.platform.clearBoxes();
            m_server.reset();
            const LatencyProxy::Counts before = counts();
            timer.restart();
            QTest::mouseClick(button, Qt::LeftButton);
            Sample s{timer.nsecsElapsed() / 1e6, requestsIn(m_server.log(), "POST"), counts()};
            s.opened.connections -= before.connections;
            s.opened.tunnels -= before.tunnels;
            s.opened.tlsHandshakes -= before.tlsHandshakes;
            if (driver.platform.messages() != QStringList{m.T(chain.savedText)})
                return fail(QString::fromLatin1(chain.name) + ": " + driver.platform.messages().join(" / "));
            figures[i++].samples.append(s);
        }
        m_whole = counts();
        return true;
    }

    void setProxyPort(quint16 port) { m_proxyPort = port; }
    LatencyProxy::Counts whole() const { return m_whole; }

private:
    LatencyProxy::Counts counts() const { return m_proxy ? m_proxy->counts() : LatencyProxy::Counts(); }
    bool fail(const QString &why)
    {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return false;
    }

    StatServerProcess &m_server;
    StatServerProcess::Options m_options;
    LatencyProxy *m_proxy;
    quint16 m_proxyPort = 0;
    LatencyProxy::Counts m_whole;
};

QList<Figure> newFigures()
{
    QList<Figure> figures{{QStringLiteral("login"), {}}};
    for (const SaveChain &chain : SaveChains())
        figures.append({QStringLiteral("save ") + QString::fromLatin1(chain.name), {}});
    return figures;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const double oneWayMs = argc > 2 ? std::max(0.0, atof(argv[2])) : 12.5;
    const double rtt = 2 * oneWayMs;

    StatServerProcess server;
    StatServerProcess::Options options;
    options.https = true;
    // Every start from the demo data: a round submits its survey.
    options.extraArgs = {QStringLiteral("--reseed")};
    if (!server.start(options)) {
        std::fprintf(stderr, "statserver: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // Plain loopback first: what the steps cost without waiting.
    QList<Figure> direct = newFigures();
    Bench plain(server, options, nullptr);
    for (int r = 0; r < rounds; ++r)
        if (!plain.round(r, direct))
            return 1;

    LatencyProxy proxy(std::chrono::microseconds(qint64(oneWayMs * 1000)));
    const quint16 port = proxy.start();
    if (!port) {
        std::fprintf(stderr, "the delaying proxy did not start\n");
        return 1;
    }
    QList<Figure> slow = newFigures();
    Bench delayed(server, options, &proxy);
    delayed.setProxyPort(port);
    QList<LatencyProxy::Counts> wholeRuns;
    for (int r = 0; r < rounds; ++r) {
        if (!delayed.round(rounds + r, slow))
            return 1;
        wholeRuns.append(delayed.whole());
    }

    std::printf("HTTPS through a proxy holding every byte %.1f ms each way (round trip %.1f ms); median of %d rounds\n\n",
                oneWayMs, rtt, rounds);
    std::printf("%-28s %8s %9s %10s %8s %8s %14s %6s %7s %4s\n", "figure", "requests", "floor ms", "median ms",
                "x floor", "loopback", "goal", "conns", "tunnels", "TLS");
    bool allMet = true;
    for (qsizetype f = 0; f < slow.size(); ++f) {
        const Figure &fig = slow[f];
        QList<double> ms, plainMs;
        for (const Sample &s : fig.samples)
            ms.append(s.ms);
        for (const Sample &s : direct[f].samples)
            plainMs.append(s.ms);
        const Sample &last = fig.samples.last();
        const bool isLogin = f == 0;
        // A login pays the TCP handshake (the CONNECT exchange) and the TLS
        // handshake on top of its requests.
        const double floor = (last.requests + (isLogin ? 2 : 0)) * rtt;
        const double m = median(ms);
        const double limit = isLogin ? 1.15 * floor + 50 : 1.2 * floor;
        const bool met = m <= limit;
        allMet = allMet && met;
        std::printf("%-28s %8d %9.1f %10.1f %8.2f %8.1f %9s %4s %6d %7d %4d\n", qPrintable(fig.name), last.requests,
                    floor, m, floor > 0 ? m / floor : 0.0, median(plainMs),
                    isLogin ? "1.15x+50ms" : "1.2x", met ? "met" : "MISS", last.opened.connections,
                    last.opened.tunnels, last.opened.tlsHandshakes);
    }
    int maxHandshakes = 0;
    for (const LatencyProxy::Counts &c : wholeRuns)
        maxHandshakes = std::max(maxHandshakes, c.tlsHandshakes);
    const LatencyProxy::Counts &w = wholeRuns.last();
    std::printf("\nwhole run (login and every chain): %d connection(s), %d tunnel(s), %d TLS handshake(s)"
                " (most in any round: %d) - goal 1: %s\n",
                w.connections, w.tunnels, w.tlsHandshakes, maxHandshakes, maxHandshakes == 1 ? "met" : "MISS");
    std::printf("loopback: the same steps without the proxy (median ms), the part of each figure that is not waiting\n");
    return allMet && maxHandshakes == 1 ? 0 : 2;
}
