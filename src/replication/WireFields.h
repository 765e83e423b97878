#pragma once

#include <QString>

// The field names of the calls between a shop and the server, for both ends: the shop's
// network code writes them and the server reads them (and the other way for answers), so a
// name spelt differently on one side cannot compile.
namespace WireFields {

// What a SelProvider call asks for.
inline const QString Op = QStringLiteral("op");
inline const QString OpHello = QStringLiteral("hello");
inline const QString OpUpload = QStringLiteral("upload");
inline const QString OpDownload = QStringLiteral("download");

// Every answer: whether the call was done, and why not.
inline const QString Ok = QStringLiteral("ok");
inline const QString Error = QStringLiteral("error");

// hello: the central database's identity and the caller's branch as the server knows it.
inline const QString Server = QStringLiteral("server");
inline const QString Branch = QStringLiteral("branch");

// upload and download of a replicated table.
inline const QString Table = QStringLiteral("table");
inline const QString Columns = QStringLiteral("columns");
inline const QString Rows = QStringLiteral("rows");
inline const QString Deletions = QStringLiteral("deletions");
inline const QString Bases = QStringLiteral("bases");   // upload: the amounts each row was last based on
inline const QString Merged = QStringLiteral("merged"); // its answer: the amounts as now merged
inline const QString After = QStringLiteral("after");   // download: the shop's read position
inline const QString Limit = QStringLiteral("limit");
inline const QString Until = QStringLiteral("until"); // its answer: the new read position
inline const QString More = QStringLiteral("more");
inline const QString Moves = QStringLiteral("moves"); // stock taken from the caller by transfers

// The goods search and the goods transfer.
inline const QString GoodsNo = QStringLiteral("goodsNo");
inline const QString MinStock = QStringLiteral("minStock");
inline const QString TransferId = QStringLiteral("transferId");
inline const QString Lines = QStringLiteral("lines");
inline const QString Applied = QStringLiteral("applied");

} // namespace WireFields
