/*
 * Builds, caches and copies the deterministic shop data set the benchmarks measure. shopHome turns
 * a Size into a folder name and returns it at once if its "complete" marker exists. Otherwise it
 * opens a new database in a ".building" sibling, calls generate to fill every table in one
 * transaction, checkpoints, writes the marker and renames the folder into place. generate draws
 * every random value from one seeded mt19937 in a fixed order, so reordering the draws changes the
 * data. freshCopy and OpenCopy give a writing benchmark its own copy of the database file, open as
 * the program's connection while the OpenCopy lives.
 */
#include "support/BenchData.h"

#include "common/TextFormat.h"
#include "data/GoodsInitials.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <random>

namespace {

// When RETAIL_BENCH_DATA is set and not empty it replaces the default bench-data folder under the
// current working directory.
QString dataRoot()
{
    const QByteArray env = qgetenv("RETAIL_BENCH_DATA");
    return env.isEmpty() ? QDir::current().filePath(QStringLiteral("bench-data")) : QString::fromLocal8Bit(env);
}

// Every Size field is part of the name, so sizes that differ in any field never share a folder;
// smallShop gives "shop-g1000x3-c20-r200x5-k1000-h4000".
QString folderName(const BenchData::Size& s)
{
    return QStringLiteral("shop-g%1x%2-c%3-r%4x%5-k%6-h%7")
        .arg(s.goods)
        .arg(s.modelsPerGoods)
        .arg(s.categories)
        .arg(s.receipts)
        .arg(s.linesPerReceipt)
        .arg(s.cards)
        .arg(s.historyRows);
}

// A prepared statement reused for every row: one parse, many binds.
class Inserter
{
public:
    // Prepares once on the program's connection; run binds each call's values by position.
    Inserter(const QString& sql) : m_query(Sql::db())
    {
        m_query.prepare(sql);
    }
    // Values bind in order to placeholders 0..n-1. A failing exec ends the process through qFatal,
    // so generation never goes on past a bad row.
    void run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            qFatal("bench data: %s", qPrintable(m_query.lastError().text()));
    }

private:
    QSqlQuery m_query;
};

// Fixed-width keys: goodsNumber(42) is "G000042", barcode(42) is "6900000000042" (eleven padded
// digits) and cardNumber(42) is "80000042".
QString goodsNumber(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
QString barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
QString cardNumber(int i) { return QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0')); }

} // namespace

namespace BenchData {

void generate(const Size& size)
{
    // A fixed seed plus a fixed order of pick calls makes a given Size always produce the same
    // rows.
    std::mt19937 rng(20091215);
    // pick(n) returns 0..n-1 by modulo, so n must be greater than zero.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Every insert below shares this one transaction, which is committed only at the end.
    Transaction tx(Sql::db());

    const QStringList models = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"),
                                QStringLiteral("XXL"), QStringLiteral("均码")};
    const QStringList colours = {QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("藏青"),
                                 QStringLiteral("灰色"), QStringLiteral("卡其"), QStringLiteral("酒红")};
    // Models and colours are numbered by list position plus one; the XHBH and SBBH values written
    // later use the same index + 1.
    for (int i = 0; i < models.size(); ++i)
        Sql::exec(QStringLiteral("INSERT INTO XH_TAB (BH, MC) VALUES (?, ?)"), {i + 1, models.at(i)});
    for (int i = 0; i < colours.size(); ++i)
        Sql::exec(QStringLiteral("INSERT INTO SB_TAB (BH, MC) VALUES (?, ?)"), {i + 1, colours.at(i)});
    // The single unit, number 1, is the DWBH every goods row and receipt line refers to.
    Sql::exec(QStringLiteral("INSERT INTO DW_TAB (BH, MC) VALUES (1, ?)"), {QStringLiteral("件")});

    // Categories: a fifth at the top, the rest spread below them.
    const int tops = std::max(1, size.categories / 20);
    {
        // Categories 1..tops get parent -1; every later category c hangs under 1 + (c % tops).
        // With 500 categories tops is 25, so category 30 goes under 6.
        Inserter cat(QStringLiteral("INSERT INTO SPFL_TAB (BH, LM, SM, P_BH, QYBH) VALUES (?, ?, '', ?, 0)"));
        for (int c = 1; c <= size.categories; ++c)
            cat.run({c, QStringLiteral("类别%1").arg(c), c <= tops ? -1 : 1 + (c % tops)});
    }

    {
        Inserter goods(QStringLiteral(
            "INSERT INTO SP_INFO (BH, TXM, MC, GG, LBBH, LBMC, DWBH, DWMC, KC, YSC, LSJ, JHJ, CXZK, HYZK, BJSL, "
            "SFCX, SFDZ, SFJF, SFPD, QYBH, PYM) VALUES (?, ?, ?, '', ?, ?, 1, ?, ?, 0, ?, ?, 100, ?, 5, 0, 1, 1, 0, 0, "
            "?)"));
        Inserter model(QStringLiteral("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, YMC, QYBH) "
                                      "VALUES (?, ?, ?, ?, ?, ?, 0, 0)"));
        const QString unit = QStringLiteral("件");
        // Goods g falls into category 1 + (g % categories): with 500 categories goods 1 goes to 2
        // and goods 500 to 1.
        for (int g = 1; g <= size.goods; ++g) {
            const int category = 1 + (g % size.categories);
            // Retail price runs 19..498.
            const double price = 19 + pick(480);
            double stock = 0;
            // Each model row draws a KC of 1..20 and adds it to the goods' stock, so SP_INFO.KC
            // equals the sum of its XHKCMX_TAB rows. Model cycles with m; colour with g + m.
            for (int m = 0; m < size.modelsPerGoods; ++m) {
                const int kc = 1 + pick(20);
                stock += kc;
                const int x = m % models.size();
                const int s = (g + m) % colours.size();
                model.run({goodsNumber(g), x + 1, models.at(x), s + 1, colours.at(s), kc});
            }
            // Goods without model rows draw their stock separately, 10..59.
            if (size.modelsPerGoods == 0)
                stock = 10 + pick(50);
            const QString name = QStringLiteral("商品%1").arg(g);
            // JHJ is 45% of the retail price LSJ; about one goods in four gets 90 in HYZK, the
            // rest 100.
            goods.run({goodsNumber(g), barcode(g), name, category, QStringLiteral("类别%1").arg(category), unit, stock,
                       price, price * 0.45, pick(4) == 0 ? 90 : 100, GoodsInitials::of(name)});
        }
    }

    // Two years of sales ending yesterday, spread evenly.
    const QDateTime end(QDate(2026, 12, 1), QTime(21, 0));
    // The span is 730 days back from the fixed end time.
    const QDateTime start = end.addDays(-730);
    const qint64 span = start.secsTo(end);
    {
        Inserter header(QStringLiteral(
            "INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, ZK, SKJE, ZLJE, SSWR, HYKH, SYY, DGY, XJ, HYK, HYKXJ, XFQ, MD, "
            "YHK, QYBH, UP_STATE) VALUES (?, ?, ?, ?, 100, ?, 0, 1, ?, ?, '', ?, 0, ?, 0, 0, 0, 0, ?)"));
        Inserter line(QStringLiteral(
            "INSERT INTO SYSPMX_TAB (DJH, BH, TXM, MC, SL, DJ, ZK, JE, DWBH, DWMC, XHBH, XHMC, SBBH, SBMC, RQ, QYBH, "
            "UP_STATE) VALUES (?, ?, ?, ?, ?, ?, 100, ?, 1, ?, ?, ?, ?, ?, ?, 0, ?)"));
        const QString uploaded = QStringLiteral("已更新");
        const QString sale = QStringLiteral("销售");
        const QString cashier = QStringLiteral("系统管理员");
        const QString unit = QStringLiteral("件");
        QDate day;
        int perDay = 0;
        for (int r = 0; r < size.receipts; ++r) {
            // Receipt r lands at start + span * r / receipts, spread evenly; std::max keeps the
            // divisor at least 1 when receipts is 0. 200,000 receipts over 730 days give about 274
            // a day.
            const QDateTime when = start.addSecs(span * r / std::max(1, size.receipts));
            // perDay restarts with each new date, so numbers run "S<date>-1", "S<date>-2" within
            // one day.
            if (when.date() != day) {
                day = when.date();
                perDay = 0;
            }
            const QString djh = QStringLiteral("S") + TextFormat::dateText(day) + QLatin1Char('-') +
                                QString::number(++perDay);
            const QString at = TextFormat::isoDateTime(when);
            double total = 0;
            for (int l = 0; l < size.linesPerReceipt; ++l) {
                const int g = 1 + pick(size.goods);
                // The line price comes from the goods number, 19 + (g % 480), and draws nothing
                // from rng.
                const double price = 19 + (g % 480);
                const int qty = 1 + pick(2);
                total += price * qty;
                const int x = l % models.size();
                // Each line takes model l % 6 and always the first colour (SBBH 1).
                line.run({djh, goodsNumber(g), barcode(g), QStringLiteral("商品%1").arg(g), qty, price, price * qty,
                          unit, x + 1, models.at(x), 1, colours.at(0), at, uploaded});
            }
            // pick(3) is drawn only when cards exist, thanks to the short-circuit. A member sale,
            // about one in three, puts its total in HYKXJ and 0 in XJ; any other sale does the
            // reverse.
            const bool member = size.cards > 0 && pick(3) == 0;
            header.run({djh, sale, at, total, total, member ? cardNumber(1 + pick(size.cards)) : QString(), cashier,
                        member ? 0.0 : total, member ? total : 0.0, uploaded});
        }
        // After the loop, day and perDay hold the last receipt's date and count. CLASS_ID 9 is
        // left pointing at the next number of that day.
        Sql::exec(QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = ?, ID_CHANGE_FLAG = ? WHERE CLASS_ID = 9"),
                  {perDay + 1, TextFormat::dateText(day)});
    }

    {
        Inserter card(QStringLiteral(
            "INSERT INTO HY_INFO (KH, ZT, SCRQ, CKR, KNJE, LJXF, JF, GKLX, KF, ZK, YHFS, QXXF, XFCS, GKSR) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, ?)"));
        const QStringList types = {QStringLiteral("储值卡"), QStringLiteral("折扣卡"), QStringLiteral("累积卡"),
                                   QStringLiteral("储折卡")};
        const QString normal = QStringLiteral("正常");
        for (int k = 1; k <= size.cards; ++k) {
            // spent is 0..19999 and JF is a tenth of it. The discount is 90 or 95, and the birth
            // day stops at 28 so every month is valid.
            const double spent = pick(20000);
            card.run({cardNumber(k), normal, TextFormat::isoDate(start.date().addDays(pick(700))),
                      QStringLiteral("会员%1").arg(k), static_cast<double>(pick(1000)), spent, spent / 10,
                      types.at(k % types.size()), 90 + pick(2) * 5, QStringLiteral("会员折扣"),
                      TextFormat::isoDate(QDate(1960 + pick(45), 1 + pick(12), 1 + pick(28)))});
        }
    }
    {
        Inserter history(QStringLiteral(
            "INSERT INTO HYXFJL_TAB (KH, XFRQ, DJH, XFSM, XFJE, CKJE, JCJE, CZY, XFLX, QYBH, UP_STATE) "
            "VALUES (?, ?, '', ?, ?, 0, ?, ?, ?, 0, ?)"));
        const QString note = QStringLiteral("消费");
        const QString kind = QStringLiteral("消费记录");
        const QString op = QStringLiteral("系统管理员");
        const QString uploaded = QStringLiteral("已更新");
        // The cards > 0 test skips history entirely when there are no cards, since each row picks
        // a card number.
        for (int h = 0; size.cards > 0 && h < size.historyRows; ++h) {
            const QDateTime when = start.addSecs(span * h / std::max(1, size.historyRows));
            history.run({cardNumber(1 + pick(size.cards)), TextFormat::isoDateTime(when), note,
                         static_cast<double>(20 + pick(500)), static_cast<double>(pick(1000)), op, kind, uploaded});
        }
    }

    // Each pair is (CLASS_ID, next number) and sets one past the rows written: 3 follows the
    // colours, 4 the models, 2 the single unit, 7 the categories.
    for (const auto& seq : {std::pair<int, int>{3, static_cast<int>(colours.size()) + 1},
                            std::pair<int, int>{4, static_cast<int>(models.size()) + 1}, std::pair<int, int>{2, 2},
                            std::pair<int, int>{7, size.categories + 1}})
        Sql::exec(QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = ? WHERE CLASS_ID = ?"), {seq.second, seq.first});
    tx.commit();
}

QString shopHome(const Size& size)
{
    const QString home = QDir(dataRoot()).filePath(folderName(size));
    // Only the marker makes a folder usable; a folder without it is deleted and rebuilt below.
    if (QFile::exists(QDir(home).filePath(QStringLiteral("complete"))))
        return home;

    // Generate beside the final folder and rename at the end, so a run that is cut short
    // never leaves a half-made data set that later runs would trust.
    const QString building = home + QStringLiteral(".building");
    // Clears a build left by an interrupted run and any home folder that lacks the marker.
    QDir(building).removeRecursively();
    QDir(home).removeRecursively();
    QTextStream(stderr) << "generating benchmark data in " << home << " ..." << Qt::endl;
    ShopDatabase::open(ShopDatabase::databasePath(building), ShopDatabase::OpenMode::CreateIfMissing);
    generate(size);
    // The TRUNCATE checkpoint folds SQLite's write-ahead log into the main file. freshCopy then
    // copies only databasePath, so that file alone must hold all the data.
    Sql::execRaw(Sql::db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ShopDatabase::close();
    // The marker is written inside the building folder before the rename, so the home folder
    // appears already marked.
    QFile marker(QDir(building).filePath(QStringLiteral("complete")));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    QDir().rename(building, home);
    return home;
}

// Fields left unset keep the Size defaults: 3 models per goods and 5 lines per receipt.
Size smallShop()
{
    Size size;
    size.goods = 1000;
    size.categories = 20;
    size.receipts = 200;
    size.cards = 1000;
    size.historyRows = 4000;
    return size;
}

QString smallShopHome()
{
    return shopHome(smallShop());
}

QString fullShopHome()
{
    return shopHome(Size());
}

// An existing target is removed first because QFile::copy does not overwrite.
QString freshCopy(const QString& home, const QString& targetFolder)
{
    QDir().mkpath(ShopDatabase::databaseFolder(targetFolder));
    const QString target = ShopDatabase::databasePath(targetFolder);
    QFile::remove(target);
    QFile::copy(ShopDatabase::databasePath(home), target);
    return targetFolder;
}

// m_dir, a QTemporaryDir, exists before the body runs, so the copy sits in a new temporary folder
// that is removed with the OpenCopy.
OpenCopy::OpenCopy(const QString& generatedHome)
{
    const QString home = freshCopy(generatedHome, m_dir.path());
    ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly);
}

// The connection closes here, before m_dir's destructor deletes the folder, because members are
// destroyed after the destructor body.
OpenCopy::~OpenCopy()
{
    ShopDatabase::close();
}

} // namespace BenchData
