#pragma once

#include "cashier/ReceiptTemplate.h"

#include <QString>

class QWidget;

// The report receipt: the template filled with a sale, laid out by QTextDocument on the
// template's paper, shown in a print preview from which the cashier prints.
namespace ReportReceipt {

void preview(const QString& html, const ReceiptTemplate::Page& page, QWidget* parent);

} // namespace ReportReceipt
