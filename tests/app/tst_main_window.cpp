/*
 * Drives one shared AppShell main window, built in initTestCase, through data-driven checks of its
 * buttons and menu actions. Each row names an object; the case finds it by that name, compares its
 * caption and its RightsTags tag and, where a window is listed, clicks or triggers it and compares
 * the last name in requestedWindows. With setOpensWindows(false) these requests are recorded
 * instead of shown, so the cases run back to back on the same window. ShellCase's begin and finish
 * wrap each case, while the shell lives across all of them.
 */
#include "ShellCase.h"

using namespace ShellKit;

// The main window as an operator meets it: every button and menu entry with its caption, its
// right number, where it sits and the window it opens, and the panel's labels; the login's and
// the about box's words.
class TestMainWindow : public QObject, private ShellCase
{
    Q_OBJECT

private Q_SLOTS:
    // One shell for every case, logged in as the administrator, with the windows it would
    // open only named.
    void initTestCase()
    {
        // begin runs before the shell is built as well as before each case.
        begin();
        m_shop = std::make_unique<TestShop>();
        // The shell gets the shop's home and is reset before the shop in cleanupTestCase, so it
        // never outlives that folder.
        m_shell = std::make_unique<AppShell>(m_shop->home());
        mainWindow()->setOpensWindows(false);
        // The prompt answers admin at once, so later showings of the window do not wait on a login
        // dialog.
        mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        mainWindow()->logIn(admin);
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the shell goes before the shop it points into.
        m_shell.reset();
        m_shop.reset();
    }
    void init() { begin(); }
    void cleanup() { finish(); }

    void labelsBeforeLogin()
    {
        // A separate TMainForm on the same home, never logged in, so Label6 still reads "用户名" and
        // Label8 "断开".
        TMainForm fresh(m_shop->home());
        TMainForm* main = &fresh;
        const QList<std::pair<const char*, const char*>> labels = {
            {"Label1", "今天是："},     {"Label2", "年月日"}, {"Label3", "星期"},      {"Label4", "时间："},
            {"Label5", "当前操作员："}, {"Label6", "用户名"}, {"Label7", "联网模式:"}, {"Label8", "断开"},
        };
        // Each expected text is converted from UTF-8 before the compare; a wrong name fails inside
        // child.
        for (const auto& [name, text] : labels)
            QCOMPARE(child<QLabel>(main, name)->text(), QString::fromUtf8(text));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("window"); // empty: opens no window of the registry
        // Rows follow the order the buttons stand in, Button9 before Button8, the same order
        // buttonsStandInOrder walks.
        QTest::newRow("Button1") << "Button1"
                                 << "会员管理" << 1 << "THuiYuanForm";
        QTest::newRow("Button2") << "Button2"
                                 << "商品管理" << 30 << "TShangPinForm";
        QTest::newRow("Button3") << "Button3"
                                 << "消费统计" << 0 << "TXiaoFeiForm";
        QTest::newRow("Button4") << "Button4"
                                 << "系统菜单" << 0 << "";
        QTest::newRow("Button5") << "Button5"
                                 << "锁定系统" << 0 << "";
        QTest::newRow("Button6") << "Button6"
                                 << "数据备份" << 18 << "TShuJuBFForm";
        QTest::newRow("Button7") << "Button7"
                                 << "参数设置" << 22 << "TXiTongSZForm";
        QTest::newRow("Button9") << "Button9"
                                 << "连接网络" << 0 << "";
        QTest::newRow("Button8") << "Button8"
                                 << "退出系统" << 0 << "";
    }

    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, tag);
        QFETCH(QString, window);
        // Rows with no window, such as 系统菜单 and 退出系统, stop after caption and tag; those two have
        // cases of their own below.
        auto* b = child<QPushButton>(mainWindow(), name);
        QCOMPARE(b->text(), caption);
        QCOMPARE(RightsTags::tag(b), tag);
        if (window.isEmpty())
            return;
        // click emits its signal at once, so the request is already in requestedWindows when
        // lastRequested reads it.
        b->click();
        QCOMPARE(lastRequested(), window);
    }

    // Top to bottom in the order of the table, 连接网络 before 退出系统.
    void buttonsStandInOrder()
    {
        // Shown so the layout places the buttons; their y is read only while the window is up.
        mainWindow()->show();
        // Starts below any real position: a first y of 0 passes since 0 > -1.
        int above = -1;
        for (const char* name :
             {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button9", "Button8"}) {
            const int y = child<QPushButton>(mainWindow(), name)->y();
            // Strictly greater, so two buttons on one row fail as well; the button's name is the
            // failure message.
            QVERIFY2(y > above, name);
            above = y;
        }
        // Hidden again so later cases find the window as they left it.
        mainWindow()->hide();
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("submenu"); // the caption of the submenu; empty: first level
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("window"); // empty: opens no window of the registry
        // Each row is named after the action's object name, so a failure points at the entry; the
        // captions are converted from UTF-8.
        const auto row = [](const char* name, const char* submenu, const char* caption, int tag, const char* window) {
            QTest::newRow(name) << name << QString::fromUtf8(submenu) << QString::fromUtf8(caption) << tag << window;
        };
        row("N1", "", "显示收银窗口", 0, "TShouYinForm");
        row("N2", "", "会员管理", 1, "THuiYuanForm");
        row("N58", "查询统计", "报表设计", 0, "TSelReportForm");
        row("N11", "查询统计", "会员资料查询", 2, "TCiKaCXForm");
        row("N12", "查询统计", "会员消费总额统计", 13, "TShuaKaZETJForm");
        row("N13", "查询统计", "会员消费分期统计", 14, "TXiaoFeiFQTJForm");
        row("N14", "查询统计", "查看全部消费记录", 16, "TXiaoFeiLSForm");
        row("N15", "查询统计", "收银统计", 48, "TShouYinTJForm");
        row("N16", "查询统计", "员工提成统计", 17, "TTiChengTJForm");
        row("N21", "查询统计", "生日提醒", 0, "TShengRiTXForm");
        row("N22", "商品相关设置查询统计", "供应商设置", 27, "TGYSSZForm");
        row("N23", "商品相关设置查询统计", "商品单位设置", 28, "TSPDWSZForm1");
        row("N24", "商品相关设置查询统计", "色标设置", 0, "TSeBiaoSZForm");
        row("N25", "商品相关设置查询统计", "商品型号设置", 29, "TSPXHSZForm");
        row("N26", "商品相关设置查询统计", "商品档案管理", 30, "TShangPinForm");
        row("N27", "商品相关设置查询统计", "进退货管理", 31, "TJinTuiHuoRLForm");
        row("N57", "商品相关设置查询统计", "商品调货", 53, ""); // goods transfer, with the network
        row("N28", "商品相关设置查询统计", "库存盘点", 32, "TKuCunPDForm");
        row("N29", "商品相关设置查询统计", "收银单据查询", 33, "TSYDJCXForm");
        row("N30", "商品相关设置查询统计", "商品销售统计", 34, "TXiaoFeiForm");
        row("N31", "商品相关设置查询统计", "商品销售明细", 35, "TXiaoFeiCXForm");
        row("N32", "商品相关设置查询统计", "库存盘点查询", 36, "TPDDCXForm");
        row("N33", "商品相关设置查询统计", "进退货单据查询", 37, "THuoDanCXForm");
        row("N34", "商品相关设置查询统计", "商品进退货查询", 38, "TJinTuiHuoCXForm");
        row("N35", "商品相关设置查询统计", "库存情况查询", 39, "TKuCunCXForm");
        row("N36", "商品相关设置查询统计", "会员消费时段消费排名", 40, "THYXFSDPMForm");
        row("N37", "商品相关设置查询统计", "商品销售时段排名", 41, "TSPSDPMForm");
        row("N38", "商品相关设置查询统计", "导购销售查询", 42, "TDGXSCXForm");
        row("N40", "系统工具", "数据备份", 18, "TShuJuBFForm");
        row("N41", "系统工具", "数据恢复", 19, "TShuJuHFForm");
        row("N42", "系统工具", "零售记录清理", 20, "TShuJuQLForm");
        row("N43", "系统工具", "系统初始化", 49, "TXTCSHForm");
        row("N44", "系统工具", "计算器", 0, "");
        row("N56", "系统设置", "服务器设置", 52, "TServerSetForm");
        row("N53", "系统设置", "分店设置", 50, "TFenDianForm");
        row("N55", "系统设置", "店名设置", 51, "TDianNameSZForm");
        row("N45", "系统设置", "员工管理", 21, "TYuanGongGLForm");
        row("N46", "系统设置", "参数设置", 22, "TXiTongSZForm");
        row("N47", "系统设置", "消费说明设置", 23, "TXFSMSZForm");
        row("N48", "系统设置", "卡费及卡提成设置", 24, "TKFKTCSZForm");
        row("N49", "系统设置", "升级卡信息设置", 25, "TSJKSZForm");
        row("N50", "系统设置", "操作员设置", 26, "TCaoZuoYuanSZForm");
        row("N51", "系统设置", "操作员密码修改", 0, "TModifyPWForm");
        row("N54", "系统设置", "更换操作员", 0, "TJiaoBanForm");
        row("N7", "", "系统帮助", 0, "");
        row("N8", "", "关于本系统", 0, "TAboutForm");
        row("N9", "", "锁定系统", 0, "");
        row("N10", "", "退出系统", 0, "");
    }

    void menuEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, submenu);
        QFETCH(QString, caption);
        QFETCH(int, tag);
        QFETCH(QString, window);
        auto* entry = child<QAction>(mainWindow(), name);
        QCOMPARE(entry->text(), caption);
        QCOMPARE(RightsTags::tag(entry), tag);
        // The entry's parent must be a QMenu; a parent of any other type casts to null and fails
        // here.
        auto* parentMenu = qobject_cast<QMenu*>(entry->parent());
        QVERIFY(parentMenu);
        // The top-level system menu compares as an empty caption, as the first-level rows carry;
        // any other parent compares by title, so N58's menu must read "查询统计".
        QCOMPARE(parentMenu == mainWindow()->systemMenu() ? QString() : parentMenu->title(), submenu);
        // Owning an action does not put it in a menu, so its presence in actions() is checked as
        // well.
        QVERIFY(parentMenu->actions().contains(entry));
        if (window.isEmpty())
            return;
        // trigger runs the entry's handler at once, so the request can be read right after.
        entry->trigger();
        QCOMPARE(lastRequested(), window);
    }

    // The first level in the order of the table; the four submenus under their captions.
    void menuLevelsAndOrder()
    {
        QStringList first;
        // The object names of the first-level actions in menu order; N3 to N6 are the submenu
        // entries, which have no row in menuEntries.
        for (QAction* entry : mainWindow()->systemMenu()->actions())
            first << entry->objectName();
        QCOMPARE(first, (QStringList{"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10"}));
        const QList<std::pair<const char*, const char*>> submenus = {
            {"N3", "查询统计"}, {"N4", "商品相关设置查询统计"}, {"N5", "系统工具"}, {"N6", "系统设置"}};
        for (const auto& [name, caption] : submenus) {
            auto* entry = child<QAction>(mainWindow(), name);
            // A plain action returns null from menu() and fails with its name.
            QVERIFY2(entry->menu(), name);
            QCOMPARE(entry->text(), QString::fromUtf8(caption));
        }
    }

    // The login's own words, and the about box: "关于" with one button, "确定".
    void loginAndAboutTexts()
    {
        // A login form built on its own, outside the shell.
        TLoginForm login;
        QStringList texts;
        // The labels' texts are gathered, so only the words are checked, not which label carries
        // them.
        for (QLabel* label : login.findChildren<QLabel*>())
            texts << label->text();
        // The leading spaces are part of the expected sentence.
        for (const char* text :
             {"操作员登录", "         为了系统数据的安全与完整，请验证您的姓名和密码。", "您的姓名：", "您的密码："})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(child<QPushButton>(&login, "Button1")->text(), QStringLiteral("确定"));
        QCOMPARE(child<QPushButton>(&login, "Button2")->text(), QStringLiteral("取消"));

        // The about box comes from the shell's registry; a null window stops the case here.
        QWidget* about = m_shell->registry().window(QStringLiteral("TAboutForm"));
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
        const QList<QPushButton*> buttons = about->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("确定"));
    }

    // 系统菜单 pops the menu up on the press itself; the operator label opens the handover.
    void menuButtonAndOperatorLabel()
    {
        auto* menuButton = child<QPushButton>(mainWindow(), "Button4");
        // Only the press is sent; QTRY_VERIFY polls until the menu is visible, so it must come up
        // before any release.
        QTest::mousePress(menuButton, Qt::LeftButton);
        QTRY_VERIFY(mainWindow()->systemMenu()->isVisible());
        // Hidden before the release so the menu is not left open for later cases.
        mainWindow()->systemMenu()->hide();
        QTest::mouseRelease(menuButton, Qt::LeftButton);

        // A click on the operator's name label asks for TJiaoBanForm, recorded like the buttons'
        // requests.
        QTest::mouseClick(child<QLabel>(mainWindow(), "Label6"), Qt::LeftButton);
        QCOMPARE(lastRequested(), QStringLiteral("TJiaoBanForm"));
    }

    // Last, since it closes the shared main window: 退出系统, button and entry, close it.
    void exitButtonAndEntryClose()
    {
        QSignalSpy closed(mainWindow(), &TMainForm::closed);
        child<QPushButton>(mainWindow(), "Button8")->click();
        QCOMPARE(closed.count(), 1);
        // Shown again after the button's close, so the entry closes an open window: the count goes
        // from 1 to 2.
        mainWindow()->show();
        child<QAction>(mainWindow(), "N10")->trigger();
        QCOMPARE(closed.count(), 2);
    }

private:
    // The window belongs to m_shell; the pointer is valid only while the shell lives.
    TMainForm* mainWindow() const { return m_shell->mainWindow(); }
    QString lastRequested() const
    {
        const QStringList requested = mainWindow()->requestedWindows();
        // An empty list gives a null string, so a compare with a window name fails instead of
        // reading past the list.
        return requested.isEmpty() ? QString() : requested.last();
    }

    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<AppShell> m_shell;
};

// QTEST_MAIN builds a widget application, which the windows shown here need.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
