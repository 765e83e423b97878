#pragma once

#include <QObject>
#include <QString>

// The program's two pieces of global state, owned by the main window and read everywhere:
// the current operator (recorded as cashier, operator or entering person) and whether the
// shop is connected to the chain's server.
class Session : public QObject
{
    Q_OBJECT

public:
    static Session& instance();

    QString operatorName() const { return m_operator; }
    void setOperatorName(const QString& name);

    bool isConnected() const { return m_connected; }
    void setConnected(bool connected);

    // Head-office views across all branches: connected and logged in as the head office's
    // administrator.
    bool isHeadOfficeView() const;

    static QString headOfficeAdministrator() { return QStringLiteral("总店-系统管理员"); }
    static QString shopAdministrator() { return QStringLiteral("系统管理员"); }

Q_SIGNALS:
    void operatorChanged(const QString& name);
    void connectedChanged(bool connected);

private:
    Session() = default;
    QString m_operator;
    bool m_connected = false;
};
