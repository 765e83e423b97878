#pragma once

#include "goods/SpreadsheetReader.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Goods entered in bulk from a nine-column sheet: category name, goods number, name,
// barcode, size (规格), unit name, quantity, retail price, purchase price. A row whose
// category or unit is not in the dictionaries is skipped and listed with its reason; the
// first row that is refused (a bad number, a control character, a goods number that
// exists) stops the import, and the rows before it stay. Cancelling keeps none of them.
struct SkippedRow
{
    int row = 0; // 1-based sheet row
    QString reason;
};

struct ImportResult
{
    enum class Status { Done, NoFile, CannotRead, WrongColumnCount, Stopped, Cancelled };
    Status status = Status::Done;
    int imported = 0;
    int skipped = 0;
    int stoppedAtRow = 0; // 1-based sheet row that stopped the import
    QList<SkippedRow> skippedRows;
    QString message; // what the window shows
    QString details;     // under it: how many came in and the first rows passed over
    QString fullDetails; // the same with every row passed over, for saving to a file
};

namespace GoodsImporter {

constexpr int ColumnCount = 9;
constexpr int ListedSkips = 20; // skipped rows named in the message; the rest are counted

QString cannotReadText();   // "请安装Excel软件,并确认文件正确"
QString wrongColumnsText(); // "Excel商品表列数不等于9,格式错误"
QString doneText();         // "导入完成!"
QString cancelledText();

// Rows handled so far and the rows of the sheet (0 while the sheet is being measured);
// false cancels the import.
using Progress = std::function<bool(int done, int total)>;

ImportResult importFile(const QString& path, const QSqlDatabase& db, const Progress& progress = {});
ImportResult importSheet(const Sheet& sheet, const QSqlDatabase& db);

} // namespace GoodsImporter
