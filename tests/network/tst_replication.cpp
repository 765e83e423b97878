/*
 * Tests replication across a chain of shops and one server, in which every shop keeps a database
 * of its own. Each slot builds a Chain on one database engine, writes rows through ChangeMarks so
 * that they carry a change mark, runs sync passes, and compares what the shops and the server
 * hold. sync takes an optional hook that gets each table name and whether the server has answered
 * yet; a throw from it aborts the pass, and a write in it lands in the middle of a pass. Some
 * slots call the server directly through ServerClient, to check refused calls, transfers that are
 * applied only once, and the row limit of the search. The helpers in the anonymous namespace write
 * the rows the tests start from.
 */
#include "app/ExitCopy.h"
#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/MigrationWork.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "network/ChainFixture.h"
#include "network/GoodsTransfer.h"
#include "network/ReplicationRunner.h"

#include <QJsonArray>
#include <QLockFile>
#include <atomic>
#include <QMutex>
#include <QThread>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// These are the UP_STATE values the assertions look for. Rows written through ChangeMarks are
// expected to stay Pending until a pass that the server answered marks them Uploaded. A row a shop
// receives must not be left Pending, or it would be sent back up.
const QString Pending = QStringLiteral("待更新");
const QString Uploaded = QStringLiteral("已更新");

// Writes a unit row through ChangeMarks, so it carries the mark the next pass uploads. Units are
// shared, so the other shops receive it.
void addUnit(ChainShop& shop, int number, const QString& name)
{
    ChangeMarks::insert(shop.db(), QStringLiteral("DW_TAB"), {QStringLiteral("BH"), QStringLiteral("MC")},
                        {number, name});
}

// The goods number also serves as the barcode, and the retail price is always 99.5. Goods rows
// belong to the branch that wrote them, so each shop gets back only its own.
void addGoods(ChainShop& shop, const QString& number, const QString& name, double stock)
{
    ChangeMarks::insert(shop.db(), QStringLiteral("SP_INFO"),
                        {QStringLiteral("BH"), QStringLiteral("TXM"), QStringLiteral("MC"), QStringLiteral("KC"),
                         QStringLiteral("LSJ")},
                        {number, number, name, stock, 99.5});
}

// The last-consumption date is written as a null QVariant, so a test can check that null survives
// the trip. Balance and points are left unset, and changeCard's COALESCE reads them as zero.
void addCard(ChainShop& shop, const QString& number)
{
    ChangeMarks::insert(
        shop.db(), QStringLiteral("HY_INFO"),
        {QStringLiteral("KH"), QStringLiteral("SCRQ"), QStringLiteral("LJXF"), QStringLiteral("ZJXFRQ")},
        {number, QStringLiteral("2026-12-01"), 0, QVariant()});
}

// Balance, spending and points change as the card ledger changes them: relative to what is stored.
void changeCard(ChainShop& shop, const QString& number, double balance, double spending, double points)
{
    // Each amount is added to the stored one, with null counted as 0. A fresh card from addCard
    // changed by (100, 0, 10) reads 100/0/10; a later change of (-30, 30, 3) then gives 70/30/13.
    ChangeMarks::update(shop.db(), QStringLiteral("HY_INFO"),
                        QStringLiteral("KNJE = COALESCE(KNJE, 0) + ?, LJXF = COALESCE(LJXF, 0) + ?, "
                                       "JF = COALESCE(JF, 0) + ?"),
                        QStringLiteral("KH = ?"), {balance, spending, points, number});
}

QString cardAmounts(ChainShop& shop, const QString& number)
{
    // QString::arg prints each double without trailing zeros, and a null column reads as 0. A card
    // holding 120, 30 and 13 therefore gives the text "120/30/13" that the tests compare against.
    return QStringLiteral("%1/%2/%3")
        .arg(shop.scalar(QStringLiteral("SELECT KNJE FROM HY_INFO WHERE KH = ?"), {number}).toDouble())
        .arg(shop.scalar(QStringLiteral("SELECT LJXF FROM HY_INFO WHERE KH = ?"), {number}).toDouble())
        .arg(shop.scalar(QStringLiteral("SELECT JF FROM HY_INFO WHERE KH = ?"), {number}).toDouble());
}

// A sale of one receipt with its lines, a slip with a line and a count row.
void addBranchRows(ChainShop& shop, const QString& receipt, int lines)
{
    // Every row goes through ChangeMarks and so is pending. The sale lines all carry the same
    // goods number and no line number.
    const QSqlDatabase db = shop.db();
    ChangeMarks::insert(db, QStringLiteral("SYJL_TAB"), {QStringLiteral("DJH"), QStringLiteral("JYJE")}, {receipt, 10});
    for (int i = 0; i < lines; ++i)
        ChangeMarks::insert(db, QStringLiteral("SYSPMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("SL"), QStringLiteral("RQ")},
                            {receipt, QStringLiteral("1001"), 1, QStringLiteral("2026-12-13 09:05:07")});
    ChangeMarks::insert(db, QStringLiteral("JTH_TAB"), {QStringLiteral("DJH")}, {QStringLiteral("H-") + receipt});
    ChangeMarks::insert(db, QStringLiteral("JTHMX_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("HH"), QStringLiteral("SPBH")},
                        {QStringLiteral("H-") + receipt, 1, QStringLiteral("1001")});
    // The count line number is one more than the highest in the whole table, whatever the batch.
    // On an empty table the first call gets 1 and the next gets 2, so the rows of repeated calls
    // never share a number.
    const int countLine = shop.scalar(QStringLiteral("SELECT COALESCE(MAX(HH), 0) + 1 FROM PDJL_TAB")).toInt();
    ChangeMarks::insert(db, QStringLiteral("PDJL_TAB"),
                        {QStringLiteral("PC"), QStringLiteral("HH"), QStringLiteral("SPBH")},
                        {1, countLine, QStringLiteral("1001")});
}

// A slip line and its model rows as the slip entry writes them.
void addSlipLine(ChainShop& shop, const QString& slip, int line, double quantity, QList<int> models)
{
    // The slip line is written before its model rows, and they share its receipt, line number and
    // goods number.
    ChangeMarks::insert(shop.db(), QStringLiteral("JTHMX_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("HH"), QStringLiteral("SPBH"), QStringLiteral("SL")},
                        {slip, line, QStringLiteral("1001"), quantity});
    // With an empty list no model row is written, and the division never runs. With quantity 4
    // over models {1, 2}, each model row holds 2.
    for (int model : models)
        ChangeMarks::insert(shop.db(), QStringLiteral("JTHXHMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("HH"), QStringLiteral("SPBH"),
                             QStringLiteral("XHBH"), QStringLiteral("SL")},
                            {slip, line, QStringLiteral("1001"), model, quantity / models.size()});
}

} // namespace

// A slot with a _data twin runs once for each row of it. Most twins fill the engine column through
// addEngines, and the slot fetches it to build its Chain on that engine.
class TestReplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedRowReachesOtherBranchesOnce_data() { addEngines(); }
    // A unit written in shop 0 goes up once and comes down once into each other shop. After that,
    // a pass in any shop moves nothing.
    void sharedRowReachesOtherBranchesOnce()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 3);
        addUnit(chain.shop(0), 7, QStringLiteral("件"));
        QCOMPARE(chain.shop(0).sync().uploaded, 1);
        // The server's answer turns the shop's own row from pending to uploaded; a row left
        // pending would go up again at every pass.
        QCOMPARE(chain.shop(0).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 7 AND UP_STATE = ?"), {Uploaded}),
                 1);
        for (int i : {1, 2}) {
            QCOMPARE(chain.shop(i).sync().downloaded, 1);
            QCOMPARE(chain.shop(i).scalar(QStringLiteral("SELECT MC FROM DW_TAB WHERE BH = 7")).toString(),
                     QStringLiteral("件"));
            // Received rows must not be pending, or each receiving shop would upload them again.
            QCOMPARE(chain.shop(i).count(QStringLiteral("DW_TAB"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
        }
        // Nobody receives it again, the branch that wrote it least of all.
        for (int i : {0, 1, 2}) {
            // Both counts are zero for every shop, the writer included. The server does not hand a
            // row back to the branch it came from, and no shop has anything left to upload.
            const Replicator::Report again = chain.shop(i).sync();
            QCOMPARE(again.downloaded, 0);
            QCOMPARE(again.uploaded, 0);
        }
        QCOMPARE(chain.shop(0).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 7")), 1);
    }

    void deletionTravelsOnce_data() { addEngines(); }
    // A deletion in shop 0 reaches the server and each other shop exactly once. A later unit under
    // the same number is not caught by the old deletion.
    void deletionTravelsOnce()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 3);
        addUnit(chain.shop(0), 7, QStringLiteral("件"));
        addUnit(chain.shop(0), 8, QStringLiteral("条"));
        for (int i : {0, 1, 2})
            chain.shop(i).sync();
        // remove deletes the row and leaves a tombstone in DW_TAB_DEL. The next pass sends the
        // tombstone and then clears it, as the next two checks show.
        ChangeMarks::remove(chain.shop(0).db(), QStringLiteral("DW_TAB"), QStringLiteral("BH = ?"), {7});
        QCOMPARE(chain.shop(0).sync().deletionsSent, 1);
        QCOMPARE(chain.shop(0).count(QStringLiteral("DW_TAB_DEL")), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("DW_TAB"), QStringLiteral("BH = 7")), 0);
        for (int i : {1, 2}) {
            QCOMPARE(chain.shop(i).sync().deletionsApplied, 1);
            QCOMPARE(chain.shop(i).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 7")), 0);
            QCOMPARE(chain.shop(i).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 8")), 1);
            // Applied here, it leaves no tombstone to send back.
            QCOMPARE(chain.shop(i).count(QStringLiteral("DW_TAB_DEL")), 0);
        }
        // A unit made again under the number reaches the others; the old deletion is not
        // applied a second time.
        addUnit(chain.shop(1), 7, QStringLiteral("套"));
        // Shop 1 uploads the new unit 7. Shop 2 then receives it as a plain row, and its count of
        // applied deletions stays 0.
        chain.shop(1).sync();
        const Replicator::Report later = chain.shop(2).sync();
        QCOMPARE(later.deletionsApplied, 0);
        QCOMPARE(chain.shop(2).scalar(QStringLiteral("SELECT MC FROM DW_TAB WHERE BH = 7")).toString(),
                 QStringLiteral("套"));

        // Deleted here while a pass runs, after the uploads: the other branch's newer copy
        // is not brought back, and the deletion goes up at the next pass.
        ChangeMarks::update(chain.shop(0).db(), QStringLiteral("DW_TAB"), QStringLiteral("MC = ?"),
                            QStringLiteral("BH = ?"), {QStringLiteral("双"), 8});
        chain.shop(0).sync();
        // The hook fires before the server answers the DW_TAB call, and shop 2 deletes unit 8 at
        // that point. The downloads that follow in the same pass must not bring it back.
        chain.shop(2).sync([&](const QString& table, bool answered) {
            if (table == QLatin1String("DW_TAB") && !answered)
                ChangeMarks::remove(chain.shop(2).db(), QStringLiteral("DW_TAB"), QStringLiteral("BH = ?"), {8});
        });
        QCOMPARE(chain.shop(2).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 8")), 0);
        // Shop 2's next pass sends its tombstone, and shop 0's pass then applies it, so unit 8 is
        // gone from both shops and the server.
        chain.shop(2).sync();
        chain.shop(0).sync();
        QCOMPARE(chain.shop(0).count(QStringLiteral("DW_TAB"), QStringLiteral("BH = 8")), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("DW_TAB"), QStringLiteral("BH = 8")), 0);
    }

    void goodsReachOnlyTheirBranch_data() { addEngines(); }
    // Two shops write goods under the same number. The server keeps one row per branch, and each
    // shop holds only its own row.
    void goodsReachOnlyTheirBranch()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 3);
        addGoods(chain.shop(1), QStringLiteral("1001"), QStringLiteral("衬衫"), 5);
        addGoods(chain.shop(2), QStringLiteral("1001"), QStringLiteral("衬衫"), 9);
        // Two rounds, so that each shop's pass also runs after every other shop has uploaded.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i : {0, 1, 2})
                chain.shop(i).sync();
        }
        QCOMPARE(chain.centralCount(QStringLiteral("SP_INFO")), 2);
        QCOMPARE(chain.shop(0).count(QStringLiteral("SP_INFO")), 0);
        QCOMPARE(chain.shop(1).count(QStringLiteral("SP_INFO")), 1);
        QCOMPARE(chain.shop(1).scalar(QStringLiteral("SELECT KC FROM SP_INFO")).toDouble(), 5.0);
        QCOMPARE(chain.shop(2).scalar(QStringLiteral("SELECT KC FROM SP_INFO")).toDouble(), 9.0);

        // Renamed on the server with no initials, as an older program leaves a row: the shop
        // works them out from the name it receives.
        Sql::exec(chain.central(), QStringLiteral("UPDATE SRV_SEQ SET VALUE = VALUE + 1 WHERE ID = 1"));
        Sql::exec(chain.central(), QStringLiteral("UPDATE SP_INFO SET MC = '长裤', PYM = NULL, ORIGIN = 0, "
                                                  "SEQ = (SELECT VALUE FROM SRV_SEQ WHERE ID = 1) WHERE QYBH = 1"));
        chain.shop(1).sync();
        QCOMPARE(chain.shop(1).scalar(QStringLiteral("SELECT MC || '/' || PYM FROM SP_INFO")).toString(),
                 QStringLiteral("长裤/ck"));
    }

    void cardChangedInBranchReachesHeadOffice_data() { addEngines(); }
    // Card rows are shared. A card created in shop 0 reaches shop 1, and shop 1's change to its
    // spending and points comes back to shop 0 as a single download.
    void cardChangedInBranchReachesHeadOffice()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        addCard(chain.shop(0), QStringLiteral("800001"));
        chain.shop(0).sync();
        chain.shop(1).sync();
        QCOMPARE(chain.shop(1).count(QStringLiteral("HY_INFO"), QStringLiteral("KH = '800001'")), 1);
        // No last-consumption date travels as null, not as a date.
        QVERIFY(chain.shop(1).scalar(QStringLiteral("SELECT ZJXFRQ FROM HY_INFO WHERE KH = '800001'")).isNull());
        // The values are set outright here, not added as changeCard does, so shop 0 must end with
        // exactly 123.5 and 12.
        ChangeMarks::update(chain.shop(1).db(), QStringLiteral("HY_INFO"), QStringLiteral("LJXF = ?, JF = ?"),
                            QStringLiteral("KH = ?"), {123.5, 12, QStringLiteral("800001")});
        chain.shop(1).sync();
        QCOMPARE(chain.shop(0).sync().downloaded, 1);
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT LJXF FROM HY_INFO WHERE KH = '800001'")).toDouble(),
                 123.5);
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT JF FROM HY_INFO WHERE KH = '800001'")).toInt(), 12);
        QCOMPARE(chain.shop(0).count(QStringLiteral("HY_INFO"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
    }

    // A card changed in two shops between passes: each shop's change counts, in either
    // order, and all three end with the same balance, spending and points.
    void cardAmountsMergeAcrossShops_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("depositFirst");
        QTest::newRow("sqlite, deposit first") << QStringLiteral("sqlite") << true;
        QTest::newRow("sqlite, spending first") << QStringLiteral("sqlite") << false;
        // The PostgreSQL rows are added only when PgScratch has an admin URL; otherwise the slot
        // runs on SQLite alone.
        if (!PgScratch::adminUrl().isEmpty()) {
            QTest::newRow("postgresql, deposit first") << QStringLiteral("postgresql") << true;
            QTest::newRow("postgresql, spending first") << QStringLiteral("postgresql") << false;
        }
    }
    // After the first round the card reads 100/0/10. Shop a deposits 50 while shop b spends 30 for
    // 3 points. That gives a balance of 100 + 50 - 30 = 120, spending of 0 + 30 = 30 and points of
    // 10 + 3 = 13, whichever shop uploads first.
    void cardAmountsMergeAcrossShops()
    {
        QFETCH(QString, engine);
        QFETCH(bool, depositFirst);
        Chain chain(engine, 2);
        ChainShop& a = chain.shop(0);
        ChainShop& b = chain.shop(1);
        addCard(a, QStringLiteral("800001"));
        changeCard(a, QStringLiteral("800001"), 100, 0, 10);
        a.sync();
        b.sync();
        QCOMPARE(cardAmounts(b, QStringLiteral("800001")), QStringLiteral("100/0/10"));

        changeCard(a, QStringLiteral("800001"), 50, 0, 0);   // deposit
        changeCard(b, QStringLiteral("800001"), -30, 30, 3); // spending with points
        // The other columns of the row still go by the later upload.
        ChangeMarks::update(b.db(), QStringLiteral("HY_INFO"), QStringLiteral("CKR = ?"), QStringLiteral("KH = ?"),
                            {QStringLiteral("王五"), QStringLiteral("800001")});
        if (depositFirst) {
            a.sync();
            b.sync();
        } else {
            b.sync();
            a.sync();
        }
        // A second round is needed because the shop that went first has not yet received the other
        // shop's change.
        a.sync();
        b.sync();
        const QString expected = QStringLiteral("120/30/13");
        QCOMPARE(cardAmounts(a, QStringLiteral("800001")), expected);
        QCOMPARE(cardAmounts(b, QStringLiteral("800001")), expected);
        // The server's text is compared after each ".0" is removed, so a server that prints
        // 120.0/30.0/13.0 still matches.
        QCOMPARE(Sql::scalar(chain.central(),
                             QStringLiteral("SELECT KNJE || '/' || LJXF || '/' || JF FROM HY_INFO WHERE KH = '800001'"))
                     .toString()
                     .remove(QStringLiteral(".0")),
                 expected);
        // The holder's name went by the later upload; both shops hold the same one.
        const QString holder = depositFirst ? QStringLiteral("王五") : QString();
        QCOMPARE(a.scalar(QStringLiteral("SELECT CKR FROM HY_INFO")).toString(), holder);
        QCOMPARE(b.scalar(QStringLiteral("SELECT CKR FROM HY_INFO")).toString(), holder);
        QCOMPARE(a.count(QStringLiteral("HY_INFO"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
    }

    // The answer to a card's upload is lost, and the shop changes the card again before the
    // next pass: the first change must not count twice.
    void cardChangeSentAgainCountsOnce_data() { addEngines(); }
    // Shop a's +50 reaches the server, but the cut after the answer leaves it pending, and a +10
    // is added on top before the next pass. The expected 140/20/0 is 100 + 50 - 20 + 10; counting
    // the +50 twice would give 190.
    void cardChangeSentAgainCountsOnce()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        ChainShop& a = chain.shop(0);
        ChainShop& b = chain.shop(1);
        addCard(a, QStringLiteral("800001"));
        changeCard(a, QStringLiteral("800001"), 100, 0, 0);
        a.sync();
        b.sync();
        changeCard(a, QStringLiteral("800001"), 50, 0, 0);
        // A throw from the hook after the server answered the card call ends the pass with the
        // change applied on the server but still unmarked in the shop.
        QVERIFY_THROWS_EXCEPTION(NetworkError, a.sync([](const QString& table, bool answered) {
            if (answered && table == QLatin1String("HY_INFO"))
                throw NetworkError(NetworkError::Kind::Network, QStringLiteral("cut"));
        }));
        changeCard(b, QStringLiteral("800001"), -20, 20, 0);
        b.sync();
        changeCard(a, QStringLiteral("800001"), 10, 0, 0);
        a.sync();
        b.sync();
        QCOMPARE(cardAmounts(a, QStringLiteral("800001")), QStringLiteral("140/20/0"));
        QCOMPARE(cardAmounts(b, QStringLiteral("800001")), QStringLiteral("140/20/0"));
    }

    // The answer to an upload is lost: the rows went in, but the shop still has them
    // pending and sends them again. They must replace themselves, not double.
    void branchRowsArriveOnceAfterACut_data() { addEngines(); }
    // A cut after the SYSPMX_TAB answer leaves the server with the three lines while the shop
    // still has them pending. Sending them again must replace those copies, so branch 1 ends with
    // one sale, three lines, one slip with its line and one count row.
    void branchRowsArriveOnceAfterACut()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        addBranchRows(chain.shop(1), QStringLiteral("S2026-12-13-1"), 3);
        QVERIFY_THROWS_EXCEPTION(NetworkError, chain.shop(1).sync([](const QString& table, bool answered) {
            if (answered && table == QLatin1String("SYSPMX_TAB"))
                throw NetworkError(NetworkError::Kind::Network, QStringLiteral("cut"));
        }));
        QCOMPARE(chain.shop(1).count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ?"), {Pending}), 3);
        // The first pass sends the pending lines again; the second must leave nothing pending.
        chain.shop(1).sync();
        chain.shop(1).sync();
        QCOMPARE(chain.shop(1).count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
        const struct
        {
            const char* table;
            int rows;
        } expected[] = {{"SYJL_TAB", 1}, {"SYSPMX_TAB", 3}, {"JTH_TAB", 1}, {"JTHMX_TAB", 1}, {"PDJL_TAB", 1}};
        for (const auto& e : expected)
            QCOMPARE(chain.centralCount(QString::fromLatin1(e.table), QStringLiteral("QYBH = 1")), e.rows);
        // A line changed after its upload replaces its copy.
        ChangeMarks::update(chain.shop(1).db(), QStringLiteral("SYSPMX_TAB"), QStringLiteral("SL = ?"),
                            QStringLiteral("rowid = (SELECT MIN(rowid) FROM SYSPMX_TAB)"), {2});
        chain.shop(1).sync();
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 3);
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT SUM(SL) FROM SYSPMX_TAB")).toInt(), 4);
    }

    // The same goods twice on one slip (or in one count batch) are two rows on the server;
    // a line sent again replaces its own copy only.
    void linesTravelUnderTheirNumbers_data() { addEngines(); }
    void linesTravelUnderTheirNumbers()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        ChainShop& shop = chain.shop(1);
        // All three lines of slip H-1 carry goods 1001; only their line numbers tell them apart.
        addSlipLine(shop, QStringLiteral("H-1"), 1, 4, {1, 2});
        addSlipLine(shop, QStringLiteral("H-1"), 2, 6, {1, 2});
        addSlipLine(shop, QStringLiteral("H-1"), 3, 1, {});
        for (int line = 1; line <= 2; ++line)
            ChangeMarks::insert(shop.db(), QStringLiteral("PDMX_TAB"),
                                {QStringLiteral("PC"), QStringLiteral("HH"), QStringLiteral("SPBH"),
                                 QStringLiteral("XHBH"), QStringLiteral("PDSL")},
                                {7, line, QStringLiteral("1001"), 1, line * 10});
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("JTHMX_TAB"), QStringLiteral("DJH = 'H-1'")), 3);
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT SUM(SL) FROM JTHMX_TAB")).toDouble(), 11.0);
        QCOMPARE(chain.centralCount(QStringLiteral("JTHXHMX_TAB"), QStringLiteral("DJH = 'H-1' AND XHBH = 1")), 2);
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT SUM(SL) FROM JTHXHMX_TAB")).toDouble(), 10.0);
        QCOMPARE(chain.centralCount(QStringLiteral("PDMX_TAB"), QStringLiteral("PC = 7 AND XHBH = 1")), 2);

        ChangeMarks::update(shop.db(), QStringLiteral("JTHMX_TAB"), QStringLiteral("SL = ?"),
                            QStringLiteral("DJH = 'H-1' AND HH = 2"), {8});
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("JTHMX_TAB")), 3);
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT SL FROM JTHMX_TAB WHERE HH = 2")).toDouble(), 8.0);
    }

    // Lines written before they were numbered get numbers in the order they were written,
    // their model rows follow their goods' line, and they go to the server again.
    void oldLinesAreNumbered()
    {
        // The rows are written with plain SQL and marked uploaded, most without a line number.
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        const QSqlDatabase db = shop.db();
        for (const char* goods : {"1001", "1002", "1003"}) {
            Sql::exec(db, QStringLiteral("INSERT INTO JTHMX_TAB (DJH, SPBH, QYBH, UP_STATE) VALUES ('H-9', ?, 1, ?)"),
                      {QString::fromLatin1(goods), Uploaded});
            Sql::exec(db, QStringLiteral("INSERT INTO PDJL_TAB (PC, SPBH, QYBH, UP_STATE) VALUES (3, ?, 1, ?)"),
                      {QString::fromLatin1(goods), Uploaded});
        }
        Sql::exec(db,
                  QStringLiteral("INSERT INTO JTHXHMX_TAB (DJH, SPBH, XHBH, QYBH, UP_STATE) "
                                 "VALUES ('H-9', '1002', 5, 1, ?)"),
                  {Uploaded});
        Sql::exec(db,
                  QStringLiteral("INSERT INTO JTHMX_TAB (DJH, HH, SPBH, QYBH, UP_STATE) "
                                 "VALUES ('H-10', 4, '1001', 1, ?)"),
                  {Uploaded});
        // H-9's lines are numbered 1, 2 and 3 in rowid order. The model row of goods 1002 takes
        // its goods' line, 2, and the count rows of batch 3 get 1 to 3. H-10's line keeps its
        // existing 4.
        MigrationWork::numberOldLines(db);
        QCOMPARE(shop.scalar(QStringLiteral("SELECT group_concat(SPBH || ':' || HH, ',') FROM (SELECT SPBH, HH "
                                            "FROM JTHMX_TAB WHERE DJH = 'H-9' ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("1001:1,1002:2,1003:3"));
        QCOMPARE(shop.scalar(QStringLiteral("SELECT HH FROM JTHXHMX_TAB")).toInt(), 2);
        QCOMPARE(shop.scalar(QStringLiteral("SELECT MAX(HH) FROM PDJL_TAB WHERE PC = 3")).toInt(), 3);
        QCOMPARE(shop.scalar(QStringLiteral("SELECT HH FROM JTHMX_TAB WHERE DJH = 'H-10'")).toInt(), 4);
        // The server receives only the newly numbered rows: three slip lines, three count rows and
        // one model row. H-10's line already had its number, stays uploaded and is not sent.
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("JTHMX_TAB")), 3);
        QCOMPARE(chain.centralCount(QStringLiteral("PDJL_TAB")), 3);
        QCOMPARE(chain.centralCount(QStringLiteral("JTHXHMX_TAB")), 1);
    }

    // Two passes of one shop at once (the till's timer and --sync) would both merge the same
    // card amounts: the second is refused and changes nothing.
    void onePassAtATime()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        addUnit(shop, 1, QStringLiteral("件"));
        // The test takes the pass lock beside the database itself, so shop.sync must throw a
        // NetworkError and upload nothing. After unlock, the next pass uploads the unit.
        QLockFile other(shop.db().databaseName() + QStringLiteral(".pass.lock"));
        QVERIFY(other.tryLock(0));
        try {
            shop.sync();
            QFAIL("a second pass ran");
        } catch (const NetworkError& e) {
            QCOMPARE(e.text(), QStringLiteral("本店另一个同步正在进行"));
        }
        QCOMPARE(chain.centralCount(QStringLiteral("DW_TAB")), 0);
        other.unlock();
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("DW_TAB")), 1);
    }

    // Closing the program copies the database; a pass running then is stopped first and
    // no other starts, so the copy holds what the database holds.
    void exitCopyStopsReplicationFirst()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        // Forty receipts of fifty lines each make 2000 sale lines, which gives the background pass
        // started below enough rows to still be working when the exit copy is made 30 ms later.
        for (int i = 0; i < 40; ++i)
            addBranchRows(shop, QStringLiteral("S-%1").arg(i), 50);
        ServerConnector::Settings settings;
        settings.branchKey = ChainShop::keyOf(1);
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = shop.port();
        ReplicationRunner runner;
        runner.configure(ShopDatabase::databasePath(shop.home()), address, 1, settings);
        QVERIFY(runner.start());
        QTest::qWait(30);
        const QDate day(2026, 12, 13);
        QString error;
        // The two checks after ExitCopy::make show that the runner is stopped and that a new start
        // is refused.
        QVERIFY2(ExitCopy::make(shop.db(), shop.home(), day, &error), qPrintable(error));
        QVERIFY(!runner.isRunning());
        QVERIFY(!runner.start());

        const QString copy = QStringLiteral("exit-copy");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), copy);
            db.setDatabaseName(ExitCopy::targetPath(shop.home(), day));
            QVERIFY(db.open());
            // The pending counts in the copy match the live database, so no pass changed any marks
            // after the copy was taken.
            for (const char* table : {"SYSPMX_TAB", "SYJL_TAB", "JTHMX_TAB"}) {
                const QString pending =
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UP_STATE = ?").arg(QString::fromLatin1(table));
                QCOMPARE(Sql::scalar(db, pending, {Pending}).toInt(), shop.scalar(pending, {Pending}).toInt());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(copy);
    }

    // The till's open basket keeps its lines in the sale-line table; they travel with their
    // sale, and a basket cancelled before settling never reaches the server.
    void openBasketLinesWaitForTheirSale()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        // The lines of two baskets are written with no sale row, and the first pass uploads none
        // of them.
        for (const QString& receipt : {QStringLiteral("S-open"), QStringLiteral("S-cancelled")})
            ChangeMarks::insert(shop.db(), QStringLiteral("SYSPMX_TAB"),
                                {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("SL")},
                                {receipt, QStringLiteral("1001"), 1});
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 0);
        // The cancelled basket's lines are dropped with a plain delete, and the other basket is
        // settled by writing its sale. Only S-open's line then reaches the server.
        Sql::exec(shop.db(), QStringLiteral("DELETE FROM SYSPMX_TAB WHERE DJH = 'S-cancelled'"));
        ChangeMarks::insert(shop.db(), QStringLiteral("SYJL_TAB"), {QStringLiteral("DJH"), QStringLiteral("JYJE")},
                            {QStringLiteral("S-open"), 10});
        shop.sync();
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB"), QStringLiteral("DJH = 'S-open'")), 1);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 1);
        QCOMPARE(shop.count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
    }

    // Passes cut at random calls, before or after the server answered, while the shops
    // keep changing things; afterwards a clean round leaves every shop and the server in step.
    void randomCutsConverge_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed : {1, 2, 3, 4, 5})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomCutsConverge()
    {
        QFETCH(int, seed);
        QRandomGenerator random(static_cast<quint32>(seed));
        Chain chain(QStringLiteral("sqlite"), 3);
        int receipt = 0;
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < chain.size(); ++i) {
                ChainShop& shop = chain.shop(i);
                // A unit from 1 to 6 is picked. If it exists, it is deleted one time in four and
                // renamed otherwise; if it does not exist, it is created.
                const int unit = 1 + static_cast<int>(random.bounded(6));
                if (random.bounded(4) == 0 && shop.count(QStringLiteral("DW_TAB"), QStringLiteral("BH = ?"), {unit}))
                    ChangeMarks::remove(shop.db(), QStringLiteral("DW_TAB"), QStringLiteral("BH = ?"), {unit});
                else if (shop.count(QStringLiteral("DW_TAB"), QStringLiteral("BH = ?"), {unit}))
                    ChangeMarks::update(shop.db(), QStringLiteral("DW_TAB"), QStringLiteral("MC = ?"),
                                        QStringLiteral("BH = ?"),
                                        {QStringLiteral("单位%1-%2").arg(round).arg(i), unit});
                else
                    addUnit(shop, unit, QStringLiteral("单位%1-%2").arg(round).arg(i));
                // The receipt counter is shared by all shops, so every receipt number is unique in
                // the chain.
                addBranchRows(shop, QStringLiteral("S-%1").arg(++receipt), 1 + static_cast<int>(random.bounded(3)));
                int calls = 0;
                // cutAt, from 0 to 59, counts hook calls of one phase only: because &&
                // short-circuits, calls grows only when answered matches afterAnswer. A pass with
                // fewer such calls finishes without a cut.
                const int cutAt = static_cast<int>(random.bounded(60));
                const bool afterAnswer = random.bounded(2) == 1;
                try {
                    shop.sync([&](const QString&, bool answered) {
                        if (answered == afterAnswer && calls++ == cutAt)
                            throw NetworkError(NetworkError::Kind::Network, QStringLiteral("cut"));
                    });
                } catch (const NetworkError&) {
                }
            }
        }
        // Two clean rounds: the first sends what is left, the second brings everyone level.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < chain.size(); ++i)
                chain.shop(i).sync();
        }
        const QString units =
            QStringLiteral("SELECT group_concat(BH || '=' || MC, ',') FROM (SELECT BH, MC FROM DW_TAB "
                           "ORDER BY BH)");
        // Units are shared, so each shop's sorted list of number=name must equal the server's.
        const QString central = Sql::scalar(chain.central(), units).toString();
        for (int i = 0; i < chain.size(); ++i) {
            ChainShop& shop = chain.shop(i);
            QCOMPARE(shop.scalar(units).toString(), central);
            // The branch tables are compared by count. Shop i's rows sit on the server under QYBH
            // i, and the shop holds only its own rows.
            for (const char* table : {"SYJL_TAB", "SYSPMX_TAB", "JTHMX_TAB", "PDJL_TAB"}) {
                const QString name = QString::fromLatin1(table);
                QCOMPARE(chain.centralCount(name, QStringLiteral("QYBH = ?"), {i}), shop.count(name));
            }
        }
    }

    void refusals_data() { addEngines(); }
    // Each case posts an upload straight to the server and must be refused. The cases use a
    // missing or wrong key, another branch's key, an unknown branch, rows of a branch other than
    // the caller's, or SQL text in a table or column name.
    void refusals()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = chain.port();
        QJsonObject goodsOfBranch1{
            {QStringLiteral("op"), QStringLiteral("upload")},
            {QStringLiteral("table"), QStringLiteral("SP_INFO")},
            {QStringLiteral("columns"), QJsonArray{QStringLiteral("QYBH"), QStringLiteral("BH")}},
            {QStringLiteral("rows"), QJsonArray{QJsonArray{1, QStringLiteral("1001")}}}};
        // The sale body keeps branch 1's row but targets the sale table. The two bodies after it
        // put SQL text in the table name or in a column name.
        QJsonObject saleOfBranch1 = goodsOfBranch1;
        saleOfBranch1[QStringLiteral("table")] = QStringLiteral("SYJL_TAB");
        saleOfBranch1[QStringLiteral("columns")] = QJsonArray{QStringLiteral("QYBH"), QStringLiteral("DJH")};
        QJsonObject sqlText = goodsOfBranch1;
        sqlText[QStringLiteral("table")] = QStringLiteral("SP_INFO; DELETE FROM QY_TAB");
        QJsonObject badColumn = goodsOfBranch1;
        badColumn[QStringLiteral("columns")] = QJsonArray{QStringLiteral("QYBH"), QStringLiteral("BH = BH; --")};
        const struct
        {
            const char* name;
            int branch;
            QString key;
            QJsonObject body;
        } cases[] = {
            {"no key", 1, QString(), goodsOfBranch1},
            {"wrong key", 1, QStringLiteral("secret-key-guessed"), goodsOfBranch1},
            {"another branch's key", 1, ChainShop::keyOf(0), goodsOfBranch1},
            {"unknown branch", 7, ChainShop::keyOf(1), goodsOfBranch1},
            {"goods of another branch", 0, ChainShop::keyOf(0), goodsOfBranch1},
            {"sale of another branch", 0, ChainShop::keyOf(0), saleOfBranch1},
            {"table name with SQL", 1, ChainShop::keyOf(1), sqlText},
            {"column name with SQL", 1, ChainShop::keyOf(1), badColumn},
        };
        for (const auto& c : cases) {
            const ServerClient client(address, c.branch, c.key, 10000);
            try {
                client.call(QStringLiteral("DelInsProvider"), c.body);
                QFAIL(c.name);
            } catch (const NetworkError& e) {
                QVERIFY2(e.kind() == NetworkError::Kind::Refused, c.name);
            }
        }
        // Nothing was stored, and the SRV_SEQ row still at 0 shows that no refused call raised the
        // server's counter.
        QCOMPARE(chain.centralCount(QStringLiteral("SP_INFO")), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("SYJL_TAB")), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("SRV_SEQ"), QStringLiteral("VALUE = 0")), 1);
        // The rightful owner is let in with the same rows.
        ServerClient(address, 1, ChainShop::keyOf(1), 10000).call(QStringLiteral("DelInsProvider"), goodsOfBranch1);
        QCOMPARE(chain.centralCount(QStringLiteral("SP_INFO"), QStringLiteral("QYBH = 1")), 1);
    }

    void textsTravelVerbatim_data() { addEngines(); }
    void textsTravelVerbatim()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        const QStringList texts = {QStringLiteral("'; DROP TABLE SP_INFO; --"),
                                   QStringLiteral("O'Brien \"引号\" \\ 100%"), QStringLiteral("件'),('x")};
        for (int i = 0; i < texts.size(); ++i)
            addUnit(chain.shop(0), 10 + i, texts.at(i));
        addGoods(chain.shop(1), QStringLiteral("A'1"), texts.first(), 1);
        chain.shop(0).sync();
        chain.shop(1).sync();
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(chain.shop(1).scalar(QStringLiteral("SELECT MC FROM DW_TAB WHERE BH = ?"), {10 + i}).toString(),
                     texts.at(i));
        QCOMPARE(
            Sql::scalar(chain.central(), QStringLiteral("SELECT MC FROM SP_INFO WHERE BH = ?"), {QStringLiteral("A'1")})
                .toString(),
            texts.first());
    }

    void goodsTransfer_data() { addEngines(); }
    void goodsTransfer()
    {
        QFETCH(QString, engine);
        // Goods 1001 is held in three branches, with stock 1, 3 and 10; goods 2002 exists only in
        // shop 2, with 4. The QY_TAB rows give the branches names that an error message can cite.
        Chain chain(engine, 3);
        addGoods(chain.shop(0), QStringLiteral("1001"), QStringLiteral("衬衫"), 1);
        addGoods(chain.shop(1), QStringLiteral("1001"), QStringLiteral("衬衫"), 3);
        addGoods(chain.shop(2), QStringLiteral("1001"), QStringLiteral("衬衫"), 10);
        addGoods(chain.shop(2), QStringLiteral("2002"), QStringLiteral("长裤"), 4);
        for (int branch : {1, 2})
            ChangeMarks::insert(chain.shop(0).db(), QStringLiteral("QY_TAB"),
                                {QStringLiteral("BH"), QStringLiteral("MC")},
                                {branch, QStringLiteral("分店%1").arg(branch)});
        for (int i : {0, 1, 2})
            chain.shop(i).sync();

        GoodsTransfer transfer(chain.shop(0).db());
        const ServerClient client = chain.shop(0).client();
        QVERIFY_THROWS_EXCEPTION(UserError, GoodsTransfer::search(client, QString(), QStringLiteral("x")));
        // An empty goods number returns all four goods rows in the chain, and "1001" returns the
        // three branches' rows of it.
        QCOMPARE(GoodsTransfer::search(client, QString(), QStringLiteral("1")).size(), 4);
        const QList<QVariantMap> found = GoodsTransfer::search(client, QStringLiteral("1001"), QStringLiteral("1"));
        QCOMPARE(found.size(), 3);
        // This shop's own row is not a source; the others give what they hold, at most 5.
        QCOMPARE(transfer.stage(found, 5), 2);
        QList<double> staged;
        for (const GoodsTransfer::Staged& s : transfer.staged())
            staged << s.quantity;
        QCOMPARE(staged, (QList<double>{3, 5}));
        // Saving moves both. Shop 0's stock becomes 1 + 3 + 5 = 9, the staging table is emptied,
        // and branch 2's stock on the server drops to 10 - 5 = 5.
        transfer.save(client);
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '1001'")).toDouble(), 9.0);
        QCOMPARE(chain.shop(0).count(QStringLiteral("SP_INFO_LS")), 0);
        QVERIFY_THROWS_EXCEPTION(UserError, transfer.save(client)); // nothing staged: nothing moves twice
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT KC FROM SP_INFO WHERE QYBH = 2 AND BH = '1001'"))
                     .toDouble(),
                 5.0);

        // A goods new here arrives with the source's data under this shop's branch.
        transfer.stage(GoodsTransfer::search(client, QStringLiteral("2002"), QStringLiteral("1")), 2);
        // Staging 2 of goods 2002 creates the row in shop 0 under branch 0, with shop 2's name and
        // initials and a stock of 2.
        transfer.save(client);
        QCOMPARE(
            chain.shop(0).scalar(QStringLiteral("SELECT MC FROM SP_INFO WHERE BH = '2002' AND QYBH = 0")).toString(),
            QStringLiteral("长裤"));
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT PYM FROM SP_INFO WHERE BH = '2002'")).toString(),
                 QStringLiteral("ck"));
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '2002'")).toDouble(), 2.0);

        // More than the source holds on the server: refused, naming goods and branch.
        QVariantMap tooMuch = found.at(2);
        tooMuch[QStringLiteral("KC")] = 100;
        transfer.stage({tooMuch}, 50);
        try {
            transfer.save(client);
            QFAIL("a transfer of more than the source holds went through");
        } catch (const UserError& e) {
            QVERIFY2(e.text().contains(QLatin1String("1001")) && e.text().contains(QStringLiteral("分店2")),
                     qPrintable(e.text()));
        }
        QCOMPARE(chain.shop(0).count(QStringLiteral("SP_INFO_LS")), 1);
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '1001'")).toDouble(), 9.0);
        transfer.unstageAll();

        // The source has a change of the same goods pending: the decrease still arrives.
        ChangeMarks::update(chain.shop(1).db(), QStringLiteral("SP_INFO"), QStringLiteral("LSJ = ?"),
                            QStringLiteral("BH = ?"), {120, QStringLiteral("1001")});
        QCOMPARE(chain.shop(1).sync().moves, 1);
        QCOMPARE(chain.shop(1).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '1001'")).toDouble(), 0.0);
        chain.shop(1).sync();
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT KC FROM SP_INFO WHERE QYBH = 1 AND BH = '1001'"))
                     .toDouble(),
                 0.0);
        // Shop 2 has two moves waiting: 5 of goods 1001, leaving 10 - 5 = 5, and 2 of goods 2002.
        // A second pass finds none.
        QCOMPARE(chain.shop(2).sync().moves, 2);
        QCOMPARE(chain.shop(2).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '1001'")).toDouble(), 5.0);
        QCOMPARE(chain.shop(2).sync().moves, 0);
    }

    // The same transfer sent twice (its answer was lost) is applied once.
    void transferAppliedOnce_data() { addEngines(); }
    // The server recognises a repeated transferId. The first call takes 4 of branch 1's 10 and
    // answers applied; the repeat answers not applied. The server is left with 6, and branch 1
    // receives one move.
    void transferAppliedOnce()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 2);
        addGoods(chain.shop(1), QStringLiteral("1001"), QStringLiteral("衬衫"), 10);
        chain.shop(1).sync();
        const QJsonObject body{
            {QStringLiteral("transferId"), QStringLiteral("same-id")},
            {QStringLiteral("lines"), QJsonArray{QJsonObject{{QStringLiteral("QYBH"), 1},
                                                             {QStringLiteral("BH"), QStringLiteral("1001")},
                                                             {QStringLiteral("SL"), 4}}}}};
        QVERIFY(chain.shop(0)
                    .client()
                    .call(QStringLiteral("UPGoodsProvider"), body)
                    .value(QStringLiteral("applied"))
                    .toBool());
        QVERIFY(!chain.shop(0)
                     .client()
                     .call(QStringLiteral("UPGoodsProvider"), body)
                     .value(QStringLiteral("applied"))
                     .toBool());
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT KC FROM SP_INFO WHERE QYBH = 1")).toDouble(), 6.0);
        QCOMPARE(chain.shop(1).sync().moves, 1);
        QCOMPARE(chain.shop(1).scalar(QStringLiteral("SELECT KC FROM SP_INFO")).toDouble(), 6.0);
    }

    // A transfer whose answer never came (the server had it or not) is applied exactly once
    // whatever the person does next: save again, change the list and save, restart, or
    // leave the window (which empties the list) and save later.
    void transferSettledOnceAfterLostAnswer_data()
    {
        QTest::addColumn<bool>("serverHadIt");
        QTest::addColumn<QString>("next");
        // Eight rows in all: whether the server had the transfer, times four ways of going on.
        for (bool had : {true, false}) {
            for (const char* next : {"retry", "change list", "restart", "quit"})
                QTest::addRow("%s, %s", had ? "server had it" : "never arrived", next) << had << QString::fromLatin1(next);
        }
    }
    void transferSettledOnceAfterLostAnswer()
    {
        QFETCH(bool, serverHadIt);
        QFETCH(QString, next);
        Chain chain(QStringLiteral("sqlite"), 2);
        addGoods(chain.shop(1), QStringLiteral("1001"), QStringLiteral("衬衫"), 10);
        addGoods(chain.shop(1), QStringLiteral("2002"), QStringLiteral("长裤"), 5);
        chain.shop(1).sync();
        const ServerClient client = chain.shop(0).client();
        auto transfer = std::make_unique<GoodsTransfer>(chain.shop(0).db());
        QCOMPARE(transfer->stage(GoodsTransfer::search(client, QStringLiteral("1001"), QStringLiteral("1")), 2), 1);

        // The state a lost answer leaves: the rows marked with their id, sent or not.
        Sql::exec(chain.shop(0).db(), QStringLiteral("UPDATE SP_INFO_LS SET DHID = 'lost-1'"));
        // When the server had the transfer, the same id is applied directly with the staged 2, so
        // the resend that follows must be recognised by that id.
        if (serverHadIt)
            client.call(QStringLiteral("UPGoodsProvider"),
                        QJsonObject{{QStringLiteral("transferId"), QStringLiteral("lost-1")},
                                    {QStringLiteral("lines"),
                                     QJsonArray{QJsonObject{{QStringLiteral("QYBH"), 1},
                                                            {QStringLiteral("BH"), QStringLiteral("1001")},
                                                            {QStringLiteral("SL"), 2}}}}});
        QVERIFY(transfer->hasPending());

        double moreTrousers = 0;
        // "change list" also stages 1 of goods 2002, and "restart" builds a new GoodsTransfer on
        // the same database. "quit" unstages everything, but the row already sent under its id
        // stays staged.
        if (next == QLatin1String("change list")) {
            transfer->stage(GoodsTransfer::search(client, QStringLiteral("2002"), QStringLiteral("1")), 1);
            moreTrousers = 1;
        } else if (next == QLatin1String("restart")) {
            transfer = std::make_unique<GoodsTransfer>(chain.shop(0).db());
        } else if (next == QLatin1String("quit")) {
            transfer->unstageAll();
            QCOMPARE(transfer->staged().size(), 1); // the sent row waits for its answer
        }
        // On every path one save settles it all. Branch 1's 1001 on the server is 10 - 2 = 8, so
        // the transfer was applied once, and its 2002 falls by 1 only when it was staged.
        transfer->save(client);
        QVERIFY_THROWS_EXCEPTION(UserError, transfer->save(client)); // nothing left to move
        QVERIFY(!transfer->hasPending());
        QCOMPARE(chain.shop(0).count(QStringLiteral("SP_INFO_LS")), 0);
        const auto centralStock = [&](const char* goods) {
            return Sql::scalar(chain.central(), QStringLiteral("SELECT KC FROM SP_INFO WHERE QYBH = 1 AND BH = ?"),
                               {QString::fromLatin1(goods)})
                .toDouble();
        };
        QCOMPARE(centralStock("1001"), 8.0);
        QCOMPARE(centralStock("2002"), 5.0 - moreTrousers);
        // New here: created under this shop's branch, the quantity received through the ledger.
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = '1001' AND QYBH = 0"))
                     .toDouble(),
                 2.0);
        QCOMPARE(chain.shop(0).scalar(QStringLiteral("SELECT COALESCE(SUM(KC), 0) FROM SP_INFO WHERE BH = '2002'"))
                     .toDouble(),
                 moreTrousers);
    }

    // The search sends at most 5,000 rows and says when it had more.
    void searchSaysWhenItStopsShort()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        {
            Transaction tx(chain.shop(1).db());
            // Goods G00000 to G05000 make 5001 rows, one more than the search sends, all written
            // in one transaction.
            for (int i = 0; i <= 5000; ++i)
                addGoods(chain.shop(1), QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("衬衫"),
                         1);
            tx.commit();
        }
        chain.shop(1).sync();
        bool more = false;
        // An empty goods number hits the 5000-row limit and sets more. An exact number returns its
        // single row and clears more.
        QCOMPARE(GoodsTransfer::search(chain.shop(0).client(), QString(), QStringLiteral("1"), &more).size(), 5000);
        QVERIFY(more);
        QCOMPARE(
            GoodsTransfer::search(chain.shop(0).client(), QStringLiteral("G05000"), QStringLiteral("1"), &more).size(),
            1);
        QVERIFY(!more);
    }

    // Two server processes on one PostgreSQL database, started together on an empty
    // database: a writer on each uploads units in many small calls while a shop reads
    // through both in turn. Every unit reaches the reader.
    void twoServersOnOneDatabase()
    {
        if (PgScratch::adminUrl().isEmpty())
            QSKIP("RETAIL_TEST_PG is not set (scripts/test.sh sets it)");
        PgScratch pg;
        QTemporaryDir dir;
        const QString keys = writeKeysFile(dir, 3);
        // Both server processes are started on the same scratch database, and the test waits until
        // each is listening.
        ServerProcess first(pg.url(), keys, {}, false);
        ServerProcess second(pg.url(), keys, {}, false);
        first.waitForListening();
        second.waitForListening();
        const int ports[] = {first.port(), second.port()};

        // The writers go on until the reader has made its passes; each counts its calls.
        const int rowsPerCall = 20;
        std::atomic<bool> stop{false};
        std::atomic<int> calls{0};
        QStringList failures;
        QMutex failuresLock;
        auto writer = [&](int branch, int port) {
            ServerAddress address;
            address.host = QStringLiteral("127.0.0.1");
            address.port = port;
            const ServerClient client(address, branch, ChainShop::keyOf(branch), 20000);
            try {
                for (int c = 0; !stop; ++c) {
                    QJsonArray rows;
                    for (int r = 0; r < rowsPerCall; ++r) {
                        // Numbers are built as branch * 1000000 + call * 20 + row: branch 2, call
                        // 3, row 5 gives 2000065. The two writers' ranges stay apart while each
                        // makes fewer than 50000 calls.
                        const int number = branch * 1000000 + c * rowsPerCall + r;
                        rows << QJsonArray{number, QStringLiteral("单位%1").arg(number)};
                    }
                    client.call(QStringLiteral("DelInsProvider"),
                                QJsonObject{{QStringLiteral("table"), QStringLiteral("DW_TAB")},
                                            {QStringLiteral("columns"), QJsonArray{QStringLiteral("BH"),
                                                                                   QStringLiteral("MC")}},
                                            {QStringLiteral("rows"), rows}});
                    ++calls;
                    // A pace a reader of 50-row pages keeps up with, so each pass ends.
                    QThread::msleep(20);
                }
            } catch (const NetworkError& e) {
                // Both writer threads may append here, so the list is guarded by the mutex.
                QMutexLocker locked(&failuresLock);
                failures << e.text();
            }
        };
        std::unique_ptr<QThread> writers[] = {std::unique_ptr<QThread>(QThread::create(writer, 1, ports[0])),
                                              std::unique_ptr<QThread>(QThread::create(writer, 2, ports[1]))};
        for (auto& w : writers)
            w->start();
        ChainShop reader(0, ports[0]);
        // Ten passes alternate between the two servers while the writers keep uploading.
        for (int pass = 0; pass < 10; ++pass) {
            reader.setPort(ports[pass % 2]);
            reader.sync();
        }
        stop = true;
        for (auto& w : writers)
            w->wait();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // After the writers stop, one pass through each server picks up the units not yet read.
        for (int port : ports) {
            reader.setPort(port);
            reader.sync();
        }
        // Each completed call added 20 units, and every one of them must be in the reader's
        // database.
        QCOMPARE(reader.count(QStringLiteral("DW_TAB")), calls * rowsPerCall);
    }

    void twentyBranches()
    {
        Chain chain(QStringLiteral("sqlite"), 20);
        for (int i = 0; i < chain.size(); ++i) {
            // The card number is "9" followed by the zero-padded shop index, so shop 7's card is
            // 900007.
            addCard(chain.shop(i), QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')));
            addGoods(chain.shop(i), QStringLiteral("G%1").arg(i), QStringLiteral("商品"), i);
        }
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < chain.size(); ++i)
                chain.shop(i).sync();
        }
        // Cards are shared, so every shop holds all 20. Goods belong to their branch, so each shop
        // holds only its own one.
        for (int i = 0; i < chain.size(); ++i) {
            QCOMPARE(chain.shop(i).count(QStringLiteral("HY_INFO")), 20);
            QCOMPARE(chain.shop(i).count(QStringLiteral("SP_INFO")), 1);
            QCOMPARE(chain.shop(i).count(QStringLiteral("HY_INFO"), QStringLiteral("UP_STATE = ?"), {Pending}), 0);
        }
        QCOMPARE(chain.centralCount(QStringLiteral("HY_INFO")), 20);
    }
};

QTEST_GUILESS_MAIN(TestReplication)
#include "tst_replication.moc"
