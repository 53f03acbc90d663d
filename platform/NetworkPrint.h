#pragma once

// The network and printing functions of the program. They live in a module
// of their own: in the installed program a shared library that is loaded on
// a thread of its own once the login panel is on screen (its libraries take
// milliseconds to load and the login panel needs none of them); programs that
// link the module's code directly (the tests) use it as it is.
#include "server/HttpSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class Platform;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

enum class PrintOutcome { Cancelled, Printed, Failed };

struct NetworkPrintFunctions
{
    // Whether the TLS backend and its library can be loaded.
    bool (*supportsTls)();
    // Sends one request on the process's kept-alive connection (see HttpSession).
    HttpResult (*send)(const HttpConfig &config, const QByteArray &authorization, int timeoutMs, qint64 maxBodyBytes,
                       bool isPost, const QString &address, const QByteArray &body);
    // Closes kept-alive connections and forgets cached credentials.
    void (*dropConnections)();
    // The system's print dialog for `printer`; false when cancelled.
    bool (*printDialog)(QWidget *parent, QPrinter &printer);
    // A landscape printer in screen resolution, offered to the user through
    // platform.printDialog, then given to `paint` (which returns whether the
    // sheets went out).
    PrintOutcome (*printThroughDialog)(Platform &platform, QWidget *parent,
                                       const std::function<bool(QPagedPaintDevice &)> &paint);
};

// The module's functions, loaded at the first call (which may come from any
// thread; later calls wait for the first). When the module cannot be loaded,
// functions that report failure: no TLS, every request fails with the reason,
// printing fails.
const NetworkPrintFunctions &NetworkPrint();

#ifdef Q_OS_UNIX
// Loads the module from the first of `paths` that exists. When that fails
// (none exists, it is no loadable library, it has no entry point), says why
// on stderr and returns the functions that report failure, the reason in the
// error of every request.
const NetworkPrintFunctions &LoadNetworkPrintModule(const QStringList &paths);
#endif

// The module's entry point.
extern "C" const NetworkPrintFunctions *ovidor_network_print();
