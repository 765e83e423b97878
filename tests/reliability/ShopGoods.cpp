/*
 * Fills the database on the open shop connection with the fixed catalogue the till tests sell
 * from: one category and one unit, five goods, two of them split into models, and two cards. It
 * then sets the points parameter from pointsStep. Every row goes in through Sql::exec with fixed
 * keys.
 */
#include "reliability/ShopGoods.h"

#include "data/Sql.h"

namespace ShopGoods {

void add(double pointsStep)
{
    Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (1, '上衣', -1, 0)");
    Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
    // Every good gets category 1, unit 1 (件), YSC 0 and the name 商品 plus its code, for example
    // 商品1001.
    const auto goods = [](const QString& bh, const QString& txm, double lsj, double kc, double hyzk, double cxzk) {
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, LSJ, KC, YSC, HYZK, CXZK, DWBH, DWMC, LBBH, QYBH) "
                  "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 1, '件', 1, 0)",
                  {bh, txm, QStringLiteral("商品") + bh, lsj, kc, hyzk, cxzk});
    };
    // All models share colour 1, 黑色.
    const auto model = [](const QString& spbh, int xhbh, const QString& xhmc, double kc) {
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, YMC, QYBH) "
                  "VALUES (?, ?, ?, 1, '黑色', ?, 0, 0)",
                  {spbh, xhbh, xhmc, kc});
    };
    goods("1001", "6901001", 99.9, 500, 100, 100);
    goods("1002", "6901002", 45.5, 300, 90, 100);
    goods("1003", "6901003", 120, 400, 100, 100);
    // The models of each good add up to its stock: 1003 has 200 + 200 = 400, and 2001 has 3 × 200
    // = 600.
    model("1003", 1, "M", 200);
    model("1003", 2, "L", 200);
    goods("2001", "6902001", 199, 600, 85, 100);
    model("2001", 3, "S", 200);
    model("2001", 4, "M", 200);
    model("2001", 5, "XL", 200);
    goods("2002", "6902002", 12.8, 200, 100, 100);
    // 800001 gives 90 on 会员折扣, and 800002 starts with 1000 spent and 100 points.
    Sql::exec("INSERT INTO HY_INFO (KH, CKR, GKLX, YHFS, ZK, KNJE, LJXF, JF) VALUES "
              "('800001', '刘芳', '折扣卡', '会员折扣', 90, 0, 0, 0), "
              "('800002', '王强', '积分卡', '不优惠', 100, 0, 1000, 100)");
    // pointsStep is stored as text in VALUE2, so 10 becomes "10".
    Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = '是', VALUE2 = ?, VALUE3 = '1' WHERE P_ID = 13",
              {QString::number(pointsStep)});
}

} // namespace ShopGoods
