#pragma once

#include "members/forms/CardOperationForm.h"

// "奖励积分": the layout of the two points windows; awards points (sign +1) or deducts
// them (sign -1) with a "有关积分" history row.
class TJLJiFenForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TJLJiFenForm(QWidget* parent = nullptr, const char* objectName = "TJLJiFenForm",
                          const QString& caption = QStringLiteral("奖励积分"), int sign = 1);

    void FormShow() override;
    void onPointsTypedChanged();
    void onConfirm() override;

protected:
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QLineEdit* m_points;
    QLineEdit* m_pointsTyped;
    QLineEdit* m_reason;
    QLineEdit* m_pointsAfter;
    int m_sign;
};
