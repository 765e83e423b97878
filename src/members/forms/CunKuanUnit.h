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
    void Edit4Change();
    void Button1Click() override;

private:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QLineEdit* m_Edit4; // 存款金额
    QLineEdit* m_Edit5; // 总计金额
    QComboBox* m_ComboBox1;
    QLineEdit* m_Edit6; // 提成方式
    QLineEdit* m_Edit7; // 提成金额
    double m_balance = 0;
    double m_rate = 0;
};
