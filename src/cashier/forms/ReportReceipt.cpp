/*
 * Prints a filled receipt template through Qt. setPage gives a printer the template's paper size
 * and one margin on all four sides. print lays the HTML out with QTextDocument on the printer's
 * page rectangle. preview opens a print preview whose every paint request goes through print, so
 * the preview and the printed receipt come from the same layout.
 */
#include "cashier/forms/ReportReceipt.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace ReportReceipt {

void setPage(QPrinter& printer, const ReceiptTemplate::Page& page)
{
    printer.setPageLayout(QPageLayout(
        QPageSize(page.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(page.marginMm, page.marginMm, page.marginMm, page.marginMm), QPageLayout::Millimeter));
}

void print(const QString& html, QPrinter* printer)
{
    QTextDocument doc;
    // The layout takes its font metrics from the printer before the HTML is set, so text is
    // measured at the printer's resolution.
    doc.documentLayout()->setPaintDevice(printer);
    doc.setHtml(html);
    doc.setPageSize(printer->pageRect(QPrinter::DevicePixel).size());
    doc.print(printer);
}

void preview(const QString& html, const ReceiptTemplate::Page& page, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setPage(printer, page);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("收银票据"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&html](QPrinter* target) { print(html, target); });
    dialog.exec();
}

} // namespace ReportReceipt
