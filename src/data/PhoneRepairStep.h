#pragma once

#include <QSqlDatabase>
#include <QString>

// Supplier telephone, mobile and fax numbers that were held as numbers before they became
// text came out as "57186001234.0": the ".0" goes, and a number that lost its leading zero
// (an area code, 0571 or 010, written as a number) gets it back.
namespace PhoneRepairStep {

// The step's work: repairs the stored supplier numbers.
void repairStored(const QSqlDatabase& db);

// The repaired number, or the text itself when it is not a phone stored as a number.
QString repaired(const QString& stored);

} // namespace PhoneRepairStep
