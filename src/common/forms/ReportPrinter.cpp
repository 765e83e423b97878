/*
 * Turns a ReportPage into escaped HTML and lays it out in a QTextDocument set in the print font.
 * The HTML holds a centred heading and lines, then the model as a bordered table with an optional
 * bold footer row. print, writePdf and preview all go through document(), so paper, PDF and
 * preview share one layout. setUp is applied to each QPrinter first to choose the orientation and
 * margins.
 */
#include "common/forms/ReportPrinter.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

namespace {

QString escaped(const QVariant& value)
{
    return value.toString().toHtmlEscaped();
}

// Only row 0's TextAlignmentRole decides a column's alignment, for body and footer alike; an empty
// model leaves every column left-aligned.
bool rightAligned(const QAbstractItemModel& model, int column)
{
    if (model.rowCount() == 0)
        return false;
    const QVariant align = model.data(model.index(0, column), Qt::TextAlignmentRole);
    return align.isValid() && (align.toInt() & Qt::AlignRight);
}

// More than eight columns turn the page to landscape, so nine columns print landscape and eight
// portrait; with no model the page is portrait.
void setUp(QPrinter& printer, const ReportPage& page)
{
    const int columns = page.model ? page.model->columnCount() : 0;
    printer.setPageOrientation(columns > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

namespace ReportPrinter {

QString html(const ReportPage& page)
{
    QString out = QStringLiteral("<html><body>");
    // Every text from the page and the model goes through toHtmlEscaped, so a name containing < or
    // & prints as written rather than as markup.
    out += QStringLiteral("<h2 align=\"center\">") + page.heading.toHtmlEscaped() + QStringLiteral("</h2>");
    for (const QString& line : page.lines)
        out += QStringLiteral("<p align=\"center\">") + line.toHtmlEscaped() + QStringLiteral("</p>");
    if (page.model) {
        const QAbstractItemModel& m = *page.model;
        out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
        for (int c = 0; c < m.columnCount(); ++c)
            out += QStringLiteral("<th>") + escaped(m.headerData(c, Qt::Horizontal)) + QStringLiteral("</th>");
        out += QStringLiteral("</tr></thead><tbody>");
        QVector<bool> right(m.columnCount());
        for (int c = 0; c < m.columnCount(); ++c)
            right[c] = rightAligned(m, c);
        for (int r = 0; r < m.rowCount(); ++r) {
            out += QStringLiteral("<tr>");
            for (int c = 0; c < m.columnCount(); ++c)
                out += (right[c] ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                       escaped(m.data(m.index(r, c))) + QStringLiteral("</td>");
            out += QStringLiteral("</tr>");
        }
        // A footer that is empty, or holds only empty strings, adds no row.
        bool anyFooter = false;
        for (const QString& f : page.footer)
            anyFooter = anyFooter || !f.isEmpty();
        if (anyFooter) {
            out += QStringLiteral("<tr>");
            // value(c) yields an empty string past the footer's end, so a footer shorter than the
            // column count leaves the remaining cells blank.
            for (int c = 0; c < m.columnCount(); ++c)
                out += (right[c] ? QStringLiteral("<td align=\"right\"><b>") : QStringLiteral("<td><b>")) +
                       page.footer.value(c).toHtmlEscaped() + QStringLiteral("</b></td>");
            out += QStringLiteral("</tr>");
        }
        out += QStringLiteral("</tbody></table>");
    }
    out += QStringLiteral("</body></html>");
    return out;
}

std::unique_ptr<QTextDocument> document(const ReportPage& page)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(printFont(9));
    doc->setHtml(html(page));
    return doc;
}

void print(QPrinter* printer, const ReportPage& page)
{
    // Without a page size of its own the document is laid out on the printer's page (its
    // fonts measured there), the table across the width, numbered when it runs on.
    document(page)->print(printer);
}

bool writePdf(const ReportPage& page, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(page.heading);
    setUp(printer, page);
    print(&printer, page);
    // Success means a non-empty file now exists at path; a path that cannot be written leaves
    // none.
    return QFileInfo(path).size() > 0;
}

void preview(QWidget* parent, const ReportPage& page)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page.heading);
    setUp(printer, page);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(page.heading);
    sizePreview(&dialog);
    // page is captured by reference, which holds because exec() blocks until the dialog closes
    // while page is still alive.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&page](QPrinter* p) { print(p, page); });
    dialog.exec();
}

QFont printFont(int pointSize)
{
    // Fonts without the radical blocks first; the PDF writer maps a glyph back to the lowest
    // code point that shows it.
    static const QString family = [] {
        // Chosen once per process by the static initialiser: the first listed family that is
        // installed wins, otherwise the fixed fallback name.
        const QStringList families = QFontDatabase::families();
        for (const QString& f : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")}) {
            if (families.contains(f))
                return f;
        }
        return QStringLiteral("Noto Sans CJK SC");
    }();
    QFont font(family);
    font.setPointSize(pointSize);
    return font;
}

void sizePreview(QWidget* previewDialog)
{
    // Bounded per dimension: an available area of 800 × 600 gives 800 × 600, and one of 1280 ×
    // 1024 keeps 1000 × 700.
    QSize size(1000, 700);
    if (const QScreen* screen = previewDialog->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    previewDialog->resize(size);
}

} // namespace ReportPrinter
