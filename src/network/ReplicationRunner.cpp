/*
 * Runs one replication pass at a time on a thread created by each start. configure stores the file
 * path, address, branch and settings. start copies them into the thread, which opens its own named
 * connection, runs Replicator::runPass and posts the outcome to finish through a queued call.
 * finish joins the thread, records the time or the error, and emits passFinished. shutDown sets a
 * shared stop flag that is checked around each server call, then waits for the pass.
 */
#include "network/ReplicationRunner.h"

#include "common/Clock.h"
#include "data/BackgroundWriters.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "network/Replicator.h"

#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace {

QString connectionName()
{
    // Each pass gets a distinct connection name, such as "replication-1" and then "replication-2".
    static std::atomic<int> counter{0};
    return QStringLiteral("replication-%1").arg(++counter);
}

} // namespace

ReplicationRunner::ReplicationRunner(QObject* parent) : QObject(parent)
{
    // Registering here lets program exit stop a running pass; the destructor unregisters before it
    // waits.
    m_writerId = BackgroundWriters::add([this] { shutDown(); });
}

ReplicationRunner::~ReplicationRunner()
{
    BackgroundWriters::remove(m_writerId);
    waitForFinished();
}

void ReplicationRunner::shutDown()
{
    m_shutDown = true;
    // The thread holds its own reference to this flag through its captured pointer.
    m_stop->store(true);
    waitForFinished();
}

void ReplicationRunner::configure(const QString& databasePath, const ServerAddress& address, int branch,
                                  const ServerConnector::Settings& settings)
{
    m_path = databasePath;
    m_address = address;
    m_branch = branch;
    m_settings = settings;
    m_configured = true;
}

bool ReplicationRunner::start()
{
    if (m_thread || !m_configured || m_shutDown)
        return false;
    const QString path = m_path;
    const ServerClient client = ServerConnector::clientFor(m_address, m_branch, m_settings);
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    // The lambda captures copies, not members, so a configure call during a pass does not affect
    // that pass.
    m_thread = QThread::create([this, path, client, stop] {
        const QString connection = connectionName();
        bool ok = false;
        QString message;
        try {
            ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly, connection);
            // This thread's own copy: its connection is made, used and closed here.
            const ServerClient local = client;
            Replicator replicator(QSqlDatabase::database(connection, false), local);
            // Once stop is set, the next call to the server throws; the catch below ends the pass
            // as failed with this message.
            replicator.setCallHook([stop](const QString&, bool) {
                if (stop->load())
                    throw NetworkError(NetworkError::Kind::Network, QStringLiteral("程序正在退出，同步已停止"));
            });
            const Replicator::Report report = replicator.runPass();
            ok = true;
            message = QStringLiteral("上传 %1 行，下载 %2 行").arg(report.uploaded).arg(report.downloaded);
        } catch (const NetworkError& e) {
            message = e.text();
        } catch (const DbError& e) {
            message = e.text();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        StatementCache::of(connection).clear();
        ShopDatabase::close(connection);
        QMetaObject::invokeMethod(
            this, [this, ok, message] { finish(ok, message); }, Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void ReplicationRunner::waitForFinished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void ReplicationRunner::finish(bool ok, const QString& message)
{
    // The queued call can arrive before the thread has fully ended; joining here makes isRunning
    // false before passFinished is emitted.
    waitForFinished();
    if (ok) {
        m_lastGood = Clock::now();
        m_lastError.clear();
    } else {
        m_lastError = message;
    }
    Q_EMIT passFinished(ok, message);
}
