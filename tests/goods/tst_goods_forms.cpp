/*
 * Drives the goods catalogue window, the goods import window and the goods list model through Qt
 * Test the way a user would. Each test builds a shop database with TestShop and helpers from
 * GoodsFormsKit, such as smallShop and addCategory. It then opens forms over a TShangPinGLDM and a
 * TBaseInfoDM, acts through named controls with click, type and keyIn, and checks both the widgets
 * and the rows written, with shop.count. Message boxes are answered ahead of time with
 * MessageBox::queueAnswer, and the text they showed is checked afterwards with expectLast. Qt Test
 * calls init before each test function and cleanup after it, so every test runs between begin and
 * finish.
 */
#include "GoodsControls.h"
#include "GoodsFormsKit.h"
#include "SheetFiles.h"
#include "common/Clock.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "common/forms/StatusLine.h"
#include "data/BaseInfoDMUnit.h"
#include "data/PagedRows.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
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

// The catalogue as a person uses it: its tree, panels and saving, the import window and
// the goods list print.
class TestGoodsForms : public QObject, private GoodsFormsKit
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function, including each data row of a data-driven
    // test.
    void init() { begin(); }
    // Runs after every test function, even one whose check failed, so the next test starts from
    // begin again.
    void cleanup() { finish(); }

    void treeShowsGoodsBeforeSubCategoriesAndHidesOrphans()
    {
        // Declared before the data modules and the form, so C++ destroys it last, after everything
        // that reads the shop.
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        // The form takes the two data modules by pointer; both are declared above it, so they
        // outlive it.
        TShangPinForm form(&goods, &base);
        form.show();
        QTreeWidget* tree = form.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("商品"));
        // The root is kind 0; the checks below expect kind 2 for a goods such as T恤 and kind 1 for
        // a category such as 衬衫.
        QCOMPARE(TShangPinForm::nodeKind(root), 0);
        QCOMPARE(childTexts(root), QStringList({"上衣"}));
        QTreeWidgetItem* tops = root->child(0);
        // A category's goods and sub-categories are made when it is opened; until then it
        // shows that it has some.
        QCOMPARE(childTexts(tops), QStringList());
        // With no children made yet, the expander still shows, because the policy is set rather
        // than left to the child count.
        QCOMPARE(tops->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        tops->setExpanded(true);
        QCOMPARE(childTexts(tops), QStringList({"T恤", "背心", "衬衫"}));
        tops->setExpanded(false);
        tops->setExpanded(true); // read once
        QCOMPARE(childTexts(tops), QStringList({"T恤", "背心", "衬衫"}));
        // Selecting a category opens it as well.
        QTreeWidgetItem* shirts = tops->child(2);
        QCOMPARE(childTexts(shirts), QStringList());
        // Only setCurrentItem is called here, with no setExpanded, so the children checked below
        // must come from selecting.
        tree->setCurrentItem(shirts);
        QCOMPARE(TShangPinForm::nodeKind(tops->child(0)), 2);
        QCOMPARE(TShangPinForm::nodeKind(tops->child(2)), 1);
        QCOMPARE(childTexts(tops->child(2)), QStringList({"长袖"}));
        // None of these three names may appear anywhere in the tree, even after 上衣 and 衬衫 have
        // been opened.
        QVERIFY(!find(tree, "孤儿"));
        QVERIFY(!find(tree, "看不见"));
        QVERIFY(!find(tree, "无类别"));

        // A category lists its own goods only; the footer sums exactly those.
        tree->setCurrentItem(tops);
        // Two rows, because goods filed under 衬衫 or 长袖 do not count toward 上衣 itself.
        QCOMPARE(form.goodsList()->rowCount(), 2);
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Name), QString("合计："));
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Stock), QString("5"));
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Sold), QString("5"));
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::categoryName)->text(), QString("上衣"));

        // Enter in the panels moves on to the next field.
        QApplication::setActiveWindow(&form);
        // Focus only moves in an active window, so the test waits for activation before it sends
        // keys.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        field<QLineEdit>(&form, CatalogueControls::categoryName)->setFocus();
        QTest::keyClick(field<QLineEdit>(&form, CatalogueControls::categoryName), Qt::Key_Return);
        // QTRY_VERIFY polls, so the check still passes if the move to the next field is queued
        // rather than done at once.
        QTRY_VERIFY(field<QLineEdit>(&form, CatalogueControls::categoryDescription)->hasFocus());

        // A goods node shows that goods, read-only number and stock, editable rest.
        tree->setCurrentItem(find(tree, "背心"));
        // Selecting one goods narrows the list to that single row, and the footer then shows its
        // stock alone.
        QCOMPARE(form.goodsList()->rowCount(), 1);
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Stock), QString("2"));
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->text(), QString("A2"));
        QVERIFY(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->isReadOnly());
        QVERIFY(field<QLineEdit>(&form, CatalogueControls::stock)->isReadOnly());
        QVERIFY(!field<QLineEdit>(&form, CatalogueControls::goodsName)->isReadOnly());
    }

    // Sub-categories are read level by level as they are opened: a category with only
    // sub-categories shows an expander, a row filed under itself shows once and stops.
    void categoriesAreReadAsTheyAreOpened()
    {
        TestShop shop;
        smallShop();
        // A parent number of -1 files 外套 at the top under the root, beside 上衣.
        addCategory(4, "外套", -1);
        addCategory(5, "大衣", 4);
        // Category number 2 is already 衬衫; this row names 2 as its own parent, so a reader that
        // followed parents without stopping would loop.
        addCategory(2, "衬衫", 2); // a second row of 衬衫, filed under itself
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        QTreeWidgetItem* root = form.tree()->topLevelItem(0);
        QCOMPARE(childTexts(root), QStringList({"上衣", "外套"}));
        QTreeWidgetItem* coats = root->child(1);
        QCOMPARE(coats->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        coats->setExpanded(true);
        QCOMPARE(childTexts(coats), QStringList({"大衣"}));
        // 大衣 has no rows under it, so it gets the policy that hides the expander once it is known
        // to be empty.
        QCOMPARE(coats->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

        // Opens every level, so the self-filed row below has been read before it is checked.
        openAll(root);
        QTreeWidgetItem* shirts = root->child(0)->child(2);
        // Under 衬衫 sit its real child 长袖 and the second 衬衫 row; that row lists 长袖 once and nothing
        // deeper, which the next check shows.
        QCOMPARE(childTexts(shirts), QStringList({"长袖", "衬衫"}));
        QCOMPARE(childTexts(shirts->child(1)), QStringList({"长袖"}));
    }

    // "类别:" offers every category and changes the goods' category name only: the list shows
    // the new name, the tree keeps the goods under the category its number files it in.
    void categoryChoiceChangesTheNameOnly()
    {
        TestShop shop;
        smallShop();
        addCategory(4, "外套", -1);
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        auto* choice = field<QComboBox>(&form, CatalogueControls::categoryChoice);
        // With 外套 added, the choice lists four entries.
        QCOMPARE(choice->count(), 4);
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        // The choice starts blank for T恤 even though the tree files it under 上衣.
        QCOMPARE(choice->currentText(), QString());
        choice->setCurrentIndex(choice->findText("外套"));
        click(&form, CatalogueControls::save);
        // LBBH stays 1 while LBMC becomes 外套, so the number that places the goods in the tree is
        // left alone.
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LBMC = '外套' AND LBBH = 1"), 1);
        QCOMPARE(form.goodsList()->value(0, GoodsListModel::CategoryName).toString(), QString("外套"));
        // Hiding and showing again rebuilds the tree, and T恤 is still found under 上衣 because it is
        // placed by LBBH, not by the new name.
        form.hide();
        form.show();
        QCOMPARE(find(form.tree(), "T恤")->parent()->text(0), QString("上衣"));
    }

    void priceDisplaysFollowTheFields()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        auto* promotion = field<QLabel>(&form, CatalogueControls::promotionPrice);
        auto* member = field<QLabel>(&form, CatalogueControls::memberPrice);
        // Worked: 150 at a promotion discount of 80 gives 150 × 80 / 100 = 120.
        type(&form, CatalogueControls::retailPrice, "150");
        type(&form, CatalogueControls::promotionDiscount, "80");
        QCOMPARE(promotion->text(), QString("120"));
        // An emptied discount field leaves the last shown price as it was, rather than setting it
        // to zero or blanking it.
        type(&form, CatalogueControls::promotionDiscount, "");
        QCOMPARE(promotion->text(), QString("120"));
        type(&form, CatalogueControls::retailPrice, "99");
        type(&form, CatalogueControls::memberDiscount, "95");
        // Worked: 99 × 95 / 100 = 94.05, shown with two decimals and no padding.
        QCOMPARE(member->text(), QString("94.05"));

        // A text that is not a number is refused on saving and nothing is written.
        type(&form, CatalogueControls::promotionDiscount, "80");
        type(&form, CatalogueControls::retailPrice, "九十九");
        click(&form, CatalogueControls::save);
        // The message names the field and repeats the text that was refused.
        expectLast("“零售价”必须是数字：九十九");
        // The stored retail price is still 10 and UP_STATE is still null, so the refused save
        // wrote nothing, not even the valid discounts.
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 10 AND UP_STATE IS NULL"), 1);
        type(&form, CatalogueControls::retailPrice, "99");
        click(&form, CatalogueControls::save);
        // Once the price is fixed, one save writes the retail price and both discounts typed
        // earlier, and marks the row 待更新.
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 99 AND CXZK = 80 AND HYZK = 95 AND UP_STATE = '待更新'"),
                 1);
    }

    // A category with more goods than a page shows at once with its whole footer; a goods
    // edited and saved is in the list with its new values when the category is shown again.
    void longCategoryShowsAtOnceAndSavesStillShow()
    {
        TestShop shop;
        addCategory(1, "上衣", -1);
        // Always three full pages plus 11 rows, so the list holds rows from four pages.
        const int count = 3 * PagedRows::pageSize + 11;
        {
            // All rows go in under one transaction that is committed before the form opens, so the
            // form reads the whole set.
            Transaction tx(Sql::db());
            for (int i = 0; i < count; ++i)
                addGoods(QString("L%1").arg(i, 4, 10, QChar('0')), QString("衫%1").arg(i), 1, 2, 1);
            tx.commit();
        }
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.resize(1000, 700);
        form.show();
        // Waits until the window is on screen, because rows are read as they come into view and a
        // hidden form would read none.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidgetItem* tops = find(form.tree(), "上衣");
        form.tree()->setCurrentItem(tops);
        QCOMPARE(form.goodsList()->rowCount(), count);
        // At most two pages read while the row count and the footer already cover all four pages,
        // so totals are not summed from fetched pages; the message shows the actual count.
        QVERIFY2(form.goodsList()->pagesRead() <= 2, qPrintable(QString::number(form.goodsList()->pagesRead())));
        // Each goods is added with stock 2 and sold 1, so the footer shows 2 × count and count.
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Stock), QString::number(2 * count));
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Sold), QString::number(count));

        // The tree reads the goods a page at a time as they scroll into sight: every one
        // once, in stored order.
        tops->setExpanded(true);
        // Expanding makes only the first part of the goods, not all of them.
        QVERIFY(tops->childCount() < count);
        // Scrolls to the bottom up to 100 times, waiting 5 ms each time, so that further pages can
        // be read; the loop stops as soon as every goods is there.
        for (int i = 0; i < 100 && tops->childCount() < count; ++i) {
            form.tree()->scrollToBottom();
            QTest::qWait(5);
        }
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QString("衫%1").arg(i);
        // Compares against the full, ordered list of names, which catches a row that was skipped,
        // repeated or out of order.
        QCOMPARE(childTexts(tops), names);

        // The last goods, edited in the panel and saved.
        form.tree()->setCurrentItem(tops->child(count - 1));
        type(&form, CatalogueControls::goodsName, "末件");
        type(&form, CatalogueControls::retailPrice, "25");
        click(&form, CatalogueControls::save);
        // Right after saving, the list shows only the selected goods, so its single row, row 0,
        // holds the new name.
        QCOMPARE(form.goodsList()->value(0, GoodsListModel::Name).toString(), QString("末件"));
        form.tree()->setCurrentItem(tops);
        QCOMPARE(form.goodsList()->rowCount(), count);
        QCOMPARE(form.goodsList()->value(count - 1, GoodsListModel::Name).toString(), QString("末件"));
        // Worked: stock 2 × the new retail price 25 gives a stock value of 50.
        QCOMPARE(form.goodsList()->value(count - 1, GoodsListModel::StockValue).toDouble(), 50.0);
        // The row just before the edited one keeps its original name, so the save changed one row
        // only.
        QCOMPARE(form.goodsList()->value(count - 2, GoodsListModel::Name).toString(), QString("衫%1").arg(count - 2));
    }

    void goodsCannotBeAddedAtTheRoot()
    {
        TestShop shop;
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        // No smallShop here, so the root has no categories at all.
        QCOMPARE(form.tree()->topLevelItem(0)->childCount(), 0);
        form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
        click(&form, CatalogueControls::addGoods);
        type(&form, CatalogueControls::goodsNumber, "R1");
        click(&form, CatalogueControls::save);
        // The root is kind 0, not a category, and saving there gives this message and no row.
        expectLast("不能在根部增加商品");
        QCOMPARE(shop.count("SP_INFO"), 0);
        QCOMPARE(form.tree()->topLevelItem(0)->childCount(), 0);
    }

    void goodsBegunAtTheRootIsFiledUnderTheCategoryItIsSavedIn()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
        click(&form, CatalogueControls::addGoods);
        type(&form, CatalogueControls::goodsNumber, "R1");
        type(&form, CatalogueControls::goodsName, "围巾");
        // The goods was begun with the root selected, but 上衣 is selected when it is saved, and the
        // row is filed there.
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        click(&form, CatalogueControls::save);
        QCOMPARE(shop.count("SP_INFO", "BH = 'R1' AND LBBH = 1 AND LBMC = '上衣'"), 1);
        QCOMPARE(StatusLine::text(&form), QString("已保存：围巾（R1）"));
        // FormShow rebuilds the tree from the database, so finding 围巾 under 上衣 shows the row as
        // stored, not a node added by the save.
        form.FormShow();
        QVERIFY(find(form.tree(), "围巾"));
        QCOMPARE(find(form.tree(), "围巾")->parent()->text(0), QString("上衣"));
        // An edited goods saved with "保存数据" says so too.
        form.tree()->setCurrentItem(find(form.tree(), "围巾"));
        type(&form, CatalogueControls::goodsName, "长围巾");
        click(&form, CatalogueControls::save);
        QCOMPARE(shop.count("SP_INFO", "BH = 'R1' AND MC = '长围巾'"), 1);
        QCOMPARE(StatusLine::text(&form), QString("已保存：长围巾（R1）"));
    }

    void goodsEditsAreSavedBeforeAnotherGoodsTakesThePanel()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        // Choosing another goods in the tree.
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        type(&form, CatalogueControls::goodsName, "T恤衫");
        type(&form, CatalogueControls::retailPrice, "99");
        // Moving to another goods saves the pending edits first, with no save click.
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND MC = 'T恤衫' AND LSJ = 99 AND UP_STATE = '待更新'"), 1);
        QVERIFY(find(form.tree(), "T恤衫"));
        // The panel now shows 背心, whose number is A2.
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->text(), QString("A2"));
        // Starting a new goods.
        type(&form, CatalogueControls::retailPrice, "55");
        // Starting a new goods saves the edit typed for 背心 first.
        click(&form, CatalogueControls::addGoods);
        QCOMPARE(shop.count("SP_INFO", "BH = 'A2' AND LSJ = 55"), 1);
        // A bad value is refused with a message and nothing is written.
        MessageBox::queueAnswer(true);
        form.tree()->setCurrentItem(find(form.tree(), "长袖"));
        // The new goods begun by the addGoods click above had no number, so moving to 长袖 asks
        // about it.
        expectLast("商品编号不能为空,是否取消新增的商品?");
        type(&form, CatalogueControls::retailPrice, "九十九");
        form.tree()->setCurrentItem(find(form.tree(), "T恤衫"));
        expectLast("“零售价”必须是数字：九十九");
        // B1 keeps its retail price of 10 and a null UP_STATE, so the refused price was not
        // written.
        QCOMPARE(shop.count("SP_INFO", "BH = 'B1' AND LSJ = 10 AND UP_STATE IS NULL"), 1);
    }

    // Control characters typed or pasted into a goods are refused by name, for an edited
    // and for a new goods, and nothing is written.
    void controlCharactersAreRefused_data()
    {
        // Each row names a control, the text to put in it and the message expected on saving.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("name with a tab") << CatalogueControls::goodsName << "T恤\t红"
                                         << "“商品名称”含有控制字符（如制表符、换行），不能保存";
        QTest::newRow("barcode with ESC") << CatalogueControls::barcode << "69\x1bp"
                                          << "“条形码”含有控制字符（如制表符、换行），不能保存";
        QTest::newRow("price with a line feed") << CatalogueControls::retailPrice << "99\n"
                                                << "“零售价”含有控制字符（如制表符、换行），不能保存";
        // Built with QChar(0), because a NUL inside a C string literal would end the string there.
        QTest::newRow("number with NUL") << CatalogueControls::goodsNumber << QString("A9") + QChar(0)
                                         << "“商品编号”含有控制字符（如制表符、换行），不能保存";
    }

    void controlCharactersAreRefused()
    {
        // The control's name is fetched as a QString and turned back into Latin-1 bytes below,
        // since type takes a char pointer.
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        // Counts rows already marked 待更新 before the edit, so the check below needs no knowledge of
        // what smallShop leaves marked.
        const int before = shop.count("SP_INFO", "UP_STATE = '待更新'");
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        // The temporary byte array lasts until the end of this statement, which covers the call to
        // type.
        type(&form, field.toLatin1().constData(), text);
        click(&form, CatalogueControls::save);
        expectLast(message);
        QCOMPARE(shop.count("SP_INFO", "UP_STATE = '待更新'"), before);

        // A second form over the same two data modules tests the new-goods path, apart from the
        // first form's edited goods.
        TShangPinForm fresh(&goods, &base);
        fresh.show();
        fresh.tree()->setCurrentItem(find(fresh.tree(), "上衣"));
        click(&fresh, CatalogueControls::addGoods);
        type(&fresh, CatalogueControls::goodsNumber, "N1");
        type(&fresh, CatalogueControls::goodsName, "新款");
        type(&fresh, field.toLatin1().constData(), text);
        click(&fresh, CatalogueControls::save);
        expectLast(message);
        // Both counts must be zero, so neither the number nor the name reached SP_INFO.
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1'") + shop.count("SP_INFO", "MC = '新款'"), 0);
    }

    void categoryAndGoodsWithModelsSurviveARestart()
    {
        TestShop shop;
        smallShop();
        // Adds two model names with numbers 5 and 6, for the model rows typed later in this test.
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (5, '修身'), (6, '宽松')");
        {
            TShangPinGLDM goods;
            TBaseInfoDM base;
            TShangPinForm form(&goods, &base);
            form.show();
            QTreeWidget* tree = form.tree();

            // A category added under a goods node becomes that goods' sibling.
            tree->setCurrentItem(find(tree, "T恤"));
            click(&form, CatalogueControls::addCategory);
            QTreeWidgetItem* added = tree->currentItem();
            // A new category starts with this name, and is made current so the category fields can
            // be typed at once.
            QCOMPARE(added->text(0), QString("未命名"));
            QCOMPARE(added->parent(), find(tree, "上衣"));
            type(&form, CatalogueControls::categoryName, "外套");
            type(&form, CatalogueControls::categoryDescription, "秋冬");
            click(&form, CatalogueControls::save);
            QCOMPARE(added->text(0), QString("外套"));
            QCOMPARE(
                shop.count("SPFL_TAB", "BH = 10 AND LM = '外套' AND SM = '秋冬' AND P_BH = 1 AND UP_STATE = '待更新'"),
                1);

            // A goods in the new category; an empty number is refused first.
            click(&form, CatalogueControls::addGoods);
            // The new goods has no number, so the save is refused.
            click(&form, CatalogueControls::save);
            expectLast("商品编号不能为空");
            type(&form, CatalogueControls::goodsNumber, "A1");
            type(&form, CatalogueControls::goodsName, "风衣");
            type(&form, CatalogueControls::stock, "4");
            click(&form, CatalogueControls::save);
            // A1 belongs to T恤, so a duplicate number is refused even in another category.
            expectLast("商品编号“A1”已存在");
            // The refused save keeps the opening stock typed; the saved one shows what was received.
            QCOMPARE(field<QLineEdit>(&form, CatalogueControls::stock)->text(), QString("4"));
            type(&form, CatalogueControls::goodsNumber, "W1");
            type(&form, CatalogueControls::retailPrice, "300");
            click(&form, CatalogueControls::save);
            QCOMPARE(field<QLineEdit>(&form, CatalogueControls::stock)->text(), QString("4"));
            QCOMPARE(shop.count("SP_INFO",
                                "BH = 'W1' AND MC = '风衣' AND LBBH = 10 AND LBMC = '外套' AND LSJ = 300 AND "
                                "KC = 4 AND UP_STATE = '待更新'"),
                     1);
            // Stock that came without a slip is in the log; the refused save logged nothing.
            QCOMPARE(shop.count("CZRZ_TAB", "CZ = '库存修正' AND SPBH = 'W1' AND YZ = '0' AND XZ = '4'"), 1);
            // Exactly one log row in total, so the refused save with stock 4 added none.
            QCOMPARE(shop.count("CZRZ_TAB"), 1);
            QCOMPARE(tree->currentItem()->text(0), QString("风衣"));
            QCOMPARE(tree->currentItem()->parent()->text(0), QString("外套"));

            // Two models; the second name is unknown and keeps its number.
            click(&form, CatalogueControls::addModel);
            auto* grid = field<QTableView>(&form, CatalogueControls::modelGrid);
            // Model rows are filled by name through the grid's model, the same as a cell edit
            // would do.
            QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "修身"));
            click(&form, CatalogueControls::addModel);
            QVERIFY(grid->model()->setData(grid->model()->index(1, 0), "宽松"));
            click(&form, CatalogueControls::save);
            // Both rows are written for W1 with QYBH 0 and marked 待更新.
            QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'W1' AND QYBH = 0 AND UP_STATE = '待更新'"), 2);
            QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'W1' AND XHBH = 6 AND XHMC = '宽松'"), 1);
            // After saving, the model name cell of a stored row is no longer editable.
            QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
        }
        // A new start finds all of it.
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        QTreeWidgetItem* coat = find(form.tree(), "外套");
        QVERIFY(coat);
        QCOMPARE(coat->parent()->text(0), QString("上衣"));
        // The new category comes after the two goods and 衬衫, since it was added last.
        QCOMPARE(childTexts(find(form.tree(), "上衣")), QStringList({"T恤", "背心", "衬衫", "外套"}));
        QCOMPARE(childTexts(coat), QStringList({"风衣"}));
        form.tree()->setCurrentItem(coat->child(0));
        // Selecting 风衣 loads its model rows into TB_XHKCMX; both saved rows come back.
        QCOMPARE(goods.TB_XHKCMX()->rowCount(), 2);
    }

    // Leaving the window with "退出(&X)" keeps what was typed for the goods and the category.
    void closingSavesWhatWasTyped()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        // Three edits across two categories and a goods, each left by moving on rather than by a
        // save click.
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        type(&form, CatalogueControls::categoryName, "上装");
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        type(&form, CatalogueControls::retailPrice, "99");
        form.tree()->setCurrentItem(find(form.tree(), "衬衫"));
        type(&form, CatalogueControls::categoryName, "衬衣");
        // Leaving by the exit button writes 衬衣, which was still pending, and the moves away had
        // already written 上装 and the price 99.
        click(&form, CatalogueControls::exit);
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 99 AND UP_STATE = '待更新'"), 1);
        // This check leaves out UP_STATE, unlike the two around it.
        QCOMPARE(shop.count("SPFL_TAB", "BH = 1 AND LM = '上装'"), 1);
        QCOMPARE(shop.count("SPFL_TAB", "BH = 2 AND LM = '衬衣' AND UP_STATE = '待更新'"), 1);
    }

    // Model rows typed for a goods are kept when another goods takes the panel or the
    // window is closed, as the goods' own fields are.
    void typedModelRowsAreKeptWhenMovingOn()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (5, '修身'), (6, '宽松')");
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        auto* grid = field<QTableView>(&form, CatalogueControls::modelGrid);
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        click(&form, CatalogueControls::addModel);
        // Setting the name 修身 gives the row model number 5, as the check after the move shows.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "修身"));
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        // Moving to 背心 has already written the T恤 model row, before any save or exit.
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A1' AND XHBH = 5 AND UP_STATE = '待更新'"), 1);
        click(&form, CatalogueControls::addModel);
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "宽松"));
        // The second model row, for 背心, is written by exiting the window.
        click(&form, CatalogueControls::exit);
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A2' AND XHBH = 6 AND UP_STATE = '待更新'"), 1);
    }

    // Showing the window again empties the goods panel, its price displays and its model
    // rows, so "删除" cannot remove a model of a goods that is no longer on show.
    void reshowingClearsTheModelRowsWithThePanel()
    {
        TestShop shop;
        smallShop();
        // One stored model row for A1, so the grid has a row to show once T恤 is selected.
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, KC, YMC, QYBH) VALUES ('A1', 1, 'S', 2, 0, 0)");
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        auto* grid = field<QTableView>(&form, CatalogueControls::modelGrid);
        QCOMPARE(grid->model()->rowCount(), 1);
        // The promotion price shows 10 for T恤.
        QCOMPARE(field<QLabel>(&form, CatalogueControls::promotionPrice)->text(), QString("10"));
        form.hide();
        form.show();
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->text(), QString());
        QCOMPARE(grid->model()->rowCount(), 0);
        // After showing again, both price displays read 0, not blank.
        QCOMPARE(field<QLabel>(&form, CatalogueControls::promotionPrice)->text(), QString("0"));
        QCOMPARE(field<QLabel>(&form, CatalogueControls::memberPrice)->text(), QString("0"));
        // On the now empty model this index is invalid, so there is nothing for deleteModel to act
        // on.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        click(&form, CatalogueControls::deleteModel);
        // The stored model row is still there after the delete click.
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A1'"), 1);
    }

    void pendingNewGoodsIsOfferedForCancelling()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        click(&form, CatalogueControls::addGoods);
        // false keeps the new goods, and the test expects the new row to stay current in the
        // panel.
        MessageBox::queueAnswer(false);
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        expectLast("商品编号不能为空,是否取消新增的商品?");
        // The row in the panel is still the unsaved new goods, so the move to 背心 did not happen.
        QVERIFY(goods.TB_SP_INFO()->isNew(form.goodsRow()));
        MessageBox::queueAnswer(true);
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        // With true the new goods is dropped and the move to T恤 goes ahead, so its number A1
        // shows.
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->text(), QString("A1"));
        // Cancelling leaves no pending change in SP_INFO, so nothing of the empty goods can be
        // written later.
        QVERIFY(!goods.TB_SP_INFO()->hasPendingChanges());

        // Deleting a category removes its subtree from the tree, not its goods.
        form.tree()->setCurrentItem(find(form.tree(), "衬衫"));
        click(&form, CatalogueControls::deleteCategory);
        QVERIFY(!find(form.tree(), "长袖"));
        // The category row leaves SPFL_TAB and a row with the same number appears in SPFL_TAB_DEL.
        QCOMPARE(shop.count("SPFL_TAB", "BH = 2"), 0);
        QCOMPARE(shop.count("SPFL_TAB_DEL", "BH = 2"), 1);
        // B1 is still in SP_INFO after its category was deleted.
        QCOMPARE(shop.count("SP_INFO", "BH = 'B1'"), 1);
    }

    void importWindowAddsGoodsToTheTree()
    {
        TestShop shop;
        smallShop();
        // Adds unit 件, which the sheet row below names in its unit column.
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
        QTemporaryDir dir;
        const QString path = dir.filePath("goods.xlsx");
        // One sheet, with a header row and one data row for category 衬衫: quantity 2, retail price
        // 88, purchase price 40.
        QVERIFY(SheetFiles::writeXlsx(
            path, {{{"商品类别", "商品编号", "商品名称", "条形码", "规格型号", "单位", "数量", "零售价", "进货价"},
                    {"衬衫", "I1", "导入的衬衫", "", "", "件", "2", "88", "40"}}}));
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TImportSPForm importWindow(&goods);
        // Replaces the file dialog with a function that returns the path, so the choose-file
        // button runs without a dialog.
        importWindow.setFileChooser([&](QWidget*) { return path; });
        click(&importWindow, ImportControls::chooseFile);
        QCOMPARE(field<QLineEdit>(&importWindow, ImportControls::fileName)->text(), path);
        // Opened from the catalogue, which lists what the window says it added once it closed.
        TShangPinForm form(&goods, &base);
        // The catalogue opens this import window instead of making its own, so the window can be
        // driven below.
        form.setImportWindow(&importWindow);
        form.show();
        QVERIFY(!find(form.tree(), "导入的衬衫"));
        // Queued on a zero timer, so the steps run once the event loop turns while the import
        // button below is handled; they end by cancelling the window.
        QTimer::singleShot(0, &importWindow, [&] {
            click(&importWindow, ImportControls::start);
            expectLast("导入完成!");
            QCOMPARE(MessageBox::lastDetails(), QString("共导入1个商品。"));
            // A file name in the temporary folder that was never written, so the second start
            // fails with the message checked next.
            importWindow.setFileName(dir.filePath("nothing.xls"));
            click(&importWindow, ImportControls::start);
            expectLast("请安装Excel软件,并确认文件正确");
            click(&importWindow, ImportControls::cancel);
        });
        click(&form, CatalogueControls::importGoods);
        // The import button has returned and the import window is closed.
        QVERIFY(!importWindow.isVisible());
        QTreeWidgetItem* imported = find(form.tree(), "导入的衬衫");
        QVERIFY(imported);
        QCOMPARE(imported->parent()->text(0), QString("衬衫"));
        form.tree()->setCurrentItem(imported);
        // The imported goods shows an alarm quantity of 1 and a promotion discount of 100, though
        // the sheet gave neither.
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::alarmQuantity)->text(), QString("1"));
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::promotionDiscount)->text(), QString("100"));
    }

    // A long import shows its progress and keeps the window alive; "取消" takes its rows back.
    void importWindowShowsProgressAndCancels()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
        QTemporaryDir dir;
        QList<QStringList> rows;
        // 4000 rows, all filed under 衬衫, with numbers P0 to P3999, so the LIKE 'P%' counts below
        // find exactly these rows.
        for (int i = 0; i < 4000; ++i)
            rows << QStringList{"衬衫", QString("P%1").arg(i), "批量衬衫", "", "", "件", "1", "10", "5"};
        const QString path = dir.filePath("many.csv");
        QVERIFY(SheetFiles::writeCsv(path, rows));
        TShangPinGLDM goods;
        TImportSPForm importWindow(&goods);
        importWindow.show();
        importWindow.setFileName(path);

        int imported = 0;
        // Adds up every count the window reports, so a cancelled import that reported rows would
        // show here.
        connect(&importWindow, &TImportSPForm::goodsImported, this, [&](int count) { imported += count; });
        // Pressed while the rows go in: the event loop runs during the import.
        bool sawProgress = false;
        QTimer press;
        // Fires every millisecond and acts only once a progress dialog exists; it clicks a 取消
        // button if one is found, and otherwise calls the dialog's cancel.
        connect(&press, &QTimer::timeout, this, [&] {
            if (QProgressDialog* progress = importWindow.progressDialog()) {
                // Records whether the dialog seen is the one named ImportProgress.
                sawProgress = progress->objectName() == "ImportProgress";
                QPushButton* cancel = progress->findChild<QPushButton*>();
                if (cancel && cancel->text() == "取消")
                    cancel->click();
                else
                    progress->cancel();
            }
        });
        press.start(1);
        click(&importWindow, ImportControls::start);
        // Stopped once start has returned, so it cannot cancel the second import below.
        press.stop();
        QVERIFY(sawProgress);
        expectLast("导入已取消，本次导入的商品均未保存");
        // No P rows stay in SP_INFO, so the rows already taken in were taken back.
        QCOMPARE(shop.count("SP_INFO", "BH LIKE 'P%'"), 0);
        QCOMPARE(imported, 0);
        // The window leaves the importing state, so start can be pressed again.
        QVERIFY(!importWindow.isImporting());

        // Left alone, the same file goes in whole.
        click(&importWindow, ImportControls::start);
        expectLast("导入完成!");
        // All 4000 rows go in and the count reported adds up to 4000.
        QCOMPARE(MessageBox::lastDetails(), QString("共导入4000个商品。"));
        QCOMPARE(shop.count("SP_INFO", "BH LIKE 'P%'"), 4000);
        QCOMPARE(imported, 4000);
    }

    // The catalogue through its buttons and the keyboard, as staff use it.
    void catalogueByButtonsAndKeys()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, KC, YMC, QYBH) VALUES ('A1', 1, 'S', 2, 0, 0)");
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        // Activates the form so that focus and key events reach its fields.
        activate(&form);
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        click(&form, CatalogueControls::addGoods);
        // Adding a goods puts focus in the number field, ready for typing.
        QVERIFY(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->hasFocus());
        keyIn(&form, CatalogueControls::goodsNumber, "N1");
        keyIn(&form, CatalogueControls::goodsName, "马甲");
        keyIn(&form, CatalogueControls::retailPrice, "120");
        keyIn(&form, CatalogueControls::promotionDiscount, "80");
        // Worked: 120 × 80 / 100 = 96, shown without decimals.
        QCOMPARE(field<QLabel>(&form, CatalogueControls::promotionPrice)->text(), QString("96"));
        click(&form, CatalogueControls::save);
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1' AND MC = '马甲' AND LSJ = 120 AND CXZK = 80 AND LBBH = 1 AND "
                                       "UP_STATE = '待更新'"),
                 1);
        // After the save the new goods is the tree's current item, filed under 上衣.
        QCOMPARE(form.tree()->currentItem()->text(0), QString("马甲"));

        // Enter walks the panel and does not stop at a check box.
        keyIn(&form, CatalogueControls::alarmQuantity, "3");
        QTest::keyClick(field<QLineEdit>(&form, CatalogueControls::alarmQuantity), Qt::Key_Return);
        // Enter in the alarm field moves focus to the first check box.
        QVERIFY(field<QCheckBox>(&form, CatalogueControls::earnsPoints)->hasFocus());
        QTest::keyClick(field<QCheckBox>(&form, CatalogueControls::earnsPoints), Qt::Key_Return);
        // Enter on a check box moves focus on to the next check box.
        QVERIFY(field<QCheckBox>(&form, CatalogueControls::onPromotion)->hasFocus());

        // Choosing a category saves the goods and empties the panel: nothing stays editable
        // that the list does not show.
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        // The alarm quantity 3 typed before the move is saved as BJSL when a category is chosen.
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1' AND BJSL = 3"), 1);
        QCOMPARE(field<QLineEdit>(&form, CatalogueControls::goodsNumber)->text(), QString());
        QVERIFY(field<QLineEdit>(&form, CatalogueControls::goodsName)->isReadOnly());
        QCOMPARE(field<QTableView>(&form, CatalogueControls::modelGrid)->model()->rowCount(), 0);

        // Model rows: teal is the stock, which is never typed; "卖出" is typed on a new row.
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        auto* models = field<QTableView>(&form, CatalogueControls::modelGrid)->model();
        // Column 2 of the model grid is the stock column.
        QCOMPARE(models->headerData(2, Qt::Horizontal).toString(), QString("库存"));
        // Only the stock column has a background colour; column 3 has none.
        QVERIFY(models->index(0, 2).data(Qt::BackgroundRole).isValid());
        QVERIFY(!models->index(0, 3).data(Qt::BackgroundRole).isValid());
        click(&form, CatalogueControls::addModel);
        QVERIFY(!(models->flags(models->index(1, 2)) & Qt::ItemIsEditable));
        // On the new row the stock cell is not editable and column 3 is.
        QVERIFY(models->flags(models->index(1, 3)) & Qt::ItemIsEditable);
        click(&form, CatalogueControls::deleteModel);
        // Deleting removes the new unsaved row and leaves the one stored row.
        QCOMPARE(models->rowCount(), 1);

        // "删除商品(&D)" deletes the goods with its tombstone.
        form.tree()->setCurrentItem(find(form.tree(), "马甲"));
        click(&form, CatalogueControls::deleteGoods);
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1'"), 0);
        // The goods leaves SP_INFO and a row with the same number appears in SP_INFO_DEL.
        QCOMPARE(shop.count("SP_INFO_DEL", "BH = 'N1'"), 1);
        QVERIFY(!find(form.tree(), "马甲"));
    }

    void goodsListPrintHasAHeading()
    {
        TestShop shop;
        smallShop();
        GoodsListModel list;
        // Fills the list with category 1's goods, the same as choosing that category in the tree.
        list.showCategory(1);
        // The print time is passed in rather than read from a clock, so the heading text can be
        // checked exactly.
        const QString html = list.toHtml("商品列表", "总店", QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        QVERIFY(html.contains("商品列表"));
        QVERIFY(html.contains("总店"));
        // Month, day and hour have no leading zeros; minutes and seconds are padded to two digits.
        QVERIFY(html.contains("打印时间：2009-7-15 9:05:07"));
        // The page must contain a full-width table and text that does not wrap.
        QVERIFY(html.contains("width=\"100%\""));
        QVERIFY(html.contains("white-space: nowrap"));
        QVERIFY(html.contains("T恤"));
    }
};

// Makes the application object and runs every private slot of the class as a test; the moc include
// follows because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestGoodsForms)
#include "tst_goods_forms.moc"
