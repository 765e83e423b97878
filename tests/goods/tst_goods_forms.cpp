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
#include "goods/forms/DianNameSZUnit.h"
#include "goods/forms/FenDianSZUnit.h"
#include "goods/forms/GYSSZUnit.h"
#include "goods/forms/ImportSPUnit.h"
#include "goods/forms/SJKSZUnit.h"
#include "goods/forms/SPDWSZUnit1.h"
#include "goods/forms/SPXHSZUnit.h"
#include "goods/forms/ServerSetUnit.h"
#include "goods/forms/ShangPinUnit.h"
#include "goods/forms/YuanGongGLUnit.h"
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

// The goods windows as a person uses them: the catalogue's tree, panels and saving, the
// import window, the branch and shop-name windows, the staff window.
class TestGoodsForms : public QObject
{
    Q_OBJECT

private:
    static void addCategory(int bh, const QString& name, int parent)
    {
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (?, ?, ?, 0)", {bh, name, parent});
    }
    static void addGoods(const QString& bh, const QString& name, int category, double kc = 0, double ysc = 0)
    {
        Sql::exec("INSERT INTO SP_INFO (BH, MC, LBBH, KC, YSC, LSJ, CXZK, HYZK, QYBH) VALUES (?, ?, ?, ?, ?, 10, 100, "
                  "100, 0)",
                  {bh, name, category, kc, ysc});
    }
    // 上衣 (1) holds T恤, 背心 and the sub-category 衬衫 (2) with 长袖; 孤儿 (3) hangs under a
    // category that does not exist.
    static void smallShop()
    {
        addCategory(1, "上衣", -1);
        addCategory(2, "衬衫", 1);
        addCategory(3, "孤儿", 99);
        addGoods("B1", "长袖", 2, 7, 7);
        addGoods("A1", "T恤", 1, 3, 1);
        addGoods("A2", "背心", 1, 2, 4);
        addGoods("C1", "看不见", 3);
        addGoods("D1", "无类别", 42);
        Sql::exec("UPDATE OBJ_ID SET NEXT_OBJ_ID = 10 WHERE CLASS_ID = 7");
    }
    static QStringList childTexts(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& text)
    {
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    template <typename T> static T* field(QWidget* form, const char* name)
    {
        T* w = form->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void type(QWidget* form, const char* name, const QString& text)
    {
        auto* edit = field<QLineEdit>(form, name);
        edit->setText(text);
    }

    // The message just shown; every box a test does not name this way fails it.
    static void expectLast(const QString& text)
    {
        QCOMPARE(MessageBox::lastText(), text);
        s_expected << text;
    }
    static void click(QWidget* form, const char* name)
    {
        QTest::mouseClick(field<QPushButton>(form, name), Qt::LeftButton);
    }
    // Key events for every character, Chinese included (keyClicks knows ASCII only).
    static void typeText(QWidget* target, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(target, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types as a person does: into the field, replacing what it shows.
    static void keyIn(QWidget* form, const char* name, const QString& text)
    {
        auto* edit = field<QLineEdit>(form, name);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, text);
    }
    static void activate(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Types over a grid cell as a person does: F2, select what is there, type, Enter.
    static void typeIntoCell(QTableView* grid, const QString& text)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // Enter commits the cell through a queued call
    }
    static inline QStringList s_expected;

private Q_SLOTS:
    void init()
    {
        MessageBox::setScripted(true);
        s_expected.clear();
    }
    void cleanup()
    {
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        MessageBox::setScripted(false);
        Clock::reset();
        for (const MessageBox::Shown& box : shown)
            QVERIFY2(s_expected.contains(box.text), qPrintable(QStringLiteral("unexpected message: ") + box.text));
    }

    void treeShowsGoodsBeforeSubCategoriesAndHidesOrphans()
    {
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        QTreeWidget* tree = form.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("商品"));
        QCOMPARE(TShangPinForm::nodeKind(root), 0);
        QCOMPARE(childTexts(root), QStringList({"上衣"}));
        QTreeWidgetItem* tops = root->child(0);
        QCOMPARE(childTexts(tops), QStringList({"T恤", "背心", "衬衫"}));
        QCOMPARE(TShangPinForm::nodeKind(tops->child(0)), 2);
        QCOMPARE(TShangPinForm::nodeKind(tops->child(2)), 1);
        QCOMPARE(childTexts(tops->child(2)), QStringList({"长袖"}));
        QVERIFY(!find(tree, "孤儿"));
        QVERIFY(!find(tree, "看不见"));
        QVERIFY(!find(tree, "无类别"));

        // A category lists its own goods only; the footer sums exactly those.
        tree->setCurrentItem(tops);
        QCOMPARE(form.goodsList()->rowCount(), 2);
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Name), QString("合计："));
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Stock), QString("5"));
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Sold), QString("5"));
        QCOMPARE(field<QLineEdit>(&form, "DBEdit2")->text(), QString("上衣"));

        // Enter in the panels moves on to the next field.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        field<QLineEdit>(&form, "DBEdit2")->setFocus();
        QTest::keyClick(field<QLineEdit>(&form, "DBEdit2"), Qt::Key_Return);
        QTRY_VERIFY(field<QLineEdit>(&form, "DBEdit3")->hasFocus());

        // A goods node shows that goods, read-only number and stock, editable rest.
        tree->setCurrentItem(find(tree, "背心"));
        QCOMPARE(form.goodsList()->rowCount(), 1);
        QCOMPARE(form.goodsGrid()->footerText(GoodsListModel::Stock), QString("2"));
        QCOMPARE(field<QLineEdit>(&form, "DBEdit4")->text(), QString("A2"));
        QVERIFY(field<QLineEdit>(&form, "DBEdit4")->isReadOnly());
        QVERIFY(field<QLineEdit>(&form, "DBEdit8")->isReadOnly());
        QVERIFY(!field<QLineEdit>(&form, "DBEdit6")->isReadOnly());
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
        auto* promotion = field<QLabel>(&form, "PromotionPrice");
        auto* member = field<QLabel>(&form, "MemberPrice");
        type(&form, "DBEdit10", "150");
        type(&form, "DBEdit11", "80");
        QCOMPARE(promotion->text(), QString("120"));
        type(&form, "DBEdit11", "");
        QCOMPARE(promotion->text(), QString("120"));
        type(&form, "DBEdit10", "99");
        type(&form, "DBEdit12", "95");
        QCOMPARE(member->text(), QString("94.05"));

        // A text that is not a number is refused on saving and nothing is written.
        type(&form, "DBEdit11", "80");
        type(&form, "DBEdit10", "九十九");
        form.Button5Click();
        expectLast("“零售价”必须是数字：九十九");
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 10 AND UP_STATE IS NULL"), 1);
        type(&form, "DBEdit10", "99");
        form.Button5Click();
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 99 AND CXZK = 80 AND HYZK = 95 AND UP_STATE = '待更新'"),
                 1);
    }

    void goodsCannotBeAddedAtTheRoot()
    {
        TestShop shop;
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        QCOMPARE(form.tree()->topLevelItem(0)->childCount(), 0);
        form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
        form.Button3Click();
        type(&form, "DBEdit4", "R1");
        form.Button5Click();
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
        form.Button3Click();
        type(&form, "DBEdit4", "R1");
        type(&form, "DBEdit6", "围巾");
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        form.Button5Click();
        QCOMPARE(shop.count("SP_INFO", "BH = 'R1' AND LBBH = 1 AND LBMC = '上衣'"), 1);
        form.FormShow();
        QVERIFY(find(form.tree(), "围巾"));
        QCOMPARE(find(form.tree(), "围巾")->parent()->text(0), QString("上衣"));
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
        type(&form, "DBEdit6", "T恤衫");
        type(&form, "DBEdit10", "99");
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND MC = 'T恤衫' AND LSJ = 99 AND UP_STATE = '待更新'"), 1);
        QVERIFY(find(form.tree(), "T恤衫"));
        QCOMPARE(field<QLineEdit>(&form, "DBEdit4")->text(), QString("A2"));
        // Starting a new goods.
        type(&form, "DBEdit10", "55");
        form.Button3Click();
        QCOMPARE(shop.count("SP_INFO", "BH = 'A2' AND LSJ = 55"), 1);
        // A bad value is refused with a message and nothing is written.
        MessageBox::queueAnswer(true);
        form.tree()->setCurrentItem(find(form.tree(), "长袖"));
        expectLast("商品编号不能为空,是否取消新增的商品?");
        type(&form, "DBEdit10", "九十九");
        form.tree()->setCurrentItem(find(form.tree(), "T恤衫"));
        expectLast("“零售价”必须是数字：九十九");
        QCOMPARE(shop.count("SP_INFO", "BH = 'B1' AND LSJ = 10 AND UP_STATE IS NULL"), 1);
    }

    // Control characters typed or pasted into a goods are refused by name, for an edited
    // and for a new goods, and nothing is written.
    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("name with a tab") << "DBEdit6"
                                         << "T恤\t红"
                                         << "“商品名称”含有控制字符（如制表符、换行），不能保存";
        QTest::newRow("barcode with ESC") << "DBEdit5"
                                          << "69\x1bp"
                                          << "“条形码”含有控制字符（如制表符、换行），不能保存";
        QTest::newRow("price with a line feed") << "DBEdit10"
                                                << "99\n"
                                                << "“零售价”含有控制字符（如制表符、换行），不能保存";
        QTest::newRow("number with NUL") << "DBEdit4" << QString("A9") + QChar(0)
                                         << "“商品编号”含有控制字符（如制表符、换行），不能保存";
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestShop shop;
        smallShop();
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        const int before = shop.count("SP_INFO", "UP_STATE = '待更新'");
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        type(&form, field.toLatin1().constData(), text);
        form.Button5Click();
        expectLast(message);
        QCOMPARE(shop.count("SP_INFO", "UP_STATE = '待更新'"), before);

        TShangPinForm fresh(&goods, &base);
        fresh.show();
        fresh.tree()->setCurrentItem(find(fresh.tree(), "上衣"));
        fresh.Button3Click();
        type(&fresh, "DBEdit4", "N1");
        type(&fresh, "DBEdit6", "新款");
        type(&fresh, field.toLatin1().constData(), text);
        fresh.Button5Click();
        expectLast(message);
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1'") + shop.count("SP_INFO", "MC = '新款'"), 0);
    }

    void categoryAndGoodsWithModelsSurviveARestart()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO XH_TAB (BH, MC) VALUES (5, '修身'), (6, '宽松')");
        {
            TShangPinGLDM goods;
            TBaseInfoDM base;
            TShangPinForm form(&goods, &base);
            form.show();
            QTreeWidget* tree = form.tree();

            // A category added under a goods node becomes that goods' sibling.
            tree->setCurrentItem(find(tree, "T恤"));
            form.Button1Click();
            QTreeWidgetItem* added = tree->currentItem();
            QCOMPARE(added->text(0), QString("未命名"));
            QCOMPARE(added->parent(), find(tree, "上衣"));
            type(&form, "DBEdit2", "外套");
            type(&form, "DBEdit3", "秋冬");
            form.Button5Click();
            QCOMPARE(added->text(0), QString("外套"));
            QCOMPARE(
                shop.count("SPFL_TAB", "BH = 10 AND LM = '外套' AND SM = '秋冬' AND P_BH = 1 AND UP_STATE = '待更新'"),
                1);

            // A goods in the new category; an empty number is refused first.
            form.Button3Click();
            form.Button5Click();
            expectLast("商品编号不能为空");
            type(&form, "DBEdit4", "A1");
            type(&form, "DBEdit6", "风衣");
            form.Button5Click();
            expectLast("商品编号“A1”已存在");
            type(&form, "DBEdit4", "W1");
            type(&form, "DBEdit10", "300");
            type(&form, "DBEdit8", "4");
            form.Button5Click();
            QCOMPARE(shop.count("SP_INFO",
                                "BH = 'W1' AND MC = '风衣' AND LBBH = 10 AND LBMC = '外套' AND LSJ = 300 AND "
                                "KC = 4 AND UP_STATE = '待更新'"),
                     1);
            QCOMPARE(tree->currentItem()->text(0), QString("风衣"));
            QCOMPARE(tree->currentItem()->parent()->text(0), QString("外套"));

            // Two models; the second name is unknown and keeps its number.
            form.Button12Click();
            auto* grid = field<QTableView>(&form, "DBGridEh1");
            QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "修身"));
            form.Button12Click();
            QVERIFY(grid->model()->setData(grid->model()->index(1, 0), "宽松"));
            form.Button5Click();
            QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'W1' AND QYBH = 0 AND UP_STATE = '待更新'"), 2);
            QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'W1' AND XHBH = 6 AND XHMC = '宽松'"), 1);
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
        QCOMPARE(childTexts(find(form.tree(), "上衣")), QStringList({"T恤", "背心", "衬衫", "外套"}));
        QCOMPARE(childTexts(coat), QStringList({"风衣"}));
        form.tree()->setCurrentItem(coat->child(0));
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
        form.tree()->setCurrentItem(find(form.tree(), "上衣"));
        type(&form, "DBEdit2", "上装");
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        type(&form, "DBEdit10", "99");
        form.tree()->setCurrentItem(find(form.tree(), "衬衫"));
        type(&form, "DBEdit2", "衬衣");
        form.Button11Click();
        QCOMPARE(shop.count("SP_INFO", "BH = 'A1' AND LSJ = 99 AND UP_STATE = '待更新'"), 1);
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
        auto* grid = field<QTableView>(&form, "DBGridEh1");
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        form.Button12Click();
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "修身"));
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A1' AND XHBH = 5 AND UP_STATE = '待更新'"), 1);
        form.Button12Click();
        QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "宽松"));
        form.Button11Click();
        QCOMPARE(shop.count("XHKCMX_TAB", "SPBH = 'A2' AND XHBH = 6 AND UP_STATE = '待更新'"), 1);
    }

    // Showing the window again empties the goods panel, its price displays and its model
    // rows, so "删除" cannot remove a model of a goods that is no longer on show.
    void reshowingClearsTheModelRowsWithThePanel()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, KC, YMC, QYBH) VALUES ('A1', 1, 'S', 2, 0, 0)");
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TShangPinForm form(&goods, &base);
        form.show();
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        auto* grid = field<QTableView>(&form, "DBGridEh1");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(field<QLabel>(&form, "PromotionPrice")->text(), QString("10"));
        form.hide();
        form.show();
        QCOMPARE(field<QLineEdit>(&form, "DBEdit4")->text(), QString());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(field<QLabel>(&form, "PromotionPrice")->text(), QString("0"));
        QCOMPARE(field<QLabel>(&form, "MemberPrice")->text(), QString("0"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        form.Button13Click();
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
        form.Button3Click();
        MessageBox::queueAnswer(false);
        form.tree()->setCurrentItem(find(form.tree(), "背心"));
        expectLast("商品编号不能为空,是否取消新增的商品?");
        QVERIFY(goods.TB_SP_INFO()->isNew(form.goodsRow()));
        MessageBox::queueAnswer(true);
        form.tree()->setCurrentItem(find(form.tree(), "T恤"));
        QCOMPARE(field<QLineEdit>(&form, "DBEdit4")->text(), QString("A1"));
        QVERIFY(!goods.TB_SP_INFO()->hasPendingChanges());

        // Deleting a category removes its subtree from the tree, not its goods.
        form.tree()->setCurrentItem(find(form.tree(), "衬衫"));
        form.Button2Click();
        QVERIFY(!find(form.tree(), "长袖"));
        QCOMPARE(shop.count("SPFL_TAB", "BH = 2"), 0);
        QCOMPARE(shop.count("SPFL_TAB_DEL", "BH = 2"), 1);
        QCOMPARE(shop.count("SP_INFO", "BH = 'B1'"), 1);
    }

    void importWindowAddsGoodsToTheTree()
    {
        TestShop shop;
        smallShop();
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
        QTemporaryDir dir;
        const QString path = dir.filePath("goods.xlsx");
        QVERIFY(SheetFiles::writeXlsx(
            path, {{{"商品类别", "商品编号", "商品名称", "条形码", "规格型号", "单位", "数量", "零售价", "进货价"},
                    {"衬衫", "I1", "导入的衬衫", "", "", "件", "2", "88", "40"}}}));
        TShangPinGLDM goods;
        TBaseInfoDM base;
        TImportSPForm import(&goods);
        import.setFileChooser([&](QWidget*) { return path;
    });
    import.Button1Click();
    QCOMPARE(field<QLineEdit>(&import, "Edit1")->text(), path);
    // Opened from the catalogue, which lists what the window says it added once it closed.
    TShangPinForm form(&goods, &base);
    form.setImportWindow(&import);
    form.show();
    QVERIFY(!find(form.tree(), "导入的衬衫"));
    QTimer::singleShot(0, &import, [&] {
        import.Button2Click();
        expectLast("导入完成!\n共导入1个商品。");
        import.setFileName(dir.filePath("nothing.xls"));
        import.Button2Click();
        expectLast("请安装Excel软件,并确认文件正确");
        import.Button3Click();
    });
    form.Button10Click();
    QVERIFY(!import.isVisible());
    QTreeWidgetItem* imported = find(form.tree(), "导入的衬衫");
    QVERIFY(imported);
    QCOMPARE(imported->parent()->text(0), QString("衬衫"));
    form.tree()->setCurrentItem(imported);
    QCOMPARE(field<QLineEdit>(&form, "DBEdit15")->text(), QString("1"));
    QCOMPARE(field<QLineEdit>(&form, "DBEdit11")->text(), QString("100"));
}

    // A long import shows its progress and keeps the window alive; "取消" takes its rows back.
    void importWindowShowsProgressAndCancels()
{
    TestShop shop;
    smallShop();
    Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (int i = 0; i < 4000; ++i)
        rows << QStringList{"衬衫", QString("P%1").arg(i), "批量衬衫", "", "", "件", "1", "10", "5"};
    const QString path = dir.filePath("many.csv");
    QVERIFY(SheetFiles::writeCsv(path, rows));
    TShangPinGLDM goods;
    TImportSPForm import(&goods);
    import.show();
    import.setFileName(path);

    int imported = 0;
    connect(&import, &TImportSPForm::goodsImported, this, [&](int count) { imported += count; });
    // Pressed while the rows go in: the event loop runs during the import.
    bool sawProgress = false;
    QTimer press;
    connect(&press, &QTimer::timeout, this, [&] {
        if (QProgressDialog* progress = import.progressDialog()) {
            sawProgress = progress->objectName() == "ImportProgress";
            QPushButton* cancel = progress->findChild<QPushButton*>();
            if (cancel && cancel->text() == "取消")
                cancel->click();
            else
                progress->cancel();
        }
    });
    press.start(1);
    import.Button2Click();
    press.stop();
    QVERIFY(sawProgress);
    expectLast("导入已取消，本次导入的商品均未保存");
    QCOMPARE(shop.count("SP_INFO", "BH LIKE 'P%'"), 0);
    QCOMPARE(imported, 0);
    QVERIFY(!import.isImporting());

    // Left alone, the same file goes in whole.
    import.Button2Click();
    QVERIFY2(MessageBox::lastText().startsWith("导入完成!\n共导入4000个商品。"), qPrintable(MessageBox::lastText()));
    s_expected << MessageBox::lastText();
    QCOMPARE(shop.count("SP_INFO", "BH LIKE 'P%'"), 4000);
    QCOMPARE(imported, 4000);
}

void branchZeroIsNeverDeleted()
{
    TestShop shop;
    Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (2, '西门店')");
    TBaseInfoDM base;
    TFenDianForm form(&base);
    form.show();
    auto* grid = field<QTableView>(&form, "DBGrid1");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    form.Button2Click();
    QCOMPARE(shop.count("QY_TAB"), 2);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QCOMPARE(field<QLineEdit>(&form, "DBEdit2")->text(), QString("西门店"));
    form.Button2Click();
    QCOMPARE(shop.count("QY_TAB"), 1);
    QCOMPARE(shop.count("QY_TAB_DEL", "BH = 2"), 1);

    // A new branch gets its number and is saved from the panel.
    form.Button1Click();
    type(&form, "DBEdit2", "北门店");
    form.Button3Click();
    QCOMPARE(shop.count("QY_TAB", "MC = '北门店' AND BH > 0 AND UP_STATE = '待更新'"), 1);
}

void modelNumbersMayBeTypedOver()
{
    TestShop shop;
    TBaseInfoDM base;
    TSPXHSZForm form(&base);
    form.show();
    form.Button1Click();
    auto* grid = field<QTableView>(&form, "DBGrid1");
    QVERIFY(grid->model()->setData(grid->model()->index(0, 0), "77"));
    QVERIFY(grid->model()->setData(grid->model()->index(0, 1), "直筒"));
    QVERIFY(!grid->model()->setData(grid->model()->index(0, 0), "七七"));
    expectLast("“编号”必须是数字：七七");
    form.Button3Click();
    QCOMPARE(shop.count("XH_TAB", "BH = 77 AND MC = '直筒' AND UP_STATE = '待更新'"), 1);

    // Elsewhere the number is given and read-only; an untouched discount keeps its default.
    TSJKSZForm levels(&base);
    levels.show();
    levels.Button1Click();
    auto* levelGrid = field<QTableView>(&levels, "DBGrid1");
    QVERIFY(!(levelGrid->model()->flags(levelGrid->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(levelGrid->currentIndex().column(), 1);
    QVERIFY(levelGrid->model()->setData(levelGrid->model()->index(0, 1), "金卡"));
    levels.Button3Click();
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
    auto* list = field<QListWidget>(&form, "ListBox1");
    QCOMPARE(list->count(), 2);
    QVERIFY(list->selectedItems().isEmpty()); // the stored name differs from the branch's
    form.Button1Click();
    QCOMPARE(shop.count("DNSZ_TAB", "MC = '旧名字'"), 1);

    form.show();
    list->item(1)->setSelected(true);
    QSignalSpy applied(&form, &TDianNameSZForm::branchApplied);
    form.Button3Click();
    QCOMPARE(applied.count(), 1);
    QCOMPARE(shop.count("DNSZ_TAB"), 1);
    QCOMPARE(shop.count("DNSZ_TAB", "QYBH = 5 AND MC = '南门店'"), 1);
    QCOMPARE(shop.count("PARAMS_TAB", "QYBH <> 5 OR UP_STATE <> '待更新'"), 0);
}

void staffWindowShowsBirthdayAndCommissions()
{
    TestShop shop;
    Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 0)));
    Sql::exec(
        "INSERT INTO STAFF_TAB (GH, XM, SR, QYBH) VALUES ('01', '张三', '1980-02-03', 0), ('02', '李四', NULL, 0)");
    Sql::exec("INSERT INTO SKTC_TAB (GH, KH, TC) VALUES ('02', 'K9', 3)");
    TBaseInfoDM base;
    TYuanGongGLForm form(&base);
    form.show();
    auto* picker = field<QDateEdit>(&form, "DateTimePicker1");
    QCOMPARE(picker->date(), QDate(1980, 2, 3));
    QCOMPARE(form.commissions()->rowCount(), 0);
    auto* list = field<QTableView>(&form, "DBGridEh1");
    list->setCurrentIndex(list->model()->index(1, 0));
    QCOMPARE(picker->date(), QDate(2009, 7, 15));
    QCOMPARE(form.commissions()->rowCount(), 1);

    form.Button1Click();
    type(&form, "DBEdit1", "03");
    type(&form, "DBEdit2", "王五");
    form.Button2Click();
    QCOMPARE(shop.count("STAFF_TAB", "GH = '03' AND XM = '王五' AND QYBH = 0 AND UP_STATE = '待更新'"), 1);
}

// "增加" hands the keyboard to the new row, so its name can be typed at once.
void addingARowLetsTheNameBeTypedAtOnce()
{
    TestShop shop;
    TBaseInfoDM base;
    TSPDWSZForm1 units(&base);
    units.show();
    QApplication::setActiveWindow(&units);
    QVERIFY(QTest::qWaitForWindowActive(&units));
    auto* add = field<QPushButton>(&units, "Button1");
    add->setFocus();
    add->click();
    auto* grid = field<QTableView>(&units, "DBGrid1");
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex().column(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    units.Button3Click();
    QCOMPARE(shop.count("DW_TAB", "MC = 'b' AND UP_STATE = '待更新'"), 1);

    // Windows with an edit panel: its first field the user types in (the number is given).
    TFenDianForm branches(&base);
    branches.show();
    QApplication::setActiveWindow(&branches);
    QVERIFY(QTest::qWaitForWindowActive(&branches));
    field<QPushButton>(&branches, "Button1")->click();
    QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&branches, "DBEdit2"));
    TYuanGongGLForm staff(&base);
    staff.show();
    QApplication::setActiveWindow(&staff);
    QVERIFY(QTest::qWaitForWindowActive(&staff));
    staff.Button1Click();
    QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&staff, "DBEdit1"));
}

// Restoring a minimized window is not a new showing: rows typed and not yet saved stay.
void restoringFromMinimizedKeepsWhatWasTyped()
{
    TestShop shop;
    TBaseInfoDM base;
    TSPDWSZForm1 units(&base);
    units.show();
    units.Button1Click();
    auto* grid = field<QTableView>(&units, "DBGrid1");
    QVERIFY(grid->model()->setData(grid->model()->index(0, 1), "箱"));
    TYuanGongGLForm staff(&base);
    staff.show();
    staff.Button1Click();
    type(&staff, "DBEdit1", "07");
    type(&staff, "DBEdit2", "赵六");
    for (QWidget* w : {static_cast<QWidget*>(&units), static_cast<QWidget*>(&staff)}) {
        w->showMinimized();
        w->showNormal();
    }
    units.Button3Click();
    staff.Button2Click();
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
    auto* grid = field<QTableView>(&suppliers, "DBGrid1");
    click(&suppliers, "Button1");
    const QString number = field<QLineEdit>(&suppliers, "DBEdit1")->text();
    // A row received from another shop took the number meanwhile.
    Sql::exec("UPDATE GYS_TAB SET BH = ? WHERE MC = '老供应商'", {number.toInt()});
    keyIn(&suppliers, "DBEdit2", "布行");
    keyIn(&suppliers, "DBEdit4", "0571-86001234");
    click(&suppliers, "Button3");
    expectLast(QString("编号“%1”已存在").arg(number));
    QCOMPARE(field<QLineEdit>(&suppliers, "DBEdit2")->text(), QString("布行"));
    QCOMPARE(field<QLineEdit>(&suppliers, "DBEdit4")->text(), QString("0571-86001234"));
    // Moving to another row is refused the same way: the cursor stays on the typed row.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(field<QLineEdit>(&suppliers, "DBEdit2")->text(), QString("布行"));
    // Once the number is free the same typing is saved, telephone as written.
    Sql::exec("UPDATE GYS_TAB SET BH = 999 WHERE MC = '老供应商'");
    click(&suppliers, "Button3");
    QCOMPARE(shop.count("GYS_TAB", "BH = ? AND MC = '布行' AND LXDH = '0571-86001234' AND UP_STATE = '待更新'",
                        {number.toInt()}),
             1);

    // Staff: a duplicate staff number.
    Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('01', '张三', 0)");
    TYuanGongGLForm staff(&base);
    activate(&staff);
    click(&staff, "Button1");
    keyIn(&staff, "DBEdit1", "01");
    keyIn(&staff, "DBEdit2", "李四");
    click(&staff, "Button2");
    expectLast("工号“01”已存在");
    QCOMPARE(field<QLineEdit>(&staff, "DBEdit2")->text(), QString("李四"));
    keyIn(&staff, "DBEdit1", "02");
    click(&staff, "Button2");
    QCOMPARE(shop.count("STAFF_TAB", "GH = '02' AND XM = '李四' AND UP_STATE = '待更新'"), 1);
}

void serverAndBranchWindowsSaveTheirPanels()
{
    TestShop shop;
    TBaseInfoDM base;
    TServerSetForm servers(&base);
    activate(&servers);
    // No row yet: nothing can be typed and lost.
    QVERIFY(field<QLineEdit>(&servers, "DBEdit1")->isReadOnly());
    click(&servers, "Button1");
    QVERIFY(!field<QLineEdit>(&servers, "DBEdit1")->isReadOnly());
    keyIn(&servers, "DBEdit1", "hq");
    keyIn(&servers, "DBEdit2", "10.0.0.1");
    click(&servers, "Button3");
    QCOMPARE(shop.count("SERVER_INFO", "HOST = 'hq' AND IP = '10.0.0.1' AND BH > 0 AND UP_STATE = '待更新'"), 1);
    QCOMPARE(field<QLineEdit>(&servers, "DBEdit1")->text(), QString("hq"));

    // The branch remark is the branch's own.
    Sql::exec("INSERT INTO QY_TAB (BH, MC) VALUES (2, '西门店')");
    TFenDianForm branches(&base);
    activate(&branches);
    auto* grid = field<QTableView>(&branches, "DBGrid1");
    auto* memo = field<QPlainTextEdit>(&branches, "Memo1");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    memo->setFocus();
    QTest::keyClicks(memo, "head office");
    click(&branches, "Button3");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(shop.count("QY_TAB", "BH = 0 AND BZ = 'head office' AND UP_STATE = '待更新'"), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(memo->toPlainText(), QString("head office"));
}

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
    click(&units, "Button1");
    typeIntoCell(field<QTableView>(&units, "DBGrid1"), "box");
    MessageBox::queueSaveChoice(MessageBox::SaveChoice(choice));
    click(&units, "Button4");
    expectLast("有尚未保存的数据，是否保存？");
    QCOMPARE(units.isVisible(), open);
    QCOMPARE(shop.count("DW_TAB", "MC = 'box'"), stored);
    if (open) {
        // Cancelled: the typed row is still there, and a second close can save it.
        QVERIFY(units.table()->hasPendingChanges());
        MessageBox::queueSaveChoice(MessageBox::SaveChoice::Save);
        click(&units, "Button4");
        QVERIFY(!units.isVisible());
        QCOMPARE(shop.count("DW_TAB", "MC = 'box'"), 1);
    }
    // Nothing pending: no question, and Escape closes like "退出".
    activate(&units);
    QTest::keyClick(field<QTableView>(&units, "DBGrid1"), Qt::Key_Escape);
    QVERIFY(!units.isVisible());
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
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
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
    auto* grid = field<QTableView>(&form, "DBGrid1");
    click(&form, "Button1");
    QCOMPARE(grid->currentIndex().column(), 1);
    QVERIFY(grid->hasFocus());
    typeIntoCell(grid, "XXL");
    click(&form, "Button3");
    QCOMPARE(shop.count("XH_TAB", "MC = 'XXL' AND UP_STATE = '待更新'"), 1);

    // Typing a taken number over the first row is refused by name, and nothing changes.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    typeIntoCell(grid, "6");
    click(&form, "Button3");
    expectLast("编号“6”已存在");
    QCOMPARE(shop.count("XH_TAB", "BH = 5 AND MC = 'S'"), 1);

    // Typed over and then deleted: the tombstone names the row as it is stored.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    typeIntoCell(grid, "77");
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("77"));
    click(&form, "Button2");
    QCOMPARE(shop.count("XH_TAB", "MC = 'S'"), 0);
    QCOMPARE(shop.count("XH_TAB_DEL", "BH = 5"), 1);
    QCOMPARE(shop.count("XH_TAB_DEL", "BH = 77"), 0);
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
    activate(&form);
    form.tree()->setCurrentItem(find(form.tree(), "上衣"));
    click(&form, "Button3");
    QVERIFY(field<QLineEdit>(&form, "DBEdit4")->hasFocus());
    keyIn(&form, "DBEdit4", "N1");
    keyIn(&form, "DBEdit6", "马甲");
    keyIn(&form, "DBEdit10", "120");
    keyIn(&form, "DBEdit11", "80");
    QCOMPARE(field<QLabel>(&form, "PromotionPrice")->text(), QString("96"));
    click(&form, "Button5");
    QCOMPARE(shop.count("SP_INFO", "BH = 'N1' AND MC = '马甲' AND LSJ = 120 AND CXZK = 80 AND LBBH = 1 AND "
                                   "UP_STATE = '待更新'"),
             1);
    QCOMPARE(form.tree()->currentItem()->text(0), QString("马甲"));

    // Enter walks the panel and does not stop at a check box.
    keyIn(&form, "DBEdit15", "3");
    QTest::keyClick(field<QLineEdit>(&form, "DBEdit15"), Qt::Key_Return);
    QVERIFY(field<QCheckBox>(&form, "DBCheckBox1")->hasFocus());
    QTest::keyClick(field<QCheckBox>(&form, "DBCheckBox1"), Qt::Key_Return);
    QVERIFY(field<QCheckBox>(&form, "DBCheckBox2")->hasFocus());

    // Choosing a category saves the goods and empties the panel: nothing stays editable
    // that the list does not show.
    form.tree()->setCurrentItem(find(form.tree(), "上衣"));
    QCOMPARE(shop.count("SP_INFO", "BH = 'N1' AND BJSL = 3"), 1);
    QCOMPARE(field<QLineEdit>(&form, "DBEdit4")->text(), QString());
    QVERIFY(field<QLineEdit>(&form, "DBEdit6")->isReadOnly());
    QCOMPARE(field<QTableView>(&form, "DBGridEh1")->model()->rowCount(), 0);

    // Model rows: teal is the stock, which is never typed; "卖出" is typed on a new row.
    form.tree()->setCurrentItem(find(form.tree(), "T恤"));
    auto* models = field<QTableView>(&form, "DBGridEh1")->model();
    QCOMPARE(models->headerData(1, Qt::Horizontal).toString(), QString("库存"));
    QVERIFY(models->index(0, 1).data(Qt::BackgroundRole).isValid());
    QVERIFY(!models->index(0, 2).data(Qt::BackgroundRole).isValid());
    click(&form, "Button12");
    QVERIFY(!(models->flags(models->index(1, 1)) & Qt::ItemIsEditable));
    QVERIFY(models->flags(models->index(1, 2)) & Qt::ItemIsEditable);
    click(&form, "Button13");
    QCOMPARE(models->rowCount(), 1);

    // "删除商品(&D)" deletes the goods with its tombstone.
    form.tree()->setCurrentItem(find(form.tree(), "马甲"));
    click(&form, "Button4");
    QCOMPARE(shop.count("SP_INFO", "BH = 'N1'"), 0);
    QCOMPARE(shop.count("SP_INFO_DEL", "BH = 'N1'"), 1);
    QVERIFY(!find(form.tree(), "马甲"));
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
        QVERIFY2(w->width() <= 1024 && w->height() <= 740, qPrintable(w->objectName()));
        QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 740,
                 qPrintable(w->objectName()));
    }
    catalogue.resize(1020, 730);
    catalogue.tree()->setCurrentItem(find(catalogue.tree(), "上衣"));
    QTest::qWait(50);
    QTableView* list = catalogue.goodsGrid()->view();
    int total = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        total += list->horizontalHeader()->sectionSize(c);
    QVERIFY2(total <= list->viewport()->width(), qPrintable(QString::number(total)));
    for (const char* button : {"Button1", "Button11", "Button12", "Button13"}) {
        QWidget* b = field<QPushButton>(&catalogue, button);
        const QPoint at = b->mapTo(&catalogue, QPoint(b->width(), b->height()));
        QVERIFY2(at.x() <= catalogue.width() && at.y() <= catalogue.height(), button);
    }
}

void goodsListPrintHasAHeading()
{
    TestShop shop;
    smallShop();
    GoodsListModel list;
    list.showCategory(1);
    const QString html = list.toHtml("商品列表", "总店", QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
    QVERIFY(html.contains("商品列表"));
    QVERIFY(html.contains("总店"));
    QVERIFY(html.contains("打印时间：2009-7-15 9:05:07"));
    QVERIFY(html.contains("width=\"100%\""));
    QVERIFY(html.contains("white-space: nowrap"));
    QVERIFY(html.contains("T恤"));
}
}
;

QTEST_MAIN(TestGoodsForms)
#include "tst_goods_forms.moc"
