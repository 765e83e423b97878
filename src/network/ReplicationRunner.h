#pragma once

#include "network/ServerAddress.h"
#include "network/ServerConnector.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

// Runs replication passes off the user-interface thread, each on its own database
// connection to the shop file, so a scan never waits on the network. One pass at a time: a
// start while one runs is skipped. The outcome comes back as a signal on the owner's thread.
class ReplicationRunner : public QObject
{
    Q_OBJECT

public:
    explicit ReplicationRunner(QObject* parent = nullptr);
    ~ReplicationRunner() override; // waits for a running pass

    // The shop file, the server and who we are; set when connecting.
    void configure(const QString& databasePath, const ServerAddress& address, int branch,
                   const ServerConnector::Settings& settings);

    bool isRunning() const { return m_thread != nullptr; }
    // False when a pass is already running (or nothing is configured, or after shutDown()).
    bool start();
    void waitForFinished();
    // For good: no pass starts any more, a running one stops at its next call to the server
    // (what it did so far stays consistent) and is waited for. The program's exit calls it
    // through BackgroundWriters.
    void shutDown();

    QDateTime lastGoodPass() const { return m_lastGood; }
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    void passFinished(bool ok, const QString& message);

private:
    void finish(bool ok, const QString& message);

    QString m_path;
    ServerAddress m_address;
    int m_branch = 0;
    ServerConnector::Settings m_settings;
    bool m_configured = false;
    QThread* m_thread = nullptr;
    bool m_shutDown = false;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    int m_writerId = 0;
    QDateTime m_lastGood;
    QString m_lastError;
};
