#pragma once

#include "members/forms/CardOperationForm.h"

// "磁卡过户": moves the card's money and points to another card.
class TGuoHuForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TGuoHuForm(QWidget* parent = nullptr);

    void FormShow() override;
    void Button1Click() override;

private:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QLineEdit* m_Edit4;
    QLineEdit* m_Edit5; // 转到新卡号
};
