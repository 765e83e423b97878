#include "TillCase.h"
#include "TillFixture.h"
#include "cashier/Till.h"
#include "data/Sql.h"
#include "members/CardDesk.h"
#include "members/MemberQueries.h"
#include "queries/TillQueries.h"

#include <QtTest>

using namespace TillFixture;

// A day of card activity at the desk and the till, checked the way a shop reconciles it at
// night: every card's history adds up to its balance, and the cashier totals equal the
// money that went in and out.
class TestCardDay : public QObject, private TillCase
{
    Q_OBJECT

private:
    const QString op = QStringLiteral("张三");

    static MemberCard storedValueCard(const QString& cardNo, double amount)
    {
        MemberCard c;
        c.cardNo = cardNo;
        c.balance = amount;
        c.cardType = QStringLiteral("储值卡");
        c.mode = QStringLiteral("不优惠");
        c.holder = QStringLiteral("李四");
        return c;
    }

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    void aDayOfCardActivityReconciles()
    {
        CardDesk desk(m_shop->db());
        desk.issue(storedValueCard("C1", 100), {}, op);
        CardBatch batch;
        batch.prefix = QStringLiteral("B");
        batch.from = 1;
        batch.to = 2;
        batch.amount = 50;
        batch.type = QStringLiteral("储值卡");
        desk.issueBatch(batch, op);
        desk.deposit("C1", 30, {}, op);
        desk.cashReward("C1", 5, op);

        add("1001"); // 100: 60 from the card, 40 in cash
        m_till->attachCard("C1");
        m_till->settleMethods(40, 0, 0, 0, 60);
        m_till->openTransaction();
        m_till->setMode(SaleMode::Return);
        add("1002"); // 50 back: 20 onto the card, 30 in cash
        m_till->attachCard("C1");
        m_till->settleMethods(30, 0, 0, 0, 20);

        desk.transfer("B1", "C1", op);
        desk.refund("B2", 50, op);
        desk.issue(storedValueCard("B2", 20), {}, op);

        // Each card's rows of its current issue add up to its balance.
        const MemberQueries queries(m_shop->db());
        QSqlQuery cards = Sql::exec("SELECT KH, KNJE FROM HY_INFO ORDER BY KH");
        int checked = 0;
        while (cards.next()) {
            const QString cardNo = cards.value(0).toString();
            double sum = 0;
            for (const QVariantList& row : queries.history(cardNo, {QDate(2000, 1, 1), QDate(2100, 1, 1)}))
                sum += row.at(4).toDouble();
            QVERIFY2(qFuzzyCompare(1 + sum, 1 + cards.value(1).toDouble()), qPrintable(cardNo));
            ++checked;
        }
        QCOMPARE(checked, 3);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = 'C1'").toDouble(), 100 + 30 + 5 - 60 + 20 + 50.0);

        // The card totals window's figures are the plain sums of the card's rows; a number
        // issued again counts only its new issue.
        double spent = 0;
        double deposited = 0;
        for (const QVariantList& row : queries.cardTotals(QStringLiteral("C1"), std::nullopt)) {
            spent += row.at(7).toDouble();
            deposited += row.at(8).toDouble();
        }
        QCOMPARE(spent, value("SELECT SUM(XFJE) FROM HYXFJL_TAB WHERE KH = 'C1' AND XFLX IN ('存款记录', '消费记录')")
                            .toDouble());
        QCOMPARE(deposited, value("SELECT SUM(CKJE) FROM HYXFJL_TAB WHERE KH = 'C1' AND XFLX IN ('存款记录', '消费记录')")
                                .toDouble());
        const QVector<QVariantList> reissued = queries.cardTotals(QStringLiteral("B2"), std::nullopt);
        QCOMPARE(reissued.size(), 1);
        QCOMPARE(reissued.first().at(8).toDouble(), 20.0);

        // Cash in at the desk: the issues and the deposit; out: the refund. The cashier's
        // totals equal a plain sum over the same rows.
        const QueryResult totals =
            TillQueries(m_shop->db()).queryCashierTotals(DateRange::wholeDays(QDate(2009, 7, 15), QDate(2009, 7, 15)));
        QCOMPARE(totals.sum("CKJE"), 100 + 50 + 50 + 30 - 50 + 20.0);
        QCOMPARE(totals.sum("CKJE"),
                 value("SELECT SUM(CKJE) FROM HYXFJL_TAB WHERE XFLX IN ('存款记录', '退卡')").toDouble());
        QCOMPARE(totals.sum("XJ"), 40 - 30.0);
        QCOMPARE(totals.sum("HYK"), 60 - 20.0);
    }
};

QTEST_MAIN(TestCardDay)
#include "tst_cardday.moc"
