#pragma once

#include "members/forms/CardOperationForm.h"

// "修改磁卡密码": a card holder changes the card's password, knowing the old one.
class TModifyHYPWForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TModifyHYPWForm(QWidget* parent = nullptr);

    void FormShow() override;
    void Button1Click() override;

private:
    void clearPasswords();

    QLineEdit* m_Edit1; // 卡号
    QLineEdit* m_Edit2; // 旧密码
    QLineEdit* m_Edit3; // 新密码
    QLineEdit* m_Edit4; // 确认密码
};
