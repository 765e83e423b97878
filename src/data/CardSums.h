#pragma once

#include "data/SchemaDef.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The member list's footer over every card (how many cards, and the sums of balance,
// cumulative spending and points) kept as running figures in a one-row table beside the
// cards, so that the whole list opens without reading every card. Triggers keep the figures
// whoever writes a card: the desk, the till, a replication pass, a cleanup, in the writer's
// own transaction. The sums are whole millionths: adding and taking away amounts for years
// stays exact, where a running floating-point sum would drift into the footer's last digits.
//
// A schema step that rebuilds HY_INFO in SQLite (a column retyped) drops its triggers with
// the old table: such a step must call install() again after the rebuild.
namespace CardSums {

// HY_INFO_SUM: ID (always 1), CARDS, and KNJE, LJXF, JF as whole millionths. Empty while
// no card was ever written.
TableDef table();

// The step's work: the triggers on HY_INFO and the figures of the cards already there.
void install(const QSqlDatabase& db);

// One value's share of a sum in whole millionths, as the triggers count it: SUM() of this over
// some cards, divided by a million, gives the same figure as the running sums.
QString millionths(const QString& column);
double fromMillionths(qint64 millionths);

struct Figures
{
    qint64 cards = 0;
    double balance = 0; // KNJE
    double spent = 0;   // LJXF
    double points = 0;  // JF
};

// The running figures of every card. Throws DbError.
Figures read(const QSqlDatabase& db);

} // namespace CardSums
