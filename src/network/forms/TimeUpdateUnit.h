#pragma once

#include "network/ReplicationRunner.h"

#include <QTimer>
#include <QWidget>

// Never shown: it carries the replication timer. Each tick starts a pass off the
// user-interface thread; a tick while a pass still runs is skipped.
class TTimeUpdateForm : public QWidget
{
    Q_OBJECT

public:
    explicit TTimeUpdateForm(QWidget* parent = nullptr);

    void StartReplication(int minutes);
    void StopReplication();
    void onReplicationTick();

    QTimer* timer() { return &m_replicationTimer; }
    ReplicationRunner* runner() { return &m_runner; }

private:
    QTimer m_replicationTimer; // a child, so that it can be found by its name
    ReplicationRunner m_runner;
};
