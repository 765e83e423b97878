#pragma once

#include "common/forms/GridFilter.h"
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

    void setAdvancedQuery(AdvancedQuery open);

    void FormShow();
    void onFind(); // 查找
    void queryReceipts();
    void showReceiptLines(); // the lines of the current receipt

    QueryResultModel* receipts() const { return m_receipts; }
    QueryResultModel* payments() const { return m_payments; }
    QueryResultModel* lines() const { return m_lines; }
    QTableView* paymentGrid() const { return m_paymentView; }
    void selectReceipt(int row); // a row as the grid shows it

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFirstReceipt();
    TimedPeriod m_dates;
    QComboBox* m_kind;
    QPushButton* m_advanced;
    AdvancedQuery m_openAdvanced;
    QueryResultModel* m_receipts;
    QueryResultModel* m_payments;
    QueryResultModel* m_lines;
    GridFilter* m_receiptFilter;
    GridFilter* m_paymentFilter;
    QTableView* m_paymentView;
    QTableView* m_linesView;
    bool m_syncing = false;
};
