#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTimeEdit;

// "导购销售查询": quantity and amount per shop assistant over a range; below, the lines of
// the assistant under the cursor ("汇总") or of every assistant ("明细").
class TDGXSCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TDGXSCXForm(QWidget* parent = nullptr);

    void onPickGoods(); // F
    void onQuery();     // 查询
    void queryAssistantSales();
    void showAssistantLines(); // "汇总": the assistant under the cursor; "明细": every assistant

    QueryResultModel* model() const { return m_model; }
    QueryResultModel* lines() const { return m_lines; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AssistantCriteria criteria() const;

    TimedPeriod m_dates;
    QRadioButton* m_summary;
    QRadioButton* m_details;
    QComboBox* m_category;
    QLineEdit* m_goods;
    QueryResultModel* m_model;
    QueryResultModel* m_lines;
    QTableView* m_linesView;
    AssistantCriteria m_last; // the criteria of the figures shown
};
