#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;

// "交班信息查询": the shifts that started in a range, of one operator or all, with their
// figures; "打印帐单" prints the chosen one's report again on the receipt printer.
class TJiaoBanJLCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TJiaoBanJLCXForm(QWidget* parent = nullptr);

    void FormShow();
    void onFind();        // 查找
    void onPrintShift();  // 打印帐单
    QueryResultModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_operator;
    QueryResultModel* m_model;
};
