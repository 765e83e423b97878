#pragma once

#include "queries/forms/QueryWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "操作日志查询": the log of sensitive actions by operator, text and time; "清除日志" removes
// what was written before a day, under a right of its own, and is logged itself.
class TOPLogCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TOPLogCXForm(QWidget* parent = nullptr);

    void FormShow();
    void onFind();  // 查找
    void onPurge(); // 清除日志
    QueryResultModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* m_byOperator;
    QComboBox* m_operator;
    QCheckBox* m_byText;
    QLineEdit* m_text;
    QCheckBox* m_byTime;
    TimedPeriod m_period;
    QDateEdit* m_purgeBefore;
    QueryResultModel* m_model;
};
