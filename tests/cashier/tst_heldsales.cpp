#include "TillCase.h"
#include "TillFixture.h"
#include "cashier/HeldSales.h"
#include "cashier/Till.h"
#include "common/LocalSettings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TillFixture;

// Held baskets against a real shop file: what comes back after a restart, and that a held
// basket is sold once only.
class TestHeldSales : public QObject, private TillCase
{
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;

private Q_SLOTS:
    void init()
    {
        LocalSettings::setFile(m_settingsDir.filePath("retail-pos.ini"));
        begin();
    }
    void cleanup()
    {
        end();
        LocalSettings::setFile(QString());
    }

    void aHeldBasketComesBackWholeAfterRestartsAndOtherSales()
    {
        card("902", "会员折扣", 90);
        add("1001", 2);
        m_till->attachCard("902");
        m_till->setMode(SaleMode::Return);
        const QString held = m_till->receiptNo();
        const double heldTotal = m_till->saleTotal();

        m_till->holdTransaction();
        QVERIFY(!m_till->isOpen());
        QVERIFY_THROWS_EXCEPTION(TillError, add("1002"));
        m_till->openTransaction();
        QVERIFY(m_till->receiptNo() != held);
        QVERIFY(m_till->lines().isEmpty());
        QVERIFY(m_till->cardNo().isEmpty());

        // Another customer is served meanwhile, across restarts.
        reopenTill();
        QVERIFY(!m_till->wasRecovered());
        m_till->setMode(SaleMode::Sale);
        add("1002");
        m_till->settleSingle(50);
        reopenTill();

        const QVector<HeldSale> list = HeldSales().list();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).receiptNo, held);
        QCOMPARE(list.at(0).cardNo, QString("902"));
        QCOMPARE(list.at(0).mode, SaleMode::Return);
        QCOMPARE(list.at(0).lineCount, 1);
        QCOMPARE(list.at(0).quantity, 2);
        QCOMPARE(list.at(0).total, heldTotal);
        QCOMPARE(list.at(0).operatorName, QString("张三"));

        m_till->recallTransaction(held);
        QCOMPARE(m_till->receiptNo(), held);
        QCOMPARE(m_till->cardNo(), QString("902"));
        QCOMPARE(m_till->mode(), SaleMode::Return);
        QCOMPARE(m_till->saleTotal(), heldTotal);
        QVERIFY(HeldSales().list().isEmpty());

        // Its lines are older than the sale settled since, yet it is the basket left open.
        reopenTill();
        QVERIFY(m_till->wasRecovered());
        QCOMPARE(m_till->receiptNo(), held);
        QCOMPARE(m_till->lines().size(), 1);
        m_till->settleSingle(heldTotal);
        QCOMPARE(value("SELECT COUNT(*) FROM SYJL_TAB WHERE DJH = ?", {held}).toInt(), 1);
        reopenTill();
        QVERIFY(!m_till->wasRecovered());
    }

    void aHeldBasketIsSoldOnce()
    {
        add("1001");
        const QString held = m_till->receiptNo();
        m_till->holdTransaction();
        m_till->openTransaction();

        // A second till object on the same shop took the basket and settled it.
        Till other;
        other.openTransaction();
        other.recallTransaction(held);
        other.settleSingle(100);

        QVERIFY_THROWS_EXCEPTION(TillError, m_till->recallTransaction(held));
        QVERIFY(m_till->lines().isEmpty());
        QCOMPARE(value("SELECT COUNT(*) FROM SYJL_TAB WHERE DJH = ?", {held}).toInt(), 1);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 19.0);
    }

    void refusals()
    {
        // Nothing to hold.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->holdTransaction());
        QVERIFY(HeldSales().list().isEmpty());

        add("1001");
        const QString held = m_till->receiptNo();
        m_till->holdTransaction();
        m_till->openTransaction();
        add("1002");
        const QString open = m_till->receiptNo();
        // A basket with lines is never pushed aside by a recall.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->recallTransaction(held));
        QCOMPARE(m_till->receiptNo(), open);
        QCOMPARE(m_till->lines().size(), 1);
        QVERIFY(HeldSales().isHeld(held));
        // Nor is a held basket rung up further.
        QCOMPARE(value("SELECT COUNT(*) FROM SYSPMX_TAB WHERE DJH = ?", {held}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHeldSales)
#include "tst_heldsales.moc"
