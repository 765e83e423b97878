/*
 * Checks the goods list model, the price display, catalogue saving, spreadsheet reading and goods
 * import by seeding a database and comparing what the code shows or stores. Slots that use the
 * database construct a TestShop first, then seed SPFL_TAB, SP_INFO and DW_TAB through Sql::exec
 * with the static helpers. Import slots write a file into a QTemporaryDir with SheetFiles and pass
 * it to GoodsImporter::importFile. They compare the ImportResult's status, message, counts and
 * details with the SP_INFO rows actually stored. Data-driven slots pair a _data function that
 * fills QTest columns with a slot that fetches them for each row. Several slots build oversized or
 * malformed files to check that reading stops at its row, column, cell, line and unpacked-size
 * caps.
 */
#include "SheetFiles.h"
#include "common/ColumnRoles.h"
#include "data/BaseInfoDMUnit.h"
#include "data/PagedRows.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "goods/DictionaryService.h"
#include "goods/GoodsCatalogue.h"
#include "goods/GoodsImporter.h"
#include "goods/GoodsListModel.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/SpreadsheetReader.h"
#include "support/TestShop.h"

#include "common/UserError.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QtTest>

// The goods subsystem's logic: goods list, price displays, model rows, spreadsheet
// reading and import, and making this shop a branch.
class TestGoodsCore : public QObject
{
    Q_OBJECT

private:
    // Adds a category under branch 0. The slots pass -1 as the parent of a top-level category and
    // a category number for a child, as with 衬衫 under 上衣 in the first list slot.
    static void addCategory(int bh, const QString& name, int parent)
    {
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (?, ?, ?, 0)", {bh, name, parent});
    }
    // Inserts a goods row under branch 0. The list slot's sums show that kc is stock and ysc is
    // sold, while lsj and jhj are the retail and purchase prices. Both discounts default to 100,
    // which the price display treats as full price: 100 of 12.5 shows 12.5.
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
        // The importer resolves unit names against these MC values, so any other unit, such as 打,
        // is refused.
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件'), (2, '条')");
    }
    // Builds one nine-cell import row in heading order: category, number, name, barcode, spec,
    // unit, quantity, retail, cost. For example, row("上衣", "A1", "x", "件") gives {"上衣", "A1", "x",
    // "690", "M", "件", "1", "10", "5"}. Slots that need eight or ten cells remove one or append
    // one.
    static QStringList row(const QString& category, const QString& number, const QString& name, const QString& unit,
                           const QString& qty = "1", const QString& price = "10", const QString& cost = "5")
    {
        return {category, number, name, "690", "M", unit, qty, price, cost};
    }
    static QString header() { return "商品类别"; }
    // Returns the GBK bytes of text by letting SheetFiles write a one-cell CSV with its GBK flag
    // set and then reading the file back, so the tests can build GBK input without an encoder of
    // their own.
    static QByteArray gbkBytes(const QString& text)
    {
        // The directory and its file are removed when the helper returns; only the bytes outlive
        // it.
        QTemporaryDir dir;
        const QString path = dir.filePath("g.csv");
        SheetFiles::writeCsv(path, {{text}}, true);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        bytes.chop(2); // the line end
        // Every text passed here contains commas, so the cell comes back quoted. Dropping the
        // first and last byte leaves the bare field, which lets callers join fields and line ends
        // themselves.
        if (bytes.startsWith('"'))
            bytes = bytes.mid(1, bytes.size() - 2);
        return bytes;
    }
    // Reads the process's high-water resident size in kB from the VmHWM line. When the file cannot
    // be opened or lacks that line, the result is 0, so a before/after difference is then 0 as
    // well.
    static qint64 peakMemoryKb()
    {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // A line such as "VmHWM:   12345 kB" loses its six-character key; trimming it and
            // taking the first space-separated word leaves 12345.
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return 0;
    }
    // Ends every line with CRLF, the last line included, so line N of the file is list entry N-1.
    static QByteArray joinLines(const QList<QByteArray>& lines)
    {
        QByteArray all;
        for (const QByteArray& line : lines)
            all += line + "\r\n";
        return all;
    }

private Q_SLOTS:
    // Only goods whose category is exactly 1 are listed. B1 sits in child category 2, so rowCount
    // is 2, Stock sums to 3+2=5 and Sold to 1+4=5.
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
        // For A1 each derived column is traced from its row: stock value 3×150=450, purchase value
        // 3×100=300, member price 150×80/100=120, promotion price 150×95/100=142.5.
        QCOMPARE(list.data(list.index(0, GoodsListModel::StockValue)).toString(), QString("450"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::PurchaseValue)).toString(), QString("300"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::MemberPrice)).toString(), QString("120"));
        QCOMPARE(list.data(list.index(0, GoodsListModel::PromotionPrice)).toString(), QString("142.5"));
        QCOMPARE(list.headerData(GoodsListModel::PromotionPrice, Qt::Horizontal).toString(), QString("促销价"));

        // showGoods replaces the rows with the one goods found by number, whatever its category.
        list.showGoods("B1");
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.value(0, GoodsListModel::Name).toString(), QString("长袖衬衫"));
        // toHtml takes a title, the shop name and a print time; the check only needs the listed
        // name to appear in the output.
        QVERIFY(list.toHtml("商品列表", "总店", QDateTime(QDate(2026, 12, 13), QTime(9, 0))).contains("长袖衬衫"));
    }

    // A category longer than a page: the same rows in the same order as reading them all,
    // read a page at a time as they are asked for, footers summing every row.
    void longCategoryIsReadInPagesWithWholeSums()
    {
        TestShop shop;
        addCategory(1, "上衣", -1);
        addCategory(2, "裤子", -1);
        // Two full pages plus 37 rows force a third, partial page.
        const int count = 2 * PagedRows::pageSize + 37;
        // Numbers run from Z{count} down to Z0001, zero-padded to four digits. Sorting by number
        // would therefore reverse the entry order, and the comparison would catch it.
        for (int i = 0; i < count; ++i) {
            // Numbers not in entry order, and other goods in between: the order is the entry order.
            addGoods(QString("Z%1").arg(count - i, 4, 10, QChar('0')), QString("衫%1").arg(i), 1, i % 7, i % 3, 10 + i,
                     5);
            // Every 50th pass adds a goods in category 2, so the category-1 rowids have gaps that
            // the list must step over.
            if (i % 50 == 0)
                addGoods(QString("P%1").arg(i), "裤", 2, 100, 100, 1, 1);
        }
        QStringList expected;
        double stock = 0, sold = 0, stockValue = 0;
        // The expectation is built straight from SP_INFO in rowid order, which is the entry order,
        // together with the same sums the model must produce.
        QSqlQuery plain = Sql::exec("SELECT BH, KC, YSC, LSJ FROM SP_INFO WHERE LBBH = 1 ORDER BY rowid");
        while (plain.next()) {
            expected << plain.value(0).toString();
            stock += plain.value(1).toDouble();
            sold += plain.value(2).toDouble();
            stockValue += plain.value(1).toDouble() * plain.value(3).toDouble();
        }

        GoodsListModel list;
        list.showCategory(1);
        QCOMPARE(list.rowCount(), count);
        // Filling the list reads only the first page; rowCount is known without reading the rest.
        QCOMPARE(list.pagesRead(), 1);
        // The TotalRole footers and sum() cover every row, yet pagesRead stays at 1, so these
        // totals do not come from reading pages.
        QCOMPARE(list.headerData(GoodsListModel::Stock, Qt::Horizontal, ColumnRoles::TotalRole).toDouble(), stock);
        QCOMPARE(list.headerData(GoodsListModel::Sold, Qt::Horizontal, ColumnRoles::TotalRole).toDouble(), sold);
        QCOMPARE(list.sum(GoodsListModel::StockValue), stockValue);
        QCOMPARE(list.pagesRead(), 1);
        // Asking for the last row reads that page directly, skipping the pages between: the count
        // goes from 1 to 2, not to 3.
        QCOMPARE(list.value(count - 1, GoodsListModel::Number).toString(), expected.last());
        QCOMPARE(list.pagesRead(), 2);
        QStringList shown;
        for (int r = 0; r < list.rowCount(); ++r)
            shown << list.value(r, GoodsListModel::Number).toString();
        QCOMPARE(shown, expected);
        // Each page once: a second pass reads nothing more.
        const int pages = list.pagesRead();
        // Together with the second pass, this bound shows that each page is read once: the count
        // must exceed 2 yet stay well below one read per ten rows.
        QVERIFY2(pages > 2 && pages < count / 10, qPrintable(QString::number(pages)));
        for (int r = 0; r < list.rowCount(); ++r)
            list.value(r, GoodsListModel::Name);
        QCOMPARE(list.pagesRead(), pages);
        // A row one past the end gives an invalid QVariant instead of reading another page.
        QVERIFY(!list.value(count, GoodsListModel::Number).isValid());

        // A goods saved since shows its new values when the list is filled again.
        Sql::exec("UPDATE SP_INFO SET MC = ?, KC = KC + 1000 WHERE BH = ?", {"改名", expected.first()});
        // The first goods was changed directly in SP_INFO. Calling showCategory again must read
        // afresh rather than serve the cached page, so the new name and the stock sum raised by
        // 1000 show.
        list.showCategory(1);
        QCOMPARE(list.value(0, GoodsListModel::Name).toString(), QString("改名"));
        QCOMPARE(list.sum(GoodsListModel::Stock), stock + 1000);
        // No category 3 was seeded, so the list empties and its sums fall to 0.
        list.showCategory(3);
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.sum(GoodsListModel::Stock), 0.0);
    }

    // Each row gives a discount percent and a price as typed text, plus the expected display. For
    // example, 95 of 99 gives 99×95/100=94.05.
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
        // An empty field, or the letter O in "8O", yields no value at all.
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
        // compute returns an optional string; value_or maps the no-value case onto the "-" marker
        // used in the table.
        const auto result = PriceDisplay::compute(discount, price);
        QCOMPARE(result.value_or("-"), shown);
    }

    // A goods saved in the catalogue, new or renamed, carries its name's initials.
    void savedGoodsCarryTheirNamesInitials()
    {
        TestShop shop;
        addCategory(1, "上衣", -1);
        // The catalogue works on the rows of the data module it is given, so values set through
        // dm's table are what the save calls store.
        TShangPinGLDM dm;
        GoodsCatalogue catalogue(&dm);
        // addGoods returns the new row's index in TB_SP_INFO, under category 1.
        int row = catalogue.addGoods(1, "上衣");
        dm.TB_SP_INFO()->setValue(row, "BH", "A01");
        dm.TB_SP_INFO()->setValue(row, "MC", "衬衫");
        QVERIFY(catalogue.saveNewGoods(row, 1, "上衣").saved());
        // PYM holds the initials of the name's syllables: 衬衫 gives cs.
        QCOMPARE(Sql::scalar("SELECT PYM FROM SP_INFO WHERE BH = 'A01'").toString(), QString("cs"));
        // selectGoods loads the saved goods back and returns its row. Renaming and saving
        // recomputes PYM, here cmtx for 纯棉T恤, with the Latin T lowercased.
        row = catalogue.selectGoods("A01");
        dm.TB_SP_INFO()->setValue(row, "MC", "纯棉T恤");
        QVERIFY(catalogue.saveGoods(row).saved());
        QCOMPARE(Sql::scalar("SELECT PYM FROM SP_INFO WHERE BH = 'A01'").toString(), QString("cmtx"));
    }

    void modelNameSetsNumberOnlyWhenKnown()
    {
        TestShop shop;
        // XH_TAB maps model names to numbers; 宽松款 is number 8.
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (7, '修身款'), (8, '宽松款')");
        TShangPinGLDM dm;
        GoodsCatalogue catalogue(&dm);
        catalogue.selectModels("A01");
        const int row = catalogue.addModelRow("A01");
        // A known name writes its number into XHBH as well as the name.
        catalogue.setModelName(row, "宽松款");
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHBH").toInt(), 8);
        // An unknown name changes XHMC only; XHBH keeps the 8 set before.
        catalogue.setModelName(row, "没有这个型号");
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHBH").toInt(), 8);
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHMC").toString(), QString("没有这个型号"));
        // A name containing an ESC character throws UserError and leaves the stored name
        // untouched.
        QVERIFY_THROWS_EXCEPTION(UserError, catalogue.setModelName(row, QString("宽松\x1b款")));
        QCOMPARE(dm.TB_XHKCMX()->value(row, "XHMC").toString(), QString("没有这个型号"));
        // postAll writes the pending model row so the SQL count below can see it.
        dm.TB_XHKCMX()->postAll();

        // Goods numbers are compared as text: "A01" does not see the rows of "A011".
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, QYBH) VALUES ('A011', 7, '修身款', 0)");
        // Selecting A01 again must return only its own saved row, not the A011 row inserted
        // directly.
        catalogue.selectModels("A01");
        QCOMPARE(dm.TB_XHKCMX()->rowCount(), 1);
        // The row saved through the catalogue is stored under branch 0 and marked 待更新.
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A01' AND UP_STATE = '待更新' AND QYBH = 0"), 1);
    }

    void readsEveryFormatAlike()
    {
        QTemporaryDir dir;
        // The rows hold a comma inside a cell, a quote, an empty middle cell and a blank row, and
        // all of them must survive unchanged.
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
        // The same rows are written three ways: as UTF-8 CSV, as GBK text (third argument true)
        // and as xlsx. Each must read back to the same rows and three columns.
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
        // Of the two sheets, the last argument 1 makes the second one active. Reading takes only
        // the active sheet, so 第一页 never appears.
        QVERIFY(SheetFiles::writeXlsx(two, {{{"第一页"}}, {{"#内联", "12.50", "0.1", "1E3"}}}, 1));
        Sheet sheet;
        QVERIFY(SpreadsheetReader::read(two, &sheet));
        // Number-like cells come back in general form: 12.50 as 12.5 and 1E3 as 1000, while 0.1
        // stays as it is. The leading # of the written cell is absent from the read cell.
        QCOMPARE(sheet.rows, QList<QStringList>({{"内联", "12.5", "0.1", "1000"}}));

        // The xls fixture holds five rows of nine columns, and its fourth row has an empty barcode
        // cell, which reads as a null string.
        QVERIFY(SpreadsheetReader::read(QFINDTESTDATA("fixtures/goods.xls"), &sheet));
        QCOMPARE(sheet.columnCount, 9);
        QCOMPARE(sheet.rows.size(), 5);
        QCOMPARE(sheet.rows.at(1),
                 QStringList({"上衣", "X001", "丝光T恤", "6900000000101", "XL", "件", "12", "99", "45.5"}));
        QCOMPARE(sheet.rows.at(3).at(3), QString());

        // A missing file, and a file of twelve header bytes followed by 100 zero bytes, both make
        // read return false.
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
        // The import can only resolve the categories 上衣 and 裤子 and the units 件 and 条 seeded here.
        importDictionaries();
        // Imported goods take their branch number from DNSZ_TAB, so setting it to 4 shows up in
        // each new row's QYBH.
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
        // The message is the plain outcome; under it the count and the rows passed over, each
        // with its reason (the heading row without a word).
        QCOMPARE(result.message, QString("导入完成!"));
        QCOMPARE(result.details, QString("共导入2个商品。\n跳过2行：\n第3行：单位“打”不存在\n"
                                         "第4行：商品类别“无此类”不存在"));
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.skipped, 2);
        // Only A1 and A4 are stored.
        QCOMPARE(shop.count("SP_INFO"), 2);
        // The importer fills the remaining columns with fixed values: zero sold, four flag columns
        // set to 1, discounts of 100 and empty strings. Its initials oneilcs are the Latin letters
        // of O'Neil lowercased, without the apostrophe and space, followed by cs. The name is
        // bound as a parameter because it contains a quote.
        QCOMPARE(shop.count("SP_INFO",
                            "BH = 'A1' AND MC = ? AND LBBH = 1 AND LBMC = '上衣' AND DWBH = 1 AND DWMC = '件' AND "
                            "KC = 3 AND LSJ = 99.5 AND JHJ = 40 AND UP_STATE = '待更新' AND QYBH = 4 AND YSC = 0 AND "
                            "SFCX = 1 AND SFDZ = 1 AND SFJF = 1 AND BJSL = 1 AND BZQ = 0 AND CXZK = 100 AND "
                            "HYZK = 100 AND PDSL = 0 AND SFPD = 0 AND JJ = '' AND SPCD = '' AND PYM = 'oneilcs'",
                            {"O'Neil 衬衫"}),
                 1);
        // An import writes no model stock rows.
        QCOMPARE(shop.count("XHKCMX_TAB"), 0);

        // Every format gives the same rows: the .xls fixture names 上衣/裤子 and 件/条.
        Sql::exec("DELETE FROM SP_INFO");
        // The emptied table means the counts below see only the goods read from the fixture.
        const ImportResult xls = GoodsImporter::importFile(QFINDTESTDATA("fixtures/goods.xls"), shop.db());
        QCOMPARE(xls.message, QString("导入完成!"));
        // Only the opening count line of the details is checked.
        QVERIFY2(xls.details.startsWith("共导入2个商品。"), qPrintable(xls.details));
        QCOMPARE(xls.imported, 2);
        QCOMPARE(shop.count("SP_INFO", "BH IN ('X001', 'X003')"), 2);
        // X001 carries quantity 12 and cost 45.5, the same values readsEveryFormatAlike reads from
        // the fixture's second row.
        QCOMPARE(shop.count("SP_INFO", "BH = 'X001' AND JHJ = 45.5 AND KC = 12"), 1);
    }

    void importStopsAtTheFirstRefusedRow_data()
    {
        // bad is one nine-cell row, placed third in the file; message is the exact refusal text
        // expected.
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("message");
        // The slot seeds OLD as an existing goods number, so a third row reusing it collides.
        QTest::newRow("duplicate number") << row("上衣", "OLD", "重复", "件") << "第3行导入失败：商品编号“OLD”已存在";
        QTest::newRow("empty quantity") << row("上衣", "N9", "空数量", "件", "") << "第3行导入失败：“数量”为空";
        QTest::newRow("price not a number")
            << row("上衣", "N9", "价格错", "件", "1", "十元") << "第3行导入失败：“零售价”不是数字：十元";
        QTest::newRow("empty goods number") << row("上衣", "", "无编号", "件") << "第3行导入失败：商品编号为空";
        // Control characters would drive the receipt printer (ESC p opens the drawer, GS V
        // cuts the paper) or break its columns; spreadsheet programs write ESC as _x001B_.
        const QString control = "”含有控制字符（如制表符、换行），不能保存";
        // The row is refused only if the reader turns the _x001B_ escape back into the control
        // character.
        QTest::newRow("ESC in the name") << row("上衣", "N9", "开钱箱_x001B_p", "件")
                                         << "第3行导入失败：“商品名称" + control;
        QTest::newRow("GS in the goods number")
            << row("上衣", "N9_x001D_V", "切纸", "件") << "第3行导入失败：“商品编号" + control;
        QStringList tab = row("上衣", "N9", "制表符", "件");
        // Index 3 is the barcode, "690" by default; here it gets a literal tab.
        tab[3] = "690\t1";
        QTest::newRow("TAB in the barcode") << tab << "第3行导入失败：“条形码" + control;
        QTest::newRow("LF in the quantity")
            << row("上衣", "N9", "换行", "件", "1_x000A_") << "第3行导入失败：“数量" + control;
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
        // There is no heading row: N1 and N2 are rows 1 and 2, bad is row 3 and N4 is row 4.
        QVERIFY(SheetFiles::writeXlsx(path, {{row("上衣", "N1", "第一行", "件"), row("裤子", "N2", "第二行", "条"), bad,
                                              row("上衣", "N4", "之后的行", "件")}}));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        // A refused row stops the import, but the rows before it stay saved. N4 is never reached,
        // so SP_INFO holds OLD, N1 and N2, three rows.
        QCOMPARE(result.status, ImportResult::Status::Stopped);
        QCOMPARE(result.stoppedAtRow, 3);
        QCOMPARE(result.message, message);
        QCOMPARE(result.details, QString("共导入2个商品。"));
        QCOMPARE(shop.count("SP_INFO", "BH IN ('N1', 'N2')"), 2);
        QCOMPARE(shop.count("SP_INFO"), 3);
    }

    void importRefusesWrongShapesAndUnreadableFiles()
    {
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        // removeLast leaves eight cells, while ten below gains a tenth.
        QStringList eight = row("上衣", "A1", "八列", "件");
        eight.removeLast();
        QStringList ten = row("上衣", "A1", "十列", "件");
        ten << "多一列";
        const QString eightPath = dir.filePath("eight.csv");
        const QString tenPath = dir.filePath("ten.xlsx");
        QVERIFY(SheetFiles::writeCsv(eightPath, {eight}));
        // The ten-cell row comes second, after a valid nine-cell row. The whole file is refused
        // before any row is stored, as the final count of 0 shows.
        QVERIFY(SheetFiles::writeXlsx(tenPath, {{row("上衣", "A2", "九列", "件"), ten}}));
        QCOMPARE(GoodsImporter::importFile(eightPath, shop.db()).message, QString("Excel商品表列数不等于9,格式错误"));
        QCOMPARE(GoodsImporter::importFile(tenPath, shop.db()).message, QString("Excel商品表列数不等于9,格式错误"));

        QCOMPARE(GoodsImporter::importFile(dir.filePath("missing.xlsx"), shop.db()).message,
                 QString("请安装Excel软件,并确认文件正确"));
        // An empty file field names no file that could be opened.
        for (const QString& path : {QString(), QString("   ")}) {
            // A null path and a path of spaces both give NoFile, with the same message as a
            // missing file.
            const ImportResult none = GoodsImporter::importFile(path, shop.db());
            QCOMPARE(none.status, ImportResult::Status::NoFile);
            QCOMPARE(none.message, QString("请安装Excel软件,并确认文件正确"));
        }
        QCOMPARE(shop.count("SP_INFO"), 0);
    }

    // Every kind of file either imports or is refused saying what is wrong with it.
    void spreadsheetFilesImportOrSayWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("imported"); // -1: refused
        QTest::addColumn<QString>("message");
        // Two tab-separated data lines with CRLF and no heading row; every category and unit they
        // name is seeded.
        const QString goods = "上衣\tT1\t女装衬衫\t690\tM\t件\t1\t10\t5\r\n裤子\tT2\t童装\t691\tL\t条\t2\t20\t8\r\n";
        // Writes a byte-order mark and then each UTF-16 code unit, low byte first when little is
        // set. For example, 上 (U+4E0A) becomes 0A 4E little-endian and 4E 0A big-endian.
        auto utf16 = [](const QString& text, bool little) {
            QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar ch : text) {
                const char lo = static_cast<char>(ch.unicode() & 0xFF);
                const char hi = static_cast<char>(ch.unicode() >> 8);
                out.append(little ? lo : hi).append(little ? hi : lo);
            }
            return out;
        };
        QTest::newRow("UTF-16LE tab text (Excel Unicode text)") << utf16(goods, true) << 2 << "导入完成!";
        QTest::newRow("UTF-16BE tab text") << utf16(goods, false) << 2 << "导入完成!";
        QTest::newRow("UTF-8 tab text") << goods.toUtf8() << 2 << "导入完成!";
        // Every line's GBK bytes here are valid UTF-8 too; the file as a whole is not.
        // The GBK bytes of the second line (女装, 丝, 双) are valid UTF-8 too; the file as a
        // whole is not.
        const QByteArray gbkFile = gbkBytes("上衣,G1,女装衬衫,690,M,件,1,10,5") + "\r\n" +
                                   gbkBytes("女装,G2,丝,690,M,双,1,10,5") + "\r\n" +
                                   gbkBytes("裤子,G3,牛仔裤,690,M,条,1,10,5") + "\r\n";
        // Three imported rows mean the reader chose GBK for every line, even though some lines
        // decode as UTF-8 on their own.
        QTest::newRow("GBK with lines that read as UTF-8") << gbkFile << 3 << "导入完成!";
        // An empty file and a file of only blank or empty-cell lines give the same empty-file
        // text.
        QTest::newRow("empty file") << QByteArray() << -1 << SpreadsheetReader::emptyText();
        QTest::newRow("only blank lines") << QByteArray("\r\n,,\r\n\r\n") << -1 << SpreadsheetReader::emptyText();
        QTest::newRow("damaged zip") << QByteArray("PK\x03\x04garbage", 12) + QByteArray(100, '\0') << -1
                                     << SpreadsheetReader::damagedText();
        // As the row names say, a damaged xls start reads as damaged, while a picture gets the
        // not-a-spreadsheet text instead.
        QTest::newRow("damaged xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')
                                     << -1 << SpreadsheetReader::damagedText();
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << -1
                                   << SpreadsheetReader::notSpreadsheetText();
    }
    void spreadsheetFilesImportOrSayWhatIsWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, imported);
        QFETCH(QString, message);
        TestShop shop;
        importDictionaries();
        // Category 女装 and unit 双 are added so that the GBK file's second line, which uses them,
        // can import.
        addCategory(3, "女装", -1);
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (3, '双')");
        QTemporaryDir dir;
        // Every case uses a .txt name, so the reader must judge the file by its content.
        const QString path = dir.filePath("goods.txt");
        QVERIFY(SheetFiles::writeBytes(path, bytes));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        QCOMPARE(result.message, message);
        // -1 marks a refused file; max turns it into the expected 0 imported and stored.
        QCOMPARE(result.imported, std::max(imported, 0));
        QCOMPARE(shop.count("SP_INFO"), std::max(imported, 0));
        if (imported > 0) {
            QCOMPARE(shop.count("SP_INFO", "MC IN ('女装衬衫', '童装', '丝', '牛仔裤')"), imported);
            // Exactly one stored goods is under 上衣 with unit 件 at price 10: the first line of each
            // data set.
            QCOMPARE(shop.count("SP_INFO", "LBMC = '上衣' AND DWMC = '件' AND LSJ = 10"), 1);
        }
    }

    // A falsified zip: the central directory claims sizes its data does not have.
    void zipWithFalsifiedSizesIsDamaged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lying.xlsx");
        QVERIFY(SheetFiles::writeXlsx(path, {{row("上衣", "Z1", "名称", "件")}}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The whole archive is patched in memory and written back over the same bytes. The loop
        // finds each central directory signature in turn, searching again four bytes past the last
        // hit, and overwrites the four-byte compressed size at offset 20 of that entry, so the
        // file length does not change.
        QByteArray bytes = file.readAll();
        // Every central directory entry claims a compressed size of 7 bytes.
        for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
            bytes.replace(at + 20, 4, QByteArray("\x07\0\0\0", 4));
        file.seek(0);
        file.write(bytes);
        file.close();
        Sheet sheet;
        QString error;
        // The reader must notice that the data does not match the claimed sizes and report the
        // damaged text.
        QVERIFY(!SpreadsheetReader::read(path, &sheet, &error));
        QCOMPARE(error, SpreadsheetReader::damagedText());
    }

    // A cell of 200 MB, inline or shared, costs flat memory and refuses its row by name.
    void hugeCellsAreRefusedInFlatMemory_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("inline string") << false;
        QTest::newRow("shared string") << true;
    }
    void hugeCellsAreRefusedInFlatMemory()
    {
        QFETCH(bool, shared);
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.xlsx");
        // Writing a 1 MiB chunk 200 times streams a 200 MiB cell, so the test itself never holds
        // it whole.
        const QByteArray chunk(1 << 20, 'a');
        auto writeHuge = [&](QIODevice* out) {
            for (int i = 0; i < 200; ++i) {
                if (out->write(chunk) != chunk.size())
                    return false;
            }
            return true;
        };
        // mid(1) drops the empty category, leaving eight inline cells for columns 2 to 9 after the
        // huge first cell; the row is closed after them.
        QByteArray rest;
        for (const QString& cell : row("", "H1", "巨型", "件").mid(1))
            rest += "<c t=\"inlineStr\"><is><t>" + cell.toUtf8() + "</t></is></c>";
        rest += "</row>";
        // With shared set, the first cell refers to shared string 0, whose text is the huge one.
        // Otherwise the huge text sits inline in the cell.
        if (shared) {
            QVERIFY(SheetFiles::writeStreamedXlsx(
                path, [&](QIODevice* out) { return out->write("<row r=\"1\"><c t=\"s\"><v>0</v></c>" + rest) > 0; },
                [&](QIODevice* out) {
                    return out->write("<sst><si><t>") > 0 && writeHuge(out) && out->write("</t></si></sst>") > 0;
                }));
        } else {
            QVERIFY(SheetFiles::writeStreamedXlsx(path, [&](QIODevice* out) {
                return out->write("<row r=\"1\"><c t=\"inlineStr\"><is><t>") > 0 && writeHuge(out) &&
                       out->write("</t></is></c>" + rest) > 0;
            }));
        }
        // Peak resident memory is sampled around the import. A growth under 64×1024 kB, that is 64
        // MB, shows the 200 MB cell was never held whole.
        const qint64 before = peakMemoryKb();
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        const qint64 grown = peakMemoryKb() - before;
        // The category cell of row 1 passes the 4096-character cap and stops the import, naming
        // the column.
        QCOMPARE(result.message, QString("第1行导入失败：“商品类别”超过4096个字符，不能导入"));
        QCOMPARE(shop.count("SP_INFO"), 0);
        QVERIFY2(grown < 64 * 1024, qPrintable(QString("peak grew by %1 KB").arg(grown)));
    }

    // The end message lists a few rows, each with a short excerpt of its cell, and counts
    // the rest; the complete list is there to be saved.
    void endMessageIsBounded()
    {
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        QList<QStringList> rows;
        // Sixty rows whose category is 3000 copies of one CJK character plus a line feed, so no
        // category matches; the final OK1 row imports.
        for (int i = 0; i < 60; ++i)
            rows << row(QString(3000, QChar(0x7c7b)) + "\n", QString("B%1").arg(i), "名称", "件");
        rows << row("上衣", "OK1", "名称", "件");
        const QString path = dir.filePath("long.xlsx");
        QVERIFY(SheetFiles::writeXlsx(path, {rows}));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped, 60);
        const QStringList lines = result.details.split('\n');
        // One count line, the skip heading, 20 listed rows and a closing line: 23 lines in all.
        QCOMPARE(lines.size(), 2 + 20 + 1);
        QCOMPARE(lines.at(1), QString("跳过60行："));
        // Each listed cell is cut to 29 characters plus an ellipsis, which keeps details under
        // 2000 characters even though every cell is 3001 long.
        QCOMPARE(lines.at(2), QString("第1行：商品类别“%1…”不存在").arg(QString(29, QChar(0x7c7b))));
        QCOMPARE(lines.last(), QString("……另有40行未列出，可保存全文查看"));
        QVERIFY(result.details.size() < 2000);
        // fullDetails lists all 60 skipped rows after the same two opening lines.
        QCOMPARE(result.fullDetails.split('\n').size(), 2 + 60);
        QVERIFY(result.fullDetails.endsWith(QString("第60行：商品类别“%1…”不存在").arg(QString(29, QChar(0x7c7b)))));
    }

    // Small files that claim huge sheets are refused at once, naming the cap, without
    // building the sheet in memory.
    void hostileWorkbooksAreRefusedNamingTheCap_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<bool>("refused");
        // Cells A1 and I1 make row 1 span the nine columns the import needs.
        const QByteArray nine = "<c r=\"A1\" t=\"inlineStr\"><is><t>上衣</t></is></c><c r=\"I1\"><v>5</v></c>";
        // These three cases are refused: row 200,000,000 is past the 1,000,000-row cap, the next
        // row number fits no integer, and column ZZZZZ is far past 64.
        QTest::newRow("cell at row 200,000,000")
            << QByteArray("<row r=\"1\">" + nine + "</row><row r=\"200000000\"><c r=\"A200000000\"><v>1</v></c></row>")
            << true;
        QTest::newRow("row number beyond any integer")
            << QByteArray("<row r=\"1\">" + nine + "</row><row r=\"99999999999999999999\"><c><v>1</v></c></row>")
            << true;
        QTest::newRow("cell at column ZZZZZ")
            << QByteArray("<row r=\"1\">" + nine + "<c r=\"ZZZZZ1\"><v>1</v></c></row>") << true;
        // Column letters count in base 26: BL is 2×26+12=64, the last allowed column, and BM is
        // 65, one past the cap.
        QTest::newRow("cell at column 65 (BM)") << QByteArray("<row r=\"1\"><c r=\"BM1\"><v>1</v></c></row>") << true;
        QTest::newRow("cell at column 64 (BL) is read")
            << QByteArray("<row r=\"1\"><c r=\"BL1\"><v>1</v></c></row>") << false;
        // A self-closing cell has no value, so it does not extend the range, even at row
        // 300,000,000.
        QTest::newRow("empty cell far away is no part of the range")
            << QByteArray("<row r=\"1\">" + nine + "</row><row r=\"300000000\"><c r=\"A300000000\"/></row>") << false;
    }
    void hostileWorkbooksAreRefusedNamingTheCap()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(bool, refused);
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        const QString path = dir.filePath("hostile.xlsx");
        QVERIFY(SheetFiles::writeRawXlsx(path, sheetData));
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        if (refused) {
            QCOMPARE(result.status, ImportResult::Status::CannotRead);
            QCOMPARE(result.message, QString("表格超出可导入的范围：最多1000000行、64列"));
        } else {
            // A sheet that is not refused may still fail for other reasons; only the cap refusal
            // is ruled out here.
            QVERIFY2(result.status != ImportResult::Status::CannotRead, qPrintable(result.message));
        }
        QCOMPARE(shop.count("SP_INFO"), 0);
    }

    // A small zip whose shared strings unpack past the cap: refused after 256 MB, not read whole.
    void partThatUnpacksPastTheCapIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bomb.xlsx");
        // 257 chunks of 1 MiB unpack to 257 MiB, one past the 256 MB cap, while the repeated bytes
        // keep the zip under 2 MiB, as checked below.
        QVERIFY(
            SheetFiles::writeRawXlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", [](QIODevice* out) {
                out->write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst><si><t>");
                const QByteArray chunk(1 << 20, 'a');
                for (int i = 0; i < 257; ++i) {
                    if (out->write(chunk) != chunk.size())
                        return false;
                }
                out->write("</t></si></sst>");
                return true;
            }));
        QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
        Sheet sheet;
        QString error;
        QVERIFY(!SpreadsheetReader::read(path, &sheet, &error));
        QCOMPARE(error, QString("文件内容解压后超过256MB，不能导入"));
    }

    // A CSV "line" of megabytes (a binary file without line ends) is refused at the cap.
    void csvLineOverTheCapIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("long.csv");
        QVERIFY(SheetFiles::writeBytes(path, "a,b\r\n" + QByteArray(1100 * 1024, 'x') + "\r\n"));
        Sheet sheet;
        QString error;
        QVERIFY(!SpreadsheetReader::read(path, &sheet, &error));
        QCOMPARE(error, QString("文件第2行超过1024KB，不能导入"));
    }

    // An .xls whose dimension record claims 200,000,000 rows (the format holds 65,536) is
    // refused as unreadable at once, without laying its cells out in memory.
    void xlsClaimingAHugeRangeIsRefused()
    {
        TestShop shop;
        importDictionaries();
        const ImportResult result = GoodsImporter::importFile(QFINDTESTDATA("fixtures/huge_range.xls"), shop.db());
        // A dimension record past the format's limit gets the same damaged text as a broken zip,
        // and nothing is stored.
        QCOMPARE(result.message, SpreadsheetReader::damagedText());
        QCOMPARE(shop.count("SP_INFO"), 0);
    }

    // The encoding is decided for the whole file; a line that fits neither is named.
    void csvEncodingIsOneForTheWholeFile_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("badLine"); // 0: read
        // joinLines ends each line with CRLF; the first line of every case is plain ASCII, which
        // fits either encoding.
        const QByteArray utf8 = QString("上衣,A1,红色衬衫,690,M,件,1,10,5").toUtf8();
        const QByteArray gbk = gbkBytes("上衣,A2,绿色衬衫,690,M,件,1,10,5");
        const QByteArray ascii = "X,A3,shirt,690,M,pc,1,10,5";
        QTest::newRow("UTF-8") << QList<QByteArray>{ascii, utf8, utf8} << 0;
        QTest::newRow("GBK") << QList<QByteArray>{ascii, gbk, gbk} << 0;
        QTest::newRow("bytes of neither") << QList<QByteArray>{ascii, utf8, QByteArray("A,\xff\xfe\xff,x")} << 3;
        // A UTF-8 mark fixes the encoding as UTF-8, so the GBK second line is refused by its
        // number rather than read again as GBK.
        QTest::newRow("UTF-8 mark then GBK") << QList<QByteArray>{"\xEF\xBB\xBF" + ascii, gbk} << 2;
    }
    void csvEncodingIsOneForTheWholeFile()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, badLine);
        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.csv");
        QVERIFY(SheetFiles::writeBytes(path, joinLines(lines)));
        Sheet sheet;
        QString error;
        const bool read = SpreadsheetReader::read(path, &sheet, &error);
        if (badLine == 0) {
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(sheet.rows.size(), lines.size());
            // Row index 1 is the second line; its name cell ends with 衬衫 when decoded correctly,
            // or is shirt in the ASCII case.
            QVERIFY(sheet.rows.at(1).at(2).endsWith("衬衫") || sheet.rows.at(1).at(2) == "shirt");
        } else {
            QVERIFY(!read);
            QCOMPARE(error, SpreadsheetReader::badEncodingText(badLine));
            // The refusal text carries the line number in the form 第N行.
            QVERIFY(error.contains(QString("第%1行").arg(badLine)));
        }
    }

    // Cancelling takes back every row of that import; progress sees the rows go by.
    void cancelledImportKeepsNoRow()
    {
        TestShop shop;
        importDictionaries();
        QTemporaryDir dir;
        QList<QStringList> rows;
        for (int i = 0; i < 1500; ++i)
            rows << row("上衣", QString("C%1").arg(i), "批量", "件");
        const QString path = dir.filePath("many.csv");
        QVERIFY(SheetFiles::writeCsv(path, rows));

        int calls = 0;
        int lastDone = -1;
        bool totalsRight = true;
        // The callback receives the rows done and the total. The check accepts a total of 0 or
        // 1500 in any call, and returning true lets the import go on.
        const ImportResult done = GoodsImporter::importFile(path, shop.db(), [&](int rowsDone, int total) {
            ++calls;
            totalsRight = totalsRight && (total == 0 || total == 1500);
            lastDone = rowsDone;
            return true;
        });
        QVERIFY(totalsRight);
        QCOMPARE(done.imported, 1500);
        QCOMPARE(lastDone, 1500);
        // More than ten calls over 1500 rows shows that progress is reported repeatedly; the last
        // call reports all 1500.
        QVERIFY(calls > 10);
        Sql::exec("DELETE FROM SP_INFO");

        // Returning false once rowsDone reaches 700 cancels the import. The rows already written
        // are taken back, leaving SP_INFO empty.
        const ImportResult cancelled =
            GoodsImporter::importFile(path, shop.db(), [](int rowsDone, int) { return rowsDone < 700; });
        QCOMPARE(cancelled.status, ImportResult::Status::Cancelled);
        QCOMPARE(cancelled.message, QString("导入已取消，本次导入的商品均未保存"));
        QCOMPARE(shop.count("SP_INFO"), 0);
    }

    void applyingABranchRewritesShopRowAndMarksParameters()
    {
        TestShop shop;
        Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (3, '东门店')");
        // Marking every parameter as uploaded first means the later count sees only the rows
        // applyBranch marks.
        Sql::exec("UPDATE PARAMS_TAB SET UP_STATE = '已更新'");
        TBaseInfoDM dm;
        // Items read "number=name"; items[0] is the shop's current branch, matching what
        // currentBranchItem returns.
        const QStringList items = DictionaryService::branchItems(shop.db());
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1), QString("3=东门店"));
        QCOMPARE(DictionaryService::currentBranchItem(shop.db()), items.at(0));

        // Text without '=' is refused before anything is written, so no parameter is marked.
        QVERIFY(!DictionaryService::applyBranch(&dm, "no separator"));
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);

        QVERIFY(DictionaryService::applyBranch(&dm, "3=东门店"));
        // DNSZ_TAB keeps a single row, rewritten with branch 3 and its name.
        QCOMPARE(shop.count("DNSZ_TAB"), 1);
        QCOMPARE(shop.count("DNSZ_TAB", "QYBH = 3 AND MC = '东门店'"), 1);
        const int params = shop.count("PARAMS_TAB");
        QVERIFY(params > 1);
        // Every parameter row takes the new branch and is marked 待更新.
        QCOMPARE(shop.count("PARAMS_TAB", "QYBH = 3 AND UP_STATE = '待更新'"), params);
        QCOMPARE(DictionaryService::currentBranchItem(shop.db()), QString("3=东门店"));
    }

    void commissionsOfOneStaffMember()
    {
        TestShop shop;
        // Two commission rows for different staff numbers.
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TIFS, TC, CKJE, TISJ, SYY) VALUES "
                  "('007', 'K1', '售卡', '按比例', 5, 100, '2009-07-15 10:00:00', '甲'), "
                  "('008', 'K2', '充值', '固定', 2, 50, '2009-07-15 11:00:00', '乙')");
        // Only the row whose GH is 007 comes back. Its column 0 is the card K1, and column 5
        // carries the TC value 5.
        const auto rows = DictionaryService::commissions(shop.db(), "007");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toString(), QString("K1"));
        QCOMPARE(rows.at(0).at(5).toDouble(), 5.0);
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestGoodsCore)
#include "tst_goods_core.moc"
