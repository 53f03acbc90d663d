// The entry point of the network and printing module.
#include "netprint/HttpTransport.h"
#include "netprint/PrintDialogs.h"
#include "platform/NetworkPrint.h"

#include <QSslSocket>

extern "C" __attribute__((visibility("default"))) const NetworkPrintFunctions *ovidor_network_print()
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
