/*
 * Works the slip entry, slip query, line query, stocktaking and count query windows as a person
 * would, by finding their children by object name, typing and pressing Return with typeEnter,
 * editing model grids with setCell and clicking buttons. MessageBox is scripted: queued answers
 * reply to the questions a click raises, in the order they are asked, and lastText reads what was
 * shown, so every question needs an answer queued before its click. Each test's TestShop gives it
 * an empty shop, and outcomes are checked both in the window's models and in the tables. The
 * paging tests compare the paged models row by row with the plain SlipQueries and Stocktake
 * results.
 */
#include "GoodsControls.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "common/forms/StatusLine.h"
#include "data/PagedRows.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/PagedListModel.h"
#include "goods/RowsModel.h"
#include "goods/SlipQueries.h"
#include "goods/Stocktake.h"
#include "goods/forms/SizeColourView.h"
#include "goods/forms/slips/HuoDanCXUnit.h"
#include "goods/forms/slips/JinTuiHuoCXUnit.h"
#include "goods/forms/slips/JinTuiHuoRLUnit.h"
#include "goods/forms/stocktake/KuCunPDUnit.h"
#include "goods/forms/stocktake/PDDCXUnit.h"
#include "support/TestShop.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The slip and stocktaking windows as a person works them: scan, type, Enter, confirm.
class TestSlipsForms : public QObject
{
    Q_OBJECT

private:
    static void addStock()
    {
        // The same stock as in the core tests, with retail prices added; 1001's models 7 + 5 again
        // match its 12.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, LSJ, QYBH) VALUES ('1001', '6901', '衬衫', 12, 99, 0), "
                  "('2001', '6902', '袜子', 5, 10, 0)");
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, QYBH) VALUES "
                  "('1001', 1, 'M1', 1, '红', 7, 0), ('1001', 2, 'M2', 2, '蓝', 5, 0)");
    }
    // Reads the first value of any query as a number, for both stock and count figures.
    static double stock(const QString& sql) { return Sql::scalar(sql).toDouble(); }
    // A missing control stops the whole run through qFatal, so a renamed control shows at once.
    template <class T> static T* child(QWidget* w, const char* name)
    {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // The field is cleared before typing, so typing into a field that already holds text replaces
    // it. Return then triggers the window's step for that field, such as looking up goods or
    // adding a line.
    static void typeEnter(QWidget* w, const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(w, name);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void setCell(QAbstractItemModel* model, int row, int column, const QVariant& value)
    {
        // The grid must accept the value; a refused value fails the check.
        QVERIFY(model->setData(model->index(row, column), value));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Scripted message boxes record their text and take queued answers instead of waiting for
        // a click.
        MessageBox::setScripted(true);
        // The entry window shows this operator as the one who entered the slip.
        Session::instance().setOperatorName("系统管理员");
    }
    void init()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        // The messages recorded so far are taken and dropped, so each test starts with none.
        MessageBox::takeShown();
    }
    void cleanup() { Clock::reset(); }

    // The model grids under the scanned goods: a slip takes any whole quantity (a return
    // may be negative), a count none below zero; a refusal names the text and keeps the row.
    void modelGridsTakeWholeQuantities_data()
    {
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("refusal");
        // stored is the cell's value afterwards; a refusal leaves the row's 7. refusal is the
        // exact text the grid signals, empty when the value is taken.
        QTest::newRow("slip whole") << false << "6" << 6 << "";
        QTest::newRow("slip negative") << false << "-2" << -2 << "";
        // A cell emptied with only spaces counts as 0 rather than being refused.
        QTest::newRow("slip emptied") << false << " " << 0 << "";
        QTest::newRow("slip fraction") << false << "1.5" << 7 << "数量必须是整数：1.5";
        QTest::newRow("count whole") << true << "3" << 3 << "";
        QTest::newRow("count emptied") << true << "" << 0 << "";
        QTest::newRow("count negative") << true << "-1" << 7 << "盘点数量必须是不小于0的整数：-1";
        QTest::newRow("count text") << true << "x" << 7 << "盘点数量必须是不小于0的整数：x";
        // 1e12 is refused by the count grid just like text, with the same message.
        QTest::newRow("count huge") << true << "1e12" << 7 << "盘点数量必须是不小于0的整数：1e12";
    }
    void modelGridsTakeWholeQuantities()
    {
        QFETCH(bool, count);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, refusal);
        SlipModelGrid slip(nullptr);
        CountModelGrid counted(nullptr);
        SlipModelRow slipRow;
        slipRow.modelName = "M";
        slipRow.colourName = "红";
        slipRow.quantity = 7;
        CountModel countRow;
        countRow.modelName = "M";
        countRow.colourName = "红";
        countRow.counted = 7;
        slip.setRows({slipRow, slipRow});
        counted.setRows({countRow, countRow});
        // Both grids share ModelQuantityGrid and differ in header text and in whether values below
        // zero are allowed.
        ModelQuantityGrid* grid = count ? static_cast<ModelQuantityGrid*>(&counted) : &slip;
        QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), count ? QString("型号") : QString("商品型号"));
        // Column 1 is read-only; quantities go in column 2.
        QVERIFY(!(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable));
        QString shown;
        connect(grid, &ModelQuantityGrid::refused, this, [&](const QString& text) { shown = text; });
        // setData returns true exactly when no refusal is expected.
        QCOMPARE(grid->setData(grid->index(0, 2), typed), refusal.isEmpty());
        QCOMPARE(shown, refusal);
        QCOMPARE(grid->data(grid->index(0, 2)).toInt(), stored);
        // The sum covers both rows, the edited one and the untouched 7, e.g. "slip negative" gives
        // -2 + 7 = 5.
        QCOMPARE(grid->sum(), stored + 7);
    }

    void slipEntryReceivesAndReturns()
    {
        TestShop shop;
        addStock();
        TJinTuiHuoRLForm form;
        form.show();
        QCOMPARE(child<QLineEdit>(&form, SlipEntryControls::enteredBy)->text(), QString("系统管理员"));

        typeEnter(&form, SlipEntryControls::code, "nothing");
        QCOMPARE(MessageBox::lastText(), QString("商品不存在，请重新输入"));

        typeEnter(&form, SlipEntryControls::code, "6901");
        // QTRY_VERIFY waits, since the focus may move only after the events are processed.
        QTRY_VERIFY(child<QLineEdit>(&form, SlipEntryControls::quantity)->hasFocus());
        QCOMPARE(form.modelGrid()->rowCount(), 2);
        // The fractional value is refused and the row keeps its value.
        QVERIFY(!form.modelGrid()->setData(form.modelGrid()->index(0, 2), "1.5"));
        setCell(form.modelGrid(), 0, 2, "6");
        setCell(form.modelGrid(), 1, 2, "4");
        // The quantity field follows the models' sum, 6 + 4.
        QCOMPARE(child<QLineEdit>(&form, SlipEntryControls::quantity)->text(), QString("10"));
        // With 9 against models that sum to 10, Return on the price refuses the line, so no line
        // is added.
        typeEnter(&form, SlipEntryControls::quantity, "9"); // disagrees with the models
        typeEnter(&form, SlipEntryControls::price, "35");
        QVERIFY(form.lines().isEmpty());
        QVERIFY(MessageBox::lastText().contains("不符"));
        typeEnter(&form, SlipEntryControls::quantity, "10");
        typeEnter(&form, SlipEntryControls::price, "35");
        QCOMPARE(form.lines().size(), 1);
        // After a line is added, focus goes back to the code field for the next scan.
        QVERIFY(child<QLineEdit>(&form, SlipEntryControls::code)->hasFocus());
        QCOMPARE(StatusLine::text(&form), QString("已加入货单：衬衫（1001）数量 10，金额 350"));
        // Footer column 4 sums the amounts: 10 × 35.
        QCOMPARE(child<FooterGrid>(&form, SlipEntryControls::lines)->footerSum(4), 350.0);

        // The same goods again, then deleted: only its own line goes.
        typeEnter(&form, SlipEntryControls::code, "1001");
        setCell(form.modelGrid(), 0, 2, "1");
        typeEnter(&form, SlipEntryControls::price, "30");
        QCOMPARE(form.lines().size(), 2);
        // The second line is made current before deleting; the first line keeps its two model
        // rows.
        child<FooterGrid>(&form, SlipEntryControls::lines)
            ->view()
            ->setCurrentIndex(child<FooterGrid>(&form, SlipEntryControls::lines)->model()->index(1, 0));
        child<QPushButton>(&form, SlipEntryControls::deleteLine)->click();
        QCOMPARE(form.lines().size(), 1);
        QCOMPARE(form.lines().at(0).models.size(), 2);

        MessageBox::queueAnswer(false); // "确定保存货单录入数据": No keeps the slip
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        QVERIFY(form.isVisible());
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '1001'"), 12.0);
        MessageBox::queueAnswer(true);
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        // Yes writes the slip and closes the window.
        QVERIFY(!form.isVisible());
        // The confirmed slip tells its number.
        const QString slipNo = Sql::scalar("SELECT DJH FROM JTH_TAB").toString();
        QVERIFY(slipNo.startsWith("H-"));
        QCOMPARE(MessageBox::lastText(), QString("货单已保存，单据号：%1").arg(slipNo));
        // Only the line left was applied: 12 + 10 = 22, and M1 7 + 6 = 13.
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '1001'"), 22.0);
        QCOMPARE(stock("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 1"), 13.0);

        // Reopened: a new slip, returning goods without models.
        form.show();
        // Showing the window again starts a new, empty slip.
        QVERIFY(form.lines().isEmpty());
        child<QComboBox>(&form, SlipEntryControls::kind)->setCurrentText("退货");
        typeEnter(&form, SlipEntryControls::code, "2001");
        typeEnter(&form, SlipEntryControls::quantity, "2");
        typeEnter(&form, SlipEntryControls::price, "8.5");
        MessageBox::queueAnswer(true);
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        // The return takes 5 - 2 = 3.
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '2001'"), 3.0);
        QCOMPARE(shop.count("JTH_TAB"), 2);

        // Both slips in the slip query, the first one's models under its line.
        THuoDanCXForm query;
        query.show();
        // The slip query lists slips as soon as it is shown, without a query click.
        QCOMPARE(query.slipGrid()->model()->rowCount(), 2);
        // The line grid shows the current slip's lines, here the first slip's 350.
        QCOMPARE(query.lineGrid()->footerSum(4), 350.0);
        // The return's 2 × 8.5 = 17 is subtracted in the footer.
        QCOMPARE(query.slipGrid()->footerSum(6), 350.0 - 17.0); // the return nets
        // Slip numbers show whole, not cut to "H-2009-7-1…".
        QTableView* slips = query.slipGrid()->view();
        // Column 0 must be wider than the slip number's text in the view's font.
        QVERIFY(slips->horizontalHeader()->sectionSize(0) > slips->fontMetrics().horizontalAdvance(slipNo));
        // The model rows belong to the current line, which carries M1 and M2.
        QCOMPARE(query.modelRows()->rowCount(), 2);
    }

    // Many slips of a day, a third of them returns, one line each: both query windows list
    // them all in the plain query's order and with its figures, read only the pages shown,
    // net the returns in their footers, and follow the cursor down to the last page.
    void longSlipListsAreReadInPages()
    {
        TestShop shop;
        addStock();
        // Two full pages plus 13 rows make three pages, so reading only the first page is visible.
        const int slips = 2 * PagedRows::pageSize + 13;
        {
            // The rows are inserted and committed as one transaction.
            Transaction tx(Sql::db());
            // Entered last number first, so neither list is in the order of the numbers.
            for (int i = slips; i > 0; --i) {
                // Slip numbers are H-0001 and up, inserted from the highest down.
                const QString number = QString("H-%1").arg(i, 4, 10, QLatin1Char('0'));
                // Every third number is a return, which the footers must subtract.
                const QString kind = i % 3 == 0 ? "退货" : "进货";
                Sql::exec("INSERT INTO JTH_TAB (DJH, DJLB, GYS, JHRQ, RLSJ, JE) VALUES (?, ?, '华丰', '2009-07-15', "
                          "'2009-07-15 10:00:00', ?)",
                          {number, kind, i + 0.5});
                // Each slip's single line has quantity i % 4 + 1 at price 5, e.g. H-0007 gets 4
                // and 20.
                Sql::exec(
                    "INSERT INTO JTHMX_TAB (DJH, HH, SPBH, SPMC, SL, JHJ, JE) VALUES (?, 1, '1001', '衬衫', ?, 5, ?)",
                    {number, i % 4 + 1, (i % 4 + 1) * 5});
            }
            tx.commit();
        }
        const QString returned = "退货";
        const QDate day(2009, 7, 15);

        THuoDanCXForm query;
        query.show();
        const QVector<QVariantList> plainSlips = SlipQueries::slips(Sql::db(), {day, day, "所有", ""});
        QCOMPARE(plainSlips.size(), slips);
        PagedListModel* slipRows = query.slipRows();
        QCOMPARE(slipRows->rowCount(), slips);
        // Only the first page has been read when the window shows.
        QCOMPARE(slipRows->pagesRead(), 1);
        double net = 0;
        for (int r = 0; r < slips; ++r) {
            const QVariantList& plain = plainSlips.at(r);
            // Each row is checked by column name, as displayed text (column 3) and by EditRole
            // (column 6), against the plain query.
            QCOMPARE(slipRows->value(r, "DJH"), plain.at(0));
            QCOMPARE(slipRows->index(r, 3).data().toString(), plain.at(3).toString());
            QCOMPARE(slipRows->index(r, 6).data(Qt::EditRole).toDouble(), plain.at(6).toDouble());
            // Returns count negatively in the expected net.
            net += plain.at(1).toString() == returned ? -plain.at(6).toDouble() : plain.at(6).toDouble();
        }
        QCOMPARE(query.slipGrid()->footerSum(6), net);
        // Moving the cursor to the last row makes the line grid load that slip's single line.
        query.slipGrid()->view()->setCurrentIndex(slipRows->index(slips - 1, 0));
        QCOMPARE(query.lineGrid()->model()->rowCount(), 1);
        // The quantity is recomputed from the slip number, e.g. "H-0042".mid(2) gives 42, and 42 %
        // 4 + 1 = 3.
        QCOMPARE(query.lineGrid()->footerSum(2), (plainSlips.last().at(0).toString().mid(2).toInt() % 4 + 1) * 1.0);

        TJinTuiHuoCXForm lines;
        lines.show();
        // The line query window lists nothing until its query button is clicked.
        child<QPushButton>(&lines, SlipLineQueryControls::query)->click();
        const QVector<QVariantList> plainLines = SlipQueries::lines(Sql::db(), {day, day, "所有", "", "", "", "", ""});
        PagedListModel* lineRows = lines.lineRows();
        QCOMPARE(lineRows->rowCount(), plainLines.size());
        QCOMPARE(lineRows->pagesRead(), 1);
        double quantity = 0;
        double amount = 0;
        for (int r = 0; r < plainLines.size(); ++r) {
            const QVariantList& plain = plainLines.at(r);
            QCOMPARE(lineRows->value(r, "DJH"), plain.at(10));
            // Both footers net returns, quantities and amounts alike.
            const double sign = plain.at(1).toString() == returned ? -1 : 1;
            quantity += sign * plain.at(7).toDouble();
            amount += sign * plain.at(9).toDouble();
        }
        QCOMPARE(lines.lineGrid()->footerSum(7), quantity);
        QCOMPARE(lines.lineGrid()->footerSum(9), amount);
        // A model row is added to the last line after the list was loaded; selecting that line
        // must still show it.
        Sql::exec("INSERT INTO JTHXHMX_TAB (DJH, HH, SPBH, XHBH, XHMC, SL) VALUES (?, 1, '1001', 1, 'M1', 2)",
                  {plainLines.last().at(10)});
        lines.lineGrid()->view()->setCurrentIndex(lineRows->index(plainLines.size() - 1, 0));
        QCOMPARE(lines.modelRows()->rowCount(), 1);
    }

    // A whole shop's count: the count query lists every row in the plain query's order,
    // reading only the pages shown; a count never entered stays blank, and the model counts
    // follow the cursor to the last page.
    void longCountListIsReadInPages()
    {
        TestShop shop;
        const int rows = 2 * PagedRows::pageSize + 9;
        {
            Transaction tx(Sql::db());
            // Rows alternate between batches 1 and 2. Every seventh row has no PDSL, a count never
            // entered; the others count i + 1.
            for (int i = rows; i > 0; --i)
                Sql::exec("INSERT INTO PDJL_TAB (PC, HH, SPBH, SPMC, PDQSL, PDSL, PDSJ) VALUES (?, ?, ?, '衬衫', ?, ?, "
                          "'2009-07-15 09:30:00')",
                          {i % 2 + 1, i, QString("G%1").arg(i), i, i % 7 == 0 ? QVariant() : QVariant(i + 1)});
            tx.commit();
        }
        const QDate day(2009, 7, 15);
        const QVector<QVariantList> plain = Stocktake::counts(Sql::db(), {day, day, "", "", ""});
        QCOMPARE(plain.size(), rows);

        TPDDCXForm query;
        query.show();
        PagedListModel* counts = query.countRows();
        QCOMPARE(counts->rowCount(), rows);
        QCOMPARE(counts->pagesRead(), 1);
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(counts->value(r, "SPBH"), plain.at(r).at(1));
            QCOMPARE(counts->index(r, 4).data().toString(),
                     plain.at(r).at(4).isNull() ? QString() : QString::number(plain.at(r).at(4).toDouble()));
            QCOMPARE(counts->index(r, 5).data().toString(), plain.at(r).at(5).toString());
        }
        const QVariantList& last = plain.last();
        // Plain count columns used here: 0 is the batch, 1 the goods number and 6 the line number.
        Sql::exec("INSERT INTO PDMX_TAB (PC, HH, SPBH, XHBH, XHMC, PDQSL, PDSL) VALUES (?, ?, ?, 1, 'M1', 1, 1)",
                  {last.at(0), last.at(6), last.at(1)});
        // Moving the count grid's cursor to the last row makes the model grid load that row's
        // model counts.
        query.findChild<QTableView*>("DBGridEh1")->setCurrentIndex(counts->index(rows - 1, 0));
        QCOMPARE(query.modelRows()->rowCount(), 1);
    }

    // A return beyond the stock names the goods and the stock it would leave, and asks.
    void returnBeyondStockAsks()
    {
        TestShop shop;
        addStock();
        TJinTuiHuoRLForm form;
        form.show();
        child<QComboBox>(&form, SlipEntryControls::kind)->setCurrentText("退货");
        typeEnter(&form, SlipEntryControls::code, "2001");
        // Returning 8 of a stock of 5 would leave 5 - 8 = -3.
        typeEnter(&form, SlipEntryControls::quantity, "8");
        typeEnter(&form, SlipEntryControls::price, "10");
        MessageBox::queueAnswer(true);  // 确定保存货单录入数据
        MessageBox::queueAnswer(false); // below zero: no
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        // The question names the goods, its stock, the return and the stock left.
        QVERIFY(MessageBox::lastText().contains("袜子（2001）：库存 5，退货 8，退货后库存 -3"));
        QVERIFY(form.isVisible());
        QCOMPARE(shop.count("JTH_TAB"), 0);
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '2001'"), 5.0);
        // The first Yes confirms saving and the second accepts the stock below zero.
        MessageBox::queueAnswer(true);
        MessageBox::queueAnswer(true);
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '2001'"), -3.0);
    }

    // At the size they open with, the slip and count windows show every column of their
    // grids side by side: no figure (零售价, 数量, 金额, 盘点时间) hides behind a scroll bar.
    void gridsShowEveryColumnAtOpeningSize()
    {
        TestShop shop;
        addStock();
        // The columns fit when their widths add up to no more than the viewport's width, so no
        // horizontal scroll bar is needed.
        auto allInSight = [](QTableView* view) {
            int width = 0;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                width += view->columnWidth(c);
            return width <= view->viewport()->width();
        };

        TJinTuiHuoRLForm entry;
        entry.show();
        // Widths are checked only after the window is exposed, so they are the sizes it opens
        // with.
        QVERIFY(QTest::qWaitForWindowExposed(&entry));
        // The grid is checked after a scan, once it holds rows.
        typeEnter(&entry, SlipEntryControls::code, "2001");
        QVERIFY(allInSight(child<QTableView>(&entry, "DBGrid2")));
        typeEnter(&entry, SlipEntryControls::quantity, "2");
        typeEnter(&entry, SlipEntryControls::price, "8");
        MessageBox::queueAnswer(true);
        child<QPushButton>(&entry, SlipEntryControls::confirm)->click();

        TJinTuiHuoCXForm lines;
        lines.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lines));
        child<QPushButton>(&lines, SlipLineQueryControls::query)->click();
        QTableView* lineView = child<FooterGrid>(&lines, "DBGridEh1")->view();
        QCOMPARE(lineView->model()->rowCount(), 1);
        QVERIFY(allInSight(lineView));

        TKuCunPDForm count;
        count.show();
        QVERIFY(QTest::qWaitForWindowExposed(&count));
        // 12 agrees with 1001's models 7 + 5, so the count is accepted before the grids are
        // checked.
        typeEnter(&count, StocktakeControls::code, "1001");
        typeEnter(&count, StocktakeControls::count, "12");
        QVERIFY(allInSight(child<QTableView>(&count, "DBGrid1")));
        QVERIFY(allInSight(child<QTableView>(&count, "DBGrid2")));
        count.close();
    }

    // "确认" with a goods typed in but not saved as a line says so before the slip is written
    // without it; No keeps the slip open, Yes confirms the saved lines only.
    void confirmingWithAnUnsavedGoodsAsks()
    {
        TestShop shop;
        addStock();
        TJinTuiHuoRLForm form;
        form.show();
        typeEnter(&form, SlipEntryControls::code, "2001");
        typeEnter(&form, SlipEntryControls::quantity, "3");
        typeEnter(&form, SlipEntryControls::price, "8");
        // 6901 is scanned and M1 set, but no price is entered, so it never becomes a line.
        typeEnter(&form, SlipEntryControls::code, "6901");
        setCell(form.modelGrid(), 0, 2, "2");
        // Earlier messages are dropped, so lastText is the question asked by this click.
        MessageBox::takeShown();
        MessageBox::queueAnswer(false);
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        QCOMPARE(MessageBox::lastText(), QString("商品“衬衫”还没有保存到货单，确认的货单将不包含它，是否继续?"));
        QCOMPARE(shop.count("JTH_TAB"), 0);
        QVERIFY(form.isVisible());
        // The first Yes answers the unsaved-goods question and the second confirms the save.
        MessageBox::queueAnswer(true);
        MessageBox::queueAnswer(true);
        child<QPushButton>(&form, SlipEntryControls::confirm)->click();
        QCOMPARE(shop.count("JTHMX_TAB"), 1);
        // Only the saved 2001 line is written: 5 + 3 = 8, and 1001 keeps 12.
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '2001'"), 8.0);
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '1001'"), 12.0);
    }

    void leavingAnUnconfirmedSlipAsks()
    {
        TestShop shop;
        addStock();
        TJinTuiHuoRLForm form;
        form.show();
        typeEnter(&form, SlipEntryControls::code, "2001");
        typeEnter(&form, SlipEntryControls::quantity, "2");
        typeEnter(&form, SlipEntryControls::price, "8");
        // Exit, then Escape in the code field, each ask before leaving; No keeps the window and
        // its line.
        MessageBox::queueAnswer(false);
        child<QPushButton>(&form, SlipEntryControls::exit)->click();
        QVERIFY(form.isVisible());
        MessageBox::queueAnswer(false);
        QTest::keyClick(child<QLineEdit>(&form, SlipEntryControls::code), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(form.lines().size(), 1);
        // Cancel with Yes closes without writing anything.
        MessageBox::queueAnswer(true);
        child<QPushButton>(&form, SlipEntryControls::cancel)->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(shop.count("JTH_TAB") + shop.count("JTHMX_TAB"), 0);
    }

    void lineQueryRunsOnRequest()
    {
        TestShop shop;
        addStock();
        Sql::exec("INSERT INTO JTH_TAB (DJH, DJLB, JHRQ) VALUES ('H-1', '进货', '2009-07-15')");
        Sql::exec("INSERT INTO JTHMX_TAB (DJH, HH, SPBH, SL, JHJ, JE) VALUES ('H-1', 1, '1001', 2, 5, 10)");
        Sql::exec("INSERT INTO JTHXHMX_TAB (DJH, HH, SPBH, XHBH, XHMC, SL) VALUES ('H-1', 1, '1001', 1, 'M1', 2)");
        Sql::exec("INSERT INTO JTH_TAB (DJH, DJLB, JHRQ) VALUES ('T-1', '退货', '2009-07-15')");
        Sql::exec("INSERT INTO JTHMX_TAB (DJH, HH, SPBH, SL, JHJ, JE) VALUES ('T-1', 1, '1001', 5, 10, 50)");
        TJinTuiHuoCXForm form;
        // The goods lookup is replaced by a function that returns 1001, so the look-up button
        // fills the number without a dialog.
        form.setGoodsLookup([] { return QString("1001"); });
        form.show();
        // Nothing is listed before the query is run.
        QCOMPARE(form.lineGrid()->model()->rowCount(), 0);
        child<QPushButton>(&form, SlipLineQueryControls::lookUpGoods)->click();
        QCOMPARE(child<QLineEdit>(&form, SlipLineQueryControls::goodsNumber)->text(), QString("1001"));
        child<QPushButton>(&form, SlipLineQueryControls::query)->click();
        // Both the receiving line and the returned line of 1001 are listed.
        QCOMPARE(form.lineGrid()->model()->rowCount(), 2);
        QCOMPARE(form.lineGrid()->footerSum(7), 2.0 - 5.0); // quantities and amounts net the return
        QCOMPARE(form.lineGrid()->footerSum(9), 10.0 - 50.0);
        // The current line's model rows show: H-1's line has one and T-1's has none.
        QCOMPARE(form.modelRows()->rowCount(), 1);
    }

    // Model counts corrected without Enter on "盘点数量" are the count: the next scan, "结束盘点"
    // or closing the window keeps them. Models left as the book says stay a count never entered.
    void correctedModelsWithoutEnterAreKept_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<QVariant>("storedCount"); // PDJL_TAB.PDSL of the scan
        QTest::addColumn<double>("goodsStock");
        QTest::addColumn<double>("firstModelStock");
        // Correcting M1 to 6 makes the count 6 + 5 = 11. Closing stores 11 but does not end the
        // count, so stock keeps 12 and 7.
        QTest::newRow("next scan") << "scan" << true << QVariant(11) << 11.0 << 6.0;
        QTest::newRow("end of count") << "end" << true << QVariant(11) << 11.0 << 6.0;
        QTest::newRow("closed") << "close" << true << QVariant(11) << 12.0 << 7.0;
        // Untouched models leave PDSL null, and ending changes nothing.
        QTest::newRow("untouched, end of count") << "end" << false << QVariant() << 12.0 << 7.0;
    }
    void correctedModelsWithoutEnterAreKept()
    {
        QFETCH(QString, action);
        QFETCH(bool, corrected);
        QFETCH(QVariant, storedCount);
        QFETCH(double, goodsStock);
        QFETCH(double, firstModelStock);
        TestShop shop;
        addStock();
        TKuCunPDForm form;
        form.show();
        typeEnter(&form, StocktakeControls::code, "6901");
        // The cell is edited without pressing Enter on the count field.
        if (corrected)
            setCell(form.modelGrid(), 0, 2, "6");
        if (action == "scan") {
            typeEnter(&form, StocktakeControls::code, "2001");
            // The next scan has already written the corrected count into the listed row.
            QCOMPARE(form.countRows()->rows().at(0).at(2), storedCount);
        }
        if (action == "close")
            form.close();
        else
            child<QPushButton>(&form, StocktakeControls::endCount)->click();
        const QVariant stored = Sql::scalar("SELECT PDSL FROM PDJL_TAB WHERE SPBH = '1001'");
        // A null PDSL compares as an invalid QVariant, and any other value as an int.
        QCOMPARE(stored.isNull() ? QVariant() : QVariant(stored.toInt()), storedCount);
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '1001'"), goodsStock);
        QCOMPARE(stock("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '1001' AND XHBH = 1"), firstModelStock);
    }

    void stocktakingWindowCountsAndEnds()
    {
        TestShop shop;
        addStock();
        TKuCunPDForm form;
        form.show();
        // Showing the window opens a batch, and the label shows its number.
        const int batch = form.batch();
        QCOMPARE(child<QLabel>(&form, StocktakeControls::batch)->text(), QString::number(batch));

        typeEnter(&form, StocktakeControls::code, "nothing");
        QCOMPARE(MessageBox::lastText(), QString("输入的编号/条码没有对应商品，请检查输入是否正确"));
        typeEnter(&form, StocktakeControls::code, "6901");
        // The count field starts at the book stock, 12.
        QCOMPARE(child<QLineEdit>(&form, StocktakeControls::count)->text(), QString("12"));
        setCell(form.modelGrid(), 0, 2, "6");
        setCell(form.modelGrid(), 1, 2, "4");
        // Correcting the models rewrites the field: 6 + 4 = 10.
        QCOMPARE(child<QLineEdit>(&form, StocktakeControls::count)->text(), QString("10"));
        // Return stores the count and lists the line.
        QTest::keyClick(child<QLineEdit>(&form, StocktakeControls::count), Qt::Key_Return);
        QCOMPARE(form.countRows()->rowCount(), 1);
        QCOMPARE(form.countRows()->rows().at(0).at(2).toDouble(), 10.0);
        QCOMPARE(StatusLine::text(&form), QString("已记录：衬衫（1001）盘点数 10"));

        // Scanned, never counted: listed, and changes nothing at the end.
        typeEnter(&form, StocktakeControls::code, "2001");
        QCOMPARE(form.countRows()->rowCount(), 2);
        // A total that disagrees with the models is refused and leaves the row uncounted.
        typeEnter(&form, StocktakeControls::code, "6901");
        typeEnter(&form, StocktakeControls::count, "9");
        QVERIFY(MessageBox::lastText().contains("不符"));
        // The third row, the second scan of 6901, stays uncounted after the refusal.
        QVERIFY(form.countRows()->rows().at(2).at(2).isNull());
        // Counted first, a model corrected afterwards: the field, the list and what is written
        // all follow the models, and this later scan wins.
        typeEnter(&form, StocktakeControls::count, "12");
        QCOMPARE(form.countRows()->rows().at(2).at(2).toDouble(), 12.0);
        setCell(form.modelGrid(), 0, 2, "6");
        QCOMPARE(child<QLineEdit>(&form, StocktakeControls::count)->text(), QString("11"));
        QCOMPARE(form.countRows()->rows().at(2).at(2).toDouble(), 11.0);
        QCOMPARE(StatusLine::text(&form), QString("已记录：衬衫 M1 红 盘点数 6"));
        child<QPushButton>(&form, StocktakeControls::endCount)->click();
        QCOMPARE(MessageBox::lastText(), QString("盘点成功"));
        QVERIFY(!form.isVisible());
        // This later scan's 11 wins over the first scan's 10. M1 takes 6 and M2 keeps 5.
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '1001'"), 11.0);
        QCOMPARE(stock(QString("SELECT PDSL FROM PDJL_TAB WHERE PC = %1 AND HH = 3").arg(batch)), 11.0);
        QCOMPARE(stock("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 1"), 6.0);
        QCOMPARE(stock("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 2"), 5.0);
        // 2001 was scanned but never counted, so its stock stays 5.
        QCOMPARE(stock("SELECT KC FROM SP_INFO WHERE BH = '2001'"), 5.0);

        form.show();
        // Reopening the window opens the next batch, with an empty list.
        QCOMPARE(form.batch(), batch + 1);
        QCOMPARE(form.countRows()->rowCount(), 0);
        // Counted before: the row shows on red, the other one plainly.
        typeEnter(&form, StocktakeControls::code, "1001");
        typeEnter(&form, StocktakeControls::code, "2001");
        // 1001 was counted in the previous batch, so its row gets a background; 2001, never
        // counted, gets none.
        QVERIFY(form.countRows()->data(form.countRows()->index(0, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!form.countRows()->data(form.countRows()->index(1, 0), Qt::BackgroundRole).isValid());

        TPDDCXForm query;
        query.show();
        // Three rows from the first batch and two from the second make five.
        QCOMPARE(query.countRows()->rowCount(), 5); // both batches
        query.findChild<QLineEdit*>(CountQueryControls::batch)->setText(QString::number(batch));
        query.findChild<QPushButton*>(CountQueryControls::query)->click();
        // Filtering on the first batch leaves its three rows. The model grid shows the current
        // row's two model counts.
        QCOMPARE(query.countRows()->rowCount(), 3);
        QCOMPARE(query.modelRows()->rowCount(), 2);
    }
};

// These tests open widgets, so they need a full application rather than the GUI-less main.
QTEST_MAIN(TestSlipsForms)
#include "tst_slips_forms.moc"
