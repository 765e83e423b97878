#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractItemModel;
class QPrinter;
class QTextDocument;
class QWidget;

// A query window's report area on paper: heading, the lines under it (period, print time),
// and the grid with its footer. Laid out on the printer's page (landscape when the grid is
// wide), Chinese in printFont(). Preview, printer and PDF share one layout.
struct ReportPage
{
    QString heading;
    QStringList lines;
    const QAbstractItemModel* model = nullptr;
    QStringList footer; // per column; empty entries stay blank, no footer row when all are
};

namespace ReportPrinter {

QString html(const ReportPage& page);
std::unique_ptr<QTextDocument> document(const ReportPage& page);
void print(QPrinter* printer, const ReportPage& page);
// Writes the report as a PDF file; false when the file cannot be written.
bool writePdf(const ReportPage& page, const QString& path);
// The print preview, from which the person prints or saves a PDF.
void preview(QWidget* parent, const ReportPage& page);

// The font for paper and PDF: a CJK font whose characters map back to their own code points
// in a PDF's text (some fonts share the glyph of 女 with the Kangxi radical ⼥, and the PDF
// then holds the radical), so a PDF can be searched and copied from. Falls back to the
// screen's CJK font.
QFont printFont(int pointSize);
// Opens a print preview large enough for its whole toolbar, within the screen.
void sizePreview(QWidget* previewDialog);

} // namespace ReportPrinter
