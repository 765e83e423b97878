#pragma once

#include "replication/SyncTables.h"

#include <QList>

namespace PassOrder {

// The tables in the order a pass carries them: shared tables before branch tables (a
// branch's rows refer to shared rows, never the other way round), and every table after the
// tables it refers to; otherwise as declared. Throws std::logic_error for a name declared
// twice, a reference to a table not declared, a shared table referring to a branch table, or
// tables that refer to each other.
QList<SyncTable> sorted(const QList<SyncTable>& declared);

} // namespace PassOrder
