#pragma once

#include "cashier/TillTypes.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class StatementCache;

// The open basket as it lives in the shop database: its lines in SYSPMX_TAB under the open
// receipt number, and beside them (SYZT_TAB) the card, the sale or return mode and the
// transaction discount the lines were priced for. Both are written as things happen, so
// that a basket left by a closed screen, a closed program or a crash comes back whole.
//
// A receipt whose lines exist without a header in SYJL_TAB is the open basket; the header
// is written only at settlement.
class StoredBasket
{
public:
    explicit StoredBasket(const QString& connection = QStringLiteral("myodbc"));

    QSqlDatabase database() const;

    // The receipt number of the basket left open (never a held one), or empty.
    QString recoverableReceipt() const;
    // True when a header or a line already carries the number.
    bool receiptInUse(const QString& receiptNo) const;
    QVector<BasketLine> load(const QString& receiptNo) const;

    // Writes a new line; a crash after it keeps the line, but its disk flush waits for
    // the next settlement so that a scan never waits for the disk. Sets line.rowid.
    void insert(const QString& receiptNo, BasketLine& line, int branch);
    void updateAmount(const BasketLine& line); // ZK, JE
    void updatePrice(const BasketLine& line);  // DJ, JE
    void updateModel(const BasketLine& line);  // XHBH, XHMC, SBBH, SBMC
    void remove(qint64 rowid);
    void removeAll(const QString& receiptNo);

    // What belongs to the basket beside its lines.
    struct State
    {
        QString cardNo;
        SaleMode mode = SaleMode::Sale;
        int percent = 100;
        QString returnOf; // the sale a return basket takes back, empty otherwise
    };
    // Written in the caller's transaction, with the repricing it goes with.
    void saveState(const QString& receiptNo, const State& state);
    std::optional<State> state(const QString& receiptNo) const;
    // Forgets the state of every receipt but this one and the held ones (a new basket leaves
    // no other behind).
    void keepOnlyState(const QString& receiptNo);
    void removeState(const QString& receiptNo);

private:
    QString m_connection;
    StatementCache* m_sql;
};
