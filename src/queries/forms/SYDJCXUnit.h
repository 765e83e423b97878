#pragma once

#include "queries/forms/QueryWindow.h"

class QComboBox;
class QDateEdit;
class QTableView;
class QTimeEdit;

// "收银单据查询": the receipts of a range with their payment split, and the lines of the
// receipt under the cursor.
class TSYDJCXForm : public QueryWindow
{
    Q_OBJECT

public:
    explicit TSYDJCXForm(QWidget* parent = nullptr);

    void setAdvancedQuery(std::function<void()> open);

    void FormShow();
    void Button1Click(); // 查找
    void QueryReceipts();
    void DataSource1DataChange(); // the lines of the current receipt

    QueryResultModel* receipts() const { return m_receipts; }
    QueryResultModel* payments() const { return m_payments; }
    QueryResultModel* lines() const { return m_lines; }
    QTableView* paymentGrid() const { return m_paymentView; }
    void selectReceipt(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TimedPeriod m_dates;
    QComboBox* m_kind;
    QPushButton* m_advanced;
    std::function<void()> m_openAdvanced;
    QueryResultModel* m_receipts;
    QueryResultModel* m_payments;
    QueryResultModel* m_lines;
    QTableView* m_paymentView;
    QTableView* m_linesView;
    bool m_syncing = false;
};
