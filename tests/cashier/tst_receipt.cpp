/*
 * Checks the text receipt bytes from ReceiptText against golden files in the source tree, how
 * goods lines wrap, that control characters are stripped on both the text and the HTML path, how
 * ReceiptPrinter chooses a kind and prints a saved sale, and the report template renderer. The
 * data function builds each receipt, and the test function compares it with its golden file. With
 * RECEIPT_GOLDEN_WRITE set, the file is written first, so that comparison passes against the new
 * bytes. printerKinds sets up its own settings file and clock and restores both itself, as the
 * class has no init or cleanup.
 */
#include "TillFixture.h"
#include "common/Gbk.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/ReceiptTemplate.h"
#include "cashier/ReceiptText.h"
#include "cashier/SavedReceipts.h"
#include "cashier/Till.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "support/TestShop.h"

#include <QtTest>

using namespace TillFixture;

// The text receipt byte for byte against golden files, the printer kinds, and the report
// receipt template.
class TestReceipt : public QObject
{
    Q_OBJECT

private:
    // qFatal aborts the whole run rather than failing one row, so a missing golden file cannot go
    // unnoticed.
    static QByteArray golden(const QString& name)
    {
        QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing golden file");
        return file.readAll();
    }

    static ReceiptText::Line line(const QString& name, double price, double quantity, double amount,
                                  const QString& model = QString())
    {
        return {name, price, quantity, amount, model};
    }

    // Only the header fields every row shares; lines, totals, payments and card fields are left to
    // each caller.
    static ReceiptText::Input receipt(const QString& receiptNo, const QDateTime& at)
    {
        ReceiptText::Input in;
        in.shopName = "时尚服饰";
        in.receiptNo = receiptNo;
        in.savedAt = at;
        in.cashier = "张三";
        return in;
    }

private Q_SLOTS:
    // After a deliberate layout change, RECEIPT_GOLDEN_WRITE=1 rewrites the golden files;
    // read them through iconv -f GBK before committing them.
    void textReceiptMatchesTheLayout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");

        const QStringList names = {"T恤",  "牛仔裤", "衬衫", "卫衣", "帽子", "袜子",
                                   "围巾", "腰带",   "风衣", "毛衣", "短裤", "长裙"};
        ReceiptText::Input twelve = receipt("S2009-7-15-1", QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        // Prices run from 10 to 21, one of each, so the total is 186 and the change from 200 is
        // 14.
        for (int i = 0; i < 12; ++i) {
            twelve.lines << line(names.at(i), 10 + i, 1, 10 + i);
            twelve.total += 10 + i;
        }
        twelve.quantitySum = 12;
        twelve.payments = {{"现金", twelve.total}};
        twelve.tendered = 200;
        twelve.change = 200 - twelve.total;
        twelve.cardNo = "800001";
        twelve.balance = 0;
        twelve.points = 126;
        twelve.drawerKick = true;
        // The built bytes travel as row data, so build runs in the data function and the test
        // function only compares them.
        QTest::newRow("12 lines, card, drawer") << "twelve_lines.bin" << ReceiptText::build(twelve);

        ReceiptText::Input summary = receipt("S2009-7-15-2", QDateTime(QDate(2009, 7, 15), QTime(18, 30, 0)));
        summary.lines << line("渔夫帽", 20, 1, 20) << line("运动毛巾袜子", 30, 2, 60, "XL 藏青");
        summary.total = 80;
        summary.quantitySum = 3;
        summary.payments = {{"现金", 80}};
        summary.tendered = 100;
        summary.change = 20;
        QTest::newRow("no card, no drawer, model") << "summary_no_card.bin" << ReceiptText::build(summary);

        // Long names wrap between characters; wide figures are never cut.
        ReceiptText::Input big = receipt("S2009-12-31-15", QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)));
        // Amounts are printed as given, not recomputed from price times quantity. The total is
        // 12346966.23 and tendered equals it, so the change keeps its default.
        big.lines << line("羊绒毛衣", 1234.5, 1, 1234.5) << line("A羊绒大衣外套加厚款秋冬新品双面呢", 19.9, 3, 53.73)
                  << line("貂绒大衣", 123456.78, 100, 12345678);
        big.total = 1234.5 + 53.73 + 12345678;
        big.quantitySum = 104;
        big.payments = {{"现金", big.total}};
        big.tendered = big.total;
        QTest::newRow("long names, wide figures") << "long_names_1234_5.bin" << ReceiptText::build(big);

        // Several methods, the member card among them: every method, the card's new balance.
        ReceiptText::Input methods = receipt("S2026-12-13-7", QDateTime(QDate(2026, 12, 13), QTime(7, 49, 21)));
        methods.lines << line("直筒牛仔裤", 199, 1, 179.1, "32 蓝");
        methods.total = 179.1;
        methods.quantitySum = 1;
        // 50 + 20 + 9.1 + 100 = 179.1, the total, and equal to what was tendered.
        methods.payments = {{"现金", 50}, {"代金券", 20}, {"银行卡", 9.1}, {"会员卡", 100}};
        methods.tendered = 179.1;
        methods.cardNo = "800001";
        methods.balance = 400;
        methods.points = 117.91;
        QTest::newRow("several methods with a card") << "several_methods.bin" << ReceiptText::build(methods);

        // Copies the sale with one card payment of the whole total; the card balance rises from
        // 400 to 579.1.
        ReceiptText::Input refund = methods;
        refund.receiptNo = "S2026-12-13-9";
        refund.isReturn = true;
        refund.payments = {{"会员卡", 179.1}};
        refund.balance = 579.1;
        refund.points = 100;
        QTest::newRow("return") << "return.bin" << ReceiptText::build(refund);

        // Identical to the several-methods receipt except for reprintedAt, so the golden files
        // differ only in what a reprint adds.
        ReceiptText::Input again = methods;
        again.reprintedAt = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
        QTest::newRow("reprint") << "reprint.bin" << ReceiptText::build(again);
    }
    void textReceiptMatchesTheLayout()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        // Writing before comparing makes the comparison pass against what was just written. The
        // golden file has to be checked by eye after such a run.
        if (qEnvironmentVariableIsSet("RECEIPT_GOLDEN_WRITE")) {
            QFile out(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden/") + file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(bytes, golden(file));
    }

    // A name wraps between characters under itself: no lone half of a Chinese character;
    // figures wider than their column keep every digit.
    void goodsLinesWrapAndNeverCut()
    {
        // The first line is the index padded to five columns, then the name up to 32 bytes: 5 + 1
        // + 13 double-byte characters = 32. The rest of the name continues under it after five
        // spaces, and the figures get a third line.
        const QVector<QByteArray> l =
            ReceiptText::goodsLines(10, line("A羊绒大衣外套加厚款秋冬新品双面呢", 19.9, 3, 1234567.5));
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.at(0), QByteArray("10   A") + Gbk::encode("羊绒大衣外套加厚款秋冬新品"));
        QCOMPARE(l.at(1), QByteArray("     ") + Gbk::encode("双面呢"));
        QVERIFY(l.at(2).endsWith(" 1234567.50"));
        QVERIFY(l.at(2).contains(" 19.90 "));
        // The prefix and letters fill 32 bytes exactly, and the GBK character would need two more,
        // so it moves to the next line whole.
        const QVector<QByteArray> odd = ReceiptText::goodsLines(1, line("AAAAAAAAAAAAAAAAAAAAAAAAAAA羊", 1, 1, 1));
        QCOMPARE(odd.at(0).size(), 32); // the character that would not fit starts the next line
        QCOMPARE(odd.at(1), QByteArray("     ") + Gbk::encode("羊"));
        // A 15-digit amount prints in full with its two decimals.
        QVERIFY(ReceiptText::goodsLines(1, line("帽", 1e9, 99999, 1e14)).last().endsWith(" 100000000000000.00"));
    }

    // Names and texts holding printer commands (ESC p opens the drawer, GS V cuts the paper)
    // or line breaks print without them, on the text receipt and the report receipt.
    void controlCharactersNeverReachThePrinter()
    {
        // fromLatin1 with an explicit length keeps the embedded NUL. The second part adds further
        // control characters and line breaks around printable ones.
        const QString hostile = QString::fromLatin1("T\x1bp\x00\x3c\xff", 6) + "恤\x1dV\x01\t\n\r\x7f";
        ReceiptText::Input clean = receipt("S2009-7-15-1", QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        clean.lines << line("T恤", 10, 1, 10);
        clean.total = 10;
        clean.quantitySum = 1;
        clean.cardNo = "800001";
        ReceiptText::Input in = clean;
        in.shopName = "时尚\x1b@服饰";
        in.cashier = "张\x1bp三";
        in.receiptNo = "S2009\x1d" "V-1";
        in.lines[0] = line(hostile, 10, 1, 10, "M\x1bp");
        in.cardNo = "8000\x1bp01";
        const QByteArray bytes = ReceiptText::build(in);
        // Each listed byte must be absent from the whole receipt, not only from the goods line.
        for (char c : {'\x1b', '\x1d', '\x00', '\t', '\x7f', '\x01'})
            QVERIFY2(!bytes.contains(c), qPrintable(QString::number(int(c))));
        // Every line feed is part of a CR LF pair, and there are as many as on the clean receipt,
        // so the hostile text added no line.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n')); // only the receipt's own line ends
        QCOMPARE(bytes.count('\n'), ReceiptText::build(clean).count('\n'));
        // The expected goods line is built from the text with only the controls removed, so
        // stripping keeps the printable characters in their order.
        QVERIFY(bytes.contains(ReceiptText::goodsLines(1, line(QString::fromUtf8("Tp<ÿ恤V"), 10, 1, 10, "Mp")).at(0)));

        ReceiptTemplate::DataSets sets = ReceiptTemplate::sampleDataSets();
        sets["商品记录"][0]["MC"] = hostile;
        const QString html =
            ReceiptTemplate::render("<li>[商品记录.MC]</li>", sets, QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        // The template path is checked by character category, so any control character left in the
        // rendered HTML fails.
        for (QChar c : html)
            QVERIFY(c.category() != QChar::Other_Control);
    }

    void printerKinds()
    {
        TestShop shop;
        QTemporaryDir dir;
        LocalSettings::setFile(dir.filePath("till.ini"));
        const QString device = dir.filePath("lp0");
        LocalSettings::setValue("devices/receiptPrinter", device);
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(18, 30, 0)));
        Session::instance().setOperatorName("张三");
        param(6, "时尚服饰");
        goods("1", "", "渔夫帽", 20);
        goods("2", "", "运动毛巾袜子", 30);
        // The sale is kept by value; the Till lives only inside the block.
        SavedSale sale;
        {
            Till till;
            till.openTransaction();
            till.addGoodsLine("1", 1, {});
            till.addGoodsLine("2", 2, {});
            // 20 + 2 × 30 = 80, settled exactly, so the expected receipt below has tendered 80 and
            // no change.
            sale = till.settleSingle(80);
        }

        // pos58 to a device that is not there: nothing printed, and the reason to show.
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::Text);
        QString error;
        LocalSettings::setValue("devices/receiptPrinter", "/dev/usb/lp-not-plugged-in");
        QCOMPARE(ReceiptPrinter::printText(sale, shop.db(), &error), PrinterPort::Result::NoDevice);
        QCOMPARE(error, QString("打印机未连接：/dev/usb/lp-not-plugged-in"));

        // A file that does not exist yet is made and receives the bytes of the layout.
        LocalSettings::setValue("devices/receiptPrinter", device);
        // The device file must not exist yet, so the Written result shows that printText created
        // it.
        QVERIFY(!QFile::exists(device));
        QCOMPARE(ReceiptPrinter::printText(sale, shop.db(), &error), PrinterPort::Result::Written);
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The header time comes from the clock fixed above, so the expected bytes can be built
        // independently.
        ReceiptText::Input expected = receipt(sale.receiptNo, Clock::now());
        expected.lines << line("渔夫帽", 20, 1, 20) << line("运动毛巾袜子", 30, 2, 60);
        expected.total = 80;
        expected.quantitySum = 3;
        expected.payments = {{"现金", 80}};
        expected.tendered = 80;
        QCOMPARE(written.readAll(), ReceiptText::build(expected));

        // Read back by its number, the receipt prints the same; a reprint says so.
        const std::optional<SavedSale> stored = SavedReceipts::load(sale.receiptNo, shop.db());
        QVERIFY(stored);
        // The sale loaded back by number prints byte for byte like the one just settled.
        QCOMPARE(ReceiptPrinter::textReceipt(*stored, shop.db()), ReceiptText::build(expected));
        // An unknown receipt number gives an empty optional rather than an empty sale.
        QVERIFY(!SavedReceipts::load("S2009-7-15-99", shop.db()));

        // Parameter 17 "是" adds the drawer kick before the two empty lines.
        param(17, "是");
        // With parameter 17 set to "是", the drawer-kick bytes come right before the two closing
        // empty lines.
        QVERIFY(ReceiptPrinter::textReceipt(sale, shop.db()).endsWith(QByteArray("\x1B\x70\x00\x3C\xFF\r\n\r\n", 9)));
        // A reprint moves no money: marked, and the drawer stays shut.
        const QByteArray reprint = ReceiptPrinter::textReceipt(sale, shop.db(), Clock::now());
        QVERIFY(reprint.contains(Gbk::encode("重打：2009-7-15 18:30:00")));
        QVERIFY(!reprint.contains('\x1B'));

        // Parameter 5 picks the kind: "普通打印机" gives Report, "epson220(210)" gives None.
        param(5, "普通打印机");
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::Report);
        param(5, "epson220(210)");
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::None);
        // Restored here because the class has no cleanup; a failed check above returns before
        // these lines run.
        Clock::reset();
        LocalSettings::setFile(QString());
    }

    void reportTemplateFillsTheThreeDataSets()
    {
        const ReceiptTemplate::DataSets sets = ReceiptTemplate::sampleDataSets();
        // A band repeats its content once per row of the named data set; SUM adds one field over
        // all its rows. A name with no data set, like [x], stays as written.
        const QString templ =
            "<!--page width=80 height=200 margin=3-->"
            "<p>[收银信息.DJH] [Date] [Time]</p>"
            "<!--band 商品记录--><li>[商品记录.MC]×[商品记录.SL]=[商品记录.JE]</li><!--/band-->"
            "<p>合计:[SUM(商品记录.JE)] 数量:[SUM(商品记录.SL)] 积分:[会员记录.JF] [收银信息.SYY] [x]</p>";
        const QString html = ReceiptTemplate::render(templ, sets, QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        QVERIFY(html.contains("<p>S2009-7-15-1 2009-7-15 9:05:07</p>"));
        // With the sample data the two goods rows give 138 + 179.1 = 317.1, and quantities 2 + 1 =
        // 3.
        QVERIFY(html.contains("<li>纯棉圆领T恤×2=138</li><li>直筒牛仔裤×1=179.1</li>"));
        QVERIFY(html.contains("合计:317.1 数量:3 积分:31.71 收银员 [x]"));
        // The page comment sets the size and margin in millimetres; the default template is 165 ×
        // 114.
        const ReceiptTemplate::Page page = ReceiptTemplate::page(templ);
        QCOMPARE(page.sizeMm, QSizeF(80, 200));
        QCOMPARE(page.marginMm, 3.0);
        QCOMPARE(ReceiptTemplate::page(ReceiptTemplate::defaultTemplate()).sizeMm, QSizeF(165, 114));

        // A missing template is written out with the default one.
        QTemporaryDir dir;
        const QString path = dir.filePath("bill.fr3");
        // Loading a missing file returns the default template and writes it to that path.
        QCOMPARE(ReceiptTemplate::load(path), ReceiptTemplate::defaultTemplate());
        QVERIFY(QFile::exists(path));
        QString error;
        QVERIFY(ReceiptTemplate::save(path, "<p>[Date]</p>", &error));
        QCOMPARE(ReceiptTemplate::load(path), QString("<p>[Date]</p>"));
    }
};

QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
