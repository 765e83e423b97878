// Holding and recalling baskets: the part of Till behind "交易挂起" and "交易弹出".
#include "cashier/BasketModel.h"
#include "cashier/HeldSales.h"
#include "cashier/Till.h"
#include "common/Session.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"

void Till::holdTransaction()
{
    if (!isOpen() || m_lines.isEmpty())
        throw TillError(QStringLiteral("当前没有可挂起的交易"));
    HeldSales held(m_connection);
    {
        Transaction tx(database());
        held.hold(m_receiptNo, Session::instance().operatorName());
        tx.commit();
    }
    Q_EMIT activity();
    // Nothing more may be added to the held basket; the screen opens the next transaction.
    m_model->beginReset();
    m_lines.clear();
    m_receiptNo.clear();
    m_basketOpen = false;
    m_member.reset();
    m_percent = 100;
    recompute();
    m_model->endReset();
    Q_EMIT changed();
}

void Till::recallTransaction(const QString& receiptNo)
{
    if (isOpen() && !m_lines.isEmpty())
        throw TillError(QStringLiteral("当前交易尚未结束，请先挂起或结账，再弹出挂起的交易"));
    HeldSales held(m_connection);
    {
        Transaction tx(database());
        if (!held.release(receiptNo))
            throw TillError(QStringLiteral("挂起的交易 %1 已经弹出").arg(receiptNo));
        // A receipt with a header is settled: it leaves the list and is never sold again.
        const bool settled =
            !m_sql->scalar(QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receiptNo}).isNull();
        tx.commit();
        if (settled)
            throw TillError(QStringLiteral("交易 %1 已经结账，不能再弹出").arg(receiptNo));
    }
    Q_EMIT activity();
    // The empty receipt opened meanwhile is given up; its number is never used again.
    openBasket(receiptNo);
}
