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
    void ComboBox2Change();
    void ComboBox4Change();
    void Button1Click();

Q_SIGNALS:
    void cardIssued(const QString& cardNo);

private:
    void recomputeCommission();
    QComboBox* m_ComboBox3; // 提成员工
    QLineEdit* m_Edit15;    // 提成方式
    QLineEdit* m_Edit16;    // 提成金额
    double m_rate = 0;
};
