/*
 * Fills an empty shop database with demonstration data in one transaction: dictionaries first,
 * then suppliers, categories, goods with their per-model stock, staff, an upgrade level and member
 * cards, and finally five days of past receipts. Numbers for dictionaries, suppliers, categories
 * and the level are taken from Sequences, while goods, staff and cards use fixed keys. The past
 * sales are built from whatever SP_INFO holds, so they must be written after the goods.
 */
#include "data/DemoShop.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/GoodsInitials.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "replication/UpState.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Takes the next number of the given sequence, stores it with the name as one BH/MC row of a
// dictionary table, and returns it so callers can refer to the row.
int addNamed(const QSqlDatabase& db, const QString& table, int sequence, const QString& name)
{
    const int bh = Sequences::takePlain(sequence, db).toInt();
    Sql::exec(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (BH, MC) VALUES (?, ?)"), {bh, name});
    return bh;
}

// Adds one category row under parent, with an empty SM and branch 0, and returns its new number;
// the callers pass -1 for a top-level category.
int addCategory(const QSqlDatabase& db, const QString& name, int parent)
{
    const int bh = Sequences::takePlain(Sequences::Categories, db).toInt();
    Sql::exec(db, QStringLiteral("INSERT INTO SPFL_TAB (BH, LM, SM, P_BH, QYBH) VALUES (?, ?, '', ?, 0)"),
              {bh, name, parent});
    return bh;
}

// One demonstration article: the two discounts are stored as given in CXZK and HYZK, and models
// counts the size-and-colour rows kept for it.
struct DemoGoods
{
    const char* name;
    const char* category;
    const char* unit;
    double retail;
    double purchase;
    int promotion; // CXZK
    int member;    // HYZK
    int models;    // 0: kept as one stock figure
};

// Five days of receipts before today, so the statistics have something to show: a few
// sales a day by both cashiers and assistants, one paid by card, and one return.
void addPastSales(const QSqlDatabase& db)
{
    // Only the fields a sale line copies from SP_INFO.
    struct Goods
    {
        QString bh, txm, mc;
        double price;
    };
    QList<Goods> goods;
    // Ordered by BH so the picks below land on the same goods on every run.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT BH, TXM, MC, LSJ FROM SP_INFO ORDER BY BH"));
    while (q.next())
        goods.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    // With no goods there is nothing to sell, and the modulo below would divide by zero.
    if (goods.isEmpty())
        return;
    const QStringList cashiers = {QStringLiteral("系统管理员"), QStringLiteral("总店-系统管理员")};
    const QStringList assistants = {QStringLiteral("李晓燕"), QStringLiteral("张伟"), QString()};
    int pick = 0;
    // back counts days before today, 5 down to 1; receipts per day is 3 + back % 3, giving 5, 4,
    // 3, 5 and 4, 21 in all.
    for (int back = 5; back >= 1; --back) {
        const QDate day = Clock::today().addDays(-back);
        const int receipts = 3 + back % 3;
        for (int n = 1; n <= receipts; ++n) {
            // Only the last receipt two days back is a return and gets a T prefix instead of S, so
            // that day's fifth receipt is T<date>-5.
            const bool refund = back == 2 && n == receipts;
            const QString djh = (refund ? QStringLiteral("T") : QStringLiteral("S")) + TextFormat::dateText(day) +
                                QLatin1Char('-') + QString::number(n);
            // Receipt n is stamped at (10 + 2n):(7n mod 60), so n = 1 is 12:07 and n = 5 is 20:35,
            // keeping each day's receipts in order.
            const QString at = TextFormat::isoDateTime(QDateTime(day, QTime(10 + n * 2, 7 * n % 60, 0)));
            double total = 0;
            // A return has one line; a sale has 1 + n % 3 lines, so receipt 1 has two, receipt 2
            // three and receipt 3 one.
            const int lines = refund ? 1 : 1 + n % 3;
            for (int l = 0; l < lines; ++l) {
                // pick grows by 7 for each line and wraps over the goods list, spreading sales
                // over many articles; the quantity alternates between 1 and 2 with it.
                const Goods& g = goods.at((pick += 7) % goods.size());
                const int quantity = 1 + (pick + l) % 2;
                total += g.price * quantity;
                // Lines carry no discount (ZK 100), an amount of price times quantity, and an
                // uploaded state rather than a pending one.
                Sql::exec(
                    db,
                    QStringLiteral("INSERT INTO SYSPMX_TAB (DJH, BH, TXM, MC, SL, DJ, ZK, JE, RQ, QYBH, UP_STATE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 100, ?, ?, 0, ?)"),
                    {djh, g.bh, g.txm, g.mc, quantity, g.price, g.price * quantity, at, UpState::uploaded()});
            }
            // The second receipt of each day, unless it is the return, is paid by member card
            // 800001: the whole total goes to HYK and XJ stays 0; other receipts put the total in
            // XJ.
            const bool card = !refund && n == 2;
            // The cashier alternates with n and the assistant cycles with back + n; the third
            // assistant is an empty string, so some receipts have none. JYJE and SKJE both take
            // the total.
            Sql::exec(db,
                      QStringLiteral("INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, ZK, SKJE, ZLJE, SSWR, HYKH, SYY, DGY, "
                                     "XJ, HYK, HYKXJ, XFQ, MD, YHK, QYBH, UP_STATE) "
                                     "VALUES (?, ?, ?, ?, 100, ?, 0, 0, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?)"),
                      {djh, refund ? QStringLiteral("退货") : QStringLiteral("销售"), at, total, total,
                       card ? QStringLiteral("800001") : QString(), cashiers.at(n % 2), assistants.at((back + n) % 3),
                       card ? 0.0 : total, card ? total : 0.0, UpState::uploaded()});
        }
    }
}

} // namespace

namespace DemoShop {

void populate(const QSqlDatabase& db)
{
    // Everything below is written through tx and committed only at the end.
    Transaction tx(db);

    // Unit names map to their new numbers so goods can store both DWBH and DWMC.
    QHash<QString, int> units;
    for (const char* u : {"件", "条", "套", "双", "顶", "个"})
        units.insert(QString::fromUtf8(u),
                     addNamed(db, QStringLiteral("DW_TAB"), Sequences::Units, QString::fromUtf8(u)));
    // Colours and sizes keep (number, name) pairs because each model row stores both.
    QList<QPair<int, QString>> colours;
    for (const char* s : {"黑色", "白色", "藏青", "灰色", "卡其", "酒红"}) {
        const QString name = QString::fromUtf8(s);
        colours.append({addNamed(db, QStringLiteral("SB_TAB"), Sequences::Colours, name), name});
    }
    QList<QPair<int, QString>> sizes;
    for (const char* s : {"S", "M", "L", "XL"}) {
        const QString name = QString::fromUtf8(s);
        sizes.append({addNamed(db, QStringLiteral("XH_TAB"), Sequences::Models, name), name});
    }
    // These notes are only written; nothing below refers to them.
    for (const char* note : {"消费", "购卡存款", "充值", "积分兑换"})
        addNamed(db, QStringLiteral("XFSM_TAB"), Sequences::ConsumptionNotes, QString::fromUtf8(note));

    // Suppliers are inserted directly rather than through addNamed because they carry contact
    // details as well.
    const int s1 = Sequences::takePlain(Sequences::Suppliers, db).toInt();
    Sql::exec(db, QStringLiteral("INSERT INTO GYS_TAB (BH, MC, LXR, LXDH, SJ, DZ, SM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {s1, QStringLiteral("杭州锦绣服饰有限公司"), QStringLiteral("王建国"), QStringLiteral("0571-86001234"), QStringLiteral("13905710001"),
               QStringLiteral("杭州市四季青服装市场二楼 218 号"), QStringLiteral("男装、女装主要供应商")});
    const int s2 = Sequences::takePlain(Sequences::Suppliers, db).toInt();
    Sql::exec(db, QStringLiteral("INSERT INTO GYS_TAB (BH, MC, LXR, LXDH, SJ, DZ, SM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {s2, QStringLiteral("广州时尚配饰批发行"), QStringLiteral("陈丽"), QStringLiteral("020-83331234"), QStringLiteral("13802220002"),
               QStringLiteral("广州市白马服装城五楼"), QStringLiteral("配饰、袜帽")});

    // Categories are looked up by name when goods are written, giving LBBH and LBMC.
    QHash<QString, QPair<int, QString>> categories;
    auto category = [&](const char* name, int parent) {
        const QString n = QString::fromUtf8(name);
        const int bh = addCategory(db, n, parent);
        categories.insert(n, {bh, n});
        return bh;
    };
    // Three top-level categories with two children each; the top-level ones also hold a few goods
    // of their own further down.
    const int men = category("男装", -1);
    category("男士上衣", men);
    category("男士裤装", men);
    const int women = category("女装", -1);
    category("连衣裙", women);
    category("女士上衣", women);
    const int acc = category("配饰", -1);
    category("帽子", acc);
    category("袜子", acc);

    // Fields in order: name, category, unit, retail price, purchase price, CXZK, HYZK, number of
    // model rows.
    const DemoGoods goods[] = {
        {"纯棉圆领T恤", "男士上衣", "件", 69, 32, 100, 95, 4},
        {"商务长袖衬衫", "男士上衣", "件", 159, 70, 100, 90, 4},
        {"休闲Polo衫", "男士上衣", "件", 119, 52, 90, 90, 3},
        {"连帽卫衣", "男士上衣", "件", 189, 85, 100, 90, 4},
        {"羊毛针织开衫", "男士上衣", "件", 329, 150, 100, 88, 2},
        {"轻薄羽绒服", "男士上衣", "件", 499, 230, 85, 90, 3},
        {"牛仔夹克", "男士上衣", "件", 259, 118, 100, 90, 0},
        {"法兰绒格子衬衫", "男士上衣", "件", 139, 60, 100, 95, 0},
        {"直筒牛仔裤", "男士裤装", "条", 199, 88, 100, 90, 4},
        {"休闲西裤", "男士裤装", "条", 229, 100, 100, 90, 3},
        {"运动束脚裤", "男士裤装", "条", 129, 55, 80, 95, 0},
        {"工装短裤", "男士裤装", "条", 99, 40, 100, 95, 0},
        {"灯芯绒长裤", "男士裤装", "条", 179, 78, 100, 90, 2},
        {"碎花雪纺连衣裙", "连衣裙", "件", 259, 110, 100, 90, 4},
        {"针织修身连衣裙", "连衣裙", "件", 299, 130, 90, 90, 3},
        {"衬衫式连衣裙", "连衣裙", "件", 239, 100, 100, 90, 0},
        {"丝绒晚礼服裙", "连衣裙", "件", 599, 260, 100, 85, 2},
        {"棉麻长裙", "连衣裙", "件", 189, 80, 100, 95, 0},
        {"真丝印花衬衫", "女士上衣", "件", 369, 160, 100, 90, 3},
        {"羊绒毛衣", "女士上衣", "件", 599, 280, 100, 88, 4},
        {"短款风衣", "女士上衣", "件", 459, 200, 85, 90, 2},
        {"蕾丝打底衫", "女士上衣", "件", 89, 36, 100, 95, 0},
        {"西装外套", "女士上衣", "件", 399, 175, 100, 90, 3},
        {"条纹针织衫", "女士上衣", "件", 159, 66, 100, 95, 0},
        {"棒球帽", "帽子", "顶", 59, 22, 100, 95, 0},
        {"渔夫帽", "帽子", "顶", 69, 26, 100, 95, 0},
        {"针织毛线帽", "帽子", "顶", 49, 18, 90, 95, 0},
        {"贝雷帽", "帽子", "顶", 79, 30, 100, 95, 0},
        {"纯棉中筒袜(5双装)", "袜子", "套", 39, 15, 100, 100, 0},
        {"船袜(3双装)", "袜子", "套", 25, 9, 100, 100, 0},
        {"羊毛保暖袜", "袜子", "双", 29, 11, 100, 100, 0},
        {"运动毛巾袜", "袜子", "双", 19, 7, 100, 100, 0},
        {"真皮腰带", "配饰", "条", 159, 60, 100, 90, 0},
        {"羊绒围巾", "配饰", "条", 269, 110, 100, 90, 0},
        {"丝巾", "配饰", "条", 129, 50, 100, 90, 0},
        {"帆布托特包", "配饰", "个", 99, 38, 100, 95, 0},
        {"男士棉质睡衣套装", "男装", "套", 219, 95, 100, 90, 3},
        {"女士家居服套装", "女装", "套", 199, 85, 100, 90, 3},
        {"亲子款卫衣", "女装", "件", 149, 62, 100, 95, 2},
        {"防晒冰丝外套", "女装", "件", 129, 50, 80, 95, 0},
    };

    // serial numbers the goods from 1, giving BH 1001 to 1040 in table order.
    int serial = 0;
    const QString today = TextFormat::isoDate(Clock::today());
    for (const DemoGoods& g : goods) {
        ++serial;
        const QString bh = QStringLiteral("%1").arg(1000 + serial);
        // The barcode is 69 followed by 12345000 + 7 × serial padded to 11 digits: serial 1 gives
        // 6900012345007.
        const QString barcode = QStringLiteral("69%1").arg(12345000 + serial * 7, 11, 10, QLatin1Char('0'));
        // A category name missing from the hash would yield number 0 and an empty name; every name
        // used in the table is created above.
        const auto cat = categories.value(QString::fromUtf8(g.category));
        const QString unit = QString::fromUtf8(g.unit);
        double stock = 0;
        // Each model row pairs size m % 4 with colour (serial + m) % 6 and stocks 3 to 11 pieces;
        // serial 1, m 0 gives 3 + 5 % 9 = 8. The goods' KC is the sum of its model rows.
        for (int m = 0; m < g.models; ++m) {
            const auto& size = sizes.at(m % sizes.size());
            const auto& colour = colours.at((serial + m) % colours.size());
            const double kc = 3 + (serial * 5 + m * 3) % 9;
            stock += kc;
            Sql::exec(db,
                      QStringLiteral("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, YMC, QYBH) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                      {bh, size.first, size.second, colour.first, colour.second, kc});
        }
        // Goods without models get one stock figure of 10 to 34; serial 7 gives 10 + 49 % 25 = 34.
        if (g.models == 0)
            stock = 10 + (serial * 7) % 25;
        // SFCX is 1 only when CXZK is under 100, SPCD alternates with serial % 3, and PYM is
        // worked out from the name so the initials lookup finds the goods.
        Sql::exec(db,
                  QStringLiteral("INSERT INTO SP_INFO (BH, TXM, MC, GG, LBBH, LBMC, DWBH, DWMC, KC, YSC, LSJ, JHJ, "
                                 "CXZK, HYZK, BJSL, BZQ, SPCD, SFCX, SFDZ, SFJF, SFPD, PDSL, QYBH, PYM) "
                                 "VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 3, 0, ?, ?, 1, 1, 0, 0, 0, ?)"),
                  {bh, barcode, QString::fromUtf8(g.name), cat.first, cat.second, units.value(unit), unit, stock,
                   g.retail, g.purchase, g.promotion, g.member,
                   serial % 3 == 0 ? QStringLiteral("浙江杭州") : QStringLiteral("广东广州"), g.promotion < 100 ? 1 : 0,
                   GoodsInitials::of(QString::fromUtf8(g.name))});
    }

    // Staff get fixed numbers 001 and 002 and branch 0; their names match two of the assistants on
    // the past receipts.
    Sql::exec(db,
              QStringLiteral("INSERT INTO STAFF_TAB (GH, XM, XB, SR, ZJH, DH, DZ, QYBH) VALUES "
                             "('001', ?, ?, '1992-03-18', '', '13611110001', ?, 0), "
                             "('002', ?, ?, '1996-10-02', '', '13611110002', ?, 0)"),
              {QStringLiteral("李晓燕"), QStringLiteral("女"), QStringLiteral("本市东城区"), QStringLiteral("张伟"),
               QStringLiteral("男"), QStringLiteral("本市西城区")});

    // One upgrade level with SJJE 5000 and ZK 90; its name is what the 升级卡 card stores in JB
    // below.
    const int level = Sequences::takePlain(Sequences::UpgradeLevels, db).toInt();
    Sql::exec(db, QStringLiteral("INSERT INTO SJ_TAB (JBH, JBMC, SJJE, ZK) VALUES (?, ?, 5000, 90)"),
              {level, QStringLiteral("金卡")});

    struct Card
    {
        const char* kh;
        const char* holder;
        const char* type;
        double balance;
        double spent;
        double points;
        int discount;
        const char* benefit;
        const char* birthday;
    };
    const Card cards[] = {
        {"800001", "刘芳", "储值卡", 500, 1260, 126, 100, "使用会员价", "1988-05-12"},
        {"800002", "赵磊", "折扣卡", 0, 830, 83, 90, "会员折扣", "1990-11-30"},
        {"800003", "孙敏", "累积卡", 0, 2480, 248, 95, "会员折扣", "1985-02-08"},
        {"800004", "周杰", "升级卡", 0, 5600, 560, 90, "会员折扣", "1993-07-21"},
        {"800005", "吴静", "储折卡", 300, 420, 42, 95, "会员折扣", "1979-12-03"},
    };
    // Each card is issued today with state 正常; only the 升级卡 card gets the level name in JB, the
    // others an empty one.
    for (const Card& c : cards) {
        Sql::exec(
            db,
            QStringLiteral("INSERT INTO HY_INFO (KH, ZT, SCRQ, CKR, KNJE, LJXF, JF, GKLX, JB, KF, ZK, YHFS, QXXF, "
                           "XFCS, GKSR, SJ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, ?, '')"),
            {QString::fromUtf8(c.kh), QStringLiteral("正常"), today, QString::fromUtf8(c.holder), c.balance, c.spent,
             c.points, QString::fromUtf8(c.type),
             QString::fromUtf8(c.type) == QStringLiteral("升级卡") ? QStringLiteral("金卡") : QString(), c.discount,
             QString::fromUtf8(c.benefit), QString::fromUtf8(c.birthday)});
    }

    // Sets VALUE1 of parameter row 6; if that row does not exist the UPDATE changes nothing.
    Sql::exec(db, QStringLiteral("UPDATE PARAMS_TAB SET VALUE1 = ? WHERE P_ID = 6"), {QStringLiteral("锦衣服饰")});
    // Past sales come last because they read the goods just written.
    addPastSales(db);
    tx.commit();
}

} // namespace DemoShop
