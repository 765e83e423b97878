#pragma once

#include "queries/forms/QueryWindow.h"

#include <QList>

class QDateEdit;
class QTimeEdit;

// "收银统计": per cashier, what each way of payment brought in over a range, and the
// deposits taken on member cards.
class TShouYinTJForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TShouYinTJForm(QWidget* parent = nullptr);

    void FormShow();
    void onFind(); // 查找
    void queryCashierTotals();

    QueryResultModel* model() const { return m_model; }
    // The figure beside a caption of the report area ("散客现金消费：" ...), for the cashier
    // under the cursor.
    QString figure(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrent();

    TimedPeriod m_dates;
    QueryResultModel* m_model;
    struct Figure
    {
        QString caption;
        QString key;
        QLabel* value;
    };
    QList<Figure> m_figures;
};
