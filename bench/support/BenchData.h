#pragma once

#include <QString>
#include <QTemporaryDir>

// The data set every benchmark measures against: a shop with 100,000 goods (three model
// rows each), two years of sales (200,000 receipts with 1,000,000 lines), 50,000 member
// cards and 200,000 card history rows. Generated once into RETAIL_BENCH_DATA (default
// bench-data/) and reused; generation is deterministic.
namespace BenchData {

struct Size
{
    int goods = 100000;
    int modelsPerGoods = 3;
    int categories = 500;
    int receipts = 200000;
    int linesPerReceipt = 5;
    int cards = 50000;
    int historyRows = 200000;
};

// The shop folder holding the full data set, generated on first use.
QString fullShopHome();

// A shop of a real small size: 1,000 goods in 20 categories, 1,000 past lines, 1,000 cards.
Size smallShop();
QString smallShopHome();

// A shop folder with the given size (generated when missing; the name encodes the size).
QString shopHome(const Size& size);

// Fills an already opened, empty shop database (connection "myodbc").
void generate(const Size& size);

// Copies a generated shop folder's database to a fresh folder, so a benchmark that writes
// does not change the shared data set. Returns the new home folder.
QString freshCopy(const QString& home, const QString& targetFolder);

// A writable copy of a generated shop, open as the program's connection while it lives.
class OpenCopy
{
public:
    explicit OpenCopy(const QString& generatedHome);
    ~OpenCopy();
    OpenCopy(const OpenCopy&) = delete;
    OpenCopy& operator=(const OpenCopy&) = delete;

private:
    QTemporaryDir m_dir;
};

} // namespace BenchData
