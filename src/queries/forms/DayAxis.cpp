/*
 * Puts a QCategoryAxis under a bar series with its labels on the bars' own values, and shows only
 * every step-th day so the labels fit the view's width. The constructor attaches the axis and
 * labels it once. An event filter on the view labels it again on each resize while the view still
 * shows this chart. relabel keeps the last step in m_step and rebuilds the labels only when that
 * step changes.
 */
#include "queries/forms/DayAxis.h"

#include <QAbstractBarSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>

DayAxis::DayAxis(QChartView* view, QChart* chart, QAbstractBarSeries* bars, QStringList days)
    : QObject(chart), m_view(view), m_chart(chart), m_axis(new QCategoryAxis), m_days(std::move(days))
{
    m_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axis->setGridLineVisible(false);
    chart->addAxis(m_axis, Qt::AlignBottom);
    bars->attachAxis(m_axis);
    // Bar i stands on value i.
    m_axis->setRange(-0.5, std::max<qsizetype>(1, m_days.size()) - 0.5);
    relabel();
    view->installEventFilter(this);
}

bool DayAxis::eventFilter(QObject* watched, QEvent* event)
{
    // The view may later be given another chart, and then this axis is left as it is.
    if (watched == m_view && event->type() == QEvent::Resize && m_view->chart() == m_chart)
        relabel();
    return QObject::eventFilter(watched, event);
}

void DayAxis::relabel()
{
    const int days = int(m_days.size());
    if (days == 0)
        return;
    const QFontMetrics metrics(m_axis->labelsFont());
    int widest = 0;
    for (const QString& day : std::as_const(m_days))
        widest = std::max(widest, metrics.horizontalAdvance(day));
    // The plot is narrower than the view by the value axis and the margins.
    const int plot = std::max(80, m_view->width() - 90);
    const int perLabel = widest + 3 * metrics.averageCharWidth();
    const int fit = std::max(1, plot / std::max(1, perLabel));
    // This rounds days over fit upwards. With 31 days and room for 12 labels, (31+11)/12 gives 3,
    // so days 0, 3, 6 … 30 are labelled.
    const int step = std::max(1, (days + fit - 1) / fit);
    if (step == m_step)
        return;
    m_step = step;
    // Every old label is removed and the start value reset, because each appended category ends at
    // the value it is given.
    for (const QString& label : m_axis->categoriesLabels())
        m_axis->remove(label);
    m_axis->setStartValue(-0.5);
    for (int d = 0; d < days; d += step)
        m_axis->append(m_days.at(d), d);
}
