/*
 * Drives the main window the way a user would and checks which query windows it reaches. Each test
 * builds a TestShop and an AppShell over its home, logs in, then acts on menu actions, buttons or
 * signals found by object name. It reads the outcome from the windows kept in the shell's
 * registry. init fixes the clock and scripts message boxes before every test, and cleanup restores
 * the clock. Tests that need goods or receipts add them to the shop's database before the shell is
 * built, so the windows see them from the start.
 */
#include "QueryControls.h"
#include "SalesFixture.h"
#include "support/TestShop.h"

#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "goods/forms/catalogue/ShangPinUnit.h"
#include "queries/forms/ChaXunTJUnit.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/XiaoFeiUnit.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace SalesFixture;

namespace {
// The main window's "消费统计" button, by its object name.
const QString kStatisticsButton = QStringLiteral("Button3");
} // namespace

// The main window reaches every query window through its button and menu entries, under
// the entries' rights, and opens the stock query after login when stock runs low.
class TestQueriesWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Scripted message boxes keep any dialog raised during login or opening a window from
        // blocking the test.
        MessageBox::setScripted(true);
        // A fixed clock at 18:00 on the day of the receipts in statisticsMatchTheReceipts, so both
        // receipt times, 09:30 and 17:59, fall earlier that same day.
        Clock::set(QDateTime(QDate(2009, 6, 12), QTime(18, 0)));
        Session::instance().setConnected(false);
    }
    // Restores the real clock so a later test does not inherit the fixed time.
    void cleanup() { Clock::reset(); }

    void entriesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("收银统计") << "N15"
                                  << "TShouYinTJForm";
        QTest::newRow("收银单据查询") << "N29"
                                      << "TSYDJCXForm";
        QTest::newRow("商品销售统计") << "N30"
                                      << "TXiaoFeiForm";
        QTest::newRow("商品销售明细") << "N31"
                                      << "TXiaoFeiCXForm";
        QTest::newRow("库存情况查询") << "N35"
                                      << "TKuCunCXForm";
        QTest::newRow("商品销售时段排名") << "N37"
                                          << "TSPSDPMForm";
        QTest::newRow("导购销售查询") << "N38"
                                      << "TDGXSCXForm";
        QTest::newRow("商品销售经营分析") << "N59"
                                          << "TSPXSJYFXForm";
        // This entry is a QPushButton and not an action, so the test body gives it a branch of its
        // own.
        QTest::newRow("消费统计 button") << kStatisticsButton << "TXiaoFeiForm";
        // "catalogue" is no object name; for this row the test emits the catalogue window's
        // salesQueryRequested signal instead of clicking anything.
        QTest::newRow("catalogue's 商品销售查询") << "catalogue"
                                                  << "TXiaoFeiCXForm";
    }
    void entriesOpenTheirWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        TestShop shop;
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn(Session::shopAdministrator());
        QWidget* target = shell.registry().window(window);
        QVERIFY(target);
        // The window must start hidden, so the visibility checked at the end comes from the entry
        // alone.
        QVERIFY(!target->isVisible());
        if (entry == kStatisticsButton) {
            QTest::mouseClick(main->findChild<QPushButton*>(entry), Qt::LeftButton);
        } else if (entry == "catalogue") {
            Q_EMIT shell.registry().get<TShangPinForm>(QStringLiteral("TShangPinForm"))->salesQueryRequested();
        } else {
            QAction* action = main->findChild<QAction*>(entry);
            // An action that login left hidden counts as unreachable, so the row fails here before
            // anything is triggered.
            QVERIFY(action && action->isVisible());
            action->trigger();
        }
        QVERIFY(target->isVisible());
    }

    void entriesFollowRights()
    {
        TestShop shop;
        // A fresh operator with a single right row, added before the shell is built so login reads
        // it.
        Sql::exec(QStringLiteral("INSERT INTO OP_TAB (XM, QYBH) VALUES ('店员', 0)"));
        Sql::exec(QStringLiteral("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES ('店员', 41, '', 0)"));
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn(QStringLiteral("店员"));
        // With right 41 alone, N37 must show, and the loop requires every other query entry in the
        // list to stay hidden.
        QVERIFY(main->findChild<QAction*>("N37")->isVisible());
        // QVERIFY2 names the failing entry in the message.
        for (const char* hidden : {"N15", "N29", "N30", "N31", "N35", "N38", "N59"})
            QVERIFY2(!main->findChild<QAction*>(hidden)->isVisible(), hidden);
    }

    // Every "高级" opens the advanced query window on the grid of its own window.
    void advancedButtonsOpenTheQueryOnTheirGrid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("会员管理") << "THuiYuanForm"
                                  << "Button14";
        QTest::newRow("磁卡查询") << "TCiKaCXForm"
                                  << "Button14";
        QTest::newRow("刷卡消费统计") << "TShuaKaZETJForm"
                                      << "Button2";
        QTest::newRow("商品销售统计") << "TXiaoFeiForm"
                                      << "Button2";
        QTest::newRow("收银单据查询") << "TSYDJCXForm"
                                      << "Button2";
    }
    void advancedButtonsOpenTheQueryOnTheirGrid()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        TestShop shop;
        AppShell shell(shop.home());
        shell.mainWindow()->logIn(Session::shopAdministrator());
        QWidget* opener = shell.registry().window(window);
        auto* advanced = shell.registry().get<TChaXunTJForm>(QStringLiteral("TChaXunTJForm"));
        QVERIFY(opener && advanced);
        // Shown first, since the check after it expects the button to be enabled in the open
        // window.
        shell.registry().show(window);
        auto* b = opener->findChild<QPushButton*>(button);
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(advanced->isVisible());
        QCOMPARE(advanced->windowTitle(), QStringLiteral("查询窗口"));
        // The target grid's top-level window must be the opener, so each button binds the query to
        // its own grid and not to one left over from another window.
        QVERIFY(advanced->target() && advanced->target()->window() == opener);
        // A non-empty condition field list shows that the query window filled its choices when
        // opened on that grid.
        QVERIFY(advanced->findChild<QComboBox*>(QString::fromLatin1(QueryControls::ConditionField))->count() > 0);
    }

    void lowStockOpensTheStockQueryAfterLogin_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("opens");
        QTest::newRow("below its alarm quantity") << 1.0 << true;
        QTest::newRow("enough") << 9.0 << false;
    }
    void lowStockOpensTheStockQueryAfterLogin()
    {
        QFETCH(double, stock);
        QFETCH(bool, opens);
        TestShop shop;
        // Stock 1.0 is the row named below its alarm quantity and 9.0 the row named enough, with 3
        // as the last value given for the goods.
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), stock, 3);
        AppShell shell(shop.home());
        // The spy is attached before logIn so a loginChecksDone emitted during it is still
        // counted.
        QSignalSpy checked(shell.mainWindow(), &TMainForm::loginChecksDone);
        shell.mainWindow()->logIn(Session::shopAdministrator());
        // wait returns false after 5000 ms without the signal, failing the test; only after the
        // checks have run does the visibility read below mean anything.
        QVERIFY(checked.wait(5000)); // after the sale screen is painted
        // In the enough case the window must still be hidden after the checks finish.
        QCOMPARE(shell.registry().window(QStringLiteral("TKuCunCXForm"))->isVisible(), opens);
    }

    // The statistics shown read what the receipts add up to.
    void statisticsMatchTheReceipts()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 1);
        addReceipt(QStringLiteral("S2009-6-12-1"), QStringLiteral("销售"), QStringLiteral("2009-06-12 09:30:00"),
                   {{"A1", 2, 198}, {"A1", 1, 99}});
        addReceipt(QStringLiteral("S2009-6-12-2"), QStringLiteral("销售"), QStringLiteral("2009-06-12 17:59:00"),
                   {{"A1", 1, 89.5}});
        AppShell shell(shop.home());
        shell.mainWindow()->logIn(Session::shopAdministrator());
        QTest::mouseClick(shell.mainWindow()->findChild<QPushButton*>(kStatisticsButton), Qt::LeftButton);
        auto* statistics = shell.registry().get<TXiaoFeiForm>(QStringLiteral("TXiaoFeiForm"));
        // The expected total is read from the stored JYJE column rather than added up from the
        // lines passed above, so the test holds whatever amounts addReceipt stores.
        const double receipts = Sql::scalar(QStringLiteral("SELECT SUM(JYJE) FROM SYJL_TAB")).toDouble();
        // The footer sum is taken from the report grid's JYJE column, located through the window's
        // model.
        QCOMPARE(statistics->reportGrid()->footerSum(statistics->model()->columnOf("JYJE")), receipts);
    }
};

QTEST_MAIN(TestQueriesWiring)
#include "tst_queries_wiring.moc"
