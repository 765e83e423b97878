/*
 * Writes goods, models, cards, rights and parameters straight into the open shop through Sql,
 * bypassing the program's own forms. Each call needs a shop already made, as TillCase::begin does
 * before calling goods().
 */
#pragma once

#include "data/GoodsInitials.h"
#include "data/Sql.h"

#include <QString>
#include <QVariant>

// Goods, models, cards and parameters for the till tests, written straight into the shop.
namespace TillFixture {

// Unit, category and the other columns are fixed; PYM is derived from the name by
// GoodsInitials::of.
inline void goods(const QString& bh, const QString& txm, const QString& mc, double lsj, double kc = 10,
                  double hyzk = 100, double cxzk = 100)
{
    Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, LSJ, KC, YSC, HYZK, CXZK, DWBH, DWMC, LBBH, QYBH, PYM) "
              "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 1, '件', 1, 0, ?)",
              {bh, txm, mc, lsj, kc, hyzk, cxzk, GoodsInitials::of(mc)});
}

inline void model(const QString& spbh, int xhbh, const QString& xhmc, const QVariant& sbbh, const QString& sbmc,
                  double kc)
{
    Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, YMC, QYBH) VALUES (?, ?, ?, ?, ?, ?, 0, 0)",
              {spbh, xhbh, xhmc, sbbh, sbmc, kc});
}

// Always writes KNJE 0 and the same holder and card type, whatever the arguments.
inline void card(const QString& kh, const QString& yhfs, double zk, double ljxf = 0, double jf = 0)
{
    Sql::exec(
        "INSERT INTO HY_INFO (KH, CKR, GKLX, YHFS, ZK, KNJE, LJXF, JF) VALUES (?, '刘芳', '折扣卡', ?, ?, 0, ?, ?)",
        {kh, yhfs, zk, ljxf, jf});
}

inline void param(int id, const QString& v1, const QString& v2 = QString(), const QString& v3 = QString())
{
    // An UPDATE, so the P_ID row must already exist; with no such row nothing changes.
    Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = ?, VALUE2 = ?, VALUE3 = ? WHERE P_ID = ?", {v1, v2, v3, id});
}

// The operator may return goods without a receipt.
inline void grantReturnsWithoutReceipt(const QString& op)
{
    Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES (?, 47, '收银--退货', 0)", {op});
}

inline QVariant value(const QString& sql, const QVariantList& binds = {})
{
    // Returns Sql::scalar's result as is, with no conversion.
    return Sql::scalar(sql, binds);
}

} // namespace TillFixture
