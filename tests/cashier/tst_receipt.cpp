#include "TillFixture.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/ReceiptTemplate.h"
#include "cashier/ReceiptText.h"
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
    static QByteArray golden(const QString& name)
    {
        QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing golden file");
        return file.readAll();
    }

    static ReceiptText::Line line(const QString& name, double price, double quantity, double amount)
    {
        return {name, price, quantity, amount};
    }

private Q_SLOTS:
    void textReceiptMatchesTheLayout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");

        const QStringList names = {"T恤",  "牛仔裤", "衬衫", "卫衣", "帽子", "袜子",
                                   "围巾", "腰带",   "风衣", "毛衣", "短裤", "长裙"};
        ReceiptText::Input twelve;
        twelve.shopName = "时尚服饰";
        twelve.printedAt = QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7));
        for (int i = 0; i < 12; ++i) {
            twelve.lines << line(names.at(i), 10 + i, 1, 10 + i);
            twelve.total += 10 + i;
        }
        twelve.quantitySum = 12;
        twelve.cardNo = "800001";
        twelve.points = 126;
        twelve.drawerKick = true;
        QTest::newRow("12 lines, card, drawer") << "twelve_lines.bin" << ReceiptText::build(twelve);

        ReceiptText::Input summary;
        summary.shopName = "时尚服饰";
        summary.printedAt = QDateTime(QDate(2009, 7, 15), QTime(18, 30, 0));
        summary.lines << line("渔夫帽", 20, 1, 20) << line("运动毛巾袜子", 30, 2, 60);
        summary.total = 80;
        summary.quantitySum = 3;
        QTest::newRow("summary 80 / 3, no card, no drawer") << "summary_no_card.bin" << ReceiptText::build(summary);

        ReceiptText::Input big;
        big.printedAt = QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59));
        big.lines << line("羊绒毛衣", 1234.5, 1, 1234.5) << line("A羊绒大衣外套", 19.9, 3, 3 * ((19.9 * 90) / 100));
        big.total = 1234.5 + 53.73;
        big.quantitySum = 4;
        big.cardNo = "800002";
        big.points = 9.9;
        big.drawerKick = true;
        QTest::newRow("4-character name, cut name, 1234.5") << "long_names_1234_5.bin" << ReceiptText::build(big);
    }
    void textReceiptMatchesTheLayout()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QCOMPARE(bytes, golden(file));
    }

    void goodsLineFields()
    {
        // From line 10 the number takes bytes 1 and 2; 8-byte names fit before the price.
        const QByteArray l = ReceiptText::goodsLine(10, line("羊绒毛衣", 599, 1, 1234.5));
        QCOMPARE(l.size(), 33);
        QCOMPARE(l.left(5), QByteArray("10   "));
        QCOMPARE(l.mid(13, 2), QByteArray("  "));
        QCOMPARE(l.mid(15, 3), QByteArray("599"));
        QCOMPARE(l.mid(29), QByteArray("1234"));
    }

    // A long name is cut between characters before the price: no lone half of a Chinese
    // character beside the price, and nothing of the name left behind a short price.
    void longNamesAreCutBetweenCharacters()
    {
        const QByteArray half = ReceiptText::goodsLine(1, line("A羊绒大衣外套", 19.9, 3, 53.73));
        QCOMPARE(half.mid(5, 9), QByteArray("A") + "\xd1\xf2\xc8\xde\xb4\xf3\xd2\xc2"); // A羊绒大衣
        QCOMPARE(half.mid(14, 6), QByteArray(" 19.9 "));
        const QByteArray shortPrice = ReceiptText::goodsLine(1, line("纯棉圆领T恤衫长款", 5, 1, 5));
        QCOMPARE(shortPrice.mid(14, 9), QByteArray(" 5       "));
    }

    // Names and texts holding printer commands (ESC p opens the drawer, GS V cuts the paper)
    // or line breaks print without them, on the text receipt and the report receipt.
    void controlCharactersNeverReachThePrinter()
    {
        const QString hostile = QString::fromLatin1("T\x1bp\x00\x3c\xff", 6) + "恤\x1dV\x01\t\n\r\x7f";
        ReceiptText::Input in;
        in.shopName = "时尚\x1b@服饰";
        in.printedAt = QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7));
        in.lines << line(hostile, 10, 1, 10);
        in.total = 10;
        in.quantitySum = 1;
        in.cardNo = "8000\x1bp01";
        const QByteArray bytes = ReceiptText::build(in);
        for (char c : {'\x1b', '\x1d', '\x00', '\t', '\x7f', '\x01'})
            QVERIFY2(!bytes.contains(c), qPrintable(QString::number(int(c))));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n')); // only the receipt's own line ends
        QCOMPARE(bytes.count('\n'), 12);
        QVERIFY(bytes.contains(ReceiptText::goodsLine(1, line(QString::fromUtf8("Tp<ÿ恤V"), 10, 1, 10))));

        ReceiptTemplate::DataSets sets = ReceiptTemplate::sampleDataSets();
        sets["商品记录"][0]["MC"] = hostile;
        const QString html =
            ReceiptTemplate::render("<li>[商品记录.MC]</li>", sets, QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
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
        SavedSale sale;
        {
            Till till;
            till.openTransaction();
            till.addGoodsLine("1", 1, {});
            till.addGoodsLine("2", 2, {});
            sale = till.settleSingle(80);
        }

        // pos58 to a device that is not there: nothing printed, and the reason to show.
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::Text);
        QString error;
        LocalSettings::setValue("devices/receiptPrinter", "/dev/usb/lp-not-plugged-in");
        QCOMPARE(ReceiptPrinter::printText(sale, shop.db(), Clock::now(), &error), PrinterPort::Result::NoDevice);
        QCOMPARE(error, QString("打印机未连接：/dev/usb/lp-not-plugged-in"));

        // A file that does not exist yet is made and receives the bytes of the layout.
        LocalSettings::setValue("devices/receiptPrinter", device);
        QVERIFY(!QFile::exists(device));
        QCOMPARE(ReceiptPrinter::printText(sale, shop.db(), Clock::now(), &error), PrinterPort::Result::Written);
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), golden("summary_no_card.bin"));

        // Parameter 17 "是" adds the drawer kick before the two empty lines.
        param(17, "是");
        QVERIFY(ReceiptPrinter::textReceipt(sale, shop.db(), Clock::now())
                    .endsWith(QByteArray("\x1B\x70\x00\x3C\xFF\r\n\r\n", 9)));

        param(5, "普通打印机");
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::Report);
        param(5, "epson220(210)");
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::None);
        Clock::reset();
        LocalSettings::setFile(QString());
    }

    void reportTemplateFillsTheThreeDataSets()
    {
        const ReceiptTemplate::DataSets sets = ReceiptTemplate::sampleDataSets();
        const QString templ =
            "<!--page width=80 height=200 margin=3-->"
            "<p>[收银信息.DJH] [Date] [Time]</p>"
            "<!--band 商品记录--><li>[商品记录.MC]×[商品记录.SL]=[商品记录.JE]</li><!--/band-->"
            "<p>合计:[SUM(商品记录.JE)] 数量:[SUM(商品记录.SL)] 积分:[会员记录.JF] [收银信息.SYY] [x]</p>";
        const QString html = ReceiptTemplate::render(templ, sets, QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        QVERIFY(html.contains("<p>S2009-7-15-1 2009-7-15 9:05:07</p>"));
        QVERIFY(html.contains("<li>纯棉圆领T恤×2=138</li><li>直筒牛仔裤×1=179.1</li>"));
        QVERIFY(html.contains("合计:317.1 数量:3 积分:31.71 收银员 [x]"));
        const ReceiptTemplate::Page page = ReceiptTemplate::page(templ);
        QCOMPARE(page.sizeMm, QSizeF(80, 200));
        QCOMPARE(page.marginMm, 3.0);
        QCOMPARE(ReceiptTemplate::page(ReceiptTemplate::defaultTemplate()).sizeMm, QSizeF(165, 114));

        // A missing template is written out with the default one.
        QTemporaryDir dir;
        const QString path = dir.filePath("bill.fr3");
        QCOMPARE(ReceiptTemplate::load(path), ReceiptTemplate::defaultTemplate());
        QVERIFY(QFile::exists(path));
        QString error;
        QVERIFY(ReceiptTemplate::save(path, "<p>[Date]</p>", &error));
        QCOMPARE(ReceiptTemplate::load(path), QString("<p>[Date]</p>"));
    }
};

QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
