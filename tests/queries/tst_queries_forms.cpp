/*
 * A Qt Test suite that drives the query windows of the sales program against a fixture shop
 * database. Each test builds a TestShop, fills goods and receipts through the SalesFixture
 * helpers, opens one window, and reads back its controls, models, footers, charts and printed or
 * exported output. Controls are found by object name through the child helper. init puts
 * MessageBox in scripted mode, drains earlier texts with takeShown, pins the Clock, and logs in
 * offline as the shop administrator; cleanup restores the clock. Several tests compare a window's
 * paged model row by row with the plain SalesQueries result, so paging must not change order,
 * values or footer totals.
 */
#include "QueryControls.h"
#include "SalesFixture.h"
#include "support/TestShop.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/GridExporter.h"
#include "common/forms/MessageBox.h"
#include "common/forms/ReportPrinter.h"
#include "data/PagedRows.h"
#include "data/Transaction.h"
#include "goods/SizeColourGrid.h"
#include "goods/SpreadsheetReader.h"
#include "queries/SalesQueries.h"
#include "queries/forms/DGXSCXUnit.h"
#include "queries/forms/KuCunCXUnit.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/SPSDPMUnit.h"
#include "queries/forms/SYDJCXUnit.h"
#include "queries/forms/ShouYinTJUnit.h"
#include "queries/forms/XiaoFeiCXUnit.h"
#include "queries/forms/XiaoFeiUnit.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace SalesFixture;

namespace {

// Receipt kind for an ordinary sale, passed to every addReceipt here; returns pass "退货" instead.
const QString sale = QStringLiteral("销售");

// Finds a descendant by object name and type. qFatal ends the whole test run, not just the current
// test, so a renamed control stops everything at once instead of leaving a null pointer to
// dereference.
template <class T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Shared fixture: A1 with stock 0 and B1 with stock 20 (third argument stock, fourth alarm
// quantity), two branches, and one receipt on each of 10, 11 and 12 June. Amounts are 280 + 100 +
// 150 = 530 and quantities 2 + 1 + 1 + 2 = 6. By goods, A1 is 300 over 3 pieces and B1 is 230 over
// 3, which the statistics, ranking and export tests rely on.
void threeDaysOfSales()
{
    addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 0, 2);
    addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 20, 2);
    Sql::exec(QStringLiteral("INSERT INTO QY_TAB (BH, MC) VALUES (1, '一分店'), (2, '二分店')"));
    addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-10 10:00:00"), {{"A1", 2, 200}, {"B1", 1, 80}});
    addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-11 10:00:00"), {{"A1", 1, 100}});
    addReceipt(QStringLiteral("S3"), sale, QStringLiteral("2009-06-12 10:00:00"), {{"B1", 2, 150}});
}

// The headings of a grid, left to right; every grid is found as a table view by its name.
QStringList headings(QWidget* form, const char* gridName)
{
    // Reads the model's horizontal header in display role, so it yields the captions as the grid
    // shows them, including any columns beyond those a test lists.
    QTableView* view = child<QTableView>(form, gridName);
    QStringList texts;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        texts << view->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
}

} // namespace

// Each private slot is one test. QtTest calls init before and cleanup after each of them, and runs
// a slot once per row of its _data function when one exists.
class TestQueriesForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from the same session: scripted messages with an empty record, a fixed
    // evening on the last fixture day, the shop administrator, and no network. statisticsWindow
    // depends on the disconnected state to get its message.
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::takeShown();
        Clock::set(QDateTime(QDate(2009, 6, 12), QTime(18, 0)));
        Session::instance().setOperatorName(Session::shopAdministrator());
        Session::instance().setConnected(false);
    }
    // Undoes Clock::set, including the one windowsShowTheirFiguresWhole makes for May.
    void cleanup() { Clock::reset(); }

    // Each window's caption, its grids' headings in their order (a grid may carry further
    // columns after these) and its buttons by name.
    void captionsAndHeadings()
    {
        // Expected headings are a prefix of the grid's captions, not the full list.
        struct Grid
        {
            const char* name;
            QStringList headings;
        };
        struct Window
        {
            // Factory, so each form is built inside the loop and destroyed before the next one is
            // checked.
            std::function<QWidget*()> make;
            QString caption;
            QList<Grid> grids;
            QStringList buttons; // "name:text"
        };
        // Seven windows, each with its caption, grids and buttons; "&" in a text is Qt's mnemonic
        // marker and is compared as written.
        const QList<Window> windows{
            {[] { return new TXiaoFeiForm; },
             "消费统计",
             {{"DBGrid1", {"类别", "商品名称", "条形码", "数量", "平均价格", "金额"}}},
             {"Button1:查找(&F)", "Button2:高级(&G)", "Button3:打印(&P)", "Button4:退出(&X)"}},
            {[] { return new TXiaoFeiCXForm; },
             "消费记录查询",
             {{"DBGrid1", {"时间", "条形码", "商品名称", "数量", "单价", "折扣", "金额", "会员卡号", "收银员"}}},
             {"Button1:F", "Button2:查找", "Button4:关闭"}},
            {[] { return new TSYDJCXForm; },
             "收银单据查询",
             {{"DBGrid1", {"类别", "单据号", "收银时间", "交易金额", "折扣", "收款金额", "找零金额", "会员卡号"}},
              {"DBGrid2", {"现金", "会员卡", "消费券", "免单", "银行卡", "会员卡现金"}},
              {"DBGrid3", {"条形码", "商品名称", "色标", "商品型号", "单价", "折扣", "数量", "金额"}}},
             {"Button1:查找", "Button2:高级", "Button5:关闭"}},
            {[] { return new TShouYinTJForm; },
             "收银统计",
             {{"DBGrid1",
               {"收银员", "散客现金消费", "会员刷卡消费", "会员现金消费", "存款", "消费券", "免单", "银行卡"}}},
             {"Button1:查找", "Button3:关闭"}},
            {[] { return new TDGXSCXForm; },
             "导购销售查询",
             {{"DBGrid1", {"员工编号", "姓名", "销售数量", "销售金额"}},
              {"DBGrid2", {"商品名称", "单价", "折扣", "数量", "金额", "日期", "单据号"}}},
             {"Button1:F", "Button2:查询", "Button4:退出"}},
            {[] { return new TSPSDPMForm; },
             "商品销售时段排名",
             {{"DBGrid1", {"商品编号", "商品名称", "零售价", "类别", "数量", "金额", "库存", "已销售"}}},
             {"Button1:查询", "Button3:退出"}},
            {[] { return new TKuCunCXForm; },
             "库存情况查询",
             {{"DBGrid1",
               {"商品编号", "条形码", "商品名称", "商品规格", "库存", "已销售", "类别", "单位", "零售价", "报警数量",
                "保质期"}},
              {"DBGrid2", {"商品型号", "色标", "数量"}}},
             {"Button1:查询", "Button3:退出"}},
        };
        for (const Window& w : windows) {
            // unique_ptr deletes the form at the end of each pass.
            const std::unique_ptr<QWidget> form(w.make());
            QCOMPARE(form->windowTitle(), w.caption);
            for (const Grid& g : w.grids)
                QCOMPARE(headings(form.get(), g.name).mid(0, g.headings.size()), g.headings);
            for (const QString& b : w.buttons) {
                // section(':', 0, 0) is the object name. section(':', 1) is everything after the
                // first colon, so a text containing a colon would still compare whole.
                auto* button = form->findChild<QPushButton*>(b.section(':', 0, 0));
                // The message names the window and the entry, so a missing button points straight
                // at the table row.
                QVERIFY2(button, qPrintable(w.caption + " " + b));
                QCOMPARE(button->text(), b.section(':', 1));
            }
        }
    }

    // The statistics read what the receipts add up to, with a chart of the days and the
    // categories; a shop's operator gets local figures with the branch list off at "所有".
    void statisticsWindow()
    {
        TestShop shop;
        threeDaysOfSales();
        TXiaoFeiForm form;
        // The start date is set before show because showing this window runs its query; afterwards
        // the model already holds the June figures.
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        form.show();
        auto* branches = child<QComboBox>(&form, QueryControls::Branches);
        // Under the shop administrator the branch list is disabled and fixed on "所有", whose data
        // -1 selects every branch.
        QVERIFY(!branches->isEnabled());
        QCOMPARE(branches->currentText(), QStringLiteral("所有"));
        QCOMPARE(branches->currentData().toInt(), -1);
        // One entry for "所有" plus one per QY_TAB row. The last entry is 二分店 with its BH 2 as item
        // data, so branches keep table order and carry their numbers.
        QCOMPARE(branches->count(), 1 + shop.count(QStringLiteral("QY_TAB")));
        QCOMPARE(branches->itemText(branches->count() - 1), QStringLiteral("二分店"));
        QCOMPARE(branches->itemData(branches->count() - 1).toInt(), 2);
        FooterGrid* grid = form.reportGrid();
        // Two rows, one per category (上衣 and 裤子). JYJE sums to 280 + 100 + 150 = 530 and SL to 6.
        QCOMPARE(form.model()->rowCount(), 2);
        QCOMPARE(grid->footerSum(form.model()->columnOf("JYJE")), 530.0);
        QCOMPARE(grid->footerSum(form.model()->columnOf("SL")), 6.0);
        // Both charts hold a single series: one for the days, one for the category shares.
        QCOMPARE(form.dailyChart()->chart()->series().size(), 1);
        QCOMPARE(form.shareChart()->chart()->series().size(), 1);

        // Only the head office's administrator chooses a branch; disconnected, he is told so.
        Session::instance().setOperatorName(Session::headOfficeAdministrator());
        // Hiding and showing again makes the window re-read the session, which now enables the
        // branch list for the head office's administrator.
        form.hide();
        form.show();
        QVERIFY(branches->isEnabled());
        // The find button, pressed while disconnected, reports through MessageBox. The footer
        // afterwards still shows 530, so the earlier result is kept.
        QTest::mouseClick(child<QPushButton>(&form, QueryControls::StatisticsFind), Qt::LeftButton);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("需要连接网络才能查询到各分店数据!"));
        QCOMPARE(grid->footerSum(form.model()->columnOf("JYJE")), 530.0);
    }

    // On the smallest screen a shop runs (1024 × 768, less title bar and panel) and on a
    // larger one: the statistics show the 金额 column and its total, and a month of days
    // under the chart keeps whole labels; the receipt query shows a useful number of rows.
    void windowsShowTheirFiguresWhole_data()
    {
        // Each size is the screen less 10 pixels of width and 60 of height for the frame, title
        // bar and panel.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 × 768") << QSize(1014, 708);
        QTest::newRow("1280 × 1024") << QSize(1270, 964);
    }
    void windowsShowTheirFiguresWhole()
    {
        QFETCH(QSize, size);
        TestShop shop;
        addGoods(QStringLiteral("6901234567890"), QStringLiteral("女士上衣类"), 10, 2);
        // One receipt for each day of May, three pieces at 12345.5 each time. Their total is 31 ×
        // 12345.5 = 382710.5, long enough to test the column width. Days are padded to two digits.
        for (int day = 1; day <= 31; ++day)
            addReceipt(QStringLiteral("S%1").arg(day), sale,
                       QStringLiteral("2009-05-%1 10:00:00").arg(day, 2, 10, QChar('0')),
                       {{"6901234567890", 3, 12345.5}});
        // Clock moved to the last day of May so that month is the current period.
        Clock::set(QDateTime(QDate(2009, 5, 31), QTime(18, 0)));

        TXiaoFeiForm stats;
        child<QDateEdit>(&stats, QueryControls::FromDate)->setDate(QDate(2009, 5, 1));
        stats.resize(size);
        stats.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stats));
        QTableView* view = stats.reportGrid()->view();
        const int amount = stats.model()->columnOf("JYJE");
        // QTRY_VERIFY polls, since the header may lay out after the window is exposed. A
        // non-negative position means the 金额 column's left edge lies within the viewport.
        QTRY_VERIFY(view->horizontalHeader()->sectionViewportPosition(amount) >= 0);
        // Right edge = left position + width. It must not pass the viewport width, or the column
        // is cut.
        const int right =
            view->horizontalHeader()->sectionViewportPosition(amount) + view->horizontalHeader()->sectionSize(amount);
        QVERIFY2(right <= view->viewport()->width(),
                 qPrintable(QString("金额 ends at %1 of %2").arg(right).arg(view->viewport()->width())));
        const QString total = stats.reportGrid()->footerText(amount);
        // The footer writes the total with no thousands separator and no trailing zeros.
        QCOMPARE(total, QStringLiteral("382710.5"));
        // The column must be at least as wide as the footer text in the grid's own font.
        QVERIFY(view->horizontalHeader()->sectionSize(amount) >= view->fontMetrics().horizontalAdvance(total));
        QStringList labels;
        // Collects every visible text item in the daily chart's scene, which includes the axis
        // labels such as "5-1".
        for (QGraphicsItem* item : stats.dailyChart()->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                labels << text->toPlainText();
        }
        QVERIFY2(labels.contains(QStringLiteral("5-1")), qPrintable(labels.join(' ')));
        for (const QString& label : std::as_const(labels))
            QVERIFY2(!label.contains(QChar(0x2026)) && !label.endsWith(QStringLiteral("...")), qPrintable(label));

        TSYDJCXForm receipts;
        child<QDateEdit>(&receipts, QueryControls::FromDate)->setDate(QDate(2009, 5, 1));
        receipts.resize(size);
        receipts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receipts));
        QTableView* rows = receipts.reportGrid()->view();
        QVERIFY(rows->model()->rowCount() >= 30);
        // Integer division counts only whole rows of the default height that fit the viewport.
        const int visible = rows->viewport()->height() / rows->verticalHeader()->defaultSectionSize();
        QVERIFY2(visible >= 8, qPrintable(QString("%1 receipt rows visible").arg(visible)));
        const int number = receipts.receipts()->columnOf("DJH");
        // S31 is the longest receipt number in this fixture, so the DJH column must fit it.
        QVERIFY(rows->horizontalHeader()->sectionSize(number) >= rows->fontMetrics().horizontalAdvance("S31"));
    }

    // A period with many lines: the window lists them all, in the order of the plain query,
    // reading only the pages it shows; the footer sums every line.
    void longSalesDetailsAreReadInPages()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 0, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 20, 2);
        // 600 receipts of four lines make 2400 lines, numbered S0000 to S0599. i / 20 % 60 puts 20
        // receipts in each minute: S0000–S0019 at 10:00 up to S0580–S0599 at 10:29. Many rows
        // therefore tie on time, and the window must still match the plain query's order.
        const int receipts = 600;
        {
            // All receipts are written in one transaction and committed at the end of the block.
            Transaction tx(Sql::db());
            // Four lines a receipt, two receipts a second apart in the same second: the order
            // within a receipt is the order rung up.
            for (int i = 0; i < receipts; ++i)
                addReceipt(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), sale,
                           QStringLiteral("2009-06-10 10:%1:00").arg(i / 20 % 60, 2, 10, QLatin1Char('0')),
                           {{"A1", 1, 10.5 + i}, {"B1", 2, 20}, {"A1", 3, 1}, {"B1", 1, 0.25}});
            tx.commit();
        }
        // Criteria for the whole of June, matching the window's start date below.
        SalesLinesCriteria c;
        c.range = DateRange::wholeDays(QDate(2009, 6, 1), QDate(2009, 6, 30));
        // The unpaged query is the reference for row order, values and sums.
        const QueryResult plain = SalesQueries(Sql::db()).querySalesLines(c);
        QCOMPARE(plain.size(), receipts * 4);

        TXiaoFeiCXForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QueryResultModel* model = form.model();
        QVERIFY(model->isPaged());
        QCOMPARE(model->rowCount(), plain.size());
        // Rounds up: for example 2400 rows in pages of 1000 give (2400 + 999) / 1000 = 3 pages.
        const int pages = (plain.size() + PagedRows::pageSize - 1) / PagedRows::pageSize;
        // Checked before the loop below, because reading every row would fetch every page.
        QVERIFY2(model->pagesRead() < pages / 2, qPrintable(QString::number(model->pagesRead())));
        const int amount = model->columnOf("JE");
        // The footer must equal the plain sum over all 2400 lines, not just the pages read so far.
        QCOMPARE(form.reportGrid()->footerSum(amount), plain.sum("JE"));
        QCOMPARE(form.reportGrid()->footerSum(model->columnOf("SL")), plain.sum("SL"));
        // Reading each row in turn makes the model fetch the rest of its pages, and compares name
        // and amount with the plain result.
        for (int r = 0; r < plain.size(); ++r) {
            QCOMPARE(model->value(r, "MC"), plain.value(r, "MC"));
            QCOMPARE(model->data(model->index(r, amount), Qt::EditRole).toDouble(), plain.number(r, "JE"));
        }
    }

    // The category list starts with an empty entry that means no filter; choosing it again must
    // drop an earlier category.
    void detailsCategoryFilterCanBeCleared()
    {
        TestShop shop;
        threeDaysOfSales();
        Sql::exec(
            QStringLiteral("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (1, '上衣', -1, 0), (2, '裤子', -1, 0)"));
        TXiaoFeiCXForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 10));
        form.show();
        auto* category = child<QComboBox>(&form, QueryControls::DetailsCategory);
        QCOMPARE(category->itemText(0), QString());
        // From 10 June there are four lines: S1's two, S2's one and S3's one.
        QCOMPARE(form.model()->rowCount(), 4);
        category->setCurrentText(QStringLiteral("裤子"));
        QTest::mouseClick(child<QPushButton>(&form, QueryControls::DetailsFind), Qt::LeftButton);
        // 裤子 leaves B1's two lines, in S1 and S3.
        QCOMPARE(form.model()->rowCount(), 2);
        // If the category were still 裤子, A1 would match nothing. Two rows (A1 in S1 and S2) show
        // the filter is gone.
        category->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(&form, QueryControls::DetailsGoodsNumber), QStringLiteral("A1"));
        QTest::mouseClick(child<QPushButton>(&form, QueryControls::DetailsFind), Qt::LeftButton);
        QCOMPARE(form.model()->rowCount(), 2);
    }

    // Typed numbers are checked before anything is queried.
    void badNumbersGiveAClearMessage_data()
    {
        // Each row names the window, the text typed into its number field, and the message
        // expected.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock, letter") << "stock"
                                       << "a"
                                       << "库存数量请输入数字!";
        QTest::newRow("stock, quote") << "stock"
                                      << "1'"
                                      << "库存数量请输入数字!";
        QTest::newRow("ranking, letter") << "ranking"
                                         << "x"
                                         << "名次请输入正整数!";
        QTest::newRow("ranking, zero") << "ranking"
                                       << "0"
                                       << "名次请输入正整数!";
        QTest::newRow("ranking, fraction") << "ranking"
                                           << "2.5"
                                           << "名次请输入正整数!";
    }
    void badNumbersGiveAClearMessage()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestShop shop;
        threeDaysOfSales();
        // The stock window checks its quantity field only in by-quantity mode, so that radio
        // button is checked first.
        if (window == "stock") {
            TKuCunCXForm form;
            child<QRadioButton>(&form, QueryControls::StockByQuantity)->setChecked(true);
            child<QLineEdit>(&form, QueryControls::StockQuantity)->setText(typed);
            // queryStock and querySalesRanking return false when the input is refused.
            QVERIFY(!form.queryStock());
        } else {
            TSPSDPMForm form;
            child<QLineEdit>(&form, QueryControls::RankingTop)->setText(typed);
            QVERIFY(!form.querySalesRanking());
        }
        // lastText is the most recent scripted message; init emptied the record, so it comes from
        // this test.
        QCOMPARE(MessageBox::lastText(), message);
    }

    void rankingHeadingNamesItsFigure()
    {
        TestShop shop;
        threeDaysOfSales();
        TSPSDPMForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        // With order index 1 the heading names 销售金额, so ranking is by amount.
        child<QComboBox>(&form, QueryControls::RankingOrder)->setCurrentIndex(1);
        child<QLineEdit>(&form, QueryControls::RankingTop)->setText(QStringLiteral("1"));
        // Top 1 by amount is A1 (300 against B1's 230).
        QVERIFY(form.querySalesRanking());
        QCOMPARE(form.headingLabel()->text(), QStringLiteral("商品销售金额前1名"));
        QCOMPARE(form.model()->rowCount(), 1);
        QCOMPARE(form.model()->result().value(0, "BH").toString(), QStringLiteral("A1"));
    }

    // After login the stock window opens only when a goods is below its alarm quantity, and
    // then shows those goods without querying again.
    void lowStockAlarmAtLogin_data()
    {
        // A1's alarm quantity is 2; B1 has 20 in stock, so it never counts.
        QTest::addColumn<double>("stockOfA1");
        QTest::addColumn<bool>("opens");
        QTest::newRow("below") << 1.0 << true;
        // Stock equal to the alarm quantity is not below it, so nothing opens and the model stays
        // empty.
        QTest::newRow("at the alarm quantity") << 2.0 << false;
    }
    void lowStockAlarmAtLogin()
    {
        QFETCH(double, stockOfA1);
        QFETCH(bool, opens);
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), stockOfA1, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 20, 2);
        TKuCunCXForm form;
        // checkAtLogin both reports whether the window opens and fills its model; the rows come
        // from that call, not from a later query.
        QCOMPARE(form.checkAtLogin(), opens);
        QCOMPARE(form.model()->rowCount(), opens ? 1 : 0);
    }

    // The goods under the cursor shows its model stock as sizes × colours with totals; moving
    // to a goods without models empties the grid.
    void stockOfTheCurrentGoodsAsSizesByColours()
    {
        TestShop shop;
        // Both goods are below their alarm quantity of 20, so the default low-stock list shows two
        // rows.
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 20);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 1, 20);
        // A1's model stock: S/红 3, M/红 2, M/蓝 5, totalling 10. S/蓝 has no row.
        Sql::exec(QStringLiteral("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC) VALUES "
                                 "('A1', 1, 'S', 1, '红', 3), ('A1', 2, 'M', 1, '红', 2), "
                                 "('A1', 3, 'M', 2, '蓝', 5)"));
        TKuCunCXForm form;
        form.resize(1024, 768);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.model()->rowCount(), 2);
        auto* goods = child<FooterGrid>(&form, "DBGrid1")->view();
        // Row order is not assumed; A1's row is found by its BH.
        const int a1 = form.model()->value(0, "BH").toString() == QStringLiteral("A1") ? 0 : 1;
        goods->setCurrentIndex(form.model()->index(a1, 0));

        auto* grid = child<QTableView>(&form, "stockGrid");
        QVERIFY(grid->isVisible());
        const SizeColourGrid* cells = form.stockCells();
        QCOMPARE(grid->model(), cells);
        // Sizes and colours appear in the order of their first rows: S before M, 红 before 蓝.
        QCOMPARE(cells->sizes(), (QStringList{"S", "M"}));
        QCOMPARE(cells->colours(), (QStringList{"红", "蓝"}));
        QCOMPARE(cells->cell("S", "红").data().toDouble(), 3.0);
        QCOMPARE(cells->cell("M", "蓝").data().toDouble(), 5.0);
        // A size and colour pair with no stock row is not a quantity cell.
        QVERIFY(!cells->isQuantityCell(cells->cell("S", "蓝")));
        QCOMPARE(cells->total(), 10.0);
        // Cells are read only.
        QVERIFY(!(cells->flags(cells->cell("S", "红")) & Qt::ItemIsEditable));

        // B1 has no model rows, so the grid empties.
        goods->setCurrentIndex(form.model()->index(1 - a1, 0));
        QCOMPARE(cells->rowCount(), 0);
    }

    // A catalogue where most goods are low on stock: the list shows every one in the plain
    // query's order, reading only the pages shown; the footer sums all of them; the model
    // grid beside follows the cursor down to the last page.
    void longStockListIsReadInPages()
    {
        TestShop shop;
        // Four full pages plus 37 rows, so the last page is partial.
        const int goods = 4 * PagedRows::pageSize + 37;
        {
            // Stock i % 9 − 2 ranges from −2 to 6. Every fifth goods has alarm −10 and is never
            // low; the rest have alarm 5 and are low when i % 9 ≤ 6, so about 7/9 of 4/5 of them
            // are listed.
            Transaction tx(Sql::db());
            // Entered last number first, so the list's order is not the order of entry.
            for (int i = goods; i > 0; --i)
                addGoods(QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("上衣"), i % 9 - 2,
                         i % 5 == 0 ? -10 : 5);
            tx.commit();
        }
        // Reference list: goods below their alarm quantity, threshold 0, all branches.
        const QueryResult plain = SalesQueries(Sql::db()).queryStock({StockCondition::BelowAlarm, 0, AllBranches});
        // Over two pages, so the window cannot show everything from its first page.
        QVERIFY(plain.size() > 2 * PagedRows::pageSize);
        // The last goods in plain order gets one model stock row, L/黑 4, to check after the cursor
        // reaches the last page.
        const QString last = plain.value(plain.size() - 1, "BH").toString();
        Sql::exec(QStringLiteral("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC) VALUES (?, 1, 'L', 1, "
                                 "'黑', 4)"),
                  {last});

        TKuCunCXForm form;
        form.resize(1024, 768);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QueryResultModel* model = form.model();
        QVERIFY(model->isPaged());
        QCOMPARE(model->rowCount(), plain.size());
        // After showing at 1024 × 768 only the first page has been read.
        QCOMPARE(model->pagesRead(), 1);
        FooterGrid* grid = child<FooterGrid>(&form, "DBGrid1");
        for (const char* key : {"KC", "YSC"})
            QCOMPARE(grid->footerSum(model->columnOf(key)), plain.sum(key));
        for (int r = 0; r < plain.size(); ++r) {
            QCOMPARE(model->value(r, "BH"), plain.value(r, "BH"));
            QCOMPARE(model->value(r, "KC").toDouble(), plain.number(r, "KC"));
        }

        const int lastRow = plain.size() - 1;
        // Moving the cursor to the last row makes the model fetch the final page and the model
        // grid follow it.
        grid->view()->setCurrentIndex(model->index(lastRow, 0));
        QCOMPARE(form.stockCells()->cell("L", "黑").data().toDouble(), 4.0);
    }

    void cashierFiguresOfTheCurrentRow()
    {
        TestShop shop;
        threeDaysOfSales();
        // A deposit of 500 made on 12 June, inside the queried period.
        addDeposit(QStringLiteral("800001"), QStringLiteral("2009-06-12 09:00:00"), 500, QStringLiteral("张三"));
        TShouYinTJForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 10));
        form.show();
        // All fixture receipts and the deposit fall to one cashier row: 530 of walk-in cash sales
        // and 500 of deposits.
        QCOMPARE(form.model()->rowCount(), 1);
        QCOMPARE(form.figure(QStringLiteral("散客现金消费：")), QStringLiteral("530"));
        QCOMPARE(form.figure(QStringLiteral("存款：")), QStringLiteral("500"));

        // A second cashier: the captions follow the row chosen in the grid, and a new search
        // shows the first row's figures again.
        addReceipt(QStringLiteral("S4"), sale, QStringLiteral("2009-06-12 12:00:00"), {{"B1", 1, 60}},
                   QStringLiteral("李四"));
        // Button1 searches again and picks up S4, rung up by 李四.
        QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        QTableView* grid = child<QTableView>(&form, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 2);
        // The row of 李四 is found by its first column rather than assumed.
        const int liSi = grid->model()->index(0, 0).data().toString() == QStringLiteral("李四") ? 0 : 1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(liSi, 0)).center());
        // Clicking 李四's row switches the captions to his 60 and no deposit.
        QCOMPARE(form.figure(QStringLiteral("散客现金消费：")), QStringLiteral("60"));
        QCOMPARE(form.figure(QStringLiteral("存款：")), QStringLiteral("0"));
        // After the new search the figure matches the first row's second column again.
        QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        QCOMPARE(form.figure(QStringLiteral("散客现金消费：")),
                 grid->model()->index(0, 1).data().toString());
    }

    // The receipts and their payment split move together: a row chosen in either grid is
    // chosen in the other and its lines show; the kind list narrows to sales or returns.
    void receiptGridsMoveTogether()
    {
        TestShop shop;
        threeDaysOfSales();
        // A return on the last day, making four receipts from 10 June.
        addReceipt(QStringLiteral("T1"), QStringLiteral("退货"), QStringLiteral("2009-06-12 11:00:00"),
                   {{"A1", 1, 100}});
        TSYDJCXForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 10));
        form.show();
        auto* receipts = child<QTableView>(&form, "DBGrid1");
        auto* payments = child<QTableView>(&form, "DBGrid2");
        auto* lines = child<QTableView>(&form, "DBGrid3");
        const auto receiptAt = [receipts](int row) {
            return receipts->model()->index(row, 1).data().toString(); // 单据号
        };
        QCOMPARE(receipts->model()->rowCount(), 4);
        // After showing, the first row is current in both receipt grids.
        QCOMPARE(receipts->currentIndex().row(), 0);
        QCOMPARE(payments->currentIndex().row(), 0);
        QCOMPARE(lines->model()->rowCount(), 2); // S1's two lines

        // A click on row 2 of the payment grid moves the receipt grid to S3, whose only line is B1
        // with barcode 69B1.
        QTest::mouseClick(payments->viewport(), Qt::LeftButton, {},
                          payments->visualRect(payments->model()->index(2, 0)).center());
        QCOMPARE(receipts->currentIndex().row(), 2);
        QCOMPARE(receiptAt(2), QStringLiteral("S3"));
        QCOMPARE(lines->model()->index(0, 0).data().toString(), QStringLiteral("69B1"));

        auto* kind = child<QComboBox>(&form, "ComboBox1");
        // Narrowing the kind to 退货 and searching leaves T1 alone, with its single line, and the
        // payment grid back on row 0.
        kind->setCurrentText(QStringLiteral("退货"));
        QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
        QCOMPARE(receipts->model()->rowCount(), 1);
        QCOMPARE(receiptAt(0), QStringLiteral("T1"));
        QCOMPARE(payments->currentIndex().row(), 0);
        QCOMPARE(lines->model()->rowCount(), 1);
    }

    // "汇总" lists the lines of the assistant under the cursor, "明细" every assistant's.
    void assistantSummaryAndDetails()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        // Two assistants with S1's two lines sold by 小红 and S2's one by 小明; 张三 is the cashier on
        // both receipts.
        Sql::exec(QStringLiteral("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('001', '小红', 0), ('002', '小明', 0)"));
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-12 10:00:00"), {{"A1", 1, 100}, {"A1", 1, 90}},
                   QStringLiteral("张三"), QStringLiteral("小红"));
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-12 11:00:00"), {{"A1", 2, 180}},
                   QStringLiteral("张三"), QStringLiteral("小明"));
        TDGXSCXForm form;
        form.show();
        QCOMPARE(form.model()->rowCount(), 0); // showing runs no query
        // The query lists one row per assistant, 小红 first, and shows the current assistant's
        // lines.
        QTest::mouseClick(child<QPushButton>(&form, QueryControls::AssistantQuery), Qt::LeftButton);
        QCOMPARE(form.model()->rowCount(), 2);
        QCOMPARE(form.model()->result().value(0, "DGY").toString(), QStringLiteral("小红"));
        QCOMPARE(form.lines()->rowCount(), 2);
        // Selecting 小明's row leaves his single line.
        form.reportGrid()->view()->selectRow(1);
        QCOMPARE(form.lines()->rowCount(), 1);
        // Switching to 明细 lists all three lines, whichever row is current.
        child<QRadioButton>(&form, QueryControls::AssistantDetails)->setChecked(true);
        QCOMPARE(form.lines()->rowCount(), 3);
    }

    // Sales 200 + 131 + 240 and a return of 100: every footer, on screen and printed, nets
    // the return as the statistics do (471).
    void footersNetReturns_data()
    {
        // Both windows must reach 200 + 131 + 240 − 100 = 471 in their amount column.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("total");
        QTest::newRow("收银单据查询") << "receipts"
                                      << "JYJE" << 471.0;
        QTest::newRow("商品销售时段排名") << "ranking"
                                          << "JE" << 471.0;
    }
    void footersNetReturns()
    {
        QFETCH(QString, window);
        QFETCH(QString, key);
        QFETCH(double, total);
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-12 09:00:00"), {{"A1", 2, 200}});
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-12 10:00:00"), {{"A1", 1, 131}});
        addReceipt(QStringLiteral("S3"), sale, QStringLiteral("2009-06-12 11:00:00"), {{"A1", 2, 240}});
        addReceipt(QStringLiteral("T1"), QStringLiteral("退货"), QStringLiteral("2009-06-12 12:00:00"),
                   {{"A1", 1, 100}});
        // The form is owned through the QueryWindow base; model points at the grid whose footer is
        // checked.
        std::unique_ptr<QueryWindow> form;
        QueryResultModel* model = nullptr;
        if (window == "receipts") {
            auto* receipts = new TSYDJCXForm;
            // In the receipts window the checked footer belongs to the receipts model, not the
            // payment or line grids.
            model = receipts->receipts();
            form.reset(receipts);
        } else {
            auto* ranking = new TSPSDPMForm;
            // Top 10 is more than the single goods, so the ranking includes it.
            child<QLineEdit>(ranking, QueryControls::RankingTop)->setText(QStringLiteral("10"));
            model = ranking->model();
            form.reset(ranking);
        }
        form->show();
        // The ranking window needs an explicit query after showing; the receipts window has its
        // rows once shown.
        if (window == "ranking")
            QVERIFY(static_cast<TSPSDPMForm*>(form.get())->querySalesRanking());
        const int column = model->columnOf(key);
        QCOMPARE(form->reportGrid()->footerSum(column), total);
        // The printed page carries the same footer, written as the text "471".
        QCOMPARE(form->reportPage().footer.value(column), QStringLiteral("471"));
    }

    // A known result printed to PDF and exported as .csv and .xlsx, read back.
    void printAndExportAKnownResult()
    {
        TestShop shop;
        threeDaysOfSales();
        TXiaoFeiForm form;
        child<QDateEdit>(&form, QueryControls::FromDate)->setDate(QDate(2009, 6, 1));
        form.show();
        // Builds the printable page from the current result: heading, the grid, and a last line
        // with the print time.
        const ReportPage page = form.reportPage();
        QCOMPARE(page.heading, QStringLiteral("商品销售统计"));
        QVERIFY(page.lines.last().startsWith(QStringLiteral("打印时间：")));
        const QString html = ReportPrinter::html(page);
        QVERIFY(html.contains(QStringLiteral("<th>平均价格</th>")));
        QVERIFY(html.contains(QStringLiteral("<b>合计：</b>")));
        // The total 530 appears in bold on the footer row.
        QVERIFY(html.contains(QStringLiteral("<b>530</b>")));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        // The PDF goes into a temporary directory that is removed when dir goes out of scope.
        QVERIFY(ReportPrinter::writePdf(page, pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file starts with the "%PDF-" signature.
        QVERIFY(file.read(5) == "%PDF-");
        // The PDF's text is the real characters (衣, not the Kangxi radical ⾐ drawn alike).
        QProcess pdftotext;
        // pdftotext writes the extracted text to standard output when the output name is "-".
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Waits up to 30 seconds; a missing tool fails with the message naming the package.
        QVERIFY2(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0, "pdftotext (poppler-utils) is needed");
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("上衣")) && text.contains(QStringLiteral("商品销售统计")),
                 qPrintable(text));

        // Each format is written from the model and read back the same way, so both must give the
        // same sheet.
        for (const QString& name : {QStringLiteral("grid.csv"), QStringLiteral("grid.xlsx")}) {
            const QString path = dir.filePath(name);
            QString error;
            QVERIFY2(GridExporter::write(*form.model(), path, &error), qPrintable(error));
            Sheet sheet;
            QVERIFY2(SpreadsheetReader::read(path, &sheet, &error), qPrintable(error));
            // One heading row and one row per category.
            QCOMPARE(sheet.rows.size(), 3);
            QCOMPARE(sheet.rows.at(0), (QStringList{"类别", "商品名称", "条形码", "数量", "平均价格", "金额"}));
            // A1: 3 pieces for 300 give an average price of 100. B1 is checked only by its amount,
            // 230.
            QCOMPARE(sheet.rows.at(1), (QStringList{"上衣", "商品A1", "69A1", "3", "100", "300"}));
            QCOMPARE(sheet.rows.at(2).last(), QStringLiteral("230"));
        }
    }
};

// QTEST_MAIN supplies main, creating the application and running every slot of TestQueriesForms.
QTEST_MAIN(TestQueriesForms)
#include "tst_queries_forms.moc"
