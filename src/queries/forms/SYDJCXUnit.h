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

    ResultModel* receipts() const { return m_receipts; }
    ResultModel* payments() const { return m_payments; }
    ResultModel* lines() const { return m_lines; }
    QTableView* paymentGrid() const { return m_paymentView; }
    void selectReceipt(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateEdit* m_from;
    QTimeEdit* m_fromTime;
    QDateEdit* m_to;
    QTimeEdit* m_toTime;
    QComboBox* m_kind;
    QPushButton* m_advanced;
    std::function<void()> m_openAdvanced;
    ResultModel* m_receipts;
    ResultModel* m_payments;
    ResultModel* m_lines;
    QTableView* m_paymentView;
    QTableView* m_linesView;
    bool m_syncing = false;
};
