// Loaded with LD_PRELOAD into a program that bench_startup measures. When the
// widget named by OVIDOR_PROBE_WIDGET (the first widget at all when it is
// empty) has been painted for the first time and the paint has been flushed
// to the window, it writes the monotonic clock, the peak memory of the
// process and the CPU time of its main thread and of all its threads to the
// file OVIDOR_PROBE_OUT and ends the program at once. With
// OVIDOR_PROBE_IDLE=1 it waits one more turn of the event loop, so that the
// work the program queued on that paint is done first.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long statusKb(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

void report()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const QByteArray out = qgetenv("OVIDOR_PROBE_OUT");
    if (FILE *f = std::fopen(out.isEmpty() ? "/dev/stderr" : out.constData(), "w")) {
        timespec thread{}, process{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        std::fprintf(f, "painted_ns=%lld peak_kb=%ld rss_kb=%ld main_cpu_ns=%lld process_cpu_ns=%lld vcsw=%ld ivcsw=%ld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, statusKb("VmHWM"),
                     statusKb("VmRSS"), static_cast<long long>(thread.tv_sec) * 1000000000LL + thread.tv_nsec,
                     static_cast<long long>(process.tv_sec) * 1000000000LL + process.tv_nsec, ru.ru_nvcsw, ru.ru_nivcsw);
        std::fclose(f);
    }
    _exit(0);
}

class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QString widget) : m_widget(std::move(widget)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && (m_widget.isEmpty() || watched->objectName() == m_widget)) {
            m_seen = true;
            if (qEnvironmentVariableIntValue("OVIDOR_PROBE_IDLE") == 1) {
                // Zero timers run in the order they were started: this one
                // before those the program starts on the same paint, the
                // second one after them.
                QTimer::singleShot(0, [] { QTimer::singleShot(0, &report); });
                return false;
            }
            // The paint pass ends with the flush of the window; a zero timer
            // runs after it.
            QTimer::singleShot(0, &report);
        }
        return false;
    }

private:
    QString m_widget;
    bool m_seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(
        new PaintProbe(QString::fromLocal8Bit(qgetenv("OVIDOR_PROBE_WIDGET"))));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
