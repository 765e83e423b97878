#pragma once

#include <QObject>
#include <QStringList>

class QAbstractBarSeries;
class QCategoryAxis;
class QChart;
class QChartView;

// The date axis under a chart's bars, one bar per day. A category axis cuts every label to
// "12…" once a month's days no longer fit side by side; this one labels every day while
// they fit and otherwise every second, third… day under its own bar, and works that out
// again whenever the chart is resized.
class DayAxis : public QObject
{
    Q_OBJECT

public:
    // Puts the axis under `bars` in `chart`, shown in `view`; `days` are the bars' labels.
    DayAxis(QChartView* view, QChart* chart, QAbstractBarSeries* bars, QStringList days);

    QCategoryAxis* axis() const { return m_axis; }
    // Every how many days a label is shown now.
    int step() const { return m_step; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relabel();

    QChartView* m_view;
    QChart* m_chart;
    QCategoryAxis* m_axis;
    QStringList m_days;
    int m_step = 0;
};
