#pragma once

#include "members/forms/CardOperationForm.h"

class QComboBox;

// "存款": puts money on a stored-value card, with the deposit commission of a staff member.
class TCunKuanForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TCunKuanForm(QWidget* parent = nullptr);

    void FormShow() override;
    void onDepositAmountChanged();
    void onConfirm() override;

private:
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QLineEdit* m_cardBalance;
    QLineEdit* m_depositAmount; // 存款金额
    QLineEdit* m_totalAmount;   // 总计金额
    QComboBox* m_commissionStaff;
    QLineEdit* m_commissionMode;   // 提成方式
    QLineEdit* m_commissionAmount; // 提成金额
    double m_balance = 0;
    double m_rate = 0;
};
