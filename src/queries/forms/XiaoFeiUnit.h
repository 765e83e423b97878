#pragma once

#include "common/forms/GridFilter.h"
#include "queries/forms/QueryWindow.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

// "消费统计": quantity, average price and amount per goods over a range, with the sales
// per day and each category's share beside the grid.
class TXiaoFeiForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TXiaoFeiForm(QWidget* parent = nullptr);

    // "高级(&G)": the members' advanced query; the button stays disabled without it.
    void setAdvancedQuery(AdvancedQuery open);

    void FormShow();
    void onFind(); // 查找(&F)
    void querySalesTotals();

    QueryResultModel* model() const { return m_model; }
    QChartView* dailyChart() const { return m_daily; }
    QChartView* shareChart() const { return m_share; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SalesTotalsCriteria criteria() const;
    void drawCharts(const QueryResult& totals, const QueryResult& daily);

    TimedPeriod m_dates;
    QComboBox* m_kind;
    QComboBox* m_branches;
    QPushButton* m_advanced;
    AdvancedQuery m_openAdvanced;
    QueryResultModel* m_model;
    GridFilter* m_filter;
    QChartView* m_daily;
    QChartView* m_share;
};
