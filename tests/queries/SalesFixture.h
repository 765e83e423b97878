#pragma once

#include "data/Sql.h"

#include <QString>
#include <QVariant>

// Receipts, lines, goods and card history written straight into a test shop, so every
// query test starts from figures it can add up by hand.
namespace SalesFixture {

struct Line
{
    QString goods; // BH
    double quantity;
    double amount;
};

inline void addGoods(const QString& bh, const QString& category, double stock, double alarm, double retail = 100,
                     double purchase = 40, int branch = 0)
{
    Sql::exec(
        QStringLiteral("INSERT INTO SP_INFO (BH, TXM, MC, GG, LBMC, DWMC, KC, YSC, LSJ, JHJ, BJSL, BZQ, QYBH) "
                       "VALUES (?, ?, ?, '', ?, '件', ?, 7, ?, ?, ?, 0, ?)"),
        {bh, QStringLiteral("69") + bh, QStringLiteral("商品") + bh, category, stock, retail, purchase, alarm, branch});
}

// A receipt with its lines; kind "销售" or "退货". Payments: cash XJ unless a card is given.
inline void addReceipt(const QString& djh, const QString& kind, const QString& at, const QList<Line>& lines,
                       const QString& cashier = QStringLiteral("张三"), const QString& assistant = QString(),
                       int branch = 0, double cash = -1)
{
    double total = 0;
    for (const Line& l : lines) {
        total += l.amount;
        Sql::exec(QStringLiteral("INSERT INTO SYSPMX_TAB (DJH, BH, TXM, MC, SL, DJ, ZK, JE, RQ, QYBH) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 100, ?, ?, ?)"),
                  {djh, l.goods, QStringLiteral("69") + l.goods, QStringLiteral("商品") + l.goods, l.quantity,
                   l.quantity != 0 ? l.amount / l.quantity : 0, l.amount, at, branch});
    }
    Sql::exec(
        QStringLiteral("INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, ZK, SKJE, ZLJE, HYKH, SYY, DGY, XJ, HYK, "
                       "HYKXJ, XFQ, MD, YHK, QYBH) VALUES (?, ?, ?, ?, 100, ?, 0, '', ?, ?, ?, 0, 0, 0, 0, 0, ?)"),
        {djh, kind, at, total, total, cashier, assistant, cash < 0 ? total : cash, branch});
}

inline void addDeposit(const QString& card, const QString& at, double amount, const QString& op)
{
    Sql::exec(QStringLiteral("INSERT INTO HYXFJL_TAB (KH, XFRQ, DJH, XFSM, XFJE, CKJE, JCJE, CZY, XFLX, QYBH) "
                             "VALUES (?, ?, '', '存款', 0, ?, ?, ?, '存款记录', 0)"),
              {card, at, amount, amount, op});
}

} // namespace SalesFixture
