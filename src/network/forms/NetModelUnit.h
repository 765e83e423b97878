#pragma once

#include "network/ServerAddress.h"
#include "network/ServerClient.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class TRegSerForm;
class TTimeUpdateForm;

// Never shown: the switch of network mode. It tries the known hosts, registers one when
// none is known, starts and stops replication, and keeps the main window's network button,
// label and its tooltip (the last good pass, or why the last one failed) up to date.
class TNetModelForm : public QWidget
{
    Q_OBJECT

public:
    explicit TNetModelForm(QWidget* parent = nullptr);

    // The registration dialog and the timer's window, created after this one.
    void setParts(TRegSerForm* registration, TTimeUpdateForm* updates);

    // The main window's network button and label.
    void attach(QPushButton* button, QLabel* label);

    bool ConnectToServer();
    void DisconnectFromServer();
    void toggleConnection();

    std::optional<ServerAddress> address() const { return m_address; }
    // A client for the server connected to; nothing while disconnected.
    std::optional<ServerClient> client() const;
    // "商品调货": the transfer window while connected, otherwise a message.
    void openTransfer(QWidget* transferWindow);

private:
    void showPass(bool ok, const QString& message);

    TRegSerForm* m_registration = nullptr;
    TTimeUpdateForm* m_updates = nullptr;
    QPointer<QPushButton> m_button;
    QPointer<QLabel> m_label;
    QString m_registered; // the host registered since start-up
    std::optional<ServerAddress> m_address;
};
