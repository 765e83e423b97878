#pragma once

#include <QSqlDatabase>
#include <QVariant>

// The twelve numbered sequences of OBJ_ID. Reading and advancing a number happen in one
// transaction, so two takes never hand out the same number.
namespace Sequences {

enum Id {
    Suppliers = 1,
    Units = 2,
    Colours = 3,
    Models = 4,
    ConsumptionNotes = 5,
    UpgradeLevels = 6,
    Categories = 7,
    Slips = 8,
    Receipts = 9,
    StocktakingBatches = 10,
    Branches = 11,
    Servers = 12,
};

// Next number of a plain sequence; a null QVariant when its OBJ_ID row is missing
// (then nothing changes). The number is used up whether or not its row is saved.
QVariant takePlain(int classId, const QSqlDatabase& db);
QVariant takePlain(int classId);

// Next number of a daily sequence (8: slips "H-", 9: receipts "S"): prefix, today's
// date text, "-", the day's running number; the count restarts whenever the stored day
// differs from today. Null when the OBJ_ID row is missing.
QVariant takeDaily(int classId, const QString& prefix, const QSqlDatabase& db);
QVariant takeDaily(int classId, const QString& prefix);

} // namespace Sequences
