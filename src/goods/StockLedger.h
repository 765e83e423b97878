#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Every change of stock goes through here: the till's sales and returns, slips, counts,
// transfers between branches, zeroing, a new goods' opening stock and corrections typed
// over a model row. A goods' stock (SP_INFO.KC) and sold count (YSC)
// change together with those of its model row (XHKCMX_TAB.KC, YMC) when the movement names
// a model, and every row touched is marked for upload. Runs inside the caller's
// transaction; each call is one statement per table, so a caller that needs several
// movements to happen together opens a Transaction around them.
class StockLedger
{
public:
    explicit StockLedger(const QSqlDatabase& db) : m_db(db) {}

    // Stock changes by stockDelta and the sold count by soldDelta, for the goods and, when
    // modelNo is not null, its model row. Missing stock counts as 0.
    void move(const QString& goodsNo, const QVariant& modelNo, double stockDelta, double soldDelta = 0) const;

    // A sale takes the quantity out of stock and counts it as sold; a return (negative
    // quantity) does the opposite.
    void sell(const QString& goodsNo, const QVariant& modelNo, double quantity) const
    {
        move(goodsNo, modelNo, -quantity, quantity);
    }
    // Goods received (negative: sent back) change stock only.
    void receive(const QString& goodsNo, const QVariant& modelNo, double quantity) const
    {
        move(goodsNo, modelNo, quantity, 0);
    }

    // A correction typed over a model row's stock: the row takes the new figure and the goods'
    // stock moves by the same difference, so it stays the sum of its models.
    void correctModel(const QString& goodsNo, const QVariant& modelNo, double stock) const;

    // A count: the stock becomes what was counted, for the goods or for its model row.
    void setCounted(const QString& goodsNo, const QVariant& modelNo, double counted) const;

    // Every goods and model row to stock 0; returns the goods rows changed.
    int zeroAll() const;

    // A goods' stock becomes the sum of its model rows' stock, where it has model rows.
    // Returns the number of goods whose stock changed.
    int settleToModels() const;

private:
    QSqlDatabase m_db;
};
