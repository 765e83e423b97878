#pragma once

#include "members/forms/CardOperationForm.h"

// "磁卡过户": moves the card's money and points to another card.
class TGuoHuForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TGuoHuForm(QWidget* parent = nullptr);

    void FormShow() override;
    void onConfirm() override;

private:
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QLineEdit* m_balance;
    QLineEdit* m_points;
    QLineEdit* m_targetCardNo; // 转到新卡号
};
