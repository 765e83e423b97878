#pragma once

#include "members/forms/CardOperationForm.h"

// "奖励积分": the layout of the two points windows; awards points (sign +1) or deducts
// them (sign -1) with a "有关积分" history row.
class TJLJiFenForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TJLJiFenForm(QWidget* parent = nullptr, const char* objectName = "JLJiFenForm",
                          const QString& caption = QStringLiteral("奖励积分"), int sign = 1);

    void FormShow() override;
    void Edit4Change();
    void Button1Click() override;

protected:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QLineEdit* m_Edit4; // points typed
    QLineEdit* m_Edit5; // reason
    QLineEdit* m_Edit6; // points after
    int m_sign;
};
