#pragma once

#include "members/forms/CardOperationForm.h"

// "现金奖励": puts a reward on the card with a "现金奖励" history row.
class TXianJinJLForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TXianJinJLForm(QWidget* parent = nullptr);

    void FormShow() override;
    void onRewardAmountChanged();
    void onConfirm() override;

private:
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QLineEdit* m_balance;
    QLineEdit* m_rewardAmount; // 奖励金额
    QLineEdit* m_totalAmount;  // 总计金额
};
