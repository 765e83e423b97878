#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A goods' model rows made from sizes and colours: every size (from the model dictionary
// XH_TAB) in every colour (from the colour dictionary SB_TAB) becomes one XHKCMX_TAB row
// with its own model number, so the till, slips and counts tell the combinations apart.
namespace SizeColourModels {

struct Entry
{
    qlonglong number = 0; // BH of the dictionary
    QString name;         // MC
};

QList<Entry> sizes(const QSqlDatabase& db);   // XH_TAB, by number
QList<Entry> colours(const QSqlDatabase& db); // SB_TAB, by number

// A model number no row of the goods uses yet: the size's own dictionary number when it is
// free in this goods, otherwise one above every number of the goods and of the model
// dictionary (so it cannot later be taken for another size's number).
qlonglong freeModelNumber(const QSqlDatabase& db, const QString& goodsNo, qlonglong sizeNumber);

// Creates the rows of every size × colour combination the goods lacks (a combination it
// already has is left as it is), with stock 0, in one transaction. Returns how many rows
// were created. Throws UserError (no goods, nothing chosen) or DbError.
int create(const QSqlDatabase& db, const QString& goodsNo, const QList<Entry>& sizes, const QList<Entry>& colours);

} // namespace SizeColourModels
