#pragma once

#include "members/forms/CardOperationForm.h"

// "修改磁卡密码": a card holder changes the card's password, knowing the old one.
class TModifyHYPWForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TModifyHYPWForm(QWidget* parent = nullptr);

    void FormShow() override;
    void onConfirm() override;

private:
    void clearPasswords();

    QLineEdit* m_cardNo;          // 卡号
    QLineEdit* m_oldPassword;     // 旧密码
    QLineEdit* m_newPassword;     // 新密码
    QLineEdit* m_confirmPassword; // 确认密码
};
