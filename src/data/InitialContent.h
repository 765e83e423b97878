#pragma once

#include <QSqlDatabase>

// The rows a new shop database must hold before the program can work with it: the
// sequences, the parameters, the head-office branch and this shop's identity, the card
// fee rows, and the two administrators with every right and no password.
namespace InitialContent {

void write(const QSqlDatabase& db);

} // namespace InitialContent
