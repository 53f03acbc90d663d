// The printing side of the program: the system's print dialog and the
// printer the survey is printed on.
#include "netprint/PrintDialogs.h"

#include "platform/Platform.h"

#include <QPrintDialog>
#include <QPrinter>

namespace netprint {

bool printDialog(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    // Printing to a PDF file is one of the choices; every page is always
    // printed, so no page range is offered.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

PrintOutcome printThroughDialog(Platform &platform, QWidget *parent,
                                const std::function<bool(QPagedPaintDevice &)> &paint)
{
    // Laid out in screen units: the sheets carry the drawing of the widgets
    // (text and lines, not pixels), so they stay sharp on any printer.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!platform.printDialog(parent, printer))
        return PrintOutcome::Cancelled;
    return paint(printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace netprint
