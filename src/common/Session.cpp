/*
 * One Session exists per process, made on first use. Each setter signals only when the value
 * really changes, so repeated assignments wake no listener.
 */
#include "common/Session.h"

Session& Session::instance()
{
    static Session session;
    return session;
}

void Session::setOperatorName(const QString& name)
{
    if (m_operator == name)
        return;
    m_operator = name;
    Q_EMIT operatorChanged(name);
}

void Session::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged(connected);
}

bool Session::isHeadOfficeView() const
{
    // The shop's own administrator, or a disconnected head-office login, gets the shop view.
    return m_connected && m_operator == headOfficeAdministrator();
}
