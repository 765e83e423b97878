/*
 * Drives the dictionary windows (units, models, levels, suppliers, branches, shop name, servers
 * and staff) and the goods catalogue as a user would, then checks the rows stored in the database.
 * Every test function builds a TestShop and a TBaseInfoDM before opening forms on them. Widgets
 * are found through GoodsFormsKit's field helper by the names in GoodsControls and driven with
 * click, type, keyIn or real key events. Messages are checked with expectLast, or answered ahead
 * of time with MessageBox::queueSaveChoice. Stored results are read back with shop.count, which
 * takes a table, an optional WHERE clause and bound values.
 */
#include "GoodsControls.h"
#include "GoodsFormsKit.h"
#include "SheetFiles.h"
#include "common/Clock.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "goods/GoodsListModel.h"
#include "goods/RowsModel.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/catalogue/ShangPinUnit.h"
#include "goods/forms/dictionaries/DianNameSZUnit.h"
#include "goods/forms/dictionaries/FenDianSZUnit.h"
#include "goods/forms/dictionaries/GYSSZUnit.h"
#include "goods/forms/dictionaries/SJKSZUnit.h"
#include "goods/forms/dictionaries/SPDWSZUnit1.h"
#include "goods/forms/dictionaries/SPXHSZUnit.h"
#include "goods/forms/dictionaries/ServerSetUnit.h"
#include "goods/forms/dictionaries/YuanGongGLUnit.h"
#include "goods/forms/import/ImportSPUnit.h"
#include "support/TestShop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The dictionary windows as a person uses them: units, models, suppliers, branches, the
// shop name, servers and staff.
class TestDictionaryForms : public QObject, private GoodsFormsKit
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function and cleanup after it, so each test starts with
    // begin() and ends with finish().
    void init() { begin(); }
    void cleanup() { finish(); }

    void branchZeroIsNeverDeleted()
    {
        TestShop shop;
        Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (2, '西门店')");
        TBaseInfoDM base;
        TFenDianForm form(&base);
        form.show();
        auto* grid = field<QTableView>(&form, DictionaryControls::grid);
        // Row 0 is branch 0. Removing it must leave both QY_TAB rows in place.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        click(&form, DictionaryControls::remove);
        QCOMPARE(shop.count("QY_TAB"), 2);
        // Selecting row 1 fills the panel, which confirms that the row about to be removed is
        // branch 2.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(field<QLineEdit>(&form, DictionaryControls::branchName)->text(), QString("西门店"));
        click(&form, DictionaryControls::remove);
        QCOMPARE(shop.count("QY_TAB"), 1);
        // Removing the branch leaves a tombstone in QY_TAB_DEL that carries its number.
        QCOMPARE(shop.count("QY_TAB_DEL", "BH = 2"), 1);

        // A new branch gets its number and is saved from the panel.
        click(&form, DictionaryControls::add);
        type(&form, DictionaryControls::branchName, "北门店");
        click(&form, DictionaryControls::save);
        // BH > 0 checks that the new branch was given a number other than 0, and UP_STATE checks
        // that it was marked pending.
        QCOMPARE(shop.count("QY_TAB", "MC = '北门店' AND BH > 0 AND UP_STATE = '待更新'"), 1);
    }

    void modelNumbersMayBeTypedOver()
    {
        TestShop shop;
        TBaseInfoDM base;
        TSPXHSZForm form(&base);
        form.show();
        click(&form, DictionaryControls::add);
        auto* grid = field<QTableView>(&form, DictionaryControls::grid);
        // In the model grid, column 0 is the number, which can be edited, and column 1 is the
        // name.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "77"));
        QVERIFY(grid->model()->setData(grid->model()->index(0, 1), "直筒"));
        // A non-numeric number is refused: setData returns false and the message names the
        // rejected value.
        QVERIFY(!grid->model()->setData(grid->model()->index(0, 0), "七七"));
        expectLast("“编号”必须是数字：七七");
        click(&form, DictionaryControls::save);
        QCOMPARE(shop.count("XH_TAB", "BH = 77 AND MC = '直筒' AND UP_STATE = '待更新'"), 1);

        // Elsewhere the number is given and read-only; an untouched discount keeps its default.
        TSJKSZForm levels(&base);
        levels.show();
        click(&levels, DictionaryControls::add);
        auto* levelGrid = field<QTableView>(&levels, DictionaryControls::grid);
        // In the level grid the number column cannot be edited, and the cursor starts on the name
        // column.
        QVERIFY(!(levelGrid->model()->flags(levelGrid->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(levelGrid->currentIndex().column(), 1);
        QVERIFY(levelGrid->model()->setData(levelGrid->model()->index(0, 1), "金卡"));
        click(&levels, DictionaryControls::save);
        // JBH = 1 is the number given to the first level, and ZK = 100 shows that the untouched
        // discount kept its default.
        QCOMPARE(shop.count("SJ_TAB", "JBH = 1 AND JBMC = '金卡' AND ZK = 100 AND UP_STATE = '待更新'"), 1);
    }

    void shopNameWindowAppliesTheChosenBranch()
    {
        TestShop shop;
        Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (5, '南门店')");
        Sql::exec("UPDATE DNSZ_TAB SET MC = '旧名字'");
        TBaseInfoDM base;
        TDianNameSZForm form(&base);
        form.show();
        auto* list = field<QListWidget>(&form, ShopNameControls::branchList);
        // The list holds two entries: the shop's existing branch and the inserted branch 5.
        QCOMPARE(list->count(), 2);
        QVERIFY(list->selectedItems().isEmpty()); // the stored name differs from the branch's
        // Confirming with nothing selected leaves the stored name unchanged.
        click(&form, ShopNameControls::confirm);
        QCOMPARE(shop.count("DNSZ_TAB", "MC = '旧名字'"), 1);

        // The window is shown again, the second item (branch 5) is selected, and apply replaces
        // the single DNSZ_TAB row with that branch's number and name.
        form.show();
        list->item(1)->setSelected(true);
        QSignalSpy applied(&form, &TDianNameSZForm::branchApplied);
        click(&form, ShopNameControls::apply);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(shop.count("DNSZ_TAB"), 1);
        QCOMPARE(shop.count("DNSZ_TAB", "QYBH = 5 AND MC = '南门店'"), 1);
        // The count of rows failing either condition must be 0, so every PARAMS_TAB row ends with
        // QYBH 5 and the pending state.
        QCOMPARE(shop.count("PARAMS_TAB", "QYBH <> 5 OR UP_STATE <> '待更新'"), 0);
    }

    void staffWindowShowsBirthdayAndCommissions()
    {
        TestShop shop;
        // The clock is fixed so that a staff row without a birthday shows a known date in the
        // picker.
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 0)));
        Sql::exec(
            "INSERT INTO STAFF_TAB (GH, XM, SR, QYBH) VALUES ('01', '张三', '1980-02-03', 0), ('02', '李四', NULL, 0)");
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, TC) VALUES ('02', 'K9', 3)");
        TBaseInfoDM base;
        TYuanGongGLForm form(&base);
        form.show();
        auto* picker = field<QDateEdit>(&form, StaffControls::birthday);
        // Staff '01' is current on showing: the picker shows that person's stored birthday, and
        // there are no commissions, since only '02' has SKTC_TAB rows.
        QCOMPARE(picker->date(), QDate(1980, 2, 3));
        QCOMPARE(form.commissions()->rowCount(), 0);
        auto* list = field<QTableView>(&form, StaffControls::list);
        list->setCurrentIndex(list->model()->index(1, 0));
        // Staff '02' has a NULL birthday, so the picker falls back to the fixed clock date, and
        // the one SKTC_TAB row for '02' is listed.
        QCOMPARE(picker->date(), QDate(2009, 7, 15));
        QCOMPARE(form.commissions()->rowCount(), 1);

        click(&form, StaffControls::add);
        type(&form, StaffControls::staffNumber, "03");
        type(&form, StaffControls::name, "王五");
        click(&form, StaffControls::save);
        // The new staff row is stored with QYBH 0 and is marked pending.
        QCOMPARE(shop.count("STAFF_TAB", "GH = '03' AND XM = '王五' AND QYBH = 0 AND UP_STATE = '待更新'"), 1);
    }

    // "增加" hands the keyboard to the new row, so its name can be typed at once.
    void addingARowLetsTheNameBeTypedAtOnce()
    {
        TestShop shop;
        TBaseInfoDM base;
        TSPDWSZForm1 units(&base);
        units.show();
        // The window must really be active before focus can be checked and before key clicks go
        // anywhere.
        QApplication::setActiveWindow(&units);
        QVERIFY(QTest::qWaitForWindowActive(&units));
        auto* add = field<QPushButton>(&units, DictionaryControls::add);
        // Focus starts on the button, so the check below shows that add moved it to the grid.
        add->setFocus();
        add->click();
        auto* grid = field<QTableView>(&units, DictionaryControls::grid);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().column(), 1);
        // Keys are sent to whatever holds focus, which is the cell editor if one opened. Key_B
        // without shift types a lowercase b, which is why the stored name is 'b'. Return commits
        // the cell.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        click(&units, DictionaryControls::save);
        QCOMPARE(shop.count("DW_TAB", "MC = 'b' AND UP_STATE = '待更新'"), 1);

        // Windows with an edit panel: its first field the user types in (the number is given).
        TFenDianForm branches(&base);
        branches.show();
        QApplication::setActiveWindow(&branches);
        QVERIFY(QTest::qWaitForWindowActive(&branches));
        field<QPushButton>(&branches, DictionaryControls::add)->click();
        // In windows with an edit panel, focus goes to the panel's first field that the user types
        // in, not to the grid.
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&branches, DictionaryControls::branchName));
        TYuanGongGLForm staff(&base);
        staff.show();
        QApplication::setActiveWindow(&staff);
        QVERIFY(QTest::qWaitForWindowActive(&staff));
        click(&staff, StaffControls::add);
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&staff, StaffControls::staffNumber));
    }

    // Restoring a minimized window is not a new showing: rows typed and not yet saved stay.
    void restoringFromMinimizedKeepsWhatWasTyped()
    {
        TestShop shop;
        TBaseInfoDM base;
        TSPDWSZForm1 units(&base);
        units.show();
        click(&units, DictionaryControls::add);
        auto* grid = field<QTableView>(&units, DictionaryControls::grid);
        QVERIFY(grid->model()->setData(grid->model()->index(0, 1), "箱"));
        TYuanGongGLForm staff(&base);
        staff.show();
        click(&staff, StaffControls::add);
        type(&staff, StaffControls::staffNumber, "07");
        type(&staff, StaffControls::name, "赵六");
        // Each window is minimized and restored before saving, so the saves below only succeed if
        // the restore did not reload the rows.
        for (QWidget* w : {static_cast<QWidget*>(&units), static_cast<QWidget*>(&staff)}) {
            w->showMinimized();
            w->showNormal();
        }
        click(&units, DictionaryControls::save);
        click(&staff, StaffControls::save);
        QCOMPARE(shop.count("DW_TAB", "MC = '箱'"), 1);
        QCOMPARE(shop.count("STAFF_TAB", "GH = '07' AND XM = '赵六'"), 1);
    }

    // A refused save keeps everything typed, and a number that is already taken is named.
    void refusedSaveKeepsWhatWasTyped()
    {
        TestShop shop;
        Sql::exec("INSERT INTO GYS_TAB (BH, MC) VALUES (999, '老供应商')");
        TBaseInfoDM base;
        TGYSSZForm suppliers(&base);
        activate(&suppliers);
        auto* grid = field<QTableView>(&suppliers, DictionaryControls::grid);
        click(&suppliers, DictionaryControls::add);
        // The number the panel offers for the new supplier is read so that the clash can be staged
        // on exactly that number.
        const QString number = field<QLineEdit>(&suppliers, DictionaryControls::supplierNumber)->text();
        // A row received from another shop took the number meanwhile.
        Sql::exec("UPDATE GYS_TAB SET BH = ? WHERE MC = '老供应商'", {number.toInt()});
        keyIn(&suppliers, DictionaryControls::supplierName, "布行");
        keyIn(&suppliers, DictionaryControls::supplierTelephone, "0571-86001234");
        click(&suppliers, DictionaryControls::save);
        // The refusal message names the taken number.
        expectLast(QString("编号“%1”已存在").arg(number));
        QCOMPARE(field<QLineEdit>(&suppliers, DictionaryControls::supplierName)->text(), QString("布行"));
        QCOMPARE(field<QLineEdit>(&suppliers, DictionaryControls::supplierTelephone)->text(), QString("0571-86001234"));
        // Moving to another row is refused the same way: the cursor stays on the typed row.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The typed supplier is row 1, after the existing supplier at row 0, and the cursor stays
        // on it.
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(field<QLineEdit>(&suppliers, DictionaryControls::supplierName)->text(), QString("布行"));
        // Once the number is free the same typing is saved, telephone as written.
        Sql::exec("UPDATE GYS_TAB SET BH = 999 WHERE MC = '老供应商'");
        click(&suppliers, DictionaryControls::save);
        QCOMPARE(shop.count("GYS_TAB", "BH = ? AND MC = '布行' AND LXDH = '0571-86001234' AND UP_STATE = '待更新'",
                            {number.toInt()}),
                 1);

        // Staff: a duplicate staff number.
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('01', '张三', 0)");
        TYuanGongGLForm staff(&base);
        activate(&staff);
        click(&staff, StaffControls::add);
        keyIn(&staff, StaffControls::staffNumber, "01");
        keyIn(&staff, StaffControls::name, "李四");
        click(&staff, StaffControls::save);
        expectLast("工号“01”已存在");
        QCOMPARE(field<QLineEdit>(&staff, StaffControls::name)->text(), QString("李四"));
        // Changing only the number is enough, because the name survived the refusal.
        keyIn(&staff, StaffControls::staffNumber, "02");
        click(&staff, StaffControls::save);
        QCOMPARE(shop.count("STAFF_TAB", "GH = '02' AND XM = '李四' AND UP_STATE = '待更新'"), 1);
    }

    // One rule for every text a person types that is shown or printed: a control character
    // (ESC opens the cash drawer on a receipt, TAB and LF break lists) is refused by name,
    // whether typed into a panel or into the grid, and nothing is stored until it is gone.
    void typedTextsRefuseControlCharacters()
    {
        TestShop shop;
        TBaseInfoDM base;
        // The shared tail of every refusal. The full message is an opening quote mark, the field's
        // label and then this text.
        const QString refused = "”含有控制字符（如制表符、换行），不能保存";
        TGYSSZForm suppliers(&base);
        activate(&suppliers);
        click(&suppliers, DictionaryControls::add);
        // Each pair is a control name and the label the message uses for it.
        const QList<QPair<const char*, QString>> supplierFields = {{DictionaryControls::supplierName, "供应商名称"},
                                                                   {DictionaryControls::supplierRemark, "说明"}};
        // Each pass refills both fields with valid text and then spoils only one of them with ESC
        // (\x1b). The message must therefore name exactly that field, and nothing may be stored.
        for (const auto& f : supplierFields) {
            type(&suppliers, DictionaryControls::supplierName, "布行");
            type(&suppliers, DictionaryControls::supplierRemark, "主要供应商");
            type(&suppliers, f.first, "开钱箱\x1bp");
            click(&suppliers, DictionaryControls::save);
            expectLast("“" + f.second + refused);
            QCOMPARE(shop.count("GYS_TAB"), 0);
        }
        // The remark was the last field spoiled, so retyping it alone clears the refusal, and the
        // valid name is saved with it.
        type(&suppliers, DictionaryControls::supplierRemark, "主要供应商");
        click(&suppliers, DictionaryControls::save);
        QCOMPARE(shop.count("GYS_TAB", "MC = '布行' AND SM = '主要供应商'"), 1);

        TSPDWSZForm1 units(&base);
        activate(&units);
        click(&units, DictionaryControls::add);
        auto* grid = field<QTableView>(&units, DictionaryControls::grid);
        // The grid path: setData accepts a TAB inside the name, and the refusal only comes at
        // save.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 1), "箱\t12"));
        click(&units, DictionaryControls::save);
        expectLast("“名称" + refused);
        QCOMPARE(shop.count("DW_TAB", "MC LIKE '箱%'"), 0);

        TYuanGongGLForm staff(&base);
        activate(&staff);
        click(&staff, StaffControls::add);
        type(&staff, StaffControls::staffNumber, "09");
        // An LF inside a staff name is refused the same way as in the panels.
        type(&staff, StaffControls::name, "赵\n六");
        click(&staff, StaffControls::save);
        expectLast("“姓名" + refused);
        QCOMPARE(shop.count("STAFF_TAB", "GH = '09'"), 0);
    }

    void serverAndBranchWindowsSaveTheirPanels()
    {
        TestShop shop;
        TBaseInfoDM base;
        TServerSetForm servers(&base);
        activate(&servers);
        // No row yet: nothing can be typed and lost.
        QVERIFY(field<QLineEdit>(&servers, DictionaryControls::serverHost)->isReadOnly());
        click(&servers, DictionaryControls::add);
        QVERIFY(!field<QLineEdit>(&servers, DictionaryControls::serverHost)->isReadOnly());
        keyIn(&servers, DictionaryControls::serverHost, "hq");
        keyIn(&servers, DictionaryControls::serverAddress, "10.0.0.1");
        click(&servers, DictionaryControls::save);
        // BH > 0 shows that the new server row was given a number.
        QCOMPARE(shop.count("SERVER_INFO", "HOST = 'hq' AND IP = '10.0.0.1' AND BH > 0 AND UP_STATE = '待更新'"), 1);
        // After saving, the panel keeps showing the saved row.
        QCOMPARE(field<QLineEdit>(&servers, DictionaryControls::serverHost)->text(), QString("hq"));

        // The branch remark is the branch's own.
        Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (2, '西门店')");
        TFenDianForm branches(&base);
        activate(&branches);
        auto* grid = field<QTableView>(&branches, DictionaryControls::grid);
        auto* memo = field<QPlainTextEdit>(&branches, DictionaryControls::branchRemark);
        // Row 0 is branch 0, as the BH = 0 check below confirms.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        memo->setFocus();
        QTest::keyClicks(memo, "head office");
        memo->insertPlainText("\nfloor 2"); // a remark keeps its line breaks (pasted, say)
        click(&branches, DictionaryControls::save);
        // Moving to branch 2 must show its own empty remark, not carry over branch 0's.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(memo->toPlainText(), QString());
        // The remark is bound as a parameter so that its line break is compared exactly.
        QCOMPARE(shop.count("QY_TAB", "BH = 0 AND BZ = ? AND UP_STATE = '待更新'", {QString("head office\nfloor 2")}), 1);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QCOMPARE(memo->toPlainText(), QString("head office\nfloor 2"));
    }

    // The columns are the answer to the save question, how many 'box' rows must exist afterwards,
    // and whether the window stays open. Only Cancel keeps it open.
    void leavingWithTypedRowsAsks_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("open");
        QTest::newRow("saved") << int(MessageBox::SaveChoice::Save) << 1 << false;
        QTest::newRow("dropped") << int(MessageBox::SaveChoice::Discard) << 0 << false;
        QTest::newRow("cancelled") << int(MessageBox::SaveChoice::Cancel) << 0 << true;
    }

    void leavingWithTypedRowsAsks()
    {
        QFETCH(int, choice);
        QFETCH(int, stored);
        QFETCH(bool, open);
        TestShop shop;
        TBaseInfoDM base;
        TSPDWSZForm1 units(&base);
        activate(&units);
        click(&units, DictionaryControls::add);
        typeIntoCell(field<QTableView>(&units, DictionaryControls::grid), "box");
        // The answer is queued before the exit click that raises the question.
        MessageBox::queueSaveChoice(MessageBox::SaveChoice(choice));
        click(&units, DictionaryControls::exit);
        expectLast("有尚未保存的数据，是否保存？");
        QCOMPARE(units.isVisible(), open);
        QCOMPARE(shop.count("DW_TAB", "MC = 'box'"), stored);
        if (open) {
            // Cancelled: the typed row is still there, and a second close can save it.
            QVERIFY(units.table()->hasPendingChanges());
            MessageBox::queueSaveChoice(MessageBox::SaveChoice::Save);
            click(&units, DictionaryControls::exit);
            QVERIFY(!units.isVisible());
            QCOMPARE(shop.count("DW_TAB", "MC = 'box'"), 1);
        }
        // Nothing pending: no question, and Escape closes like "退出".
        activate(&units);
        QTest::keyClick(field<QTableView>(&units, DictionaryControls::grid), Qt::Key_Escape);
        QVERIFY(!units.isVisible());
        // takeShown lists one save question, or two in the cancelled case. The Escape close
        // therefore asked nothing.
        QCOMPARE(MessageBox::takeShown().size(), open ? 2 : 1);
    }

    void escapeClosesTheSmallWindows()
    {
        TestShop shop;
        TBaseInfoDM base;
        TDianNameSZForm shopName(&base);
        TYuanGongGLForm staff(&base);
        TSPXHSZForm models(&base);
        for (QWidget* w :
             {static_cast<QWidget*>(&shopName), static_cast<QWidget*>(&staff), static_cast<QWidget*>(&models)}) {
            activate(w);
            // Escape is sent to the focused widget if there is one, otherwise to the window
            // itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
            // The object name tells which window stayed open.
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        }
    }

    // The model dictionary: "增加" puts the cursor in the name; a number typed over is
    // stored, a taken one is named, and a deleted row's tombstone carries the stored number.
    void modelDictionaryByKeyboard()
    {
        TestShop shop;
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (5, 'S'), (6, 'M')");
        TBaseInfoDM base;
        TSPXHSZForm form(&base);
        activate(&form);
        auto* grid = field<QTableView>(&form, DictionaryControls::grid);
        click(&form, DictionaryControls::add);
        // After add, the cursor sits on the name column, with the number left as given.
        QCOMPARE(grid->currentIndex().column(), 1);
        QVERIFY(grid->hasFocus());
        typeIntoCell(grid, "XXL");
        click(&form, DictionaryControls::save);
        QCOMPARE(shop.count("XH_TAB", "MC = 'XXL' AND UP_STATE = '待更新'"), 1);

        // Typing a taken number over the first row is refused by name, and nothing changes.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Typing 6 over row 0 (number 5) clashes with the existing row numbered 6.
        typeIntoCell(grid, "6");
        click(&form, DictionaryControls::save);
        expectLast("编号“6”已存在");
        // After the refusal, row 5 is still stored as 'S'.
        QCOMPARE(shop.count("XH_TAB", "BH = 5 AND MC = 'S'"), 1);

        // Typed over and then deleted: the tombstone names the row as it is stored.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The cursor is moved back to row 0 and 77 is typed. The grid shows 77, but nothing has
        // been saved yet.
        typeIntoCell(grid, "77");
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("77"));
        click(&form, DictionaryControls::remove);
        QCOMPARE(shop.count("XH_TAB", "MC = 'S'"), 0);
        // The tombstone carries the stored number 5, not the typed 77.
        QCOMPARE(shop.count("XH_TAB_DEL", "BH = 5"), 1);
        QCOMPARE(shop.count("XH_TAB_DEL", "BH = 77"), 0);
    }

    // Every window fits a 1024 × 768 screen, and the goods list shows all its columns there.
    void windowsFitASmallScreen()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm catalogue(&goods, &base);
        TGYSSZForm suppliers(&base);
        TFenDianForm branches(&base);
        TYuanGongGLForm staff(&base);
        TDianNameSZForm shopName(&base);
        TSPXHSZForm models(&base);
        for (QWidget* w : QList<QWidget*>{&catalogue, &suppliers, &branches, &staff, &shopName, &models}) {
            w->show();
            // The height limit is 740, below the 768 of the target screen.
            QVERIFY2(w->width() <= 1024 && w->height() <= 740, qPrintable(w->objectName()));
            // The minimum size hint is checked too, so the layout cannot force any window larger
            // than the screen.
            QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 740,
                     qPrintable(w->objectName()));
        }
        // The catalogue is sized close to the screen, and the category 上衣 is chosen so the goods
        // grid has columns to lay out.
        catalogue.resize(1020, 730);
        catalogue.tree()->setCurrentItem(find(catalogue.tree(), "上衣"));
        // A short wait lets the goods grid update after the tree selection.
        QTest::qWait(50);
        QTableView* list = catalogue.goodsGrid()->view();
        int total = 0;
        // The sum of all column widths must fit the viewport, so every column shows without a
        // horizontal scroll.
        for (int c = 0; c < list->model()->columnCount(); ++c)
            total += list->horizontalHeader()->sectionSize(c);
        QVERIFY2(total <= list->viewport()->width(), qPrintable(QString::number(total)));
        for (const char* button : {CatalogueControls::addCategory, CatalogueControls::exit, CatalogueControls::addModel,
                                   CatalogueControls::deleteModel}) {
            QWidget* b = field<QPushButton>(&catalogue, button);
            // Each button's bottom-right corner, mapped into catalogue coordinates, must lie
            // inside the window.
            const QPoint at = b->mapTo(&catalogue, QPoint(b->width(), b->height()));
            QVERIFY2(at.x() <= catalogue.width() && at.y() <= catalogue.height(), button);
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot above as a test.
QTEST_MAIN(TestDictionaryForms)
#include "tst_dictionary_forms.moc"
