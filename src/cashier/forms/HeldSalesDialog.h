#pragma once

#include "cashier/HeldSales.h"

#include <QDialog>
#include <optional>

class QTableWidget;

// "交易弹出": the held baskets, oldest first; the chosen one's receipt number comes back.
class HeldSalesDialog : public QDialog
{
    Q_OBJECT

public:
    HeldSalesDialog(const QVector<HeldSale>& held, QWidget* parent = nullptr);

    // Nothing when cancelled.
    static std::optional<QString> choose(const QVector<HeldSale>& held, QWidget* parent);

private:
    QVector<HeldSale> m_held;
    QTableWidget* m_table;
};
