// Times whole logins through the login panel against the stand-in server
// (HTTPS on loopback) and single answer uploads over the kept-alive
// connection, and the server's CPU time for them (where /proc tells it).
// Prints figures; it asserts nothing.
//
//   build/bench/bench_login [rounds]
#include "outputs/Outputs.h"
#include "outputs/Submission.h"
#include "server/ServerSession.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"
#include "tables/SurveyTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

// User plus system CPU time of a process in milliseconds, or -1.
double CpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name (which may hold spaces) in brackets.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    StatServerProcess server;
    StatServerProcess::Options options;
    options.https = true;
    if (!server.start(options)) {
        std::fprintf(stderr, "statserver: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    DeploymentSettings settings;
    settings.setConfigHost(server.hostAndPort());
    settings.setAuth(server.authUser(), server.passPhrase());
    settings.setExtraCaFile(server.certificateFile());
    settings.setWebAccessHost("127.0.0.1/web");

    QList<double> logins;
    QList<double> uploads;
    const double serverCpuBefore = CpuMs(server.processId());
    for (int i = 0; i < rounds; ++i) {
        LoginPanelDriver driver(settings, true);
        QElapsedTimer timer;
        timer.start();
        driver.login("1000202", "Seetal24");
        logins.append(timer.nsecsElapsed() / 1e6);
        if (!driver.onPages()) {
            std::fprintf(stderr, "login failed: %s\n", qPrintable(driver.platform.messages().join(" / ")));
            return 1;
        }
        TForm_Main &m = driver.main();
        m.tables().SetFValue("F01020401", QString::number(400 + i), ColAktuell);
        timer.restart();
        if (!m.server().UploadAnswers("F0102"))
            return 1;
        uploads.append(timer.nsecsElapsed() / 1e6);
    }
    // The server's CPU time of the logins and uploads alone.
    const double serverCpuAfter = CpuMs(server.processId());
    // The submission, by the developer account: the stand-in server lets it
    // submit the same survey again, round after round. Once with every answer
    // sent (21 requests, the whole table) and once with the changed answers
    // only (the survey's own configuration).
    QList<double> submissionsAll;
    QList<double> submissionsChanged;
    for (int i = 0; i < rounds; ++i) {
        for (const bool everyAnswer : {true, false}) {
            LoginPanelDriver driver(settings, true);
            driver.login("9990001", "Entw2026");
            if (!driver.onPages()) {
                std::fprintf(stderr, "login failed: %s\n", qPrintable(driver.platform.messages().join(" / ")));
                return 1;
            }
            TForm_Main &m = driver.main();
            for (int n = 1; n <= 7; ++n)
                m.tables().SetFValue(QStringLiteral("F9901010%1").arg(n), "2", ColAktuell);
            m.FillAllForms();
            KeyedTable &config = m.tables().konfiguration();
            config.setCell(1, config.findRow("NurAenderungenSpeichern"), everyAnswer ? QString() : QStringLiteral("1"));
            driver.platform.clearBoxes();
            QElapsedTimer timer;
            timer.start();
            m.outputs().submission().BitBtn_EinreichenClick();
            (everyAnswer ? submissionsAll : submissionsChanged).append(timer.nsecsElapsed() / 1e6);
            if (driver.platform.messages() != QStringList{m.T(2039)}) {
                std::fprintf(stderr, "submission failed: %s\n", qPrintable(driver.platform.messages().join(" / ")));
                return 1;
            }
        }
    }

    auto median = [](QList<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    auto report = [](const char *what, QList<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s n=%-3lld min %7.1f ms  median %7.1f ms  max %7.1f ms\n", what, qlonglong(ms.size()),
                    ms.first(), ms[ms.size() / 2], ms.last());
    };
    report("login over HTTPS (7 requests)", logins);
    report("submission, every answer (21 req.)", submissionsAll);
    report("submission, changed answers only", submissionsChanged);
    std::printf("submission (every answer) / login: %.2f\n", median(submissionsAll) / median(logins));
    report("answer upload F0102 (12 lines)", uploads);
    if (serverCpuBefore >= 0 && serverCpuAfter >= 0)
        std::printf("%-34s %.1f ms per login and upload\n", "server CPU time",
                    (serverCpuAfter - serverCpuBefore) / rounds);
    return 0;
}
