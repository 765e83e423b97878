/*
 * Checks that the running card count and sums kept for HY_INFO match a plain SQL sum over the
 * table, on each engine that addEngines lists and across the shops of a chain. One case drives the
 * schema's triggers directly with inserts, an update, an upsert and a delete. The other issues,
 * deposits, spends and refunds cards in two shops and runs replication passes between them. The
 * clock is fixed before each case and reset after it.
 */
#include "common/Clock.h"
#include "data/CardSums.h"
#include "data/Migrations.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "members/CardDesk.h"
#include "members/CardLedger.h"
#include "network/ChainFixture.h"
#include "server/CentralDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The member list's running card figures in shops of a chain, where cards also change by
// rows that a replication pass brings from the server.
class TestMembersChain : public QObject
{
    Q_OBJECT

private:
    const QString op = QStringLiteral("系统管理员");

    // Builds a card with only the fields these cases need; the number and starting balance vary.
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
    static void checkFigures(ChainShop& shop, qint64 cards) { checkFigures(shop.db(), cards); }
    static void checkFigures(const QSqlDatabase& db, qint64 cards)
    {
        QSqlQuery q(db);
        // COALESCE turns the NULL that SUM gives on an empty table into 0, so a fresh schema
        // compares equal to zero figures.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(KNJE), 0), COALESCE(SUM(LJXF), 0), "
                                      "COALESCE(SUM(JF), 0) FROM HY_INFO")));
        QVERIFY(q.next());
        const CardSums::Figures f = CardSums::read(db);
        QCOMPARE(q.value(0).toLongLong(), cards);
        QCOMPARE(f.cards, cards);
        QCOMPARE(f.balance, q.value(1).toDouble());
        QCOMPARE(f.spent, q.value(2).toDouble());
        QCOMPARE(f.points, q.value(3).toDouble());
    }

private Q_SLOTS:
    void init() { Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0))); }
    void cleanup() { Clock::reset(); }

    // The schema step's triggers on either engine the schema runs on.
    void figuresKeptOnEitherEngine_data() { addEngines(); }
    void figuresKeptOnEitherEngine()
    {
        QFETCH(QString, engine);
        const QString name = QStringLiteral("sums");
        // The directory holds the SQLite file and is removed when the case ends; for PostgreSQL a
        // scratch database is made instead, and the pointer keeps it alive until then.
        QTemporaryDir dir;
        std::unique_ptr<PgScratch> pg;
        if (engine == QLatin1String("postgresql")) {
            pg = std::make_unique<PgScratch>();
            CentralDatabase::open(pg->url(), name);
        } else {
            CentralDatabase::open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("x.db")), name);
        }
        {
            // The handle lives in an inner block, so no copy of the connection is left when it is
            // closed below.
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            // Runs every schema step from version 0, which creates the triggers under test.
            Migrations::run(db, 0);
            checkFigures(db, 0);
            const QString insert = QStringLiteral("INSERT INTO HY_INFO (KH, KNJE, LJXF, JF) VALUES (?, ?, ?, ?)");
            // K1 starts at 10.25 and K3 at 99.99.
            Sql::exec(db, insert, {QStringLiteral("K1"), 10.25, 3, 1.5});
            // K2's amount is NULL, so the triggers must count it as 0.
            Sql::exec(db, insert, {QStringLiteral("K2"), QVariant(), 7, 2});
            Sql::exec(db, insert, {QStringLiteral("K3"), 99.99, 0, 0});
            // COALESCE makes K1 15.25 and K2 5.
            Sql::exec(db, QStringLiteral("UPDATE HY_INFO SET KNJE = COALESCE(KNJE, 0) + 5, CKR = ? WHERE KH IN (?, ?)"),
                      {QStringLiteral("王五"), QStringLiteral("K1"), QStringLiteral("K2")});
            // The upsert names only KH and JF, so K1's balance stays 15.25 while its JF becomes
            // 20.
            Sql::exec(db,
                      SqlDialect::forDriver(db.driverName())
                          .upsert(QStringLiteral("HY_INFO"), {QStringLiteral("KH"), QStringLiteral("JF")},
                                  {QStringLiteral("KH")}),
                      {QStringLiteral("K1"), 20});
            Sql::exec(db, QStringLiteral("DELETE FROM HY_INFO WHERE KH = ?"), {QStringLiteral("K3")});
            // With K3 deleted: balance 15.25 + 5 = 20.25, points 20 + 2 = 22.
            checkFigures(db, 2);
            QCOMPARE(CardSums::read(db).balance, 20.25);
            QCOMPARE(CardSums::read(db).points, 22.0);
        }
        // Cached statements for this connection name are dropped before it is closed.
        StatementCache::of(name).clear();
        CentralDatabase::close(name);
    }

    void figuresFollowRowsFromTheServer_data() { addEngines(); }
    void figuresFollowRowsFromTheServer()
    {
        QFETCH(QString, engine);
        // Two shops on one server, using the given engine.
        Chain chain(engine, 2);
        ChainShop& a = chain.shop(0);
        ChainShop& b = chain.shop(1);
        CardDesk(a.db()).issue(card(QStringLiteral("800001"), 100), {}, op);
        CardDesk(a.db()).issue(card(QStringLiteral("800002"), 50.5), {}, op);
        // One pass in each shop brings both new cards to the second shop.
        a.sync();
        b.sync();
        checkFigures(b, 2);

        // Both shops change one card between passes (the server merges the amounts); the
        // other card is taken back in the first shop and goes from the second.
        CardDesk(a.db()).deposit(QStringLiteral("800001"), 50, {}, op);
        CardLedger(b.db()).creditSpending(QStringLiteral("800001"), 30.2, 3);
        CardLedger(b.db()).changeBalance(QStringLiteral("800001"), -30.2);
        CardDesk(a.db()).refund(QStringLiteral("800002"), 50.5, op);
        // The third pass brings the first shop the second shop's spending. Both shops then hold
        // 100 + 50 − 30.2 = 119.8 and 3 points on 800001, and 800002 is gone.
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
