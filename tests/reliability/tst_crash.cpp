/*
 * Checks that killing the till at random moments never leaves the shop database inconsistent. The
 * test slot records starting stock, sold counts and card figures once, then closes the shop
 * connection. In a loop it starts the till binary as a child, lets it run for a short random time,
 * kills it, and opens its own connection to run check. The child's standard output is the only
 * channel back: a ready line, then lines the test treats as receipt numbers the child reported
 * saved. check works out what every goods row, model row and card must hold from the saved
 * receipts alone, so any partly written sale shows up as a mismatch.
 */
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "reliability/ShopGoods.h"
#include "support/TestShop.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <random>

// The till killed at random moments: a child process rings up and settles sales through the
// till's core in a loop (cards, models, returns, several payment methods) and is killed
// with SIGKILL, again and again, half of the runs across midnight; after every kill the
// shop must add up. The seed and the
// number of kills come from CRASH_SEED and CRASH_KILLS when set.
class TestCrash : public QObject
{
    Q_OBJECT

private:
    // Stock and running sold count of one goods or model row, as read before the first kill.
    struct Figures
    {
        double stock = 0;
        double sold = 0;
    };
    // Cumulative spending and points of one member card before any kill.
    struct CardFigures
    {
        double spending = 0;
        double points = 0;
    };
    // Snapshot taken once before the loop. Every check expects the current figures to equal this
    // plus what the saved receipts account for. Keys missing here read as zero through
    // QHash::value.
    struct StartState
    {
        QHash<QString, Figures> goods;  // BH
        QHash<QString, Figures> models; // BH + "/" + XHBH
        QHash<QString, CardFigures> cards;
    };

    // Passed to ShopGoods::add and used by check to expect amount / PointsStep points with no
    // rounding, so 35 spent gives 3.5 points.
    static constexpr double PointsStep = 10; // parameter 13: one point per 10 spent

    static void setUpShop() { ShopGoods::add(PointsStep); }

    // Model rows are keyed the same way as in StartState, so check can look them up with the same
    // string.
    static StartState readStart(const QSqlDatabase& db)
    {
        StartState start;
        QSqlQuery g = Sql::exec(db, "SELECT BH, KC, YSC FROM SP_INFO");
        while (g.next())
            start.goods.insert(g.value(0).toString(), {g.value(1).toDouble(), g.value(2).toDouble()});
        QSqlQuery m = Sql::exec(db, "SELECT SPBH, XHBH, KC, YMC FROM XHKCMX_TAB");
        while (m.next())
            start.models.insert(m.value(0).toString() + '/' + m.value(1).toString(),
                                {m.value(2).toDouble(), m.value(3).toDouble()});
        QSqlQuery c = Sql::exec(db, "SELECT KH, LJXF, JF FROM HY_INFO");
        while (c.next())
            start.cards.insert(c.value(0).toString(), {c.value(1).toDouble(), c.value(2).toDouble()});
        return start;
    }

    // The tolerance is relative for large values and absolute below 1. near(1000, 1000.0005) holds
    // because the limit is 0.001. near(0.5, 0.5000011) fails because the limit is 1e-6.
    static bool near(double a, double b) { return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(b)); }

    // Every invariant of the shop after a kill; empty when all hold.
    static QString check(const QSqlDatabase& db, const StartState& start, const QSet<QString>& reported)
    {
        // A damaged file stops the check at once, since the sums below would mean nothing on it.
        const QString integrity = Sql::scalar(db, "PRAGMA integrity_check").toString();
        if (integrity != "ok")
            return "integrity_check: " + integrity;

        // Any DJH stored in two headers fails. This includes a number reused after the midnight
        // runs restart the daily numbering.
        const QVariant twice = Sql::scalar(db, "SELECT DJH FROM SYJL_TAB GROUP BY DJH HAVING COUNT(*) > 1 LIMIT 1");
        if (!twice.isNull())
            return "receipt number saved twice: " + twice.toString();
        // Lines whose receipt has no header belong to an unsettled basket. One may remain, the
        // basket that was open at the kill; more than one fails.
        const int open =
            Sql::scalar(db, "SELECT COUNT(DISTINCT DJH) FROM SYSPMX_TAB WHERE DJH NOT IN (SELECT DJH FROM SYJL_TAB)")
                .toInt();
        if (open > 1)
            return QString("%1 open baskets").arg(open);

        // Header total = its lines; one card-history row per settled receipt.
        QSqlQuery h = Sql::exec(db, "SELECT h.DJH, h.JYJE, (SELECT TOTAL(JE) FROM SYSPMX_TAB l WHERE l.DJH = h.DJH), "
                                    "(SELECT COUNT(*) FROM SYSPMX_TAB l WHERE l.DJH = h.DJH), "
                                    "(SELECT COUNT(*) FROM HYXFJL_TAB r WHERE r.DJH = h.DJH) FROM SYJL_TAB h");
        // Collects every header's number so the receipts the child reported can be looked up
        // afterwards.
        QSet<QString> saved;
        while (h.next()) {
            const QString djh = h.value(0).toString();
            saved.insert(djh);
            if (h.value(3).toInt() == 0)
                return "header without lines: " + djh;
            // A difference of up to half a cent between the stored total and the TOTAL of line
            // amounts is allowed.
            if (std::abs(h.value(1).toDouble() - h.value(2).toDouble()) > 0.005)
                return QString("header %1 total %2, lines %3")
                    .arg(djh)
                    .arg(h.value(1).toDouble())
                    .arg(h.value(2).toDouble());
            // Every header, with or without a member card, needs exactly one card-history row.
            if (h.value(4).toInt() != 1)
                return QString("receipt %1 has %2 card-history rows").arg(djh).arg(h.value(4).toInt());
        }
        // The child printed this number as saved, so a missing header means a committed sale was
        // lost in the kill.
        for (const QString& djh : reported) {
            if (!saved.contains(djh))
                return "a sale reported saved is gone: " + djh;
        }

        // Stock and sold counts = start - sold + returned, for goods and model rows.
        QHash<QString, double> goodsSold;
        QHash<QString, double> modelSold;
        // Return receipts count negative, so an item sold and then returned nets to zero. Lines of
        // the open basket drop out through the join with headers.
        QSqlQuery l = Sql::exec(db, "SELECT l.BH, l.XHBH, SUM(CASE WHEN h.LB = '退货' THEN -l.SL ELSE l.SL END) "
                                    "FROM SYSPMX_TAB l JOIN SYJL_TAB h ON h.DJH = l.DJH GROUP BY l.BH, l.XHBH");
        while (l.next()) {
            goodsSold[l.value(0).toString()] += l.value(2).toDouble();
            // Lines without a model number count only toward the goods row.
            if (!l.value(1).isNull())
                modelSold[l.value(0).toString() + '/' + l.value(1).toString()] += l.value(2).toDouble();
        }
        QSqlQuery g = Sql::exec(db, "SELECT BH, KC, YSC FROM SP_INFO");
        while (g.next()) {
            const QString bh = g.value(0).toString();
            // Goods that are absent from the snapshot start from zero figures.
            const Figures was = start.goods.value(bh);
            const double sold = goodsSold.value(bh);
            // Example: stock 50 and sold 3 at the start, then 4 sold and 1 returned, gives an
            // expected stock of 47 and sold 6.
            if (!near(g.value(1).toDouble(), was.stock - sold) || !near(g.value(2).toDouble(), was.sold + sold))
                return QString("goods %1: stock %2 sold %3, expected %4 and %5")
                    .arg(bh)
                    .arg(g.value(1).toDouble())
                    .arg(g.value(2).toDouble())
                    .arg(was.stock - sold)
                    .arg(was.sold + sold);
        }
        QSqlQuery m = Sql::exec(db, "SELECT SPBH, XHBH, KC, YMC FROM XHKCMX_TAB");
        while (m.next()) {
            const QString key = m.value(0).toString() + '/' + m.value(1).toString();
            const Figures was = start.models.value(key);
            const double sold = modelSold.value(key);
            if (!near(m.value(2).toDouble(), was.stock - sold) || !near(m.value(3).toDouble(), was.sold + sold))
                return QString("model %1: stock %2 sold %3, expected %4 and %5")
                    .arg(key)
                    .arg(m.value(2).toDouble())
                    .arg(m.value(3).toDouble())
                    .arg(was.stock - sold)
                    .arg(was.sold + sold);
        }

        // Member spending and points = start + the card's sales (returns take away).
        QHash<QString, double> spent;
        // COALESCE skips receipts whose card number is NULL or empty. Return receipts subtract
        // their total.
        QSqlQuery s = Sql::exec(db, "SELECT HYKH, SUM(CASE WHEN LB = '退货' THEN -JYJE ELSE JYJE END) FROM SYJL_TAB "
                                    "WHERE COALESCE(HYKH, '') <> '' GROUP BY HYKH");
        while (s.next())
            spent.insert(s.value(0).toString(), s.value(1).toDouble());
        QSqlQuery c = Sql::exec(db, "SELECT KH, LJXF, JF FROM HY_INFO");
        while (c.next()) {
            const QString kh = c.value(0).toString();
            const CardFigures was = start.cards.value(kh);
            const double amount = spent.value(kh);
            // Example: spending 100 and 10 points at the start, then a 60 sale and a 20 return,
            // gives 140 spending and 14 points.
            if (!near(c.value(1).toDouble(), was.spending + amount) ||
                !near(c.value(2).toDouble(), was.points + amount / PointsStep))
                return QString("card %1: spending %2 points %3, expected %4 and %5")
                    .arg(kh)
                    .arg(c.value(1).toDouble())
                    .arg(c.value(2).toDouble())
                    .arg(was.spending + amount)
                    .arg(was.points + amount / PointsStep);
        }
        return QString();
    }

    // Uses the fallback when the variable is unset or not a whole number;
    // qEnvironmentVariableIntValue reports both cases through ok.
    static int envNumber(const char* name, int fallback)
    {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue(name, &ok);
        return ok ? v : fallback;
    }

private Q_SLOTS:
    // Stops at the first cycle whose check finds a problem, naming the cycle and seed so the run
    // can be repeated through CRASH_SEED.
    void killedTillLosesNothing()
    {
        const unsigned seed = static_cast<unsigned>(envNumber("CRASH_SEED", 20261213));
        const int kills = envNumber("CRASH_KILLS", 200);
        qInfo("seed %u, %d kills", seed, kills);
        // One generator drives the child's seed argument, the choice of a start-up kill and the
        // delay, so the same seed gives the same sequence of choices.
        std::mt19937 rng(seed);

        TestShop shop;
        setUpShop();
        // Read through the test's own connection before it is closed; no child runs before this
        // point.
        const StartState start = readStart(shop.db());
        const QString home = shop.home();
        const QString path = shop.path();
        // The test looks at the shop only while the till is down, as a restart would.
        ShopDatabase::close();

        // Accumulates across cycles, so a sale reported in an early run must still be present
        // after every later kill.
        QSet<QString> reported;
        int killedWhileSelling = 0;
        for (int cycle = 1; cycle <= kills; ++cycle) {
            QProcess till;
            // Every other run starts two seconds before a new day's midnight, on the till's
            // fast clock: receipt numbers begin again at 1 while baskets are open and kills land.
            QStringList arguments{home, QString::number(rng())};
            // Only even cycles cross midnight. cycle / 2 moves the date forward one day per even
            // cycle, so each such run starts on a day not used before.
            if (cycle % 2 == 0)
                arguments << QDateTime(QDate(2026, 1, 1).addDays(cycle / 2), QTime(23, 59, 58)).toString(Qt::ISODate);
            till.start(CRASH_TILL_PATH, arguments);
            QVERIFY2(till.waitForStarted(10000), qPrintable(till.errorString()));
            // One run in five is killed during start-up, before it prints ready; these runs do not
            // count as kills while selling.
            const bool atStart = rng() % 5 == 0; // sometimes while it opens the shop
            if (!atStart) {
                // Waits until a whole line is buffered and it starts with ready. peek leaves the
                // line in the buffer, so the later read of all output sees it again and skips it.
                while (!till.canReadLine() || !till.peek(6).startsWith("ready")) {
                    if (!till.waitForReadyRead(20000))
                        QFAIL(qPrintable(QString("cycle %1: the till did not start: %2")
                                             .arg(cycle)
                                             .arg(QString::fromLocal8Bit(till.readAllStandardError()))));
                }
            }
            // Start-up kills come within 40 ms, kills while selling within 400 ms.
            QThread::msleep(atStart ? rng() % 40 : rng() % 400);
            // A child that exited before the kill failed on its own, and its error output is
            // shown.
            QVERIFY2(till.state() == QProcess::Running,
                     qPrintable(QString("cycle %1 (seed %2): the till stopped by itself: %3")
                                    .arg(cycle)
                                    .arg(seed)
                                    .arg(QString::fromLocal8Bit(till.readAllStandardError()))));
            till.kill(); // SIGKILL
            QVERIFY(till.waitForFinished(10000));
            // Read after the process is gone, so every line it wrote before the kill is counted.
            const QList<QByteArray> lines = till.readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                if (!line.isEmpty() && line != "ready")
                    reported.insert(QString::fromUtf8(line));
            }
            if (!atStart)
                ++killedWhileSelling;

            QString problem;
            {
                // Each cycle opens a fresh connection under a fixed name. It can be removed only
                // after this scope ends and no QSqlDatabase copy is still alive.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after-kill");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                problem = check(db, start, reported);
                db.close();
            }
            QSqlDatabase::removeDatabase("after-kill");
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QString("cycle %1 (seed %2): %3").arg(cycle).arg(seed).arg(problem)));
        }
        // The loop really sold between the kills.
        QVERIFY2(reported.size() >= kills / 4, qPrintable(QString("only %1 sales saved").arg(reported.size())));
        QSet<QString> days; // receipt numbers are "S" + date + "-" + n
        for (const QString& djh : reported)
            days.insert(djh.section(QLatin1Char('-'), 0, -2));
        // More than two distinct days proves the midnight runs really sold on new days.
        QVERIFY2(days.size() > 2, "the runs did not sell on several days");
        qInfo("%d sales saved on %d days, %d kills while selling", int(reported.size()), int(days.size()),
              killedWhileSelling);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
