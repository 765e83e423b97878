#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "商品销售时段排名": the top N goods of a range by sold quantity, amount, stock or sold
// count, biggest first; sales and returns of a goods are separate rows.
class TSPSDPMForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TSPSDPMForm(QWidget* parent = nullptr);

    void FormShow();
    void onQuery(); // 查询
    // False (with a message) when the criteria cannot be read.
    bool querySalesRanking();

    QueryResultModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_order;
    QLineEdit* m_top;
    QComboBox* m_branches;
    QueryResultModel* m_model;
};
