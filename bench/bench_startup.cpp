// Start-up: the time from process start to the login panel painted, and the
// peak memory up to then, of the program against the barest Qt window
// started the same way (same launcher, platform plugin and environment).
// A probe loaded into both (startup/StartupProbe.cpp) notes the moment the
// watched widget's first paint reached the window and ends the process.
//
//   build/bench/bench_startup [runs]
//
// Uses the platform plugin of QT_QPA_PLATFORM (offscreen when unset); run it
// under Xvfb with QT_QPA_PLATFORM=xcb for real window painting (tools/bench.sh startup).
// Goals: at most 1.5 x the bare window's time and 80 MB.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

struct Start
{
    double ms = 0;     // process start to the watched widget painted
    double peakMb = 0; // peak resident memory up to then
    double mainCpuMs = 0;    // CPU time of the main thread up to then (loading included)
    double processCpuMs = 0; // of all threads
};

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<Start> startOnce(const QString &program, const QString &widget, bool untilIdle, const QString &workDir)
{
    const QString out = workDir + QStringLiteral("/probe.txt");
    QFile::remove(out);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STARTUP_PROBE));
    env.insert(QStringLiteral("OVIDOR_PROBE_OUT"), out);
    env.insert(QStringLiteral("OVIDOR_PROBE_WIDGET"), widget);
    env.insert(QStringLiteral("OVIDOR_PROBE_IDLE"), untilIdle ? QStringLiteral("1") : QStringLiteral("0"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not paint %s within 60 s\n", qPrintable(program), qPrintable(widget));
        return std::nullopt;
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s ended without painting %s\n", qPrintable(program), qPrintable(widget));
        return std::nullopt;
    }
    qint64 painted = 0;
    long peakKb = 0;
    long rssKb = 0;
    qint64 mainCpu = 0;
    qint64 processCpu = 0;
    if (std::sscanf(f.readAll().constData(), "painted_ns=%lld peak_kb=%ld rss_kb=%ld main_cpu_ns=%lld process_cpu_ns=%lld",
                    &painted, &peakKb, &rssKb, &mainCpu, &processCpu)
        != 5)
        return std::nullopt;
    return Start{(painted - started) / 1e6, peakKb / 1024.0, mainCpu / 1e6, processCpu / 1e6};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir dir; // an empty working folder: no settings file, nothing to read
    if (!dir.isValid())
        return 1;

    struct Subject
    {
        const char *name;
        QString program;
        QString widget;
        bool untilIdle;
        QList<double> ms, mb, mainCpu, processCpu;
    };
    // The third line is for information: the program builds its pages and
    // dialogs behind the painted login panel, on the turn of the event loop
    // after the paint.
    Subject subjects[] = {
        {"bare Qt window", QStringLiteral(BARE_WINDOW), QString(), false, {}, {}, {}, {}},
        {"ovidor login panel", QStringLiteral(OVIDOR_EXE), QStringLiteral("Panel_Login"), false, {}, {}, {}, {}},
        {"ovidor all built", QStringLiteral(OVIDOR_EXE), QStringLiteral("Panel_Login"), true, {}, {}, {}, {}}};
    // One untimed start of each fills the file cache; then they alternate.
    // Each start waits 300 ms after the one before: right after a program has
    // ended, the X server and the kernel are still tearing it down, and a
    // start in that time takes some 50 ms longer, which would hide
    // differences between the programs.
    for (int r = -1; r < runs; ++r) {
        for (Subject &s : subjects) {
            QThread::msleep(300);
            const std::optional<Start> start = startOnce(s.program, s.widget, s.untilIdle, dir.path());
            if (!start)
                return 1;
            if (r >= 0) {
                s.ms.append(start->ms);
                s.mb.append(start->peakMb);
                s.mainCpu.append(start->mainCpuMs);
                s.processCpu.append(start->processCpuMs);
            }
        }
    }
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray("offscreen")
                                                                                : qgetenv("QT_QPA_PLATFORM");
    std::printf("start-up to first paint, platform %s, median of %d runs each\n\n", platform.constData(), runs);
    // CPU times say whether a start waited (for the X server, the disk) or
    // computed, and how much of it ran beside the main thread.
    std::printf("%-20s %10s %10s %14s %13s %16s\n", "program", "ms", "min ms", "peak memory MB", "main CPU ms",
                "all threads CPU ms");
    for (const Subject &s : subjects)
        std::printf("%-20s %10.1f %10.1f %14.1f %13.1f %16.1f\n", s.name, median(s.ms),
                    *std::min_element(s.ms.begin(), s.ms.end()), median(s.mb), median(s.mainCpu),
                    median(s.processCpu));
    // The machine's speed drifts over a run by more than the difference
    // sought, so the verdict is the median of the ratios within a round (the
    // two starts of a round are 300 ms apart); the ratio of the medians is
    // shown beside it.
    QList<double> paired;
    for (int r = 0; r < runs; ++r)
        paired.append(subjects[1].ms[r] / subjects[0].ms[r]);
    const double ratio = median(paired);
    const double mb = median(subjects[1].mb);
    std::printf("\nlogin panel / bare window: %.2f x, median of the ratios within a round (goal <= 1.5: %s; "
                "ratio of the medians %.2f x); peak memory %.1f MB (goal <= 80: %s)\n",
                ratio, ratio <= 1.5 ? "met" : "MISS", median(subjects[1].ms) / median(subjects[0].ms), mb,
                mb <= 80 ? "met" : "MISS");
    std::printf("pages and dialogs built behind the login panel in %.1f ms more (all built / bare window: %.2f x)\n",
                median(subjects[2].ms) - median(subjects[1].ms), median(subjects[2].ms) / median(subjects[0].ms));
    return ratio <= 1.5 && mb <= 80 ? 0 : 2;
}
