#pragma once

#include "members/forms/ShouKaUnit.h"

// "磁卡售卡": issues one card with its fee, its "购卡存款" history row and the commission
// of the staff member chosen.
class TXiuGaiKaForm : public TShouKaForm
{
    Q_OBJECT

public:
    explicit TXiuGaiKaForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow() override;
    void onCardTypeChanged();
    void onLevelChanged();
    void onIssue();

Q_SIGNALS:
    void cardIssued(const QString& cardNo);

private:
    void recomputeCommission();
    QComboBox* m_commissionStaff;  // 提成员工
    QLineEdit* m_commissionMode;   // 提成方式
    QLineEdit* m_commissionAmount; // 提成金额
    double m_rate = 0;
};
