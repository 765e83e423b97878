#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// The locked till: over every window of the program until the operator on duty or an
// administrator types the password. What was open (the basket too) stays as it was.
class LockDialog : public QDialog
{
    Q_OBJECT

public:
    LockDialog(const QString& onDuty, QWidget* parent = nullptr);

    // Locks and returns once unlocked.
    static void lock(const QString& onDuty, QWidget* parent);

    void reject() override; // Escape does not unlock

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onUnlock();

    QString m_onDuty;
    QComboBox* m_name;
    QLineEdit* m_password;
    QLabel* m_message;
};
