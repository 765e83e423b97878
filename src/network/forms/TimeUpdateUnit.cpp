#include "network/forms/TimeUpdateUnit.h"

TTimeUpdateForm::TTimeUpdateForm(QWidget* parent) : QWidget(parent), m_Timer1(this)
{
    setObjectName(QStringLiteral("TTimeUpdateForm"));
    m_Timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_Timer1, &QTimer::timeout, this, &TTimeUpdateForm::Timer1Timer);
}

void TTimeUpdateForm::StartReplication(int minutes)
{
    m_Timer1.setInterval(minutes * 60000);
    m_Timer1.start();
}

void TTimeUpdateForm::StopReplication()
{
    m_Timer1.stop();
}

void TTimeUpdateForm::Timer1Timer()
{
    m_runner.start();
}
