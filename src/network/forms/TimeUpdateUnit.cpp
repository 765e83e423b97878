/*
 * Timer window that starts a replication pass on each tick. StartReplication restarts the timer
 * with the period in minutes, so 5 gives 300000 ms, and the first pass comes one full interval
 * after starting.
 */
#include "network/forms/TimeUpdateUnit.h"

TTimeUpdateForm::TTimeUpdateForm(QWidget* parent) : QWidget(parent), m_replicationTimer(this)
{
    setObjectName(QStringLiteral("TTimeUpdateForm"));
    m_replicationTimer.setObjectName(QStringLiteral("Timer1"));
    connect(&m_replicationTimer, &QTimer::timeout, this, &TTimeUpdateForm::onReplicationTick);
}

void TTimeUpdateForm::StartReplication(int minutes)
{
    m_replicationTimer.setInterval(minutes * 60000);
    m_replicationTimer.start();
}

void TTimeUpdateForm::StopReplication()
{
    m_replicationTimer.stop();
}

void TTimeUpdateForm::onReplicationTick()
{
    m_runner.start();
}
