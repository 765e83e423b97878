/*
 * Exercises the member-card desk, the card ledger, the member queries and the paged card list
 * against a fresh shop database in each case. Cases write rows through the helpers below or
 * through CardDesk and CardLedger. They then read HY_INFO, the history table HYXFJL_TAB and the
 * commission table SKTC_TAB with plain SQL to see exactly what was written. Failures are forced
 * with a trigger that aborts inserts, and each refused or failed operation is checked to leave no
 * rows behind. The clock is fixed before each case, so every date written is predictable.
 */
#include "common/Clock.h"
#include "common/ColumnRoles.h"
#include "common/TextFormat.h"
#include "data/CardSums.h"
#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/PasswordHash.h"
#include "data/SchemaSteps.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"
#include "members/CardDesk.h"
#include "members/CardLedger.h"
#include "members/CardListModel.h"
#include "members/MemberQueries.h"
#include "support/TestShop.h"

#include <QSqlQuery>
#include <QtTest>

// The membership desk's operations and reads on a real shop database.
class TestMembersCore : public QObject
{
    Q_OBJECT

private:
    // Expected in the CZY and SYY columns wherever the operator is recorded.
    const QString op = QStringLiteral("系统管理员");

    // Inserts a card past the desk with KF 5 and UP_STATE '已更新', so a case can see whether a desk
    // operation marks the card '待更新'. An empty birthday is bound as a typed null string, so GKSR
    // is NULL rather than empty text.
    static void addCard(const QString& kh, const QString& type, double balance = 0, double points = 0,
                        const QString& holder = QStringLiteral("张三"), const QString& birthday = QString(),
                        const QString& state = QStringLiteral("正常"))
    {
        Sql::exec("INSERT INTO HY_INFO (KH, GKLX, KNJE, JF, CKR, GKSR, ZT, KF, UP_STATE) VALUES (?, ?, ?, ?, ?, ?, ?, "
                  "5, '已更新')",
                  {kh, type, balance, points, holder,
                   birthday.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(birthday), state});
    }
    // Staff rows let the desk turn a staff name into its GH for commission rows.
    static void addStaff(const QString& gh, const QString& name)
    {
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES (?, ?, 0)", {gh, name});
    }
    static void setFee(const QString& type, const QString& mode, double rate)
    {
        Sql::exec("UPDATE KFKTC_TAB SET KF = 10, SKTCFS = ?, SKTC = ?, CZTCFS = ?, CZTC = ? WHERE KLX = ?",
                  {mode, rate, mode, rate, type});
    }
    // Writes a history row of the given kind and time with JCJE 0, for earlier activity on a card.
    static void addHistory(const QString& kh, const QString& kind, const QString& when, double spent,
                           double deposit = 0)
    {
        Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFLX, XFRQ, XFJE, CKJE, JCJE, QYBH) VALUES (?, ?, ?, ?, ?, 0, 0)",
                  {kh, kind, when, spent, deposit});
    }
    static double balance(const QString& kh)
    {
        return Sql::scalar("SELECT KNJE FROM HY_INFO WHERE KH = ?", {kh}).toDouble();
    }
    static double points(const QString& kh)
    {
        return Sql::scalar("SELECT JF FROM HY_INFO WHERE KH = ?", {kh}).toDouble();
    }
    // A complete card with password 8888 and a birthday, so issue cases can check the stored hash
    // and GKSR.
    static MemberCard newCard(const QString& kh, double amount, const QString& type = QStringLiteral("储值卡"))
    {
        MemberCard c;
        c.cardNo = kh;
        c.balance = amount;
        c.cardType = type;
        c.mode = QStringLiteral("会员折扣");
        c.holder = QStringLiteral("李四");
        c.password = QStringLiteral("8888");
        c.birthday = QDate(1980, 5, 6);
        return c;
    }
    // Makes every insert into a table fail, as a full disk or a broken row would.
    static void breakInserts(const QString& table)
    {
        // The trigger uses SQLite's RAISE(ABORT). It stays on the table for the rest of the case,
        // so every later insert there fails.
        Sql::execRaw(Sql::db(), QStringLiteral("CREATE TRIGGER broken BEFORE INSERT ON ") + table +
                                    QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }

private Q_SLOTS:
    // Fixed at 2024-03-15 10:00, which is why issue dates read 2024-03-15 and history times read
    // 10:00:00. cleanup restores the real clock.
    void init() { Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void commissionRounding_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("atIssue");
        QTest::addColumn<double>("atDeposit");
        // The issue commission is kept exact. The deposit commission is rounded to a whole amount,
        // with halves going to the even neighbour: 150 × 5% = 7.5 becomes 8, 250 × 5% = 12.5
        // becomes 12, 0.3 becomes 0 and 0.7 becomes 1.
        QTest::newRow("7.5 to even 8") << 5.0 << 150.0 << 7.5 << 8.0;
        QTest::newRow("12.5 to even 12") << 5.0 << 250.0 << 12.5 << 12.0;
        QTest::newRow("below half") << 3.0 << 10.0 << 0.3 << 0.0;
        QTest::newRow("above half") << 7.0 << 10.0 << 0.7 << 1.0;
    }
    void commissionRounding()
    {
        QFETCH(double, rate);
        QFETCH(double, amount);
        QFETCH(double, atIssue);
        QFETCH(double, atDeposit);
        QCOMPARE(CardDesk::issueCommission(rate, amount), atIssue);
        QCOMPARE(CardDesk::depositCommission(rate, amount), atDeposit);
    }

    void issueWritesCardCommissionAndHistory_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<int>("commissions");
        // A commission row is written only when the named staff member is in STAFF_TAB; an empty
        // or unknown name still issues the card. An amount of 0 still writes the 购卡存款 history row.
        QTest::newRow("150 with staff") << 150.0 << QStringLiteral("王五") << 1;
        QTest::newRow("0 still writes 购卡存款") << 0.0 << QStringLiteral("王五") << 1;
        QTest::newRow("staff not found") << 20.0 << QStringLiteral("没这人") << 0;
        QTest::newRow("no staff") << 20.0 << QString() << 0;
    }
    // The card's typed texts follow the rule of every typed text: a control character is
    // refused by name, on issue and on edit, and nothing is written.
    void cardTextsRefuseControlCharacters()
    {
        TestShop shop;
        CardDesk desk(shop.db());
        MemberCard card = newCard("C9", 0);
        // An escape character inside the holder name.
        card.holder = QStringLiteral("李\x1bp四");
        QString refusal;
        try {
            desk.issue(card, {}, op);
        } catch (const CardError& e) {
            refusal = e.text();
        }
        QCOMPARE(refusal, QStringLiteral("“持卡人”含有控制字符（如制表符、换行），不能保存"));
        QCOMPARE(shop.count("HY_INFO", "KH = 'C9'"), 0);
        // The remark is a multi-line field: line breaks stay, other controls do not.
        card.holder = QStringLiteral("李四");
        card.remark = QStringLiteral("第一行\x07\n第二行");
        QVERIFY_THROWS_EXCEPTION(CardError, desk.issue(card, {}, op));
        card.remark = QStringLiteral("第一行\n第二行");
        // The refused attempts wrote nothing, so the number is still free and this issue succeeds.
        desk.issue(card, {}, op);
        QCOMPARE(shop.count("HY_INFO", "KH = 'C9'"), 1);
        // A tab is refused in the phone field too, and edit leaves the stored GKDH unchanged.
        card.phone = QStringLiteral("0571\t86001234");
        QVERIFY_THROWS_EXCEPTION(CardError, desk.edit(card));
        QCOMPARE(shop.count("HY_INFO", "KH = 'C9' AND GKDH LIKE '%86001234'"), 0);
    }

    void issueWritesCardCommissionAndHistory()
    {
        QFETCH(double, amount);
        QFETCH(QString, staff);
        QFETCH(int, commissions);
        TestShop shop;
        addStaff("007", QStringLiteral("王五"));
        CardDesk desk(shop.db());
        // The third figure is written to TC as given, whatever the amount: the row with amount 0
        // also expects TC 7.5.
        desk.issue(newCard("C1", amount), {staff, QStringLiteral("按比例提成"), 7.5}, op);

        QSqlQuery card = Sql::exec("SELECT KNJE, ZT, SCRQ, PW, UP_STATE, GKSR FROM HY_INFO WHERE KH = 'C1'");
        QVERIFY(card.next());
        QCOMPARE(card.value(0).toDouble(), amount);
        QCOMPARE(card.value(1).toString(), QStringLiteral("正常"));
        QCOMPARE(card.value(2).toString(), QStringLiteral("2024-03-15"));
        // The password is stored as a hash, not as typed, and PasswordHash::verify must accept it.
        QVERIFY(card.value(3).toString() != QStringLiteral("8888"));
        QVERIFY(PasswordHash::verify(QStringLiteral("8888"), card.value(3)));
        // Issue marks the new card '待更新'.
        QCOMPARE(card.value(4).toString(), QStringLiteral("待更新"));
        QCOMPARE(card.value(5).toString(), QStringLiteral("1980-05-06"));

        // The issue deposit is a single 存款记录 row: XFJE 0, CKJE and JCJE both equal to the amount,
        // an empty DJH, and the operator in CZY.
        QSqlQuery h = Sql::exec("SELECT XFSM, XFJE, CKJE, JCJE, XFLX, CZY, DJH FROM HYXFJL_TAB WHERE KH = 'C1'");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), QStringLiteral("购卡存款"));
        QCOMPARE(h.value(1).toDouble(), 0.0);
        QCOMPARE(h.value(2).toDouble(), amount);
        QCOMPARE(h.value(3).toDouble(), amount);
        QCOMPARE(h.value(4).toString(), QStringLiteral("存款记录"));
        QCOMPARE(h.value(5).toString(), op);
        QCOMPARE(h.value(6).toString(), QString());
        QVERIFY(!h.next());

        QCOMPARE(shop.count("SKTC_TAB"), commissions);
        if (commissions) {
            QSqlQuery c = Sql::exec("SELECT GH, LX, TIFS, TC, CKJE, SYY FROM SKTC_TAB");
            QVERIFY(c.next());
            QCOMPARE(c.value(0).toString(), QStringLiteral("007"));
            QCOMPARE(c.value(1).toString(), QStringLiteral("售卡"));
            QCOMPARE(c.value(2).toString(), QStringLiteral("按比例提成"));
            QCOMPARE(c.value(3).toDouble(), 7.5);
            QCOMPARE(c.value(4).toDouble(), amount);
            QCOMPARE(c.value(5).toString(), op);
        }
    }

    void upgradeCardTakesItsLevel()
    {
        TestShop shop;
        // Levels and their discount ZK come from SJ_TAB.
        Sql::exec("INSERT INTO SJ_TAB (JBH, JBMC, ZK) VALUES (1, '金卡', 85), (2, '银卡', 90)");
        CardDesk desk(shop.db());
        QCOMPARE(desk.levelNames(), QStringList({QStringLiteral("金卡"), QStringLiteral("银卡")}));
        QCOMPARE(desk.levelDiscount(QStringLiteral("银卡")), std::optional<double>(90));
        MemberCard up = newCard("U1", 0, QStringLiteral("升级卡"));
        up.level = QStringLiteral("银卡");
        up.percent = 90;
        desk.issue(up, {}, op);
        MemberCard plain = newCard("P1", 0);
        plain.level = QStringLiteral("银卡"); // a level left in the list counts only for 升级卡
        desk.issue(plain, {}, op);
        QCOMPARE(Sql::scalar("SELECT JB FROM HY_INFO WHERE KH = 'U1'").toString(), QStringLiteral("银卡"));
        QCOMPARE(Sql::scalar("SELECT ZK FROM HY_INFO WHERE KH = 'U1'").toDouble(), 90.0);
        QCOMPARE(Sql::scalar("SELECT JB FROM HY_INFO WHERE KH = 'P1'").toString(), QString());
    }

    void issueIsWholeOrNothing()
    {
        TestShop shop;
        addStaff("007", QStringLiteral("王五"));
        addCard("C1", QStringLiteral("储值卡"));
        CardDesk desk(shop.db());
        // A number already present or empty: the refusal, and nothing written.
        for (const QString& kh : {QStringLiteral("C1"), QStringLiteral("  ")}) {
            try {
                // The second number is only spaces and gets the same refusal as an empty one.
                desk.issue(newCard(kh, 100), {QStringLiteral("王五"), QStringLiteral("固定提成"), 5}, op);
                QFAIL("issued");
            } catch (const CardError& e) {
                QCOMPARE(e.text(), QStringLiteral("卡号不能为空或重复"));
            }
        }
        // A failing history insert takes the card and its commission back.
        breakInserts("HYXFJL_TAB");
        // The failed history insert also takes back C2's card and commission rows: only C1
        // remains, and SKTC_TAB and HYXFJL_TAB stay empty.
        QVERIFY_THROWS_EXCEPTION(DbError, desk.issue(newCard("C2", 100), {QStringLiteral("王五"), {}, 5}, op));
        QCOMPARE(shop.count("HY_INFO"), 1);
        QCOMPARE(shop.count("SKTC_TAB"), 0);
        QCOMPARE(shop.count("HYXFJL_TAB"), 0);
    }

    void batchIssue_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("cards");
        // Numbers are the prefix plus the unpadded integer, so ORDER BY KH puts A10 and A11 before
        // A8. An end below the start issues nothing and is not an error.
        QTest::newRow("A8..A11") << qint64(8) << qint64(11) << QStringList{"A10", "A11", "A8", "A9"};
        QTest::newRow("one") << qint64(5) << qint64(5) << QStringList{"A5"};
        QTest::newRow("end below start") << qint64(9) << qint64(8) << QStringList{};
    }
    void batchIssue()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, cards);
        TestShop shop;
        CardBatch b;
        b.prefix = QStringLiteral("A");
        b.from = from;
        b.to = to;
        b.amount = 50;
        b.type = QStringLiteral("储值卡");
        b.company = QStringLiteral("某公司");
        b.password = QStringLiteral("1234");
        // issueBatch returns the number of cards made.
        QCOMPARE(CardDesk(shop.db()).issueBatch(b, op), cards.size());
        QStringList made;
        QSet<QString> hashes;
        QSqlQuery q = Sql::exec("SELECT KH, KNJE, CKR, ZT, PW FROM HY_INFO ORDER BY KH");
        while (q.next()) {
            made << q.value(0).toString();
            QCOMPARE(q.value(1).toDouble(), 50.0);
            QCOMPARE(q.value(2).toString(), QStringLiteral("某公司"));
            QCOMPARE(q.value(3).toString(), QStringLiteral("正常"));
            QVERIFY(PasswordHash::verify(QStringLiteral("1234"), q.value(4)));
            hashes << q.value(4).toString();
        }
        QCOMPARE(made, cards);
        QCOMPARE(hashes.size(), cards.size()); // a salt of its own per card
        // Each card's money is on record as its issue deposit, as a single issue writes it.
        QCOMPARE(shop.count("HYXFJL_TAB", "XFLX = '存款记录' AND XFSM = '购卡存款' AND CKJE = 50 AND JCJE = 50 "
                                          "AND DJH = '' AND CZY = '系统管理员'"),
                 cards.size());
    }

    void batchMeetingATakenNumberIssuesNothing()
    {
        TestShop shop;
        addCard("A10", QStringLiteral("储值卡"));
        CardBatch b;
        b.prefix = QStringLiteral("A");
        b.from = 8;
        b.to = 11;
        b.type = QStringLiteral("储值卡");
        try {
            // A10 lies inside A8..A11. The whole batch is refused with A10 named, and A8 and A9,
            // which come before it, are not written either: the count stays 1.
            CardDesk(shop.db()).issueBatch(b, op);
            QFAIL("issued");
        } catch (const CardError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("A10")), qPrintable(e.text()));
        }
        QCOMPARE(shop.count("HY_INFO"), 1);
    }

    void depositChangesTheStoredBalance()
    {
        TestShop shop;
        addStaff("007", QStringLiteral("王五"));
        addCard("C1", QStringLiteral("储值卡"), 300);
        CardDesk desk(shop.db());
        // A sale on the same card lands after the deposit window was opened on 300.
        CardLedger(shop.db()).changeBalance("C1", -50);
        // The deposit adds to the stored 250, not to the 300 seen earlier: 300 − 50 + 150 = 400,
        // and JCJE records that 400.
        const double after = desk.deposit("C1", 150, {QStringLiteral("王五"), QStringLiteral("按比例提成"), 8}, op);
        QCOMPARE(after, 400.0);
        QCOMPARE(balance("C1"), 400.0);
        QSqlQuery h = Sql::exec("SELECT XFLX, CKJE, JCJE, XFJE, CZY FROM HYXFJL_TAB WHERE KH = 'C1'");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), QStringLiteral("存款记录"));
        QCOMPARE(h.value(1).toDouble(), 150.0);
        QCOMPARE(h.value(2).toDouble(), 400.0);
        QCOMPARE(h.value(3).toDouble(), 0.0);
        // TC is the 8 given with the staff, not a share of the 150.
        QCOMPARE(Sql::scalar("SELECT TC FROM SKTC_TAB WHERE LX = '充值' AND GH = '007' AND CKJE = 150").toDouble(),
                 8.0);
        // The deposit marks the card '待更新'.
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM HY_INFO WHERE KH = 'C1'").toString(), QStringLiteral("待更新"));
    }

    void depositRefusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        // 计次卡 and 折扣卡 cannot take deposits, and no type takes zero or a negative amount. In every
        // row the balance stays 30 and no history row is written.
        QTest::newRow("counting card") << QStringLiteral("计次卡") << 10.0 << QStringLiteral("计次卡不能充值");
        QTest::newRow("discount card") << QStringLiteral("折扣卡") << 10.0 << QStringLiteral("折扣卡不能充值");
        QTest::newRow("nothing") << QStringLiteral("储折卡") << 0.0 << QStringLiteral("存款金额必须大于0");
        QTest::newRow("negative") << QStringLiteral("储值卡") << -5.0 << QStringLiteral("存款金额必须大于0");
    }
    void depositRefusals()
    {
        QFETCH(QString, type);
        QFETCH(double, amount);
        QFETCH(QString, message);
        TestShop shop;
        addCard("C1", type, 30);
        try {
            CardDesk(shop.db()).deposit("C1", amount, {}, op);
            QFAIL("deposited");
        } catch (const CardError& e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(balance("C1"), 30.0);
        QCOMPARE(shop.count("HYXFJL_TAB"), 0);
    }

    void failedDepositLeavesNothing()
    {
        TestShop shop;
        addStaff("007", QStringLiteral("王五"));
        addCard("C1", QStringLiteral("储值卡"), 300);
        breakInserts("HYXFJL_TAB");
        QVERIFY_THROWS_EXCEPTION(DbError, CardDesk(shop.db()).deposit(
                                              "C1", 100, {QStringLiteral("王五"), QStringLiteral("固定提成"), 20}, op));
        // The failed history insert also undoes the balance change and the commission. UP_STATE
        // stays the '已更新' that addCard set.
        QCOMPARE(balance("C1"), 300.0);
        QCOMPARE(shop.count("SKTC_TAB"), 0);
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM HY_INFO WHERE KH = 'C1'").toString(), QStringLiteral("已更新"));
    }

    void transfer_data()
    {
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("pts");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");
        // Zero money with points is accepted; only a card with both at zero is refused. The target
        // must exist and differ from the source.
        QTest::newRow("money and points") << 120.0 << 35.0 << QStringLiteral("C2") << QString();
        QTest::newRow("0 money 35 points") << 0.0 << 35.0 << QStringLiteral("C2") << QString();
        QTest::newRow("to a missing card")
            << 120.0 << 35.0 << QStringLiteral("C9") << QStringLiteral("卡号：C9不存在，不能过户");
        QTest::newRow("same card") << 120.0 << 35.0 << QStringLiteral("C1")
                                   << QStringLiteral("两个卡号是一样的，不能过户");
        QTest::newRow("nothing on it") << 0.0 << 0.0 << QStringLiteral("C2")
                                       << QStringLiteral("卡内金额和积分都为0，不能过户");
    }
    void transfer()
    {
        QFETCH(double, money);
        QFETCH(double, pts);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        TestShop shop;
        addCard("C1", QStringLiteral("储值卡"), money, pts);
        addCard("C2", QStringLiteral("折扣卡"), 10, 5);
        try {
            // C2 is a 折扣卡 yet receives the money, and it keeps its type afterwards.
            CardDesk(shop.db()).transfer("C1", to, op);
            QVERIFY(refusal.isEmpty());
            // The source keeps its row, holding 0 money and 0 points.
            QCOMPARE(balance("C1"), 0.0);
            QCOMPARE(points("C1"), 0.0);
            QCOMPARE(balance("C2"), 10 + money);
            QCOMPARE(points("C2"), 5 + pts);
            QCOMPARE(shop.count("HY_INFO", "KH = 'C1'"), 1);
            QCOMPARE(Sql::scalar("SELECT GKLX FROM HY_INFO WHERE KH = 'C2'").toString(), QStringLiteral("折扣卡"));
            // Out of one card and into the other, so neither balance jumps unexplained.
            QCOMPARE(shop.count("HYXFJL_TAB", "XFLX = '过户' AND DJH = ''"), 2);
            // For the first row: C1 gets CKJE −120, and C2 gets CKJE 120 and JCJE 10 + 120 = 130.
            QCOMPARE(Sql::scalar("SELECT CKJE FROM HYXFJL_TAB WHERE KH = 'C1'").toDouble(), -money);
            QCOMPARE(Sql::scalar("SELECT CKJE FROM HYXFJL_TAB WHERE KH = 'C2'").toDouble(), money);
            QCOMPARE(Sql::scalar("SELECT JCJE FROM HYXFJL_TAB WHERE KH = 'C2'").toDouble(), 10 + money);
        } catch (const CardError& e) {
            // A refusal changes nothing: the amounts stay, no card is marked '待更新', and no history
            // row is written.
            QCOMPARE(e.text(), refusal);
            QCOMPARE(balance("C1"), money);
            QCOMPARE(points("C1"), pts);
            QCOMPARE(balance("C2"), 10.0);
            QCOMPARE(shop.count("HY_INFO", "UP_STATE = '待更新'"), 0);
            QCOMPARE(shop.count("HYXFJL_TAB"), 0);
        }
    }

    void rewardsAndPointsWriteHistory_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("balanceAfter");
        QTest::addColumn<double>("pointsAfter");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("ckje");
        QTest::addColumn<double>("jcje");
        // A cash reward raises the balance and records it in CKJE and JCJE. A points change leaves
        // the money alone and records 0 in both. Deducting 50 from 30 points leaves −20, so points
        // may go below zero.
        QTest::newRow("cash reward 20") << "reward" << 20.0 << 120.0 << 30.0 << QStringLiteral("现金奖励")
                                        << QStringLiteral("奖励20元现金") << 20.0 << 120.0;
        QTest::newRow("award 15") << "points" << 15.0 << 100.0 << 45.0 << QStringLiteral("有关积分")
                                  << QStringLiteral("奖励15积分 原因：生日") << 0.0 << 0.0;
        QTest::newRow("deduct 50 of 30") << "points" << -50.0 << 100.0 << -20.0 << QStringLiteral("有关积分")
                                         << QStringLiteral("扣减50积分 原因：生日") << 0.0 << 0.0;
    }
    void rewardsAndPointsWriteHistory()
    {
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(double, balanceAfter);
        QFETCH(double, pointsAfter);
        QFETCH(QString, kind);
        QFETCH(QString, note);
        QFETCH(double, ckje);
        QFETCH(double, jcje);
        TestShop shop;
        addCard("C1", QStringLiteral("累积卡"), 100, 30);
        CardDesk desk(shop.db());
        if (what == QLatin1String("reward"))
            desk.cashReward("C1", value, op);
        else
            desk.changePoints("C1", value, QStringLiteral("生日"), op);
        QCOMPARE(balance("C1"), balanceAfter);
        QCOMPARE(points("C1"), pointsAfter);
        QSqlQuery h = Sql::exec("SELECT XFLX, XFSM, CKJE, JCJE, XFJE, XFRQ FROM HYXFJL_TAB WHERE KH = 'C1'");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), kind);
        QCOMPARE(h.value(1).toString(), note);
        QCOMPARE(h.value(2).toDouble(), ckje);
        QCOMPARE(h.value(3).toDouble(), jcje);
        QCOMPARE(h.value(4).toDouble(), 0.0);
        // XFRQ is the fixed clock time.
        QCOMPARE(h.value(5).toString(), QStringLiteral("2024-03-15 10:00:00"));
    }

    void disableReinstateAndRefund()
    {
        TestShop shop;
        addCard("C1", QStringLiteral("储值卡"), 100);
        addHistory("C1", QStringLiteral("存款记录"), "2024-03-01 09:00:00", 0, 100);
        CardDesk desk(shop.db());
        // disable writes the given reason into ZT as it stands.
        desk.disable("C1", QStringLiteral("挂失"));
        QCOMPARE(Sql::scalar("SELECT ZT FROM HY_INFO WHERE KH = 'C1'").toString(), QStringLiteral("挂失"));
        // Reinstating writes a 恢复正常 history row with an empty DJH and the operator.
        desk.reinstate("C1", op);
        QCOMPARE(Sql::scalar("SELECT ZT FROM HY_INFO WHERE KH = 'C1'").toString(), QStringLiteral("正常"));
        QCOMPARE(shop.count("HYXFJL_TAB", "XFLX = '恢复正常' AND DJH = '' AND CZY = '系统管理员'"), 1);
        // A card that is already 正常 cannot be reinstated again.
        QVERIFY_THROWS_EXCEPTION(CardError, desk.reinstate("C1", op));

        // A sale since the question was asked: the sum agreed is no longer what the card holds.
        Sql::exec("UPDATE HY_INFO SET KNJE = 70 WHERE KH = 'C1'");
        try {
            // The refund must match the stored 70. A different sum is refused, the message shows
            // the current amount, and the card stays.
            desk.refund("C1", 100, op);
            QFAIL("refunded a stale balance");
        } catch (const CardError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("70")), qPrintable(e.text()));
        }
        QCOMPARE(shop.count("HY_INFO"), 1);

        // The card row moves to HY_INFO_DEL. The 退卡 history row records −70 together with the KF
        // of 5 that addCard set.
        desk.refund("C1", 70, op);
        QCOMPARE(shop.count("HY_INFO"), 0);
        QCOMPARE(shop.count("HY_INFO_DEL", "KH = 'C1'"), 1);
        QCOMPARE(shop.count("HYXFJL_TAB", "XFLX = '退卡' AND CKJE = -70 AND JCJE = 0 AND DJH = '' AND "
                                          "XFSM = '退卡退还余额70元，卡费5元'"),
                 1);
        // Refunding a card no longer in HY_INFO throws.
        QVERIFY_THROWS_EXCEPTION(CardError, desk.refund("C1", 0, op));

        // Its number can be issued again, and the new holder sees only this issue's rows.
        desk.issue(newCard("C1", 30), {}, op);
        QCOMPARE(shop.count("HY_INFO"), 1);
        const MemberQueries queries(shop.db());
        // C1 now has four history rows (the earlier 存款记录, 恢复正常, 退卡 and the new 购卡存款), yet history,
        // historyCounts, cardTotals and periodTotals each see only the new issue's 30.
        const QVector<QVariantList> history = queries.history("C1", {QDate(2000, 1, 1), QDate(2100, 1, 1)}, {});
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().at(4).toDouble(), 30.0);
        QCOMPARE(queries.historyCounts("C1").deposits, 1);
        const QVector<QVariantList> totals = queries.cardTotals(QStringLiteral("C1"), std::nullopt);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals.first().at(8).toDouble(), 30.0);
        QCOMPARE(queries.periodTotals(QStringLiteral("C1"), std::nullopt).first().at(5).toDouble(), 30.0);
        // The earlier holder's rows stay in the database.
        QCOMPARE(shop.count("HYXFJL_TAB", "KH = 'C1'"), 4);
    }

    void editKeepsWhatItDoesNotOwn()
    {
        TestShop shop;
        CardDesk desk(shop.db());
        MemberCard c = newCard("C1", 80);
        c.fee = 10;
        c.settlement = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
        desk.issue(c, {}, op);
        // JF, BZ and JB are set outside the desk before the card is loaded.
        Sql::exec("UPDATE HY_INFO SET JF = 12, BZ = '老客户', JB = '金卡' WHERE KH = 'C1'");
        std::optional<MemberCard> loaded = desk.load("C1");
        QVERIFY(loaded);
        loaded->holder = QStringLiteral("王二");
        loaded->cardType = QStringLiteral("升级卡");
        loaded->percent = 95;
        // Edit ignores the 9999 balance and points: KNJE stays 80 and JF 12, and KF 10 and the
        // settlement time are kept too.
        loaded->balance = 9999;
        loaded->points = 9999;
        loaded->password.clear(); // an empty field keeps the stored password
        desk.edit(*loaded);
        QSqlQuery q = Sql::exec("SELECT CKR, GKLX, ZK, KNJE, KF, JB, JF, JFJSSJ, BZ, PW FROM HY_INFO");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("王二"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("升级卡"));
        // Holder, type and ZK 95 are taken from the edited card.
        QCOMPARE(q.value(2).toDouble(), 95.0);
        QCOMPARE(q.value(3).toDouble(), 80.0);
        QCOMPARE(q.value(4).toDouble(), 10.0);
        QCOMPARE(q.value(5).toString(), QStringLiteral("金卡"));
        QCOMPARE(q.value(6).toDouble(), 12.0);
        QCOMPARE(q.value(7).toString(), QStringLiteral("2024-01-01 08:00:00"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("老客户"));
        QVERIFY(PasswordHash::verify(QStringLiteral("8888"), q.value(9)));
        // A non-empty password replaces the stored hash.
        loaded->password = QStringLiteral("1111");
        desk.edit(*loaded);
        QVERIFY(PasswordHash::verify(QStringLiteral("1111"), Sql::scalar("SELECT PW FROM HY_INFO")));
    }

    void stateSearchFindsWhatTheDisableWindowWrites_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("found");
        // The list's state texts differ from what disable writes: 已挂失 finds the 挂失 card, 已作废 the
        // 作废 one, and both 暂时 and 暂时禁用 find the 暂时禁用 card.
        QTest::newRow("已挂失") << QStringLiteral("已挂失") << QStringLiteral("L");
        QTest::newRow("已作废") << QStringLiteral("已作废") << QStringLiteral("Z");
        QTest::newRow("暂时") << QStringLiteral("暂时") << QStringLiteral("T");
        QTest::newRow("暂时禁用") << QStringLiteral("暂时禁用") << QStringLiteral("T");
        QTest::newRow("正常") << QStringLiteral("正常") << QStringLiteral("N");
    }
    void stateSearchFindsWhatTheDisableWindowWrites()
    {
        QFETCH(QString, listed);
        QFETCH(QString, found);
        TestShop shop;
        addCard("N", QStringLiteral("储值卡"));
        CardDesk desk(shop.db());
        for (const auto& [kh, reason] :
             {std::pair<const char*, const char*>{"L", "挂失"}, {"Z", "作废"}, {"T", "暂时禁用"}}) {
            addCard(kh, QStringLiteral("储值卡"));
            desk.disable(kh, QString::fromUtf8(reason));
        }
        MemberSearch s;
        s.state = listed;
        const QVector<QVariantList> rows = MemberQueries(shop.db()).members(s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(MemberQueries::CardNo).toString(), found);
    }

    void memberSearch()
    {
        TestShop shop;
        addCard("K1", QStringLiteral("储值卡"), 10, 1, QStringLiteral("O'Brien"));
        addCard("K2", QStringLiteral("储值卡"), 20, 2);
        addCard("K3", QStringLiteral("储值卡"), 30, 3);
        const MemberQueries q(shop.db());
        // An empty search lists every card.
        QCOMPARE(q.members({}).size(), 3);
        MemberSearch byHolder;
        byHolder.holder = QStringLiteral("O'Brien");
        // A holder containing an apostrophe is found by exact text.
        QCOMPARE(q.members(byHolder).size(), 1);
        MemberSearch emptyNumber;
        // A card number set to an empty string matches nothing, unlike an unset one.
        emptyNumber.cardNo = QString();
        QCOMPARE(q.members(emptyNumber).size(), 0);
        MemberSearch both;
        both.cardNo = QStringLiteral("K2");
        both.holder = QStringLiteral("张三");
        // Number and holder both apply, and K2 is held by 张三.
        QCOMPARE(q.members(both).size(), 1);

        // Part of the name, part of the mobile number, the beginning of the card number;
        // typed wildcards are plain characters.
        Sql::exec("UPDATE HY_INFO SET SJ = 13912345678 WHERE KH = 'K3'");
        // 'o'b' finds O'Brien, so the holder match ignores case; '%' and '_' find nothing.
        const QList<QPair<QString, QStringList>> cases = {
            {"Bri", {"K1"}}, {"2345", {"K3"}}, {"%", {}}, {"_", {}}, {"o'b", {"K1"}}};
        for (const auto& [typed, cards] : cases) {
            MemberSearch s;
            s.holder = typed;
            QStringList found;
            for (const QVariantList& row : q.members(s))
                found << row.at(MemberQueries::CardNo).toString();
            QCOMPARE(found, cards);
        }
        MemberSearch prefix;
        prefix.cardNo = QStringLiteral("K");
        // The card number matches from its start, so K finds all three.
        QCOMPARE(q.members(prefix).size(), 3);
    }

    // The list that reads pages as they are shown gives what the plain query gives: the same
    // rows in the same order, the same sums, whatever search came before.
    void lazyMemberListMatchesPlainQuery()
    {
        TestShop shop;
        // Row pageSize − 1 is checked below to be 60199, so pages hold 200 rows. That gives 437
        // numbered cards, 60000 to 60436, plus 10a and 0999: 439 rows.
        const int cards = 2 * CardListModel::pageSize + 37;
        {
            Transaction t(Sql::db());
            for (int i = 0; i < cards; ++i)
                addCard(QStringLiteral("6%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("储值卡"), i * 0.5, i,
                        i % 3 == 0 ? QStringLiteral("王五") : QStringLiteral("张三"));
            // Inserted out of number order: the list keeps insertion order, not the number's.
            addCard("10a", QStringLiteral("储值卡"), 1, 1);
            addCard("0999", QStringLiteral("储值卡"), 1, 1);
            t.commit();
        }
        const MemberQueries q(shop.db());
        CardListModel model(MemberQueries::memberColumns());
        MemberSearch number;
        number.cardNo = QStringLiteral("600");
        MemberSearch holder;
        holder.holder = QStringLiteral("王");
        MemberSearch lettered;
        lettered.cardNo = QStringLiteral("10A"); // letters compare without case, as before
        MemberSearch wildcard;
        wildcard.cardNo = QStringLiteral("6_"); // a typed _ is a plain character
        // An empty search runs both first and last, so the last run follows four filtered ones.
        for (const MemberSearch& search : {MemberSearch{}, number, holder, lettered, wildcard, MemberSearch{}}) {
            model.search(shop.db(), search);
            const QVector<QVariantList> plain = q.members(search);
            QCOMPARE(model.rowCount(), plain.size());
            QCOMPARE(model.pagesRead(), 0); // a search reads no rows
            double balance = 0;
            double points = 0;
            for (int r = 0; r < plain.size(); ++r) {
                for (int c = 0; c < model.columnCount(); ++c)
                    QCOMPARE(model.value(r, c), plain.at(r).at(c));
                balance += plain.at(r).at(MemberQueries::Balance).toDouble();
                points += plain.at(r).at(MemberQueries::Points).toDouble();
            }
            // Reading every row reads each page once, rounded up: 439 rows over 200-row pages is 3
            // pages.
            QCOMPARE(model.pagesRead(), (plain.size() + CardListModel::pageSize - 1) / CardListModel::pageSize);
            QCOMPARE(model.headerData(MemberQueries::Balance, Qt::Horizontal, ColumnRoles::TotalRole).toDouble(),
                     balance);
            QCOMPARE(model.headerData(MemberQueries::Points, Qt::Horizontal, ColumnRoles::TotalRole).toDouble(),
                     points);
        }
        // '600' matches 60000 to 60099, a hundred cards; '6_' matches none because _ is a plain
        // character.
        QCOMPARE(q.members(number).size(), 100);
        QCOMPARE(q.members(lettered).size(), 1);
        QCOMPARE(q.members(wildcard).size(), 0);

        // The last row read alone reads only its own page.
        model.clear();
        model.search(shop.db(), {});
        // Row cards + 1 is row 438, the last one, and reading it reads only that page.
        QCOMPARE(model.value(cards + 1, MemberQueries::CardNo).toString(), QStringLiteral("0999"));
        QCOMPARE(model.pagesRead(), 1);

        // The same search with nothing written keeps what it read; a write on this connection
        // or on another one is seen by the next search.
        model.search(shop.db(), {});
        QCOMPARE(model.value(0, MemberQueries::Holder).toString(), QStringLiteral("王五"));
        model.search(shop.db(), {});
        QCOMPARE(model.value(0, MemberQueries::Holder).toString(), QStringLiteral("王五"));
        // Reading row 0 again after an unchanged search uses the page already held, so no page is
        // read.
        QCOMPARE(model.pagesRead(), 0);
        Sql::exec("UPDATE HY_INFO SET CKR = '赵六' WHERE KH = '60000'");
        model.search(shop.db(), {});
        QCOMPARE(model.value(0, MemberQueries::Holder).toString(), QStringLiteral("赵六"));
        {
            // A second connection to the same file makes a write this connection did not issue;
            // the next search still sees it.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(shop.db().databaseName());
            QVERIFY(other.open());
            // 60000 started with KNJE 0 × 0.5 = 0, so it reads 1000 afterwards.
            QSqlQuery(other).exec(QStringLiteral("UPDATE HY_INFO SET KNJE = KNJE + 1000 WHERE KH = '60000'"));
            other.close();
        }
        // The connection is removed only after the inner block has dropped its handle.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        model.search(shop.db(), {});
        QCOMPARE(model.value(0, MemberQueries::Balance).toDouble(), 1000.0);

        // A card deleted after its page was read: the next page still starts with the card
        // after the last one shown, none is skipped and none is shown twice.
        model.clear();
        model.search(shop.db(), {});
        // Reading row 199 reads the first page; with 200-row pages that row is 60199.
        const QString lastOfFirstPage = model.value(CardListModel::pageSize - 1, MemberQueries::CardNo).toString();
        Sql::exec("DELETE FROM HY_INFO WHERE KH = '60001'");
        QCOMPARE(model.value(1, MemberQueries::CardNo).toString(), QStringLiteral("60001"));
        QCOMPARE(lastOfFirstPage, QStringLiteral("60199"));
        // The second page starts after 60199 and begins at 60200 although 60001 is gone, so no row
        // is shifted.
        QCOMPARE(model.value(CardListModel::pageSize, MemberQueries::CardNo).toString(), QStringLiteral("60200"));
        QCOMPARE(model.value(cards + 1, MemberQueries::CardNo).toString(), QStringLiteral("0999"));
        // One deleted before its page is read: the later cards move up, the last row reads empty.
        model.clear();
        model.search(shop.db(), {});
        // 60001 was deleted above, so once 60002 goes the list reads 60000, 60003 and so on. The
        // row count was taken before this delete, so the list has one row too many, and that last
        // row reads null.
        Sql::exec("DELETE FROM HY_INFO WHERE KH = '60002'");
        QCOMPARE(model.value(1, MemberQueries::CardNo).toString(), QStringLiteral("60003")); // 60001 went before
        QVERIFY(model.value(model.rowCount() - 1, MemberQueries::CardNo).isNull());
    }

    // The whole list's count and sums are running figures kept by triggers: after every kind
    // of write to the cards they are what a plain sum over the cards gives.
    void cardSumsFollowEveryWrite()
    {
        TestShop shop;
        auto check = [&](const char* step) {
            // TOTAL gives 0.0 over no rows where SUM gives NULL, so an empty table compares equal
            // to zero figures.
            QSqlQuery q = Sql::exec("SELECT COUNT(*), TOTAL(KNJE), TOTAL(LJXF), TOTAL(JF) FROM HY_INFO");
            QVERIFY(q.next());
            const CardSums::Figures f = CardSums::read(shop.db());
            QVERIFY2(f.cards == q.value(0).toLongLong(), step);
            // qFuzzyCompare cannot compare against 0, hence the 1 + on both sides.
            QVERIFY2(qFuzzyCompare(1 + f.balance, 1 + q.value(1).toDouble()), step);
            QVERIFY2(qFuzzyCompare(1 + f.spent, 1 + q.value(2).toDouble()), step);
            QVERIFY2(qFuzzyCompare(1 + f.points, 1 + q.value(3).toDouble()), step);
            // A fresh list model must count the same cards and show the same balance total as
            // CardSums.
            CardListModel model(MemberQueries::memberColumns());
            model.search(shop.db(), {});
            QVERIFY2(model.rowCount() == q.value(0).toInt(), step);
            QVERIFY2(model.headerData(MemberQueries::Balance, Qt::Horizontal, ColumnRoles::TotalRole).toDouble() ==
                         f.balance,
                     step);
        };
        QCOMPARE(shop.count("HY_INFO_SUM"), 0); // a new shop's tables start empty
        check("new shop");
        CardDesk desk(shop.db());
        desk.issue(newCard("C1", 150.25), {}, op);
        desk.issue(newCard("C2", 80), {}, op);
        check("issue");
        desk.deposit("C1", 33.3, {}, op);
        check("deposit");
        CardLedger(shop.db()).creditSpending("C2", 19.9, 2.5);
        CardLedger(shop.db()).changeBalance("C2", -19.9);
        check("sale");
        CardBatch batch;
        batch.prefix = QStringLiteral("B");
        batch.from = 1;
        batch.to = 3;
        batch.type = QStringLiteral("储值卡");
        desk.issueBatch(batch, op);
        check("batch issue, amounts left empty");
        // An emptied KNJE must count as 0 in the figures.
        Sql::exec("UPDATE HY_INFO SET KNJE = NULL, JF = 7 WHERE KH = 'B1'");
        check("an amount emptied");
        desk.refund("C1", balance("C1"), op);
        check("refund");
        {
            // The Transaction is dropped without commit, so both writes roll back, and the figures
            // must roll back with them.
            Transaction t(shop.db());
            Sql::exec("UPDATE HY_INFO SET KNJE = KNJE + 1000");
            Sql::exec("DELETE FROM HY_INFO WHERE KH = 'C2'");
        }
        check("rolled back");
        // As a replication pass writes rows: a row's columns set whole, a merged amount, a
        // new row, a row replaced by its key, a deletion from elsewhere.
        Sql::exec("UPDATE HY_INFO SET KNJE = ?, LJXF = ?, JF = ?, UP_STATE = '已更新' WHERE KH = ?",
                  {12.5, 3, 1, "B2"});
        // Adds 0.3333 to B2's 12.5, rounded to four places.
        Sql::exec("UPDATE HY_INFO SET KNJE = ROUND(COALESCE(KNJE, 0) + ?, 4) WHERE KH = ?", {0.3333, "B2"});
        Sql::exec("INSERT INTO HY_INFO (KH, KNJE, LJXF, JF, UP_STATE) VALUES (?, ?, ?, ?, '已更新')",
                  {"R1", 9.99, 1, 1});
        // The upsert replaces R1 by its key, setting KNJE to 5.01 and JF to 4.
        Sql::exec(SqlDialect::forDriver(shop.db().driverName()).upsert("HY_INFO", {"KH", "KNJE", "JF"}, {"KH"}),
                  {"R1", 5.01, 4});
        Sql::exec("DELETE FROM HY_INFO WHERE KH = ?", {"B3"});
        check("replicated rows");
        // Years of small amounts added and taken away: the figures do not drift.
        {
            Transaction t(shop.db());
            // 3000 rounds of +0.1 and −0.07: the running figures must still equal TOTAL after
            // thousands of small changes.
            for (int i = 0; i < 3000; ++i) {
                Sql::exec("UPDATE HY_INFO SET KNJE = KNJE + 0.1, JF = JF + 0.01 WHERE KH = 'R1'");
                Sql::exec("UPDATE HY_INFO SET KNJE = KNJE - 0.07 WHERE KH = 'C2'");
            }
            t.commit();
        }
        check("many small amounts");
        // Four cards remain (C2, B1, B2 and R1; C1 was refunded and B3 deleted), so 4 × 0.1 must
        // read as 0.4.
        Sql::exec("UPDATE HY_INFO SET KNJE = 0.1, LJXF = 0, JF = 0");
        QCOMPARE(shop.count("HY_INFO"), 4);
        QCOMPARE(TextFormat::amountText(CardSums::read(shop.db()).balance), QStringLiteral("0.4"));
        // Deleting every row must bring the balance back to exactly 0.
        Sql::exec("DELETE FROM HY_INFO");
        check("all cards cleared");
        QCOMPARE(CardSums::read(shop.db()).balance, 0.0);
    }

    // A shop that had cards before the running figures existed gets them at its upgrade.
    void cardSumsMadeAtTheUpgrade()
    {
        TestShop shop;
        addCard("K1", QStringLiteral("储值卡"), 10.5, 2);
        addCard("K2", QStringLiteral("储值卡"), 20.25, 3);
        // Removes the three sum triggers and the sum table, then sets user_version one below the
        // last schema step, as for a shop from before the figures. Running migrations from there
        // must build them from the existing cards: 10.5 + 20.25 = 30.75 and 2 + 3 = 5.
        for (const char* trigger : {"HY_INFO_SUM_INSERT", "HY_INFO_SUM_DELETE", "HY_INFO_SUM_UPDATE"})
            Sql::execRaw(shop.db(), QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
        Sql::execRaw(shop.db(), QStringLiteral("DROP TABLE HY_INFO_SUM"));
        const int before = SchemaSteps::all().last().version - 1;
        Sql::execRaw(shop.db(), QStringLiteral("PRAGMA user_version = %1").arg(before));
        Migrations::run(shop.db(), before);
        CardSums::Figures f = CardSums::read(shop.db());
        QCOMPARE(f.cards, qint64(2));
        QCOMPARE(f.balance, 30.75);
        QCOMPARE(f.points, 5.0);
        // The rebuilt triggers also count later inserts.
        addCard("K3", QStringLiteral("储值卡"), 1, 1);
        QCOMPARE(CardSums::read(shop.db()).cards, qint64(3));
    }

    void historyListsWholeDaysAndCountsOneCard()
    {
        TestShop shop;
        addCard("C1", QStringLiteral("储值卡"));
        addCard("C2", QStringLiteral("储值卡"));
        addHistory("C1", QStringLiteral("存款记录"), "2024-03-01 00:00:00", 0, 100);
        addHistory("C1", QStringLiteral("消费记录"), "2024-03-10 10:15:00", 30);
        addHistory("C1", QStringLiteral("消费记录"), "2024-03-11 00:00:00", 20);
        addHistory("C1", QStringLiteral("有关积分"), "2024-03-05 12:00:00", 0);
        addHistory("C2", QStringLiteral("消费记录"), "2024-03-05 12:00:00", 99);
        addHistory("C2", QStringLiteral("存款记录"), "2024-03-05 12:00:00", 0, 50);
        const MemberQueries q(shop.db());
        const DayRange march1to10{QDate(2024, 3, 1), QDate(2024, 3, 10)};
        // A day range covers whole days: 10:15 on 10 March is in, and midnight of 11 March is out.
        // That leaves three C1 rows up to 10 March.
        QCOMPARE(q.history("C1", march1to10).size(), 3);
        QCOMPARE(q.history("C1", march1to10, QStringLiteral("消费记录")).size(), 1);
        QCOMPARE(q.history("C1", march1to10, QStringLiteral("消费记录")).first().at(3).toDouble(), 30.0);
        // A one-day range still finds that day's row; a start after the end finds none.
        QCOMPARE(q.history("C1", {QDate(2024, 3, 10), QDate(2024, 3, 10)}).size(), 1);
        QCOMPARE(q.history("C1", {QDate(2024, 3, 11), QDate(2024, 3, 10)}).size(), 0);
        // historyCounts ignores dates, so the 11 March spending is counted and gives 2; an unknown
        // card gives 0.
        const HistoryCounts c = q.historyCounts("C1");
        QCOMPARE(c.deposits, 1);
        QCOMPARE(c.spendings, 2);
        QCOMPARE(q.historyCounts("C9").deposits, 0);
    }

    void cardAndPeriodTotals()
    {
        TestShop shop;
        addCard("C1", QStringLiteral("储值卡"), 70);
        addCard("C2", QStringLiteral("储值卡"), 5, 0, QStringLiteral("赵六"));
        for (double v : {50.0, 20.0, 30.0})
            addHistory("C1", QStringLiteral("消费记录"), "2024-03-10 10:15:00", v);
        addHistory("C1", QStringLiteral("现金奖励"), "2024-03-10 11:00:00", 0, 5);
        addHistory("C2", QStringLiteral("存款记录"), "2024-02-01 10:00:00", 0, 40);
        const MemberQueries q(shop.db());
        // C1's three 消费记录 rows of 50, 20 and 30 make 100.
        QVector<QVariantList> rows = q.cardTotals(QStringLiteral("C1"), std::nullopt);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), (QVariantList{"C1", QStringLiteral("张三"), QStringLiteral("储值卡"), 70.0,
                                             QStringLiteral("消费记录"), 3, 3, 100.0, 0.0}));
        // Cards can be picked by holder instead of number; nullopt for both gives every card.
        QCOMPARE(q.cardTotals(std::nullopt, QStringLiteral("赵六")).size(), 1);
        QCOMPARE(q.cardTotals(std::nullopt, std::nullopt).size(), 2);

        QCOMPARE(q.periodTotals(std::nullopt, std::nullopt).size(), 2);
        // The range drops C2's February deposit, leaving C1 with 100 again.
        rows = q.periodTotals(std::nullopt, DayRange{QDate(2024, 3, 1), QDate(2024, 3, 10)});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(4).toDouble(), 100.0);
        // A card number set to an empty string finds nothing, unlike nullopt.
        QCOMPARE(q.periodTotals(QString(), std::nullopt).size(), 0);
    }

    void birthdays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QStringList>("born");
        QTest::addColumn<QStringList>("found");
        const QStringList around15 = {"1990-03-11", "1985-03-12", "2000-03-15", "1970-03-16", "1991-04-13"};
        // With N days, birthdays from N days before today up to today are listed. On 15 March with
        // 3, that is the 12th to the 15th, so the 11th and the 16th are out.
        QTest::newRow("15th, 3 days") << QDate(2024, 3, 15) << "3" << around15
                                      << QStringList{"1985-03-12", "2000-03-15"};
        // In 2023 the window runs from 27 February to 2 March and also takes the 29 February
        // birthday; 26 February and 3 March are out.
        QTest::newRow("2 March across February")
            << QDate(2023, 3, 2) << "3"
            << QStringList{"1990-02-26", "1990-02-27", "1992-02-28", "1996-02-29", "1990-03-01", "1990-03-03"}
            << QStringList{"1990-02-27", "1992-02-28", "1996-02-29", "1990-03-01"};
        // The window reaches back across the year end.
        QTest::newRow("new year") << QDate(2024, 1, 1) << "2"
                                  << QStringList{"1980-12-29", "1980-12-30", "1980-12-31", "1980-01-01"}
                                  << QStringList{"1980-12-30", "1980-12-31", "1980-01-01"};
        // With 0 days, only today's birthdays are listed.
        QTest::newRow("today only") << QDate(2024, 3, 15) << "0" << around15 << QStringList{"2000-03-15"};
    }
    void birthdays()
    {
        QFETCH(QDate, today);
        QFETCH(QString, days);
        QFETCH(QStringList, born);
        QFETCH(QStringList, found);
        TestShop shop;
        // Parameter row 11 turns the reminder on with '是' and holds the number of days in VALUE2.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = '是', VALUE2 = ? WHERE P_ID = 11", {days});
        int n = 0;
        for (const QString& b : born)
            addCard(QStringLiteral("B%1").arg(n++), QStringLiteral("储值卡"), 0, 0, QStringLiteral("某人"), b);
        // A card without a birthday is never listed.
        addCard("NONE", QStringLiteral("储值卡")); // no birthday
        QStringList got;
        // Column 2 holds the birthday text, and the expected lists keep the order in which the
        // cards were added.
        for (const QVariantList& r : MemberQueries(shop.db()).birthdays(today))
            got << r.at(2).toString();
        QCOMPARE(got, found);
    }

    void birthdayReminderOffOrBroken()
    {
        TestShop shop;
        addCard("B1", QStringLiteral("储值卡"), 0, 0, QStringLiteral("某人"), "1990-03-15");
        const MemberQueries q(shop.db());
        // '否' turns the reminder off, so nothing is listed.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = '否', VALUE2 = '3' WHERE P_ID = 11");
        QVERIFY(q.birthdays(QDate(2024, 3, 15)).isEmpty());
        // A days value that is not a number raises an error rather than giving an empty list.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = '是', VALUE2 = '三' WHERE P_ID = 11");
        QVERIFY_THROWS_EXCEPTION(CardError, q.birthdays(QDate(2024, 3, 15)));
    }

    void rankingBiggestFirst()
    {
        TestShop shop;
        addCard("R1", QStringLiteral("储值卡"), 0, 500);
        addCard("R2", QStringLiteral("储值卡"), 0, 100);
        addCard("R3", QStringLiteral("储值卡"), 0, 300);
        auto receipt = [](const QString& djh, const QString& card, const QString& lb, double amount,
                          const QString& at) {
            Sql::exec("INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, HYKH, QYBH) VALUES (?, ?, ?, ?, ?, 0)",
                      {djh, lb, at, amount, card});
            Sql::exec("INSERT INTO SYSPMX_TAB (DJH, MC, DJ, ZK, JE, RQ, QYBH) VALUES (?, 'T恤', ?, 100, ?, ?, 0)",
                      {djh, amount, amount, at});
        };
        // Within 1 to 10 March, R2 sells 300 + 50 = 350, R3 sells 200 and takes back 80, and R1
        // sells 100. S6 falls outside the range.
        receipt("S1", "R1", QStringLiteral("销售"), 100, "2024-03-01 10:00:00");
        receipt("S2", "R2", QStringLiteral("销售"), 300, "2024-03-02 10:00:00");
        receipt("S3", "R2", QStringLiteral("销售"), 50, "2024-03-10 10:15:00");
        receipt("S4", "R3", QStringLiteral("销售"), 200, "2024-03-03 10:00:00");
        receipt("S5", "R3", QStringLiteral("退货"), -80, "2024-03-04 10:00:00");
        receipt("S6", "R1", QStringLiteral("销售"), 999, "2024-03-11 00:00:00"); // after the range
        const MemberQueries q(shop.db());
        RankingQuery r;
        r.days = {QDate(2024, 3, 1), QDate(2024, 3, 10)};
        auto cards = [&](const RankingQuery& query) {
            QStringList out;
            for (const QVariantList& row : q.ranking(query))
                out << row.at(0).toString() + QLatin1Char(':') + row.at(8).toString();
            return out;
        };
        // Ordered by sales; R3 shows 200, so its return is not taken off.
        QCOMPARE(cards(r), (QStringList{"R2:350", "R3:200", "R1:100"}));
        r.count = 2;
        // count caps the number of rows.
        QCOMPARE(cards(r), (QStringList{"R2:350", "R3:200"}));
        r.measure = RankingQuery::Measure::Points;
        r.count = 1;
        // By points, R1 (500) leads, while column 8 still shows its sales of 100.
        QCOMPARE(cards(r), (QStringList{"R1:100"}));
        r.measure = RankingQuery::Measure::Returns;
        // The Returns measure picks R3 with −80.
        QCOMPARE(cards(r), (QStringList{"R3:-80"}));
        r.top = false;
        r.threshold = RankingQuery::Threshold::SpendingAmount;
        r.minimum = 150;
        // With top off, every card whose sales reach the minimum of 150 is listed: R2 and R3,
        // while R1's 100 is below it.
        QCOMPARE(cards(r), (QStringList{"R2:350", "R3:200"}));
        // R2's two receipts give two lines.
        QCOMPARE(q.rankingLines("R2").size(), 2);
    }

    void commissionFilters_data()
    {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<int>("rows");
        // Three rows fall in the range that ends at 23:59:59 on 10 March; the fourth, at midnight
        // on the 11th, is out. A staff name is matched to its GH through STAFF_TAB.
        QTest::newRow("everyone, all kinds") << QString() << QString() << QString() << 3;
        QTest::newRow("by name") << QStringLiteral("王五") << QString() << QString() << 2;
        QTest::newRow("by name and kind") << QStringLiteral("王五") << QStringLiteral("充值") << QString() << 1;
        QTest::newRow("by operator") << QString() << QString() << QStringLiteral("收银员") << 1;
        // An unknown name filters out every row rather than being ignored.
        QTest::newRow("unknown name") << QStringLiteral("没这人") << QString() << QString() << 0;
    }
    void commissionFilters()
    {
        QFETCH(QString, staff);
        QFETCH(QString, kind);
        QFETCH(QString, operatorName);
        QFETCH(int, rows);
        TestShop shop;
        addStaff("007", QStringLiteral("王五"));
        addStaff("008", QStringLiteral("钱七"));
        auto add = [](const char* gh, const QString& lx, const char* at, const QString& syy) {
            Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TC, TISJ, SYY, QYBH) VALUES (?, 'C1', ?, 1, ?, ?, 0)",
                      {gh, lx, at, syy});
        };
        add("007", QStringLiteral("售卡"), "2024-03-01 09:00:00", op);
        add("007", QStringLiteral("充值"), "2024-03-10 23:59:59", op);
        add("008", QStringLiteral("充值"), "2024-03-05 12:00:00", QStringLiteral("收银员"));
        add("008", QStringLiteral("充值"), "2024-03-11 00:00:00", op); // after the range
        CommissionQuery c;
        c.from = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        c.to = QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59));
        if (!staff.isEmpty())
            c.staffName = staff;
        if (!kind.isEmpty())
            c.kind = kind;
        if (!operatorName.isEmpty())
            c.operatorName = operatorName;
        QCOMPARE(MemberQueries(shop.db()).commissions(c).size(), rows);
    }

    void commissionTimeNarrows()
    {
        TestShop shop;
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TC, TISJ, SYY, QYBH) VALUES ('1', 'C1', '售卡', 1, "
                  "'2024-03-10 09:00:00', '', 0), ('1', 'C1', '售卡', 1, '2024-03-10 15:00:00', '', 0)");
        CommissionQuery c;
        c.from = QDateTime(QDate(2024, 3, 10), QTime(8, 0));
        c.to = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
        // The time of day bounds the range: 09:00 is inside 08:00 to 12:00, and 15:00 is outside.
        QCOMPARE(MemberQueries(shop.db()).commissions(c).size(), 1);
    }

    void typedNumbers()
    {
        // Spaces around the number are accepted. Empty text, a fraction, letters and nan are all
        // refused with the field named.
        QCOMPARE(wholeAmount(QStringLiteral(" 150 "), QStringLiteral("金额")), 150.0);
        for (const char* bad : {"", "12.5", "abc", "nan"}) {
            try {
                wholeAmount(QString::fromLatin1(bad), QStringLiteral("金额"));
                QFAIL(bad);
            } catch (const CardError& e) {
                QCOMPARE(e.text(), QStringLiteral("“金额”必须是整数"));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMembersCore)
#include "tst_members_core.moc"
