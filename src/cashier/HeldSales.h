#pragma once

#include "cashier/TillTypes.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class StatementCache;

// One basket set aside by "交易挂起", as the recall list shows it.
struct HeldSale
{
    QString receiptNo; // the basket keeps its receipt number while held
    QDateTime heldAt;
    QString operatorName;
    QString cardNo;
    SaleMode mode = SaleMode::Sale;
    int lineCount = 0;
    int quantity = 0;
    double total = 0;
};

// The till's held baskets (GQJY_TAB). A held basket's lines and state stay where the open
// basket keeps them; the row only sets them aside, so holding and recalling copy nothing and
// a restart finds them all. Writes happen in the caller's transaction.
class HeldSales
{
public:
    explicit HeldSales(const QString& connection = QStringLiteral("myodbc"));

    QVector<HeldSale> list() const; // oldest first
    bool isHeld(const QString& receiptNo) const;
    void hold(const QString& receiptNo, const QString& operatorName);
    // Takes the basket off the list; false when it was not held (already recalled).
    bool release(const QString& receiptNo);

private:
    StatementCache* m_sql;
};
