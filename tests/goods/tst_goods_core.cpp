#include "SheetFiles.h"
#include "data/BaseInfoDMUnit.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "goods/DictionaryService.h"
#include "goods/GoodsCatalogue.h"
#include "goods/GoodsImporter.h"
#include "goods/GoodsListModel.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/SpreadsheetReader.h"
#include "support/TestShop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The goods subsystem's logic: goods list, price displays, model rows, spreadsheet
// reading and import, and making this shop a branch.
class TestGoodsCore : public QObject
{
    Q_OBJECT

private:
    static void addCategory(int bh, const QString& name, int parent)
    {
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (?, ?, ?, 0)", {bh, name, parent});
    }
    static void addGoods(const QString& bh, const QString& name, int category, double kc, double ysc, double lsj,
                         double jhj, double hyzk = 100, double cxzk = 100)
    {
        Sql::exec("INSERT INTO SP_INFO (BH, MC, LBBH, KC, YSC, LSJ, JHJ, HYZK, CXZK, QYBH) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  {bh, name, category, kc, ysc, lsj, jhj, hyzk, cxzk});
    }
    // Categories 上衣 (1) and 裤子 (2); units 件 (1) and 条 (2).
    static void importDictionaries()
    {
        addCategory(1, "上衣", -1);
        addCategory(2, "裤子", -1);
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件'), (2, '条')");
    }
    static QStringList row(const QString& category, const QString& number, const QString& name, const QString& unit,
                           const QString& qty = "1", const QString& price = "10", const QString& cost = "5")
    {
        return {category, number, name, "690", "M", unit, qty, price, cost};
    }
    static QString header() { return "商品类别"; }

private Q_SLOTS:
    void listShowsDirectGoodsWithComputedColumns()
    {
        TestShop shop;
        addCategory(1, "上衣", -1);
        addCategory(2, "衬衫", 1);
        addGoods("A1", "T恤", 1, 3, 1, 150, 100, 80, 95);
        addGoods("A2", "背心", 1, 2, 4, 99, 50);
        addGoods("B1", "长袖衬衫", 2, 7, 7, 200, 120);

        GoodsListModel list;
        list.showCategory(1);
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.sum(GoodsListModel::Stock), 5.0);
        QCOMPARE(list.sum(GoodsListModel::Sold), 5.0);
        QCOMPARE(list.data(list.index(0, GoodsListModel::StockValue)).toString(), QString("450"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::PurchaseValue)).toString(), QString("300"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::MemberPrice)).toString(), QString("120"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::PromotionPrice)).toString(), QString("142.5"));
        QCOMPARE(list.headerData(GoodsListModel::PromotionPrice, Qt::Horizontal).toString(), QString("促销价"));

        list.showGoods("B1");
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.value(0, GoodsListModel::Name).toString(), QString("长袖衬衫"));
        QVERIFY(list.toHtml("商品列表").contains("长袖衬衫"));
    }

    void priceDisplay_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown"); // "-" when the display keeps its text
        QTest::newRow("80 of 150") << "80"
                                   << "150"
                                   << "120";
        QTest::newRow("95 of 99") << "95"
                                  << "99"
                                  << "94.05";
        QTest::newRow("full price") << "100"
                                    << "12.5"
                                    << "12.5";
        QTest::newRow("cleared discount") << ""
                                          << "150"
                                          << "-";
        QTest::newRow("cleared price") << "80"
                                       << ""
                                       << "-";
        QTest::newRow("not a number") << "8O"
                                      << "150"
                                      << "-";
    }
    void priceDisplay()
    {
        QFETCH(QString, discount);
        QFETCH(QString, price);
        QFETCH(QString, shown);
        const auto result = PriceDisplay::compute(discount, price);
        QCOMPARE(result.value_or("-"), shown);
    }

    void modelNameSetsNumberOnlyWhenKnown()
    {
        TestShop shop;
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (7, '修身款'), (8, '宽松款')");
        TShangPinGLDM dm;
        GoodsCatalogue catalogue(&dm);
        catalogue.selectModels("A01");
        const int row = catalogue.addModelRow("A01");
        catalogue.setModelName(row, "宽松款");
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHBH").toInt(), 8);
        catalogue.setModelName(row, "没有这个型号");
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHBH").toInt(), 8);
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHMC").toString(), QString("没有这个型号"));
        dm.TB_XHKCMX()->postAll();

        // Goods numbers are compared as text: "A01" does not see the rows of "A011".
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, QYBH) VALUES ('A011', 7, '修身款', 0)");
        catalogue.selectModels("A01");
        QCOMPARE(dm.TB_XHKCMX()->rowCount(), 1);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A01' AND UP_STATE = '待更新' AND QYBH = 0"), 1);
    }

    void readsEveryFormatAlike()
    {
        QTemporaryDir dir;
        const QList<QStringList> rows = {{"商品类别", "商品编号", "单位"},
                                         {"上衣", "A,1", "件"},
                                         {"裤子", "", "条"},
                                         {"", "", ""},
                                         {"", "x\"y", ""}};
        // The blank row stays, trailing empty cells do not widen the sheet.
        const QList<QStringList> expected = {{"商品类别", "商品编号", "单位"},
                                             {"上衣", "A,1", "件"},
                                             {"裤子", "", "条"},
                                             {"", "", ""},
                                             {"", "x\"y", ""}};
        const QString csv = dir.filePath("a.csv");
        const QString gbk = dir.filePath("b.txt");
        const QString xlsx = dir.filePath("c.xlsx");
        QVERIFY(SheetFiles::writeCsv(csv, rows));
        QVERIFY(SheetFiles::writeCsv(gbk, rows, true));
        QVERIFY(SheetFiles::writeXlsx(xlsx, {rows}));
        for (const QString& path : {csv, gbk, xlsx}) {
            Sheet sheet;
            QVERIFY2(SpreadsheetReader::read(path, &sheet), qPrintable(path));
            QCOMPARE(sheet.columnCount, 3);
            QCOMPARE(sheet.rows, expected);
        }

        // The active sheet of a workbook, numbers in their general form, inline strings.
        const QString two = dir.filePath("two.xlsx");
        QVERIFY(SheetFiles::writeXlsx(two, {{{"第一页"}}, {{"#内联", "12.50", "0.1", "1E3"}}}, 1));
        Sheet sheet;
        QVERIFY(SpreadsheetReader::read(two, &sheet));
        QCOMPARE(sheet.rows, QList<QStringList>({{"内联", "12.5", "0.1", "1000"}}));

        QVERIFY(SpreadsheetReader::read(QFINDTESTDATA("fixtures/goods.xls"), &sheet));
        QCOMPARE(sheet.columnCount, 9);
        QCOMPARE(sheet.rows.size(), 5);
        QCOMPARE(sheet.rows.at(1),
                 QStringList({"上衣", "X001", "丝光T恤", "6900000000101", "XL", "件", "12", "99", "45.5"}));
        QCOMPARE(sheet.rows.at(3).at(3), QString());

        QVERIFY(!SpreadsheetReader::read(dir.filePath("missing.xlsx"), &sheet));
        QFile broken(dir.filePath("broken.xlsx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("PK\x03\x04garbage", 12) + QByteArray(100, '\0'));
        broken.close();
        QVERIFY(!SpreadsheetReader::read(broken.fileName(), &sheet));
    }

    void importSkipsUnknownDictionariesAndSetsFixedValues()
    {
        TestShop shop;
        importDictionaries();
        Sql::exec("UPDATE DNSZ_TAB SET QYBH = 4");
        QTemporaryDir dir;
        const QString path = dir.filePath("goods.csv");
        QVERIFY(SheetFiles::writeCsv(
            path, {{"商品类别", "商品编号", "商品名称", "条形码", "规格型号", "单位", "数量", "零售价", "进货价"},
                   row("上衣", "A1", "O'Neil 衬衫", "件", "3", "99.5", "40"),
                   row("上衣", "A2", "不会导入", "打"),
                   row("无此类", "A3", "也不导入", "件"),
                   row("裤子", "A4", "牛仔裤", "条")}));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        QCOMPARE(result.message, QString("导入完成!"));
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.skipped, 3);
        QCOMPARE(shop.count("SP_INFO"), 2);
        QCOMPARE(shop.count("SP_INFO",
                            "BH = 'A1' AND MC = ? AND LBBH = 1 AND LBMC = '上衣' AND DWBH = 1 AND DWMC = '件' AND "
                            "KC = 3 AND LSJ = 99.5 AND JHJ = 40 AND UP_STATE = '待更新' AND QYBH = 4 AND YSC = 0 AND "
                            "SFCX = 1 AND SFDZ = 1 AND SFJF = 1 AND BJSL = 1 AND BZQ = 0 AND CXZK = 100 AND "
                            "HYZK = 100 AND PDSL = 0 AND SFPD = 0 AND JJ = '' AND SPCD = ''",
                            {"O'Neil 衬衫"}),
                 1);
        QCOMPARE(shop.count("XHKCMX_TAB"), 0);

        // Every format gives the same rows: the .xls fixture names 上衣/裤子 and 件/条.
        Sql::exec("DELETE FROM SP_INFO");
        const ImportResult xls = GoodsImporter::importFile(QFINDTESTDATA("fixtures/goods.xls"), shop.db());
        QCOMPARE(xls.message, QString("导入完成!"));
        QCOMPARE(xls.imported, 2);
        QCOMPARE(shop.count("SP_INFO", "BH IN ('X001', 'X003')"), 2);
        QCOMPARE(shop.count("SP_INFO", "BH = 'X001' AND JHJ = 45.5 AND KC = 12"), 1);
    }

    void importStopsAtTheFirstRefusedRow_data()
    {
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate number") << row("上衣", "OLD", "重复", "件") << "第3行导入失败：商品编号“OLD”已存在";
        QTest::newRow("empty quantity") << row("上衣", "N9", "空数量", "件", "") << "第3行导入失败：“数量”为空";
        QTest::newRow("price not a number")
            << row("上衣", "N9", "价格错", "件", "1", "十元") << "第3行导入失败：“零售价”不是数字：十元";
        QTest::newRow("empty goods number") << row("上衣", "", "无编号", "件") << "第3行导入失败：商品编号为空";
    }
    void importStopsAtTheFirstRefusedRow()
    {
        QFETCH(QStringList, bad);
        QFETCH(QString, message);
        TestShop shop;
        importDictionaries();
        addGoods("OLD", "旧商品", 1, 1, 0, 1, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath("goods.xlsx");
        QVERIFY(SheetFiles::writeXlsx(path, {{row("上衣", "N1", "第一行", "件"), row("裤子", "N2", "第二行", "条"), bad,
                                              row("上衣", "N4", "之后的行", "件")}}));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        QCOMPARE(result.status, ImportResult::Status::Stopped);
        QCOMPARE(result.stoppedAtRow, 3);
        QCOMPARE(result.message, message);
        QCOMPARE(shop.count("SP_INFO", "BH IN ('N1', 'N2')"), 2);
        QCOMPARE(shop.count("SP_INFO"), 3);
    }

    void importRefusesWrongShapesAndUnreadableFiles()
    {
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        QStringList eight = row("上衣", "A1", "八列", "件");
        eight.removeLast();
        QStringList ten = row("上衣", "A1", "十列", "件");
        ten << "多一列";
        const QString eightPath = dir.filePath("eight.csv");
        const QString tenPath = dir.filePath("ten.xlsx");
        QVERIFY(SheetFiles::writeCsv(eightPath, {eight}));
        QVERIFY(SheetFiles::writeXlsx(tenPath, {{row("上衣", "A2", "九列", "件"), ten}}));
        QCOMPARE(GoodsImporter::importFile(eightPath, shop.db()).message, QString("Excel商品表列数不等于9,格式错误"));
        QCOMPARE(GoodsImporter::importFile(tenPath, shop.db()).message, QString("Excel商品表列数不等于9,格式错误"));

        QFile binary(dir.filePath("picture.xls"));
        QVERIFY(binary.open(QIODevice::WriteOnly));
        binary.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01'));
        binary.close();
        for (const QString& path : {dir.filePath("missing.xlsx"), binary.fileName(), QString()})
            QCOMPARE(GoodsImporter::importFile(path, shop.db()).message, QString("请安装Excel软件,并确认文件正确"));

        // An empty sheet has no columns at all.
        const QString empty = dir.filePath("empty.csv");
        QVERIFY(SheetFiles::writeCsv(empty, {}));
        QCOMPARE(GoodsImporter::importFile(empty, shop.db()).message, QString("Excel商品表列数不等于9,格式错误"));
        QCOMPARE(shop.count("SP_INFO"), 0);
    }

    void applyingABranchRewritesShopRowAndMarksParameters()
    {
        TestShop shop;
        Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (3, '东门店')");
        Sql::exec("UPDATE PARAMS_TAB SET UP_STATE = '已更新'");
        TBaseInfoDM dm;
        const QStringList items = DictionaryService::branchItems(shop.db());
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1), QString("3=东门店"));
        QCOMPARE(DictionaryService::currentBranchItem(shop.db()), items.at(0));

        QVERIFY(!DictionaryService::applyBranch(&dm, "no separator"));
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);

        QVERIFY(DictionaryService::applyBranch(&dm, "3=东门店"));
        QCOMPARE(shop.count("DNSZ_TAB"), 1);
        QCOMPARE(shop.count("DNSZ_TAB", "QYBH = 3 AND MC = '东门店'"), 1);
        const int params = shop.count("PARAMS_TAB");
        QVERIFY(params > 1);
        QCOMPARE(shop.count("PARAMS_TAB", "QYBH = 3 AND UP_STATE = '待更新'"), params);
        QCOMPARE(DictionaryService::currentBranchItem(shop.db()), QString("3=东门店"));
    }

    void commissionsOfOneStaffMember()
    {
        TestShop shop;
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TIFS, TC, CKJE, TISJ, SYY) VALUES "
                  "('007', 'K1', '售卡', '按比例', 5, 100, '2009-07-15 10:00:00', '甲'), "
                  "('008', 'K2', '充值', '固定', 2, 50, '2009-07-15 11:00:00', '乙')");
        const auto rows = DictionaryService::commissions(shop.db(), "007");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toString(), QString("K1"));
        QCOMPARE(rows.at(0).at(5).toDouble(), 5.0);
    }
};

QTEST_GUILESS_MAIN(TestGoodsCore)
#include "tst_goods_core.moc"
