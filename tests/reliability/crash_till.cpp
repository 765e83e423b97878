// Rings up and settles sales through the till's core in an endless loop, for the crash
// test to kill at random moments. Usage: crash_till HOME SEED [START]
//
// With START (an ISO date-time) the till's clock begins there and runs twenty times faster
// than the real one, so a start just before midnight sells across it.
//
// Prints "ready" once the shop is open and the receipt number of every sale right after
// it is saved, so the test knows which sales must survive the kill.
#include "cashier/Till.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const char* const GoodsCodes[] = {"1001", "6901002", "1003", "2001", "2002"};
const char* const Cards[] = {"800001", "800002"};

template <typename T, size_t N> const T& pickOne(std::mt19937& rng, const T (&items)[N])
{
    return items[rng() % N];
}

double cents(double amount)
{
    return std::round(amount * 100) / 100;
}

// The till's clock: START plus the real time since the program began, twenty times faster.
QDateTime g_start;
QElapsedTimer g_running;

void tick()
{
    if (g_start.isValid())
        Clock::set(g_start.addMSecs(g_running.elapsed() * 20));
}

void ringUp(Till& till, std::mt19937& rng)
{
    if (!till.wasRecovered())
        till.setMode(rng() % 5 == 0 ? SaleMode::Return : SaleMode::Sale);
    const bool cardFirst = rng() % 2 == 0;
    const bool withCard = rng() % 3 == 0;
    if (withCard && cardFirst && till.cardNo().isEmpty())
        till.attachCard(QString::fromLatin1(pickOne(rng, Cards)));
    const int lines = 1 + int(rng() % 3);
    for (int i = 0; i < lines; ++i) {
        const auto chooser = [&rng](const QString&, const QVector<ModelRow>& rows) {
            return std::optional<int>(rows.isEmpty() ? 0 : int(rng() % rows.size()));
        };
        tick();
        till.addGoodsLine(QString::fromLatin1(pickOne(rng, GoodsCodes)), 1 + int(rng() % 3), chooser);
    }
    if (rng() % 8 == 0 && till.lines().size() > 1)
        till.deleteLine(0);
    if (withCard && !cardFirst && till.cardNo().isEmpty())
        till.attachCard(QString::fromLatin1(pickOne(rng, Cards)));
}

void settle(Till& till, std::mt19937& rng)
{
    const double total = till.saleTotal();
    SavedSale sale;
    tick();
    switch (rng() % 3) {
    case 0:
        sale = till.settleSingle(total + double(rng() % 50));
        break;
    case 1: {
        const double voucher = cents(total * double(rng() % 50) / 100);
        const double bank = cents((total - voucher) / 2);
        sale = till.settleMethods(total - voucher - bank, voucher, 0, bank);
        break;
    }
    default:
        sale = till.settleSingle(total);
        break;
    }
    std::printf("%s\n", qPrintable(sale.receiptNo));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: crash_till HOME SEED [START]\n");
        return 2;
    }
    if (argc == 4)
        g_start = QDateTime::fromString(QString::fromLatin1(argv[3]), Qt::ISODate);
    g_running.start();
    tick();
    const QString home = QString::fromLocal8Bit(argv[1]);
    std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));

    try {
        ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly);
        LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
        Session::instance().setOperatorName(QStringLiteral("收银员"));
        // Its returns come without a receipt, which needs the right.
        Sql::exec(QStringLiteral("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) SELECT '收银员', 47, '收银--退货', 0 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM RIGHT_TAB WHERE OPXM = '收银员' AND R_ID = 47)"));
        Till till;
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            tick();
            till.openTransaction();
            ringUp(till, rng);
            if (!till.lines().isEmpty())
                settle(till, rng);
        }
    } catch (const std::exception& e) {
        // Only a kill may end this program; anything else is a fault the test reports.
        const DbError* db = dynamic_cast<const DbError*>(&e);
        std::fprintf(stderr, "crash_till failed: %s\n", db ? qPrintable(db->text()) : e.what());
        return 3;
    }
}
