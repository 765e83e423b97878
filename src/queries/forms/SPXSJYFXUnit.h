#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// "商品销售经营分析": per goods ("明细") or per category ("汇总") over a range, the sold
// quantity and amount less returns, their cost at purchase price, the gross profit and
// the margin.
class TSPXSJYFXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TSPXSJYFXForm(QWidget* parent = nullptr);

    void onPickGoods(); // F
    void onQuery();     // 查询
    void queryProfit();

    QueryResultModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_category;
    QLineEdit* m_goods;
    QRadioButton* m_details;
    QRadioButton* m_summary;
    QueryResultModel* m_model;
};
