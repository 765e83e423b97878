#pragma once

#include "cashier/ReceiptTemplate.h"

#include <QString>

class QPrinter;
class QWidget;

// The report receipt: the template filled with a sale, laid out by QTextDocument on the
// template's paper, shown in a print preview from which the cashier prints.
namespace ReportReceipt {

void preview(const QString& html, const ReceiptTemplate::Page& page, QWidget* parent);

// The paper and margins of the template on the printer.
void setPage(QPrinter& printer, const ReceiptTemplate::Page& page);
// Prints the filled template on the printer's page as laid out, without the page numbers
// and the wide margins QTextDocument adds to a document of no page size of its own.
void print(const QString& html, QPrinter* printer);

} // namespace ReportReceipt
