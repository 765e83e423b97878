#pragma once

#include "data/SchemaChange.h"

// Slip lines, count rows and their model rows are named by their line number (HH) between a
// shop and its server. Rows written before lines were numbered all carry 0: they are
// numbered in the order they were written within their slip or count batch, their model
// rows follow the line of their goods, and all of them are marked to be sent again.
namespace LineNumbersStep {

MigrationStep make();
void numberOldLines(const QSqlDatabase& db);

} // namespace LineNumbersStep
