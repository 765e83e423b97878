#pragma once

#include <QStringList>
#include <QVariantList>

class TableObject;

// The pinyin initials of a goods name, stored beside it (SP_INFO.PYM) so that the till's
// lookup finds "cs" for 衬衫 in one query. Derived from MC alone: every writer of a goods
// name keeps it, and a row arriving from elsewhere gets it worked out here.
namespace GoodsInitials {

const QString& column(); // PYM

QString of(const QVariant& name);

// For a goods row written by column list: sets the initials of its MC, adding the column
// when the list lacks it. A list without MC (a partial update) is left alone.
void complete(QStringList& columns, QVariantList& values);

// Before posting a goods row of a table object: its initials follow its name.
void complete(TableObject* goods, int row);

} // namespace GoodsInitials
