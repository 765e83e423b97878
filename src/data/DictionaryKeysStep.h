#pragma once

#include "data/SchemaChange.h"

// Telephone, mobile and fax numbers of suppliers become text ("0571-86001234" is a number
// to people, not to arithmetic), and the numbers of the dictionaries and of staff become
// unique keys: a duplicate's tombstone would otherwise delete the original at every shop.
// An existing duplicate stops the step with a message naming the table and the number.
namespace DictionaryKeysStep {

MigrationStep make();

struct UniqueKey
{
    const char* table;
    QStringList columns;
    const char* what;    // the table as the shop knows it, "商品单位"
    const char* caption; // its number, "编号"
};
const QList<UniqueKey>& keys();

// Throws DbError naming the first duplicate found.
void refuseDuplicates(const QSqlDatabase& db);

} // namespace DictionaryKeysStep
