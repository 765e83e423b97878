#pragma once

#include "goods/SpreadsheetReader.h"

#include <QSqlDatabase>
#include <QString>

// Goods entered in bulk from a nine-column sheet: category name, goods number, name,
// barcode, size (规格), unit name, quantity, retail price, purchase price. A row whose
// category or unit is not in the dictionaries is skipped; the first row the database
// refuses stops the import, and the rows before it stay.
struct ImportResult
{
    enum class Status { Done, CannotRead, WrongColumnCount, Stopped };
    Status status = Status::Done;
    int imported = 0;
    int skipped = 0;
    int stoppedAtRow = 0; // 1-based sheet row that stopped the import
    QString message;      // what the window shows
};

namespace GoodsImporter {

constexpr int ColumnCount = 9;

QString cannotReadText();   // "请安装Excel软件,并确认文件正确"
QString wrongColumnsText(); // "Excel商品表列数不等于9,格式错误"
QString doneText();         // "导入完成!"

ImportResult importFile(const QString& path, const QSqlDatabase& db);
ImportResult importSheet(const Sheet& sheet, const QSqlDatabase& db);

} // namespace GoodsImporter
