/*
 * Declares the system print dialog, and printing through it, for the network and printing module.
 */
#pragma once

#include "platform/NetworkPrint.h"

namespace netprint {

bool printDialog(QWidget *parent, QPrinter &printer);
PrintOutcome printThroughDialog(Platform &platform, QWidget *parent,
                                const std::function<bool(QPagedPaintDevice &)> &paint);

} // namespace netprint
