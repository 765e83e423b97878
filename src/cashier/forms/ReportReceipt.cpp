#include "cashier/forms/ReportReceipt.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace ReportReceipt {

namespace {
void setPage(QPrinter& printer, const ReceiptTemplate::Page& page)
{
    printer.setPageLayout(QPageLayout(
        QPageSize(page.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(page.marginMm, page.marginMm, page.marginMm, page.marginMm), QPageLayout::Millimeter));
}
} // namespace

void preview(const QString& html, const ReceiptTemplate::Page& page, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setPage(printer, page);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("收银票据"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&html](QPrinter* target) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(target);
    });
    dialog.exec();
}

} // namespace ReportReceipt
