/*
 * A Qt Test suite that drives the shop program's shell end to end. Each test builds a fresh
 * TestShop database, starts an AppShell on its home and logs in. It then reaches windows through
 * the WindowRegistry by name and presses buttons and menu actions found by object name. MessageBox
 * is scripted for the whole run, so each answer must be queued before the click that raises its
 * dialog, and the last shown text is checked afterwards. The cases cover rights enabling controls,
 * windows opening one another, stock updated by a slip, database restore rereading rights and the
 * till, and quitting with unsaved dictionary rows.
 */
#include "GoodsControls.h"
#include "app/OperatorService.h"
#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "app/forms/WindowRegistry.h"
#include "cashier/Till.h"
#include "cashier/forms/ShouYinUnit.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "goods/forms/catalogue/ShangPinUnit.h"
#include "support/TestShop.h"
#include "tools/DatabaseBackup.h"

#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

// Slips, stocktaking and maintenance inside the program: the entries, buttons and rights
// that open them.
// Controls of the main window, the restore window and the till, by what they are.
constexpr const char* purchaseSlipsMenu = "N27";
constexpr const char* stocktakeMenu = "N28";
constexpr const char* restoreFile = "Edit1";
constexpr const char* restoreStart = "Button2";
constexpr const char* tillStaff = "ComboBox1";

class TestSlipsShell : public QObject
{
    Q_OBJECT

private:
    // Finds a push button by object name anywhere under w and stops the whole run with qFatal when
    // it is absent, so callers can click the result without a null check.
    static QPushButton* button(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        return b;
    }

    // Restores the file through the program's restore window, as a person does.
    static void restoreFrom(const WindowRegistry& windows, const QString& file)
    {
        windows.show("TShuJuHFForm");
        QWidget* restore = windows.window("TShuJuHFForm");
        restore->findChild<QLineEdit*>(restoreFile)->setText(file);
        // Called before queuing the answer, so text from earlier steps is taken first and the
        // lastText check below can only see this restore's message.
        MessageBox::takeShown();
        MessageBox::queueAnswer(true); // replace the shop's data
        button(restore, restoreStart)->click();
        // A failed restore shows a different message, so the test fails here rather than at later
        // data checks.
        QCOMPARE(MessageBox::lastText(), QString("数据库文件恢复成功"));
    }

private Q_SLOTS:
    // Set once for every test, so dialogs take queued answers instead of waiting for a person.
    void initTestCase() { MessageBox::setScripted(true); }

    // One row grants only 30 and the other adds 31, 32, 36, 37 and 38, so each control's state is
    // checked both disabled and enabled.
    void rightsReachTheWindowsButtons_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::newRow("catalogue only") << QList<int>{30};
        QTest::newRow("slips, queries and counting") << QList<int>{30, 31, 32, 36, 37, 38};
    }
    void rightsReachTheWindowsButtons()
    {
        QFETCH(QList<int>, rights);
        TestShop shop;
        // A plain operator whose rights come only from the row's list.
        Sql::exec("INSERT INTO OP_TAB (XM, QYBH) VALUES ('店员', 0)");
        OperatorService::saveRights("店员", 0, rights);
        AppShell shell(shop.home());
        shell.mainWindow()->logIn("店员");
        WindowRegistry& windows = shell.registry();

        QWidget* catalogue = windows.window("TShangPinForm");
        // Each control must be enabled exactly when its right is in the list; with only 30
        // granted, all four buttons are disabled and the slips menu entry is hidden.
        QCOMPARE(button(catalogue, CatalogueControls::purchaseSlips)->isEnabled(), rights.contains(31)); // 进退货管理
        QCOMPARE(button(catalogue, CatalogueControls::purchaseQuery)->isEnabled(),
                 rights.contains(38)); // 商品进退货查询
        QCOMPARE(button(windows.window("TJinTuiHuoRLForm"), SlipEntryControls::slips)->isEnabled(),
                 rights.contains(37)); // 货单
        QCOMPARE(button(windows.window("TKuCunPDForm"), StocktakeControls::countRecords)->isEnabled(),
                 rights.contains(36)); // 盘点记录
        QCOMPARE(shell.mainWindow()->findChild<QAction*>(purchaseSlipsMenu)->isVisible(), rights.contains(31));
        // Without 31 the slips menu entry is hidden, so the navigation below cannot run.
        if (!rights.contains(31))
            return;

        // The windows open each other.
        button(catalogue, CatalogueControls::purchaseQuery)->click();
        QVERIFY(windows.window("TJinTuiHuoCXForm")->isVisible());
        shell.mainWindow()->findChild<QAction*>(purchaseSlipsMenu)->trigger();
        QVERIFY(windows.window("TJinTuiHuoRLForm")->isVisible());
        button(windows.window("TJinTuiHuoRLForm"), SlipEntryControls::slips)->click();
        QVERIFY(windows.window("THuoDanCXForm")->isVisible());
        shell.mainWindow()->findChild<QAction*>(stocktakeMenu)->trigger();
        button(windows.window("TKuCunPDForm"), StocktakeControls::countRecords)->click();
        QVERIFY(windows.window("TPDDCXForm")->isVisible());
    }

    void fromTheCatalogueTheSlipQueryStaysUsable()
    {
        TestShop shop;
        AppShell shell(shop.home());
        shell.mainWindow()->logIn("系统管理员");
        WindowRegistry& windows = shell.registry();
        windows.show("TShangPinForm");
        QWidget* entry = windows.window("TJinTuiHuoRLForm");
        QWidget* query = windows.window("THuoDanCXForm");
        bool checked = false;
        // The click below runs the entry window modally and returns only when it closes. The
        // checks are posted as a zero-delay timer that fires inside that modal loop, and it must
        // close both windows to let the click return.
        QTimer::singleShot(0, entry, [&] {
            // Inside the modal run of the entry window.
            button(entry, SlipEntryControls::slips)->click();
            checked = query->isVisible() && query->windowModality() == Qt::ApplicationModal;
            query->close();
            entry->close();
        });
        button(windows.window("TShangPinForm"), CatalogueControls::purchaseSlips)->click();
        // Stays false if the timer never ran or the query did not open application-modal.
        QVERIFY(checked);
        QVERIFY(!entry->isVisible());
        // From the menu both are plain windows again.
        shell.mainWindow()->findChild<QAction*>(purchaseSlipsMenu)->trigger();
        button(entry, SlipEntryControls::slips)->click();
        QCOMPARE(query->windowModality(), Qt::NonModal);
    }

    // The catalogue stays open on item 1001 while a slip is confirmed; its stock field must update
    // without reselecting the item: 12 in stock plus 3 received gives 15.
    void aConfirmedSlipShowsInTheOpenCatalogue()
    {
        TestShop shop;
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (1, '上衣', -1, 0)");
        Sql::exec("INSERT INTO SP_INFO (BH, MC, LBBH, LBMC, KC, QYBH) VALUES ('1001', '衬衫', 1, '上衣', 12, 0)");
        AppShell shell(shop.home());
        shell.mainWindow()->logIn("系统管理员");
        WindowRegistry& windows = shell.registry();
        windows.show("TShangPinForm");
        auto* catalogue = windows.get<TShangPinForm>("TShangPinForm");
        // Child 0 of the top item is category 1 inserted above; it is expanded before its first
        // goods row is read.
        QTreeWidgetItem* category = catalogue->tree()->topLevelItem(0)->child(0);
        category->setExpanded(true);
        QTreeWidgetItem* goods = category->child(0);
        QVERIFY(goods);
        catalogue->tree()->setCurrentItem(goods);
        auto* stock = catalogue->findChild<QLineEdit*>(CatalogueControls::stock);
        QCOMPARE(stock->text(), QString("12"));

        windows.show("TJinTuiHuoRLForm");
        QWidget* entry = windows.window("TJinTuiHuoRLForm");
        // Each field is typed key by key and confirmed with Return, in the order code, quantity,
        // price.
        for (const auto& [field, text] : {std::pair{SlipEntryControls::code, "1001"},
                                          {SlipEntryControls::quantity, "3"},
                                          {SlipEntryControls::price, "20"}}) {
            auto* edit = entry->findChild<QLineEdit*>(field);
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Answers yes to the confirmation raised by the confirm button.
        MessageBox::queueAnswer(true);
        button(entry, SlipEntryControls::confirm)->click();
        QVERIFY(!entry->isVisible());
        QCOMPARE(stock->text(), QString("15"));
    }

    void restoreClosesTheWindowsAndReopens()
    {
        TestShop shop;
        QTemporaryDir folder;
        AppShell shell(shop.home());
        shell.mainWindow()->logIn("系统管理员");
        WindowRegistry& windows = shell.registry();
        // Supplier 99 exists only in the backup, so finding it after restore proves the data was
        // replaced.
        Sql::exec("INSERT INTO GYS_TAB (BH, MC) VALUES (99, 'backed up')");
        const QString file = DatabaseBackup::make(Sql::db(), folder.path(), QDate(2009, 7, 15));
        Sql::exec("DELETE FROM GYS_TAB WHERE BH = 99");
        // The administrator's rights are dropped and reapplied, hiding the slips entry; its return
        // after restore proves the rights were reread from the restored database.
        Sql::exec("DELETE FROM RIGHT_TAB WHERE OPXM = '系统管理员'");
        shell.mainWindow()->ApplyRights("系统管理员");
        QVERIFY(!shell.mainWindow()->findChild<QAction*>(purchaseSlipsMenu)->isVisible());
        // Left open so the restore has a window to close.
        windows.show("TKuCunPDForm");
        restoreFrom(windows, file);
        QVERIFY(!windows.window("TKuCunPDForm")->isVisible());
        QVERIFY(!windows.window("TShouYinForm")->isVisible());
        QCOMPARE(Sql::scalar("SELECT MC FROM GYS_TAB WHERE BH = 99").toString(), QString("backed up"));
        QVERIFY(shell.mainWindow()->findChild<QAction*>(purchaseSlipsMenu)->isVisible()); // the restored rights
        // The windows work on the restored database.
        windows.show("TKuCunPDForm");
        QVERIFY(windows.window("TKuCunPDForm")->isVisible());
    }

    // The till's receipt number, basket, last sale and staff list come from the database it
    // worked on; after a restore it works on the restored one, and its next sale takes the
    // restored number that follows.
    void restoreRereadsTheTill()
    {
        // Fixes the clock so receipt numbers carry this date; S2009-7-15-1 is the first of the
        // day.
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        TestShop shop;
        QTemporaryDir folder;
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, LSJ, KC, YSC, HYZK, CXZK, DWBH, DWMC, LBBH, QYBH) "
                  "VALUES ('1001', '691001', '衬衫', 100, 10, 0, 100, 100, 1, '件', 1, 0)");
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('001', '小红', 0)");
        AppShell shell(shop.home());
        shell.mainWindow()->logIn("系统管理员");
        WindowRegistry& windows = shell.registry();
        auto* screen = windows.get<TShouYinForm>("TShouYinForm");
        Till* till = screen->till();
        QVERIFY(screen->isVisible());
        QCOMPARE(till->receiptNo(), QString("S2009-7-15-1"));
        // Added after the till read its staff list but before the backup, so only a reread after
        // restore shows both names.
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('002', '小明', 0)");
        const QString file = DatabaseBackup::make(Sql::db(), folder.path(), QDate(2009, 7, 15));

        // The old database goes on: a sale of -1, a basket of -2 with a line.
        QCOMPARE(till->addGoodsLine("1001", 1, {}), int(Till::Added));
        till->settleSingle(100);
        screen->ResetForNextSale();
        QCOMPARE(till->addGoodsLine("1001", 2, {}), int(Till::Added));
        QCOMPARE(till->receiptNo(), QString("S2009-7-15-2"));

        restoreFrom(windows, file);
        // The restore closes the till and clears its basket and last total, so nothing from the
        // old database carries over.
        QVERIFY(!till->isOpen());
        QVERIFY(till->lines().isEmpty());
        QCOMPARE(till->lastTotal(), 0.0);

        windows.show("TShouYinForm");
        // Reopened, the till rereads the restored data, which has no sale, so the number is -2
        // again and the staff list has both names, 小明 second.
        QCOMPARE(till->receiptNo(), QString("S2009-7-15-2"));
        QVERIFY(till->lines().isEmpty());
        auto* staff = screen->findChild<QComboBox*>(tillStaff);
        QVERIFY(staff);
        QCOMPARE(staff->count(), 2);
        QCOMPARE(staff->itemText(1), QString("小明"));
        QCOMPARE(till->addGoodsLine("1001", 1, {}), int(Till::Added));
        till->settleSingle(100);
        screen->ResetForNextSale();
        // Only the sale made after the restore is recorded, as -2; the old -1 left with the old
        // database, and the next number is -3.
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SYJL_TAB").toInt(), 1);
        QCOMPARE(Sql::scalar("SELECT DJH FROM SYJL_TAB").toString(), QString("S2009-7-15-2"));
        QCOMPARE(till->receiptNo(), QString("S2009-7-15-3"));
        // Returns the clock to real time for later tests.
        Clock::reset();
    }

    // Quitting the program with typed rows in a dictionary window asks as closing it does:
    // "取消" keeps the program running with the rows, "保存" stores them before it ends.
    void quittingAsksForTypedDictionaryRows()
    {
        TestShop shop;
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn("系统管理员");
        WindowRegistry& windows = shell.registry();
        windows.show("TSPDWSZForm1");
        QWidget* units = windows.window("TSPDWSZForm1");
        auto* grid = units->findChild<QTableView*>(DictionaryControls::grid);
        QVERIFY(grid);
        // Adds a row and writes its name into column 1 through the model, leaving it unsaved.
        button(units, DictionaryControls::add)->click();
        grid->model()->setData(grid->currentIndex().siblingAtColumn(1), "box");
        // Takes earlier dialogs, so lastText below is the quit question.
        MessageBox::takeShown();

        MessageBox::queueSaveChoice(MessageBox::SaveChoice::Cancel);
        // close returns false when quitting is cancelled; the dictionary window stays open and
        // DW_TAB has no 'box' row yet.
        QVERIFY(!main->close());
        QCOMPARE(MessageBox::lastText(), QString("有尚未保存的数据，是否保存？"));
        QVERIFY(units->isVisible());
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM DW_TAB WHERE MC = 'box'").toInt(), 0);

        // Choosing save lets close succeed after the row is written.
        MessageBox::queueSaveChoice(MessageBox::SaveChoice::Save);
        QVERIFY(main->close());
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM DW_TAB WHERE MC = 'box'").toInt(), 1);
    }
};

// Generates a main that creates the application object and runs every private slot in order.
QTEST_MAIN(TestSlipsShell)
#include "tst_slips_shell.moc"
