#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

// "消费记录查询": every sold line of a range, by kind, category, goods and branch.
class TXiaoFeiCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TXiaoFeiCXForm(QWidget* parent = nullptr);

    void FormShow();
    void onPickGoods(); // F
    void onFind();      // 查找
    void querySalesLines();
    // Opened for one goods (the catalogue's "商品销售查询").
    void showGoods(const QString& goodsNumber);

    QueryResultModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SalesLinesCriteria criteria() const;

    TimedPeriod m_dates;
    QComboBox* m_kind;
    QComboBox* m_category;
    QLineEdit* m_goods;
    QComboBox* m_branches;
    QueryResultModel* m_model;
};
