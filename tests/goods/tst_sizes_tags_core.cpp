/*
 * Tests the non-window parts of sizes, colours and price tags against a TestShop database: model
 * rows made from sizes × colours, the SizeColourGrid pivot over a plain table model, EAN-13 check
 * digits and in-store barcodes, the choice between EAN-13 and Code 128, tag lines built from slips
 * and goods, and the tag layout kept in the till's ini file. Each slot sets the Clock in init and
 * resets it in cleanup, so no test sees another's time.
 */
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/UserError.h"
#include "data/Sql.h"
#include "goods/BarcodeSymbol.h"
#include "goods/Ean13.h"
#include "goods/GoodsCode.h"
#include "goods/PriceTags.h"
#include "goods/SizeColourGrid.h"
#include "goods/SizeColourModels.h"
#include "goods/SlipService.h"
#include "support/TestShop.h"

#include <QtTest>

namespace {

// Model rows as the slip keeps them: size, colour, quantity (only the quantity editable).
class RowsSource : public QAbstractTableModel
{
public:
    // One slip row; the grid is told which source columns hold size, colour and quantity.
    struct Row
    {
        QString size;
        QString colour;
        int quantity;
    };
    explicit RowsSource(QList<Row> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    // Only display and edit roles return data; column 0 is size, column 1 is colour, any other
    // column is quantity.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        const Row& r = m_rows.at(i.row());
        return i.column() == 0 ? QVariant(r.size) : i.column() == 1 ? QVariant(r.colour) : QVariant(r.quantity);
    }
    // Only column 2 is editable, so the grid's quantity cells are the only ones that can write
    // back.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return QAbstractTableModel::flags(i) | (i.column() == 2 ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }
    // Stores the value as the row's quantity and emits dataChanged for that one index, which is
    // what the grid listens to before it recomputes its totals.
    bool setData(const QModelIndex& i, const QVariant& v, int) override
    {
        m_rows[i.row()].quantity = v.toInt();
        Q_EMIT dataChanged(i, i);
        return true;
    }
    // Public so the test can check directly that a grid edit reached the source row.
    QList<Row> m_rows;
};

} // namespace

// Sizes × colours as model rows, the grid over them, in-store barcodes and what goes on a
// price tag.
class TestSizesTagsCore : public QObject
{
    Q_OBJECT

private:
    // Sizes S, M, L and colours 红, 蓝 in the dictionaries; goods G1 without a barcode.
    static void dictionaries()
    {
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (1, 'S'), (2, 'M'), (3, 'L')");
        Sql::exec("INSERT INTO SB_TAB (BH, MC) VALUES (1, '红'), (2, '蓝')");
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, LSJ, HYZK, QYBH) VALUES ('G1', '', '风衣', 0, 300, 80, 0)");
    }

private Q_SLOTS:
    void init() { Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    // Every combination gets a row with a model number of its own; one the goods already has
    // is kept, and choosing again adds nothing.
    void sizesTimesColoursCreateEveryModelRow()
    {
        TestShop shop;
        dictionaries();
        // S/红 exists beforehand with stock 4, so that create has to keep it rather than overwrite
        // it.
        Sql::exec(
            "INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, QYBH) VALUES ('G1', 1, 'S', 1, '红', 4, 0)");
        const auto sizes = SizeColourModels::sizes(shop.db());
        const auto colours = SizeColourModels::colours(shop.db());
        QCOMPARE(sizes.size(), 3);

        // 3 sizes × 2 colours makes 6 combinations; one already exists, so 5 are added and the
        // table holds 6.
        QCOMPARE(SizeColourModels::create(shop.db(), "G1", sizes, colours), 5);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'G1'"), 6);
        // Six distinct XHBH across six rows: no two models share a number.
        QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT XHBH) FROM XHKCMX_TAB WHERE SPBH = 'G1'").toInt(), 6);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'G1' AND XHMC = 'S' AND SBMC = '红' AND KC = 4"), 1);
        // A new row starts at stock 0, company 0 and marked as waiting to be uploaded.
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'G1' AND XHMC = 'M' AND SBBH = 2 AND SBMC = '蓝' AND KC = 0 "
                                          "AND QYBH = 0 AND UP_STATE = '待更新'"),
                 1);
        // A size's first colour keeps the dictionary's number; the others are above it.
        QCOMPARE(Sql::scalar("SELECT XHBH FROM XHKCMX_TAB WHERE SPBH = 'G1' AND XHMC = 'L' AND SBMC = '红'").toInt(),
                 3);
        QVERIFY(Sql::scalar("SELECT XHBH FROM XHKCMX_TAB WHERE SPBH = 'G1' AND XHMC = 'L' AND SBMC = '蓝'").toInt() >
                3);

        // A second identical call finds every combination present and adds 0.
        QCOMPARE(SizeColourModels::create(shop.db(), "G1", sizes, colours), 0);
        QVERIFY_THROWS_EXCEPTION(UserError, SizeColourModels::create(shop.db(), "G1", {}, colours));
        QVERIFY_THROWS_EXCEPTION(UserError, SizeColourModels::create(shop.db(), "nope", sizes, colours));
        // Still 6 rows, so the refused calls wrote nothing.
        QCOMPARE(shop.count("XHKCMX_TAB"), 6);
    }

    // Sizes across, colours down, totals at the ends; a cell writes its one row of the source;
    // missing and doubled combinations take nothing.
    void gridShowsRowsAsSizesByColours()
    {
        // L has an empty colour twice, a doubled combination; M/蓝 has no row, a missing one.
        RowsSource source({{"S", "红", 2}, {"M", "红", 3}, {"S", "蓝", 1}, {"L", "", 4}, {"L", "", 1}});
        SizeColourGrid grid;
        grid.setSource(&source, {0, 1, 2});
        QCOMPARE(grid.sizes(), QStringList({"S", "M", "L"}));
        // Sizes and colours are listed in the order first met, and an empty colour is shown under
        // noColourCaption.
        QCOMPARE(grid.colours(), QStringList({"红", "蓝", SizeColourGrid::noColourCaption()}));
        // 3 sizes plus the total column gives 4 columns; 3 colours plus the total row gives 4
        // rows.
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.headerData(3, Qt::Horizontal).toString(), QString("合计"));
        QCOMPARE(grid.headerData(3, Qt::Vertical).toString(), QString("合计"));

        // M/蓝 has no source row, so the cell has no flags and refuses setData.
        const QModelIndex mBlue = grid.cell("M", "蓝");
        QVERIFY(!grid.isQuantityCell(mBlue));
        QCOMPARE(grid.flags(mBlue), Qt::NoItemFlags);
        QVERIFY(!grid.setData(mBlue, 5));
        const QModelIndex lNone = grid.cell("L", "");
        // The doubled L cell shows the sum 4 + 1 = 5 but is read-only, since one edit could not
        // say which row it meant.
        QCOMPARE(lNone.data().toString(), QString("5"));
        QVERIFY(!(grid.flags(lNone) & Qt::ItemIsEditable));
        QVERIFY(!(grid.flags(grid.index(3, 0)) & Qt::ItemIsEditable));

        // The 红 row total is 2 + 3 = 5.
        QCOMPARE(grid.index(0, 3).data().toString(), QString("5")); // 红
        // The S column total is 2 + 1 = 3; the grand total below is 2 + 3 + 1 + 4 + 1 = 11.
        QCOMPARE(grid.index(3, 0).data().toString(), QString("3")); // S
        QCOMPARE(grid.total(), 11.0);

        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        // The edit goes to source row 2 (S/蓝), not to a grid-owned copy.
        QVERIFY(grid.setData(grid.cell("S", "蓝"), 6));
        QCOMPARE(source.m_rows.at(2).quantity, 6);
        QVERIFY(!changed.isEmpty());
        // The S column becomes 2 + 6 = 8 and the grand total 11 − 1 + 6 = 16.
        QCOMPARE(grid.index(3, 0).data().toString(), QString("8"));
        QCOMPARE(grid.index(3, 3).data().toString(), QString("16"));
    }

    // Twelve digits give the check digit; -1 marks input of the wrong length or with a non-digit.
    // Under the EAN-13 weighting, 200000001001 gives 2×1 + 1×1 + 1×3 = 6, so the check digit is 4.
    void checkDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("check");
        QTest::newRow("published") << "400638133393" << 1;
        QTest::newRow("book") << "978014300723" << 4;
        QTest::newRow("domestic") << "690123456789" << 2;
        QTest::newRow("in-store 1001") << "200000001001" << 4;
        QTest::newRow("first in-store") << "200000000001" << 5;
        QTest::newRow("zeros") << "000000000000" << 0;
        QTest::newRow("last in-store") << "299999999999" << 1;
        QTest::newRow("eleven digits") << "20000000100" << -1;
        QTest::newRow("letter") << "2000000010A1" << -1;
    }
    void checkDigits()
    {
        QFETCH(QString, digits);
        QFETCH(int, check);
        QCOMPARE(Ean13::checkDigit(digits), check);
        // A valid check digit makes the 13-digit code valid; changing it by one makes it invalid.
        if (check >= 0) {
            QVERIFY(Ean13::isValid(digits + QString::number(check)));
            QVERIFY(!Ean13::isValid(digits + QString::number((check + 1) % 10)));
        }
    }

    // Made from the goods number where it can be, unique in the shop (as barcode and as goods
    // number), never over a barcode the goods has.
    void inStoreBarcodesAreUniqueInTheShop()
    {
        TestShop shop;
        // A numeric goods number is padded after a leading 2: 1001 becomes 200000001001, which
        // takes check digit 4.
        QCOMPARE(Ean13::fromGoodsNumber("1001"), std::optional<QString>("2000000010014"));
        QVERIFY(!Ean13::fromGoodsNumber("A-7"));
        // Twelve digits cannot fit after the leading 2, so no code is made.
        QVERIFY(!Ean13::fromGoodsNumber("123456789012"));

        // 1001 has a NULL barcode, 1002 an empty one, B-8 only a space; one goods number already
        // equals 1002's in-store code, and 6901 has a real barcode.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, QYBH) VALUES ('1001', NULL, '衬衫', 0), ('1002', '', '裤子', 0), "
                  "('2000000010021', '', '怪编号', 0), ('A-7', '', '帽子', 0), ('B-8', ' ', '围巾', 0), "
                  "('6901', '6901234567892', '袜子', 0)");
        // Assigning writes TXM and marks the goods as waiting to be uploaded.
        QCOMPARE(Ean13::assign(shop.db(), "1001"), QString("2000000010014"));
        QCOMPARE(GoodsCode::goodsNumber(shop.db(), "2000000010014"), std::optional<QString>("1001")); // as scanned
        QCOMPARE(shop.count("SP_INFO", "BH = '1001' AND TXM = '2000000010014' AND UP_STATE = '待更新'"), 1);
        // 1002's own number is another goods' number: the next free in-store number instead.
        const QString c1002 = Ean13::assign(shop.db(), "1002");
        // Number 1003 gives 200000001003, whose check digit is 8.
        QCOMPARE(c1002, QString("2000000010038"));
        // A-7 is not numeric, so it takes the next free number, 1004, giving 2000000010045.
        QCOMPARE(Ean13::assign(shop.db(), "A-7"), QString("2000000010045"));
        // A barcode of only a space counts as none.
        QVERIFY(Ean13::isValid(Ean13::assign(shop.db(), "B-8")));
        // Four in-store codes, one each for 1001, 1002, A-7 and B-8, with no two the same.
        QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT TXM) FROM SP_INFO WHERE TXM LIKE '2%'").toInt(), 4);

        // Assigning is refused for goods that already have a barcode, including 1001 after its
        // first assignment, and for an unknown goods number.
        QVERIFY_THROWS_EXCEPTION(UserError, Ean13::assign(shop.db(), "6901"));
        QVERIFY_THROWS_EXCEPTION(UserError, Ean13::assign(shop.db(), "1001"));
        QVERIFY_THROWS_EXCEPTION(UserError, Ean13::assign(shop.db(), "none"));
    }

    // EAN-13 only for 13 digits with their check digit; anything else Code 128.
    void barcodeSymbolsChooseTheirSymbology()
    {
        const BarcodeSymbol ean = BarcodeSymbol::encode("4006381333931");
        QVERIFY(ean.valid());
        QCOMPARE(ean.kind(), BarcodeSymbol::Ean13);
        const QString bars = ean.pattern();
        // 3 start guard + 6 × 7 + 5 middle guard + 6 × 7 + 3 end guard makes 95 modules.
        QCOMPARE(bars.size(), 95);
        QVERIFY(bars.startsWith("101"));
        // The middle guard starts after 3 + 42 = 45 modules.
        QCOMPARE(bars.mid(45, 5), QString("01010"));
        QVERIFY(bars.endsWith("101"));
        // First digit 4 sets the parities L G L L G G of the left half; digit 0 in L is 0001101.
        QCOMPARE(bars.mid(3, 7), QString("0001101"));

        // Thirteen digits with a wrong check digit are still encodable, but only as Code 128.
        const BarcodeSymbol wrongCheck = BarcodeSymbol::encode("4006381333932");
        QVERIFY(wrongCheck.valid());
        QCOMPARE(wrongCheck.kind(), BarcodeSymbol::Code128);

        const BarcodeSymbol text = BarcodeSymbol::encode("A-100");
        QCOMPARE(text.kind(), BarcodeSymbol::Code128);
        QVERIFY(text.pattern().startsWith("11010010000")); // start B
        QVERIFY(text.pattern().endsWith("1100011101011")); // stop

        // Blank text cannot be encoded, and the failed symbol carries an error message.
        QVERIFY(!BarcodeSymbol::encode("  ").valid());
        QVERIFY(!BarcodeSymbol::encode("  ").error().isEmpty());
    }

    // A received slip gives one tag per piece of each size and colour (or the count chosen);
    // a return gives none.
    void slipLinesGiveTagsPerPiece()
    {
        TestShop shop;
        dictionaries();
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, LSJ, QYBH) VALUES ('2001', '6902', '袜子', 0, 10, 0)");
        // Sizes S and M in colour 红 only, so G1 gets two model rows.
        SizeColourModels::create(shop.db(), "G1", SizeColourModels::sizes(shop.db()).mid(0, 2),
                                 SizeColourModels::colours(shop.db()).mid(0, 1));
        QList<SlipModelRow> models = SlipService::modelRowsOf(shop.db(), "G1");
        models[0].quantity = 2;
        models[1].quantity = 1;
        // G1 is given no quantity of its own, so its quantity comes from the model rows, 2 + 1;
        // 2001 has no models and a quantity of 3.
        const QList<SlipLine> lines{SlipService::makeLine(*SlipService::findGoods(shop.db(), "G1"), "", "150", models),
                                    SlipService::makeLine(*SlipService::findGoods(shop.db(), "2001"), "3", "4", {})};
        SlipHeader header;
        const QString slip = SlipService::confirmSlip(shop.db(), header, lines);

        const QList<TagLine> perPiece = PriceTags::forSlip(shop.db(), slip);
        QCOMPARE(perPiece.size(), 3);
        QCOMPARE(perPiece.at(0).tag.size, QString("S"));
        QCOMPARE(perPiece.at(0).tag.colour, QString("红"));
        QCOMPARE(perPiece.at(0).count, 2);
        // 240 matches G1's retail price 300 at member rate 80; 2001 has no rate, so no member
        // price.
        QCOMPARE(perPiece.at(0).tag.memberPrice, std::optional<double>(240));
        QCOMPARE(perPiece.at(1).count, 1);
        QCOMPARE(perPiece.at(2).tag.barcode, QString("6902"));
        QVERIFY(!perPiece.at(2).tag.memberPrice);
        QCOMPARE(perPiece.at(2).count, 3);
        // Expanding the lines gives 2 + 1 + 3 = 6 single tags.
        QCOMPARE(PriceTags::expand(perPiece).size(), 6);
        // With a fixed count of 2, each of the 3 lines gives 2 tags: 6 again.
        const QList<TagLine> twoEach = PriceTags::forSlip(shop.db(), slip, 2);
        QCOMPARE(PriceTags::expand(twoEach).size(), 6);

        header.kind = SlipKind::giveBack();
        const QString back = SlipService::confirmSlip(
            shop.db(), header, {SlipService::makeLine(*SlipService::findGoods(shop.db(), "2001"), "1", "4", {})});
        // A return slip yields no tags, and an unknown slip number is refused.
        QVERIFY(PriceTags::forSlip(shop.db(), back).isEmpty());
        QVERIFY_THROWS_EXCEPTION(UserError, PriceTags::forSlip(shop.db(), "H-none"));
        // G1 gives one line per model row; 2001, with no models, gives a single line.
        QCOMPARE(PriceTags::forGoods(shop.db(), "G1", 4).size(), 2);
        QCOMPARE(PriceTags::forGoods(shop.db(), "2001").size(), 1);
    }

    // The layout lives in this till's ini file; a size no label has falls back.
    void tagLayoutIsKeptInTheTillsFile()
    {
        QTemporaryDir dir;
        LocalSettings::setFile(dir.filePath("retail-pos.ini"));
        // With nothing saved, the width is the default 40.
        QCOMPARE(TagLayout::load().widthMm, 40.0);
        TagLayout l;
        l.widthMm = 50;
        l.heightMm = 30;
        l.showShopName = false;
        l.save();
        QCOMPARE(TagLayout::load().widthMm, 50.0);
        QVERIFY(!TagLayout::load().showShopName);
        QVERIFY(QFile(dir.filePath("retail-pos.ini")).exists());
        // A width of 1 is rejected on load and falls back to 40, while the saved height of 30 is
        // kept.
        LocalSettings::setValue("tags/widthMm", 1);
        QCOMPARE(TagLayout::load().widthMm, 40.0);
        QCOMPARE(TagLayout::load().heightMm, 30.0);
        // Clears the settings file set here, before the temporary directory is removed at the end
        // of the scope.
        LocalSettings::setFile(QString());
    }
};

// Runs without a GUI application; nothing here creates a widget.
QTEST_GUILESS_MAIN(TestSizesTagsCore)
#include "tst_sizes_tags_core.moc"
