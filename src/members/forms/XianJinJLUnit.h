#pragma once

#include "members/forms/CardOperationForm.h"

// "现金奖励": puts a reward on the card with a "现金奖励" history row.
class TXianJinJLForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TXianJinJLForm(QWidget* parent = nullptr);

    void FormShow() override;
    void Edit4Change();
    void Button1Click() override;

private:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QLineEdit* m_Edit4; // 奖励金额
    QLineEdit* m_Edit5; // 总计金额
};
