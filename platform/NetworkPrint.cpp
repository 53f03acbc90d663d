#include "platform/NetworkPrint.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif
#ifndef OVIDOR_NETPRINT_FILE
#define OVIDOR_NETPRINT_FILE "libovidor_netprint.so"
#endif
#ifdef OVIDOR_NETPRINT_MODULE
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

#ifdef OVIDOR_NETPRINT_MODULE
const NetworkPrintFunctions *load()
{
    if (ovidor_network_print)
        return ovidor_network_print();
    // Next to the program (build folder), or in the program's library folder
    // (installed). The program's folder is read from the system, not from the
    // application object, whose cached path is not safe to fill from two
    // threads at once.
    const QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return &LoadNetworkPrintModule({dir + QStringLiteral("/" OVIDOR_NETPRINT_FILE),
                                    dir + QStringLiteral("/" OVIDOR_NETPRINT_INSTALLED)});
}
#else
const NetworkPrintFunctions *load()
{
    return ovidor_network_print();
}
#endif

} // namespace

#ifdef Q_OS_UNIX
const NetworkPrintFunctions &LoadNetworkPrintModule(const QStringList &paths)
{
    loadProblem().clear();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        void *handle = dlopen(QFile::encodeName(QDir::cleanPath(path)).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loadProblem() = QString::fromLocal8Bit(dlerror());
            break;
        }
        using Entry = const NetworkPrintFunctions *(*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, "ovidor_network_print")))
            return *entry();
        dlclose(handle);
        loadProblem() = path + QStringLiteral(": no entry point");
        break;
    }
    if (loadProblem().isEmpty())
        loadProblem() = QStringLiteral(OVIDOR_NETPRINT_FILE " not found: ") + paths.join(QStringLiteral(", "));
    std::fprintf(stderr, "ovidor: %s\n", qPrintable(loadProblem()));
    return Unavailable;
}
#endif

const NetworkPrintFunctions &NetworkPrint()
{
    static const NetworkPrintFunctions *functions = load();
    return *functions;
}
