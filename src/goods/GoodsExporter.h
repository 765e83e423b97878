#pragma once

#include <QSqlDatabase>
#include <QString>

// The goods written to a workbook in the nine columns the spreadsheet import reads
// (category, number, name, barcode, size, unit, quantity, retail price, purchase price),
// one goods per row and no heading row, so an export imports back unchanged. The file's
// suffix chooses the format: .csv (UTF-8) or otherwise .xlsx.
namespace GoodsExporter {

// Returns the number of goods written. The file appears whole or not at all. Throws
// UserError naming the file when it cannot be written, DbError on a database failure.
int exportFile(const QString& path, const QSqlDatabase& db);

} // namespace GoodsExporter
