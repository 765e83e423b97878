#include "common/Clock.h"
#include "data/CardSums.h"
#include "members/CardDesk.h"
#include "members/CardLedger.h"
#include "network/ChainFixture.h"

#include <QSqlQuery>
#include <QtTest>

// The member list's running card figures in shops of a chain, where cards also change by
// rows that a replication pass brings from the server.
class TestMembersChain : public QObject
{
    Q_OBJECT

private:
    const QString op = QStringLiteral("系统管理员");

    static MemberCard card(const QString& number, double balance)
    {
        MemberCard c;
        c.cardNo = number;
        c.balance = balance;
        c.cardType = QStringLiteral("储值卡");
        c.mode = QStringLiteral("会员折扣");
        c.holder = QStringLiteral("李四");
        return c;
    }

    // The running figures are what a plain sum over the shop's cards gives.
    static void checkFigures(ChainShop& shop, qint64 cards)
    {
        QSqlQuery q(shop.db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), TOTAL(KNJE), TOTAL(LJXF), TOTAL(JF) FROM HY_INFO")));
        QVERIFY(q.next());
        const CardSums::Figures f = CardSums::read(shop.db());
        QCOMPARE(q.value(0).toLongLong(), cards);
        QCOMPARE(f.cards, cards);
        QCOMPARE(f.balance, q.value(1).toDouble());
        QCOMPARE(f.spent, q.value(2).toDouble());
        QCOMPARE(f.points, q.value(3).toDouble());
    }

private Q_SLOTS:
    void init() { Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void figuresFollowRowsFromTheServer_data() { addEngines(); }
    void figuresFollowRowsFromTheServer()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        ChainShop& a = chain.shop(0);
        ChainShop& b = chain.shop(1);
        CardDesk(a.db()).issue(card(QStringLiteral("800001"), 100), {}, op);
        CardDesk(a.db()).issue(card(QStringLiteral("800002"), 50.5), {}, op);
        a.sync();
        b.sync();
        checkFigures(b, 2);

        // Both shops change one card between passes (the server merges the amounts); the
        // other card is taken back in the first shop and goes from the second.
        CardDesk(a.db()).deposit(QStringLiteral("800001"), 50, {}, op);
        CardLedger(b.db()).creditSpending(QStringLiteral("800001"), 30.2, 3);
        CardLedger(b.db()).changeBalance(QStringLiteral("800001"), -30.2);
        CardDesk(a.db()).refund(QStringLiteral("800002"), 50.5, op);
        a.sync();
        b.sync();
        a.sync();
        for (ChainShop* shop : {&a, &b}) {
            checkFigures(*shop, 1);
            QCOMPARE(CardSums::read(shop->db()).balance, 119.8);
            QCOMPARE(CardSums::read(shop->db()).points, 3.0);
        }
    }
};

QTEST_GUILESS_MAIN(TestMembersChain)
#include "tst_members_chain.moc"
