#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "修改操作员密码": any operator's password, given the old one.
class TModifyPWForm : public QDialog
{
    Q_OBJECT

public:
    explicit TModifyPWForm(QWidget* parent = nullptr);

    void FormShow();
    void onConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_operatorName;
    QLineEdit* m_oldPassword;     // 旧密码
    QLineEdit* m_newPassword;     // 新密码
    QLineEdit* m_confirmPassword; // 确认密码
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
