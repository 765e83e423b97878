/*
 * Runs one replication pass from the command line. It reads the till's network settings and
 * refuses to start without a branch key, then tries the known hosts in order and runs a Replicator
 * pass against the first host that answered, writing a count summary. Exit codes tell the causes
 * apart: 2 for no key, 3 when no host answered, 1 for a network, database or user error thrown
 * along the way, 0 for success.
 */
#include "network/SyncCommand.h"

#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "network/Replicator.h"
#include "network/ServerConnector.h"

namespace SyncCommand {

int run(const QSqlDatabase& db, QString* summary, QString* error)
{
    try {
        const ServerConnector::Settings settings = ServerConnector::settings();
        // Checked before any host is tried, so without a key no connection is attempted at all.
        if (settings.branchKey.isEmpty()) {
            *error = QStringLiteral("retail-pos.ini 中没有本店密钥（[network] branchKey）");
            return 2;
        }
        const int branch = ChangeMarks::ownBranch(db);
        // No onFailure callback is passed, so per-host messages are dropped and only the last
        // host's reason reaches *error.
        const ServerConnector::Connection connection =
            ServerConnector::connect(ServerConnector::knownHosts(db), branch, settings);
        if (!connection.address) {
            *error = QStringLiteral("无法连接服务器：%1").arg(connection.reason);
            return 3;
        }
        const ServerClient client = ServerConnector::clientFor(*connection.address, branch, settings);
        Replicator replicator(db, client);
        const Replicator::Report report = replicator.runPass();
        *summary = QStringLiteral("同步完成（%1）：上传 %2 行、%3 条删除；下载 %4 行、%5 条删除、%6 笔调货")
                       .arg(connection.address->text())
                       .arg(report.uploaded)
                       .arg(report.deletionsSent)
                       .arg(report.downloaded)
                       .arg(report.deletionsApplied)
                       .arg(report.moves);
        return 0;
    } catch (const NetworkError& e) {
        *error = e.text();
    } catch (const DbError& e) {
        *error = e.text();
    } catch (const UserError& e) {
        *error = e.text();
    }
    return 1;
}

} // namespace SyncCommand
