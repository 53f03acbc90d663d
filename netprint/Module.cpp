// The entry point of the network and printing module.
#include "netprint/HttpTransport.h"
#include "netprint/PrintDialogs.h"
#include "platform/NetworkPrint.h"

#include <QSslSocket>

// The entry point is looked up by name in the loaded module; where the code
// is linked into the program (other systems, tests) nothing needs exporting.
#if defined(__GNUC__)
#define OVIDOR_MODULE_ENTRY __attribute__((visibility("default")))
#else
#define OVIDOR_MODULE_ENTRY
#endif

extern "C" OVIDOR_MODULE_ENTRY const NetworkPrintFunctions *ovidor_network_print()
{
    static const NetworkPrintFunctions functions = {
        [] { return QSslSocket::supportsSsl(); },
        &netprint::send,
        &netprint::dropConnections,
        &netprint::printDialog,
        &netprint::printThroughDialog,
    };
    return &functions;
}
