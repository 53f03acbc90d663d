#include "outputs/Printing.h"

#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "outputs/rules/PrintLayout.h"
#include "platform/NetworkPrint.h"
#include "platform/Platform.h"
#include "server/rules/LoginAnswers.h"
#include "windows/widgets/HtmlPanel.h"

#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QPagedPaintDevice>

#include <vector>

namespace {

constexpr int FirstPrintedPage = 1;
constexpr int LastPrintedPage = 8; // the submission page
const QString PrinterNotStarted =
    QStringLiteral("Der Druck konnte nicht gestartet werden.||L'impression n'a pas pu être lancée.");

// The hourglass for the life of a scope.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

Printing::Printing(TForm_Main &main) : QObject(&main), m(main)
{
    connect(m.BitBtn_Drucken, &QPushButton::clicked, this, &Printing::BitBtn_DruckenClick);
}

void Printing::BitBtn_DruckenClick()
{
    // Cancelling the dialog changes nothing.
    const PrintOutcome outcome = NetworkPrint().printThroughDialog(m.platform(), &m, [this](QPagedPaintDevice &printer) {
        const WaitCursor hourglass;
        return PrintAllPages(printer);
    });
    if (outcome == PrintOutcome::Failed)
        m.platform().showMessage(&m, BuiltInForDisplay(PrinterNotStarted));
}

bool Printing::PrintAllPages(QPagedPaintDevice &printer)
{
    // Each page shows the beginning of its explanation.
    for (int i = FirstPrintedPage; i <= LastPrintedPage; ++i)
        if (auto *html = m.findChild<HtmlPanel *>(QStringLiteral("IpHtmlPanel%1").arg(i)))
            html->scrollToTop();

    // One picture per page as the user sees it, the menu highlighting
    // it. The pictures record the drawing of the widgets, not their pixels,
    // so that text stays text (sharp and searchable) on the sheet. Moving
    // through the pages neither asks to save nor marks anything.
    std::vector<QPicture> pictures;
    {
        const auto loading = m.FormsLoading.raise();
        for (int i = FirstPrintedPage; i <= LastPrintedPage; ++i) {
            m.PageControl1->setActivePageIndex(i);
            m.navigation().RecolourMenu();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QPicture &picture = pictures.emplace_back();
            picture.setBoundingRect(m.rect());
            m.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }

    // One landscape sheet per picture, in page order; each keeps the window's
    // size in inches and is stretched from the client area over the window's
    // outer size.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect sheetRect = PrintedWindowRect(m.frameGeometry().size(), printer.logicalDpiX(), printer.logicalDpiY(),
                                              m.logicalDpiX());
    QPainter painter;
    bool printed = painter.begin(&printer);
    for (std::size_t i = 0; printed && i < pictures.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            printed = false;
            break;
        }
        painter.save();
        painter.translate(sheetRect.topLeft());
        painter.scale(qreal(sheetRect.width()) / m.width(), qreal(sheetRect.height()) / m.height());
        painter.drawPicture(0, 0, pictures[i]);
        painter.restore();
    }
    // Back on the submission page, highlighted as after a visit.
    m.PageControl1->setActivePageIndex(LastPrintedPage);
    m.navigation().RecolourMenu();
    if (painter.isActive())
        painter.end();
    return printed;
}
