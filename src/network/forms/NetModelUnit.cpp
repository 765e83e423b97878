/*
 * Switches the till in and out of network mode. toggleConnection checks the replication interval
 * first. ConnectToServer then picks the hosts, asking to register one when SERVER_INFO has none,
 * checks the branch key and tries the hosts in order, then configures the replication runner for
 * the address that answered. setParts must be called before any connection attempt, because the
 * registration dialog and timer window are used without null checks, while the button and label
 * from attach are optional. The remembered address and Session's connected flag together decide
 * whether client() hands out a server client.
 */
#include "network/forms/NetModelUnit.h"

#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "data/ChangeMarks.h"
#include "data/Sql.h"
#include "network/ServerConnector.h"
#include "network/forms/RegSerUnit.h"
#include "network/forms/TimeUpdateUnit.h"

#include <QLabel>
#include <QPushButton>

TNetModelForm::TNetModelForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TNetModelForm"));
}

void TNetModelForm::setParts(TRegSerForm* registration, TTimeUpdateForm* updates)
{
    m_registration = registration;
    m_updates = updates;
    // Each finished pass, good or failed, updates the label through showPass.
    connect(m_updates->runner(), &ReplicationRunner::passFinished, this, &TNetModelForm::showPass);
}

void TNetModelForm::attach(QPushButton* button, QLabel* label)
{
    m_button = button;
    m_label = label;
}

bool TNetModelForm::ConnectToServer()
{
    const QSqlDatabase db = Sql::db();
    const ServerConnector::Settings settings = ServerConnector::settings();
    QStringList hosts = ServerConnector::knownHosts(db);
    // With no known host the registration dialog is shown. A host registered earlier in this run
    // stays in m_registered and is used if the dialog is closed without a new one.
    if (hosts.isEmpty()) {
        m_registration->setSuffix(settings.hostSuffix);
        if (const std::optional<QString> host = m_registration->run())
            m_registered = *host;
        if (m_registered.isEmpty()) {
            MessageBox::info(this, QStringLiteral("连接收银服务器失败!"));
            return false;
        }
        hosts = QStringList{m_registered};
    }
    // The key is checked only after the hosts, so a host can be registered even while the key is
    // missing.
    if (settings.branchKey.isEmpty()) {
        MessageBox::info(this, QStringLiteral("本机没有设置本店密钥（retail-pos.ini 的 [network] branchKey），"
                                              "无法连接服务器"));
        return false;
    }
    const int branch = ChangeMarks::ownBranch(db);
    const ServerConnector::Connection connection = ServerConnector::connect(
        hosts, branch, settings, [this](const QString& message) { MessageBox::info(this, message); });
    if (m_label)
        m_label->setToolTip(connection.address ? QString() : connection.reason);
    if (!connection.address)
        return false;
    m_address = connection.address;
    // The pass opens the same shop file on a connection of its own.
    m_updates->runner()->configure(db.databaseName(), *m_address, branch, settings);
    return true;
}

void TNetModelForm::DisconnectFromServer()
{
    m_address.reset();
}

void TNetModelForm::toggleConnection()
{
    const auto setState = [this](bool connected) {
        Session::instance().setConnected(connected);
        if (m_button)
            m_button->setText(connected ? QStringLiteral("断开网络") : QStringLiteral("连接网络"));
    };
    // Without an attached button every call connects; otherwise the caption tells the current
    // state.
    if (!m_button || m_button->text() == QStringLiteral("连接网络")) {
        // The interval is checked first: a connection that could never replicate is refused.
        const std::optional<int> minutes = ServerConnector::replicationMinutes(Sql::db());
        if (!minutes) {
            MessageBox::info(this, QStringLiteral("参数设置中的数据同步间隔(分钟)必须是正整数"));
            return;
        }
        if (ConnectToServer()) {
            setState(true);
            m_updates->StartReplication(*minutes);
            MessageBox::info(this, QStringLiteral("成功连接服务器!"));
        } else {
            // A failed attempt turns the connected flag off and stops the timer, but a previously
            // held address is kept.
            setState(false);
            m_updates->StopReplication();
        }
        return;
    }
    m_updates->StopReplication();
    DisconnectFromServer();
    setState(false);
    MessageBox::info(this, QStringLiteral("成功断开服务器连接!"));
}

void TNetModelForm::showPass(bool ok, const QString& message)
{
    if (!m_label)
        return;
    const ReplicationRunner* runner = m_updates->runner();
    // lastGoodPass is invalid until some pass succeeds, which selects the 尚未成功同步 text.
    const QString lastGood =
        runner->lastGoodPass().isValid()
            ? QStringLiteral("上次成功同步：%1").arg(TextFormat::isoDateTime(runner->lastGoodPass()))
            : QStringLiteral("尚未成功同步");
    if (ok) {
        m_label->setStyleSheet(QString());
        m_label->setToolTip(lastGood + QStringLiteral("（%1）").arg(message));
    } else {
        // A failed pass shows here; the next tick tries again.
        m_label->setStyleSheet(QStringLiteral("color: #b00000"));
        m_label->setToolTip(QStringLiteral("同步失败：%1\n%2").arg(message, lastGood));
    }
}

std::optional<ServerClient> TNetModelForm::client() const
{
    // Both are needed, because a failed reconnect clears Session's flag but leaves m_address set.
    // A fresh client is built on each call from the current settings.
    if (!m_address || !Session::instance().isConnected())
        return std::nullopt;
    return ServerConnector::clientFor(*m_address, ChangeMarks::ownBranch(Sql::db()), ServerConnector::settings());
}

void TNetModelForm::openTransfer(QWidget* transferWindow)
{
    // Only Session's flag is checked, not whether an address is held.
    if (!Session::instance().isConnected()) {
        MessageBox::info(this, QStringLiteral("需要连接到网络才能进行商品调货!"));
        return;
    }
    if (!transferWindow)
        return;
    transferWindow->show();
    // A window left minimized comes back when the menu asks for it.
    if (transferWindow->isMinimized())
        transferWindow->setWindowState((transferWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    transferWindow->raise();
    transferWindow->activateWindow();
}
