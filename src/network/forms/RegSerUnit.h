#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class QLineEdit;

// "注册服务器": a host name typed here is registered (with the configured suffix) as a new
// server row; "确定" registers and closes.
class TRegSerForm : public QDialog
{
    Q_OBJECT

public:
    explicit TRegSerForm(QWidget* parent = nullptr);

    void setSuffix(const QString& suffix) { m_suffix = suffix; }
    // Shows the dialog; the registered host name, or nothing when it was closed without one.
    std::optional<QString> run();

    void onConfirm();

private:
    QLineEdit* m_hostField;
    QString m_suffix;
    QString m_host;
};
