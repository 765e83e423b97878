#pragma once

#include <QSqlDatabase>
#include <QString>

// One replication pass without a display (retail-pos --sync): the hosts of SERVER_INFO are
// tried in order, as connecting does. Returns 0 on success; otherwise non-zero with the
// reason in *error.
namespace SyncCommand {

int run(const QSqlDatabase& db, QString* summary, QString* error);

} // namespace SyncCommand
