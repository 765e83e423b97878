#pragma once

#include <QSqlDatabase>

// A small, realistic clothing shop for trying the program out: dictionaries, two
// suppliers, a two-level category tree, about forty goods with barcodes (some kept per
// model and colour), two staff, a few member cards and one upgrade level.
namespace DemoShop {

// Fills a new shop database in one transaction. Throws DbError.
void populate(const QSqlDatabase& db);

} // namespace DemoShop
