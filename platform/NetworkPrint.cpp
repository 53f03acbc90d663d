#include "platform/NetworkPrint.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef OVIDOR_NETPRINT_MODULE
#include <dlfcn.h>
// Defined when the module's code is linked into the program itself.
extern "C" const NetworkPrintFunctions *ovidor_network_print() __attribute__((weak));
#endif

namespace {

QString &loadProblem()
{
    static QString problem;
    return problem;
}

const NetworkPrintFunctions Unavailable = {
    [] { return false; },
    [](const HttpConfig &, const QByteArray &, int, qint64, bool, const QString &, const QByteArray &) {
        HttpResult result;
        result.error = QStringLiteral("the network module could not be loaded: ") + loadProblem();
        return result;
    },
    [] {},
    [](QWidget *, QPrinter &) { return false; },
    [](Platform &, QWidget *, const std::function<bool(QPagedPaintDevice &)> &) { return PrintOutcome::Failed; },
};

const NetworkPrintFunctions *load()
{
#ifdef OVIDOR_NETPRINT_MODULE
    if (ovidor_network_print)
        return ovidor_network_print();
    // Next to the program (build folder), or in the program's library folder
    // (installed). The program's folder is read from the system, not from the
    // application object, whose cached path is not safe to fill from two
    // threads at once.
    const QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QStringList candidates = {dir + QStringLiteral("/" OVIDOR_NETPRINT_FILE),
                                    dir + QStringLiteral("/" OVIDOR_NETPRINT_INSTALLED)};
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        void *handle = dlopen(QFile::encodeName(QDir::cleanPath(path)).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loadProblem() = QString::fromLocal8Bit(dlerror());
            break;
        }
        using Entry = const NetworkPrintFunctions *(*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, "ovidor_network_print")))
            return entry();
        loadProblem() = path + QStringLiteral(": no entry point");
        break;
    }
    if (loadProblem().isEmpty())
        loadProblem() = QStringLiteral(OVIDOR_NETPRINT_FILE " not found beside ") + dir;
    std::fprintf(stderr, "ovidor: %s\n", qPrintable(loadProblem()));
    return &Unavailable;
#else
    return ovidor_network_print();
#endif
}

} // namespace

const NetworkPrintFunctions &NetworkPrint()
{
    static const NetworkPrintFunctions *functions = load();
    return *functions;
}
