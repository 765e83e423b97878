/*
 * Drives the membership windows through their own controls, the way a person at the desk would,
 * against the database that TestShop prepares, and checks both the rows written and the messages
 * shown. Most tests build a Desk, which creates the member windows by class name and links them
 * together. The tests then find controls by objectName through field, click and type, using the
 * constant groups above. Message boxes run scripted: a test queues an answer before the click that
 * may ask, then reads lastText or takeShown. init resets the message record, the clock and the
 * operator before each test, because those are shared by every window.
 */
#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/GridFilter.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "members/CardListModel.h"
#include "members/MemberListModel.h"
#include "members/MemberQueries.h"
#include "members/PagedMemberListModel.h"
#include "members/forms/HYXFSDPMUnit.h"
#include "members/forms/HuiYuanUnit.h"
#include "members/forms/KFKTCSZUnit.h"
#include "members/forms/MemberWindows.h"
#include "members/forms/ModifyHYPWUnit.h"
#include "members/forms/ShuaKaZETJUnit.h"
#include "members/forms/TiChengTJUnit.h"
#include "members/forms/XiaoFeiLSUnit.h"
#include "support/TestShop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The controls the tests reach, by the objectName each window gives them.
namespace MemberList {
// Looked up in THuiYuanForm. An objectName is unique only inside its own window, so the same
// "Button1" names a different control in each group below. The test ticks kByState and picks a
// state in kState before clicking kFind, and the search is narrowed to that state.
constexpr const char* kByState = "CheckBox3";
constexpr const char* kState = "ComboBox1";
constexpr const char* kFind = "Button13";
constexpr const char* kIssue = "Button1";
constexpr const char* kDeposit = "Button3";
constexpr const char* kReturnCard = "Button4";
constexpr const char* kTransfer = "Button6";
constexpr const char* kCashReward = "Button7";
// Opens TKJJiFenForm for the selected row, and kCashReward opens TXianJinJLForm the same way.
constexpr const char* kDeductPoints = "Button15";
constexpr const char* kHistory = "Button10";
constexpr const char* kDisable = "Button5";
// Carries a "Tag" property of 4, checked below. It opens TModifyHYPWForm with the selected card's
// number already filled in.
constexpr const char* kCardPassword = "Button16";
} // namespace MemberList
namespace IssueCard {
// Looked up in TXiuGaiKaForm, the issue window.
constexpr const char* kCardNo = "Edit1";
constexpr const char* kHolder = "Edit2";
constexpr const char* kAmount = "Edit3";
constexpr const char* kDiscount = "Edit4";
// Filled from the chosen card type's fee in KFKTC_TAB and read-only, so Enter skips over it.
constexpr const char* kCardFee = "Edit5";
constexpr const char* kDiscountMode = "ComboBox1";
constexpr const char* kCardType = "ComboBox2";
constexpr const char* kCommissionStaff = "ComboBox3";
// Line edits rather than boxes: the mode comes from the card type's settings, and the amount is
// worked out from that mode and the typed amount.
constexpr const char* kCommissionMode = "Edit15";
constexpr const char* kCommissionAmount = "Edit16";
constexpr const char* kIssue = "Button1";
} // namespace IssueCard
namespace Deposit {
// Looked up in TCunKuanForm. kBalance shows the selected card's balance, and kTotal is balance
// plus amount, for example 300 + 150 = 450.
constexpr const char* kBalance = "Edit3";
constexpr const char* kAmount = "Edit4";
constexpr const char* kTotal = "Edit5";
constexpr const char* kCommissionAmount = "Edit7";
constexpr const char* kCommissionStaff = "ComboBox1";
constexpr const char* kConfirm = "Button1";
} // namespace Deposit
namespace Transfer {
// Looked up in TGuoHuForm. The typed card number must already exist in HY_INFO.
constexpr const char* kTargetCardNo = "Edit5";
constexpr const char* kConfirm = "Button1";
} // namespace Transfer
namespace Points {
// Looked up in TKJJiFenForm. kAfter is kPoints minus kTyped, so 4 − 5 gives −1.
constexpr const char* kPoints = "Edit3";
constexpr const char* kTyped = "Edit4";
constexpr const char* kAfter = "Edit6";
constexpr const char* kConfirm = "Button1";
} // namespace Points
namespace CashReward {
// Looked up in TXianJinJLForm. kTotal is balance plus reward, so 100 + 20 gives 120.
constexpr const char* kAmount = "Edit4";
constexpr const char* kTotal = "Edit5";
constexpr const char* kConfirm = "Button1";
} // namespace CashReward
namespace History {
// Looked up in TXiaoFeiLSForm. Each label joins its caption and its value, as in "卡号:D1".
constexpr const char* kCardNo = "Edit1";
constexpr const char* kFind = "Button1";
// Their captions are checked after opening from the totals window, where kPrintHistory is hidden.
constexpr const char* kPrintHistory = "Button2";
constexpr const char* kPrintStatement = "Button3";
constexpr const char* kCardNoLabel = "Label1";
constexpr const char* kHolderLabel = "Label2";
constexpr const char* kBalanceLabel = "Label3";
constexpr const char* kDepositCountLabel = "Label4";
constexpr const char* kSpendingCountLabel = "Label5";
} // namespace History
namespace Batch {
// Looked up in TPLShouKaForm. Each card number is prefix plus number with no padding, even when
// kNumberLength is set.
constexpr const char* kPrefix = "Edit1";
constexpr const char* kNumberLength = "Edit2";
constexpr const char* kFromNumber = "Edit3";
constexpr const char* kToNumber = "Edit4";
constexpr const char* kAmount = "Edit5";
constexpr const char* kCardType = "ComboBox1";
constexpr const char* kIssue = "Button1";
} // namespace Batch
namespace CardPassword {
// Looked up in TModifyHYPWForm, both as a standalone window and when opened from the member list.
constexpr const char* kCardNo = "Edit1";
constexpr const char* kOldPassword = "Edit2";
constexpr const char* kNewPassword = "Edit3";
constexpr const char* kConfirmPassword = "Edit4";
constexpr const char* kConfirm = "Button1";
} // namespace CardPassword
namespace CardFees {
// Saves the edited rows of TKFKTCSZForm's grid to KFKTC_TAB.
constexpr const char* kSave = "Button1";
} // namespace CardFees
namespace CardTotals {
// Opens TXiaoFeiLSForm for the totals window's current row.
constexpr const char* kHistory = "Button3";
} // namespace CardTotals
namespace Ranking {
// Looked up in THYXFSDPMForm. A top count of 0 is refused when kQuery is clicked.
constexpr const char* kTopCount = "Edit1";
constexpr const char* kQuery = "Button1";
} // namespace Ranking
namespace Commissions {
// Looked up in TTiChengTJForm. The two labels head the report with the query range, and kByStaff
// plus kStaff narrow the next query to one employee.
constexpr const char* kFromLabel = "QRLabel2";
constexpr const char* kToLabel = "QRLabel3";
constexpr const char* kByStaff = "CheckBox2";
constexpr const char* kStaff = "ComboBox2";
constexpr const char* kQuery = "Button1";
} // namespace Commissions

// The member windows as a person at the membership desk uses them.
class TestMembersForms : public QObject
{
    Q_OBJECT

private:
    // Every member window, linked as at start-up.
    struct Desk
    {
        // Passed as the second argument to every create call, and it lives as long as the Desk.
        QWidget parent;
        // Keyed by class name. The lookup handed to link reads only from here, so only the names
        // listed below can be found.
        QHash<QString, QObject*> windows;
        Desk()
        {
            // Every window is created before link runs, so any window that link connects to
            // another finds it already in the hash.
            for (const char* name :
                 {"THuiYuanForm", "TXiuGaiKaForm", "TShouKaForm1", "TCunKuanForm", "TJinYongForm", "TGuoHuForm",
                  "TXianJinJLForm", "TPLShouKaForm", "TJLJiFenForm1", "TKJJiFenForm", "TXiaoFeiLSForm", "TCiKaCXForm",
                  "TShengRiTXForm", "TShuaKaZETJForm", "TXiaoFeiFQTJForm", "THYXFSDPMForm", "TTiChengTJForm",
                  "TModifyHYPWForm"})
                windows.insert(QString::fromLatin1(name),
                               MemberWindows::create(QString::fromLatin1(name), &parent, nullptr));
            // The second callback ignores the view it is given. A name that is not in the hash
            // yields a null pointer from value().
            MemberWindows::link([this](const QString& n) { return windows.value(n); }, [](QTableView*) {});
            // Every right, as after an administrator's login.
            for (QPushButton* b : members()->findChildren<QPushButton*>())
                b->setEnabled(true);
        }
        // Returns null for a name that is not in the hash, or for an entry that is not a widget.
        QWidget* window(const char* name) const { return qobject_cast<QWidget*>(windows.value(name)); }
        // The member list is looked up by the same key the constructor inserted it under.
        THuiYuanForm* members() const { return qobject_cast<THuiYuanForm*>(windows.value("THuiYuanForm")); }
    };

    // Searches every descendant of the form by objectName. qFatal stops the whole run and names
    // the control, rather than letting a later step dereference a null pointer.
    template <typename T> static T* field(QWidget* form, const char* name)
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Sends real mouse events, so the button's clicked signal fires as it would for a person. A
    // disabled button ignores them, which is why Desk enables every member-list button.
    static void click(QWidget* form, const char* name)
    {
        QTest::mouseClick(field<QPushButton>(form, name), Qt::LeftButton);
    }
    // Clears the field first so the text replaces what is there: typing "250" over "150" leaves
    // "250", not "150250".
    static void type(QWidget* form, const char* name, const QString& text)
    {
        QLineEdit* e = field<QLineEdit>(form, name);
        e->clear();
        // The key simulation types Latin-1 only; Chinese comes as an input method would.
        bool latin = true;
        // Any character at or above 0x80, such as those in "李四", sends the whole text through
        // insert instead of key clicks.
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }
    // The fixed values are what later checks rely on. LJXF 10 gives the footer of 30 for three
    // cards, JF 2 gives 4 points after a transfer, and KF 5 appears as "卡费：5元" when a card is
    // returned.
    static void addCard(const QString& kh, const QString& type, double balance, const QString& state = "正常")
    {
        Sql::exec("INSERT INTO HY_INFO (KH, GKLX, KNJE, LJXF, JF, CKR, ZT, KF) VALUES (?, ?, ?, 10, 2, '张三', ?, 5)",
                  {kh, type, balance, state});
    }
    static double balance(const QString& kh)
    {
        return Sql::scalar("SELECT KNJE FROM HY_INFO WHERE KH = ?", {kh}).toDouble();
    }
    // Matches column 1, the card number in the list heading, and makes column 0 of that row
    // current. The windows then take the selected card from this row. qFatal ends the run if no
    // row matches.
    static void selectRow(THuiYuanForm* members, const QString& kh)
    {
        QTableView* view = members->grid()->view();
        for (int r = 0; r < members->model()->rowCount(); ++r) {
            if (members->model()->value(r, 1).toString() == kh) {
                view->setCurrentIndex(view->model()->index(r, 0));
                return;
            }
        }
        qFatal("no row");
    }

private Q_SLOTS:
    // Runs before each test. In scripted mode a test queues answers and reads what was shown, and
    // takeShown empties whatever earlier tests left behind.
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::takeShown();
        // A fixed clock makes every default date and range the windows compute the same on each
        // run.
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // This name is written as CZY on record rows, for example by the return-card check.
        Session::instance().setOperatorName(QStringLiteral("系统管理员"));
    }
    // Runs after each test, so the fixed time is not left in place once the test ends.
    void cleanup() { Clock::reset(); }

    // Every text a person reads on a window: caption, labels, buttons, boxes and grid headings.
    static QStringList textsOf(QWidget* w)
    {
        // The caption comes first. QAbstractButton also covers check boxes and radio buttons, so
        // their texts are collected too.
        QStringList out{w->windowTitle()};
        for (QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            out << b->text();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            out << g->title();
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        }
        for (QTableView* t : w->findChildren<QTableView*>()) {
            QStringList headings;
            // Headings come from the model rather than the view, so hidden columns are included as
            // well. Joining them with '|' makes a table's column order count in the comparison.
            for (int c = 0; c < t->model()->columnCount(); ++c)
                headings << t->model()->headerData(c, Qt::Horizontal).toString();
            out << headings.join(QLatin1Char('|'));
        }
        return out;
    }

    // One row per window. Each expected text only has to appear somewhere in textsOf, so extra
    // texts and their order do not matter, except inside a joined heading string.
    void windowTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("texts");
        // The row name and the window column are the same class name.
        auto row = [](const char* window, const QStringList& texts) {
            QTest::newRow(window) << QString::fromLatin1(window) << texts;
        };
        row("THuiYuanForm",
            {"会员管理", "磁卡管理", "卡号(&K)", "持卡人(&R)", "状态(&Z)", "查找(&F)", "高级(&V)", "已挂失",
             "状态|卡号|售出日期|持卡人|卡内金额|累积消费|积分|顾客类型|级别|折扣|卡费|限期消费|到期日期|"
             "顾客生日|手机|顾客电话|最近消费日期"});
        // This heading has 期限消费 where the member list has 限期消费. Each heading string is matched
        // exactly as written.
        row("TCiKaCXForm",
            {"磁卡查询", "卡号", "持卡人", "状态", "查找", "高级", "消费历史", "打印", "关闭",
             "状态|卡号|售出日期|持卡人|卡内金额|累积消费|积分|顾客类型|级别|折扣|卡费|期限消费|到期日期|"
             "顾客生日|手机|顾客电话|最近消费日期"});
        row("TXiaoFeiLSForm", {"消费记录查询", "消费记录", "卡号:", "消费日期:", "----", "查找", "显示", "全部记录",
                               "存款记录", "有关积分", "现金奖励", "其他条件", "持卡人:", "余额:", "存款次数:",
                               "消费次数:", "关闭", "消费日期|单据号|消费说明|消费金额|存款金额|结存金额|操作员"});
        row("TXiuGaiKaForm", {"磁卡售卡", "磁卡资料----售卡",
                              "卡号:",    "优惠方式:",
                              "金额:",    "折扣:",
                              "%",        "卡费:",
                              "类型:",    "姓名:",
                              "密码:",    "证件号:",
                              "手机:",    "生日:",
                              "电话:",    "期限消费",
                              "期限:",    "积分结算时间:",
                              "积分:",    "级别:",
                              "备注:",    "照片(双击选择右键清空)",
                              "售卡提成", "提成员工",
                              "提成方式", "提成金额",
                              "售卡",     "取消"});
        row("TShouKaForm1", {"磁卡修改", "磁卡资料（修改）", "保存", "取消", "卡号:", "备注:"});
        row("TPLShouKaForm",
            {"批量售卡", "卡号前缀：", "序号长度：", "序号从：", "到：", "预存金额：", "折扣：", "类型：", "初始密码：",
             "单位名称：", "限期消费", "期限：", "可消费次数：", "级别：", "备注：", "确定", "取消"});
        row("TCunKuanForm", {"存款", "存款充值", "卡号：", "持卡人：", "卡中金额：", "存款金额：", "总计金额：",
                             "充值提成", "提成员工", "提成方式", "提成金额", "确定", "取消"});
        row("TJinYongForm", {"磁卡禁用", "卡号：", "持卡人：", "卡中金额：", "原因：", "挂失", "作废", "暂时禁用",
                             "其他原因", "确定", "取消"});
        row("TGuoHuForm",
            {"磁卡过户", "卡号：", "持卡人：", "卡中金额：", "卡中积分：", "转到新卡号：", "确定", "取消"});
        row("TXianJinJLForm",
            {"现金奖励", "卡号：", "持卡人：", "卡中金额：", "奖励金额：", "总计金额：", "确定", "取消"});
        row("TJLJiFenForm1",
            {"奖励积分", "卡号：", "持卡人：", "卡中积分：", "奖励积分：", "奖励原因：", "积分合计："});
        row("TKJJiFenForm",
            {"扣减积分", "卡号：", "持卡人：", "卡中积分：", "扣减积分：", "扣减原因：", "扣减后积分："});
        row("TShuaKaZETJForm",
            {"刷卡消费总额统计", "刷卡消费统计", "卡号", "持卡人", "查找", "高级", "消费历史", "打印", "关闭",
             "卡号|持卡人|卡类型|余额|消费类型|消费次数|存款次数|消费金额|存款金额"});
        row("TXiaoFeiFQTJForm", {"消费分期统计", "卡号", "日期", "----", "查找", "从日期", "到日期", "消费历史", "打印",
                                 "关闭", "卡号|消费类型|消费次数|存款次数|消费金额|存款金额|结存金额"});
        // Lists two heading strings because the window shows two tables: the ranking and the lines
        // of a chosen member.
        row("THYXFSDPMForm", {"会员消费时段消费排名",
                              "日期：",
                              "----",
                              "消费",
                              "积分",
                              "退货",
                              "前",
                              "名",
                              "消费金额",
                              "时段积分",
                              "退货金额",
                              ">=",
                              "查询",
                              "打印列表",
                              "打印会员消费记录",
                              "退出",
                              "从日期",
                              "到日期",
                              "打印时间：",
                              "卡号|卡类型|持卡人|卡折扣|余额|积分|交易类别|次数|金额",
                              "商品名称|单价|折扣|金额|日期|单据号"});
        row("TTiChengTJForm", {"提成查询统计", "操作员", "提成员工", "所有员工", "时间", "----", "类型", "所有类型",
                               "充值", "售卡", "查询", "打印", "退出", "员工提成统计", "从时间", "到时间",
                               "工号|卡号|类型|提成方式|提成|充值金额|提成时间|收银员"});
        row("TShengRiTXForm", {"生日提醒", "打印", "退出", "卡号|顾客姓名|顾客生日|类型|售卡时间|状态"});
        row("TModifyHYPWForm", {"修改磁卡密码", "卡号：", "旧密码：", "新密码：", "确认密码：", "确认", "取消"});
    }
    // Creates the window on its own, without Desk or link, so the texts are checked as the window
    // builds them. unique_ptr deletes it when the test ends.
    void windowTexts()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, texts);
        TestShop shop;
        QWidget parent;
        std::unique_ptr<QObject> made(MemberWindows::create(window, &parent, nullptr));
        auto* w = qobject_cast<QWidget*>(made.get());
        QVERIFY(w);
        QCOMPARE(w->objectName(), window); // a window is found by its class name
        const QStringList shown = textsOf(w);
        // The failure message names both the window and the missing text.
        for (const QString& text : texts)
            QVERIFY2(shown.contains(text), qPrintable(window + QStringLiteral(" lacks ") + text));
    }

    void memberListSearchesAndTotals()
    {
        TestShop shop;
        addCard("M1", QStringLiteral("储值卡"), 100);
        addCard("M2", QStringLiteral("储值卡"), 50, QStringLiteral("挂失"));
        addCard("M3", QStringLiteral("计次卡"), 0);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();
        // All three cards are listed, whatever their state, before any search is made.
        QCOMPARE(members->model()->rowCount(), 3);
        QCOMPARE(members->grid()->footerText(1), QStringLiteral("合计"));
        // Footer column 4 sums the balances: 100 + 50 + 0 = 150.
        QCOMPARE(members->grid()->footerSum(4), 150.0);
        // Footer column 5 sums LJXF: 3 × 10 = 30.
        QCOMPARE(members->grid()->footerSum(5), 30.0);
        // After loading, the first row is the current card.
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("M1"));

        field<QCheckBox>(members, MemberList::kByState)->setChecked(true);
        field<QComboBox>(members, MemberList::kState)->setCurrentText(QStringLiteral("已挂失"));
        // With the state box ticked and 已挂失 chosen, only M2 is left.
        click(members, MemberList::kFind);
        QCOMPARE(members->model()->rowCount(), 1);
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("M2"));
        // currentCard holds its values as text, so the balance compares as "50", not 50.0.
        QCOMPARE(members->currentCard().balance, QStringLiteral("50"));
        // The next showing repeats the last search.
        members->hide();
        members->show();
        QCOMPARE(members->model()->rowCount(), 1);
    }

    // A long list shows after reading only the rows on screen, yet its footer sums every card;
    // narrowed by the advanced query, the footer follows the rows shown.
    void longMemberListReadsWhatIsShown()
    {
        TestShop shop;
        // Five pages' worth of cards, so reading a single page is clearly less than reading the
        // whole list.
        const int cards = 5 * CardListModel::pageSize;
        {
            // All the inserts are committed together before any window opens.
            Transaction t(Sql::db());
            for (int i = 0; i < cards; ++i)
                addCard(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("储值卡"), i % 2 ? 3 : 1);
            t.commit();
        }
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->resize(1000, 600);
        members->show();
        // Waits until the window is on screen, so the view has laid out its visible rows before
        // the page count is checked.
        QVERIFY(QTest::qWaitForWindowExposed(members));
        QCOMPARE(members->model()->rowCount(), cards);
        // rowCount already reports every card, while only the first page has been read.
        QCOMPARE(members->model()->pagesRead(), 1);
        QCOMPARE(members->grid()->footerSum(4), 2.0 * cards);
        // Every card has LJXF 10, so the footer is 10 × cards no matter how few rows were read.
        QCOMPARE(members->grid()->footerSum(5), 10.0 * cards);
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("L0000"));

        // The last card, reached by the keyboard, is read with its own page.
        QTableView* view = members->grid()->view();
        view->setFocus();
        // Ctrl+End moves to the last row, which makes the model read the page holding it.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("L%1").arg(cards - 1, 4, 10, QLatin1Char('0')));
        // The first page, the last card's page and at most one page in between.
        QVERIFY(members->model()->pagesRead() <= 3);

        auto* filter = GridFilter::of(view);
        QVERIFY(filter);
        // Only the odd-numbered cards, with balance 3, pass "greater than 2": that is cards/2
        // rows, and a footer of 3 × cards/2.
        filter->setConditions({{MemberQueries::Balance, GridFilter::Op::Greater, QStringLiteral("2")}});
        QCOMPARE(view->model()->rowCount(), cards / 2);
        QCOMPARE(members->grid()->footerSum(4), 3.0 * cards / 2);
        // Clearing the conditions brings the footer back to the sum over every card.
        filter->clearConditions();
        QCOMPARE(members->grid()->footerSum(4), 2.0 * cards);
    }

    void issueWindowIssuesWithCommission()
    {
        TestShop shop;
        // Staff member 007 becomes the commission choice by name, 王五.
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0)");
        // Sets a card fee of 20 and a proportional issue commission at rate 5 for 储值卡. The
        // computed amounts below show it acts as 5 percent.
        Sql::exec("UPDATE KFKTC_TAB SET KF = 20, SKTCFS = '按比例提成', SKTC = 5 WHERE KLX = '储值卡'");
        Desk desk;
        QWidget* issue = desk.window("TXiuGaiKaForm");
        issue->show();
        // Before any card type is chosen, the window starts with discount 100 and 会员折扣.
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kDiscount)->text(), QStringLiteral("100"));
        QCOMPARE(field<QComboBox>(issue, IssueCard::kDiscountMode)->currentText(), QStringLiteral("会员折扣"));
        type(issue, IssueCard::kCardNo, "V100");
        type(issue, IssueCard::kAmount, "150");
        field<QComboBox>(issue, IssueCard::kCardType)->setCurrentText(QStringLiteral("储值卡"));
        // The fee follows the chosen type's KF in KFKTC_TAB.
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kCardFee)->text(), QStringLiteral("20"));
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kCommissionMode)->text(), QStringLiteral("按比例提成"));
        // 150 at 5 percent gives 7.5.
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kCommissionAmount)->text(), QStringLiteral("7.5"));
        // A changed amount changes the commission with it.
        type(issue, IssueCard::kAmount, "250");
        // 250 at 5 percent gives 12.5, recomputed as soon as the amount changes.
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kCommissionAmount)->text(), QStringLiteral("12.5"));
        type(issue, IssueCard::kHolder, "李四");
        field<QComboBox>(issue, IssueCard::kCommissionStaff)->setCurrentText(QStringLiteral("王五"));
        click(issue, IssueCard::kIssue);
        // The window closes on success. If it stays open, the last message is shown in the failure
        // text.
        QVERIFY2(!issue->isVisible(), qPrintable(MessageBox::lastText()));
        QCOMPARE(balance("V100"), 250.0);
        QCOMPARE(Sql::scalar("SELECT KF FROM HY_INFO WHERE KH = 'V100'").toDouble(), 20.0);
        // The commission row is stored under the chosen staff member's number, 007, with the
        // amount shown in the window.
        QCOMPARE(Sql::scalar("SELECT TC FROM SKTC_TAB WHERE KH = 'V100' AND GH = '007'").toDouble(), 12.5);
        // Issuing writes exactly one 购卡存款 record for the opening amount.
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = 'V100' AND XFSM = '购卡存款'").toInt(), 1);

        // The same number again is refused and the window stays open with its entries.
        issue->show();
        // V100 is still in the card-number field, so the same number is issued again.
        click(issue, IssueCard::kIssue);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("卡号不能为空或重复"));
        QVERIFY(issue->isVisible());
        QCOMPARE(field<QLineEdit>(issue, IssueCard::kCardNo)->text(), QStringLiteral("V100"));
        // A bad amount names its field.
        type(issue, IssueCard::kCardNo, "V101");
        // "12x" does not parse, and the refusal names the 金额 field.
        type(issue, IssueCard::kAmount, "12x");
        click(issue, IssueCard::kIssue);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("“金额”必须是整数"));
        // The refused issue writes no row.
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM HY_INFO WHERE KH = 'V101'").toInt(), 0);
    }

    // An upgrade card takes its level's discount, locked; another type frees the discount and
    // writes no level.
    void upgradeCardIssuedWithItsLevel()
    {
        TestShop shop;
        // Two levels, each with a threshold and a discount: 银卡 at 95 and 金卡 at 88.
        Sql::exec("INSERT INTO SJ_TAB (JBH, JBMC, SJJE, ZK) VALUES (1, '银卡', 1000, 95), (2, '金卡', 5000, 88)");
        Desk desk;
        QWidget* issue = desk.window("TXiuGaiKaForm");
        issue->show();
        auto* level = field<QComboBox>(issue, "ComboBox4");
        auto* discount = field<QLineEdit>(issue, IssueCard::kDiscount);
        auto* cardType = field<QComboBox>(issue, IssueCard::kCardType);
        // The level box is disabled for the default card type.
        QVERIFY(!level->isEnabled());
        cardType->setCurrentText(QStringLiteral("升级卡"));
        QVERIFY(level->isEnabled());
        // Choosing 升级卡 enables the box and selects the first level, whose discount of 95 fills the
        // field.
        QCOMPARE(level->currentText(), QStringLiteral("银卡"));
        QCOMPARE(discount->text(), QStringLiteral("95"));
        // The discount can then only come from the level.
        QVERIFY(discount->isReadOnly());
        level->setCurrentText(QStringLiteral("金卡"));
        // Switching to 金卡 changes the discount to 88.
        QCOMPARE(discount->text(), QStringLiteral("88"));
        type(issue, IssueCard::kCardNo, "U1");
        click(issue, IssueCard::kIssue);
        QVERIFY2(!issue->isVisible(), qPrintable(MessageBox::lastText()));
        // JB stores the level's name, and ZK stores its discount.
        QCOMPARE(Sql::scalar("SELECT JB FROM HY_INFO WHERE KH = 'U1'").toString(), QStringLiteral("金卡"));
        QCOMPARE(Sql::scalar("SELECT ZK FROM HY_INFO WHERE KH = 'U1'").toDouble(), 88.0);

        issue->show();
        // Any other type disables the level box again and unlocks the discount.
        cardType->setCurrentText(QStringLiteral("折扣卡"));
        QVERIFY(!level->isEnabled());
        QVERIFY(!discount->isReadOnly());
        type(issue, IssueCard::kCardNo, "D1");
        type(issue, IssueCard::kDiscount, "80");
        click(issue, IssueCard::kIssue);
        QVERIFY2(!issue->isVisible(), qPrintable(MessageBox::lastText()));
        // Without a level, JB is stored as an empty string.
        QCOMPARE(Sql::scalar("SELECT JB FROM HY_INFO WHERE KH = 'D1'").toString(), QString(""));
        QCOMPARE(Sql::scalar("SELECT ZK FROM HY_INFO WHERE KH = 'D1'").toDouble(), 80.0);
    }

    void depositFromTheMemberWindow()
    {
        TestShop shop;
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0)");
        // Deposit commissions for 储值卡 are proportional at rate 5.
        Sql::exec("UPDATE KFKTC_TAB SET CZTCFS = '按比例提成', CZTC = 5 WHERE KLX = '储值卡'");
        addCard("D1", QStringLiteral("储值卡"), 300);
        addCard("D2", QStringLiteral("计次卡"), 0);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();

        selectRow(members, "D2");
        // Empties the message record so that refused holds only this click's messages.
        MessageBox::takeShown();
        click(members, MemberList::kDeposit);
        const QList<MessageBox::Shown> refused = MessageBox::takeShown();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().text, QStringLiteral("计次卡不能充值"));
        // The refusal is shown without a caption.
        QCOMPARE(refused.first().caption, QString());
        QWidget* deposit = desk.window("TCunKuanForm");
        // A 计次卡 refusal stops before the deposit window opens.
        QVERIFY(!deposit->isVisible());

        selectRow(members, "D1");
        click(members, MemberList::kDeposit);
        QVERIFY(deposit->isVisible());
        // The window takes the selected card's balance.
        QCOMPARE(field<QLineEdit>(deposit, Deposit::kBalance)->text(), QStringLiteral("300"));
        type(deposit, Deposit::kAmount, "150");
        // 150 at 5 percent is 7.5, but the test expects 8 here, unlike the issue window's 7.5 for
        // the same rate.
        QCOMPARE(field<QLineEdit>(deposit, Deposit::kCommissionAmount)->text(), QStringLiteral("8"));
        QCOMPARE(field<QLineEdit>(deposit, Deposit::kTotal)->text(), QStringLiteral("450"));
        field<QComboBox>(deposit, Deposit::kCommissionStaff)->setCurrentText(QStringLiteral("王五"));
        click(deposit, Deposit::kConfirm);
        QVERIFY(!deposit->isVisible());
        QCOMPARE(balance("D1"), 450.0);
        // The deposit commission row has LX 充值 and the amount the window showed.
        QCOMPARE(Sql::scalar("SELECT TC FROM SKTC_TAB WHERE LX = '充值'").toDouble(), 8.0);
        // The list shows the new balance at once, and the history the deposit.
        QCOMPARE(members->grid()->footerSum(4), 450.0);
        // Selects the row again after the list has been refreshed.
        selectRow(members, "D1");
        QCOMPARE(members->currentCard().balance, QStringLiteral("450"));
        click(members, MemberList::kHistory);
        auto* history = qobject_cast<TXiaoFeiLSForm*>(desk.window("TXiaoFeiLSForm"));
        QVERIFY(history->isVisible());
        QCOMPARE(field<QLabel>(history, History::kCardNoLabel)->text(), QStringLiteral("卡号:D1"));
        QCOMPARE(field<QLabel>(history, History::kBalanceLabel)->text(), QStringLiteral("余额:450"));
        QCOMPARE(field<QLabel>(history, History::kDepositCountLabel)->text(), QStringLiteral("存款次数:1"));
        // Exactly one record, the deposit itself.
        QCOMPARE(history->model()->rowCount(), 1);
        // Column 5 is 结存金额, the balance after the deposit.
        QCOMPARE(history->model()->value(0, 5).toDouble(), 450.0);
    }

    // A busy card's history opens with the rows on screen only; its rows, order and counts are
    // those of the plain query over the whole range, and a kind narrows it in SQL.
    void busyCardHistoryReadsWhatIsShown()
    {
        TestShop shop;
        addCard("H1", QStringLiteral("储值卡"), 40);
        // Two pages plus 50 rows, enough that reading every row would take more than the one page
        // checked below.
        const int rows = 2 * PagedMemberListModel::pageSize + 50;
        {
            Transaction t(Sql::db());
            for (int i = 0; i < rows; ++i)
                // Written out of time order: the list goes by time, then by when it was written.
                Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFLX, XFRQ, XFJE, CKJE, JCJE, DJH) VALUES ('H1', ?, ?, 1, 0, "
                          "?, ?)",
                          {i % 5 ? QStringLiteral("消费记录") : QStringLiteral("存款记录"),
                           QStringLiteral("2024-03-%1 10:00:00").arg(1 + (i * 7) % 14, 2, 10, QLatin1Char('0')), i,
                           QStringLiteral("S%1").arg(i)});
            t.commit();
        }
        Desk desk;
        auto* history = qobject_cast<TXiaoFeiLSForm*>(desk.window("TXiaoFeiLSForm"));
        // Hands over the card number, the holder and the balance text directly, as the member list
        // does.
        history->setCard("H1", QStringLiteral("张三"), QStringLiteral("40"));
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QCOMPARE(history->model()->rowCount(), rows);
        // Only the first page has been read, yet the count covers every row.
        QCOMPARE(history->model()->pagesRead(), 1);
        // Every fifth row (i divisible by 5) is a deposit, and all the others count as spending.
        QCOMPARE(field<QLabel>(history, History::kSpendingCountLabel)->text(),
                 QStringLiteral("消费次数:%1").arg(rows - rows / 5));
        // A range that takes in both days used by the rows.
        const DayRange days{QDate(2024, 2, 15), QDate(2024, 3, 15)};
        // MemberQueries' plain query over the whole range is the reference for the window's rows.
        const QVector<QVariantList> plain = MemberQueries(shop.db()).history("H1", days);
        QCOMPARE(plain.size(), rows);
        // Samples every 37th row from the end against the reference by column 1, the document
        // number (DJH). The last row is also compared on its own.
        for (int r = rows - 1; r >= 0; r -= 37)
            QCOMPARE(history->model()->value(r, 1), plain.at(r).at(1));
        QCOMPARE(history->model()->value(rows - 1, 1), plain.last().at(1));

        // Choosing the 存款记录 radio button reloads the list narrowed to deposits.
        history->findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->click(); // 存款记录
        QCOMPARE(history->model()->rowCount(), rows / 5);
        const QVector<QVariantList> deposits = MemberQueries(shop.db()).history("H1", days, QStringLiteral("存款记录"));
        // The first deposit row must match the plain query's first deposit row.
        QCOMPARE(history->model()->value(0, 1), deposits.first().at(1));
    }

    void historyWindowFromTheMenuAndForTwoCards()
    {
        TestShop shop;
        addCard("H1", QStringLiteral("储值卡"), 40);
        addCard("H2", QStringLiteral("储值卡"), 60);
        // H2 gets its own holder, so the holder label can be told apart from H1's.
        Sql::exec("UPDATE HY_INFO SET CKR = '李四' WHERE KH = 'H2'");
        // H2 gets one deposit record, the row the Find below is expected to show.
        Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFLX, XFRQ, XFJE, CKJE, JCJE) VALUES ('H2', '存款记录', "
                  "'2024-03-15 09:00:00', 0, 60, 60)");
        Desk desk;
        auto* history = qobject_cast<TXiaoFeiLSForm*>(desk.window("TXiaoFeiLSForm"));
        // From the main menu nothing is handed over.
        history->show();
        QCOMPARE(field<QLineEdit>(history, History::kCardNo)->text(), QString());
        // With no card handed over, the window opens with no rows.
        QCOMPARE(history->model()->rowCount(), 0);
        type(history, History::kCardNo, "H2");
        click(history, History::kFind);
        QCOMPARE(history->model()->rowCount(), 1);
        // The holder label comes from the found card's CKR.
        QCOMPARE(field<QLabel>(history, History::kHolderLabel)->text(), QStringLiteral("持卡人:李四"));
        // Closes the window so the member list opens it again from scratch.
        history->close();

        THuiYuanForm* members = desk.members();
        members->show();
        // The same history window is refilled for each card: its field and labels follow whichever
        // row is selected.
        for (const char* kh : {"H1", "H2"}) {
            selectRow(members, kh);
            click(members, MemberList::kHistory);
            QCOMPARE(field<QLineEdit>(history, History::kCardNo)->text(), QString::fromLatin1(kh));
            QCOMPARE(field<QLabel>(history, History::kCardNoLabel)->text(), QStringLiteral("卡号:") + kh);
            // Balances come from addCard: 40 for H1 and 60 for H2.
            QCOMPARE(field<QLabel>(history, History::kBalanceLabel)->text(),
                     QStringLiteral("余额:") + (QLatin1String(kh) == QLatin1String("H1") ? "40" : "60"));
        }
    }

    void transferRefundAndPoints()
    {
        TestShop shop;
        addCard("T1", QStringLiteral("储值卡"), 80);
        addCard("T2", QStringLiteral("储值卡"), 0);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();
        selectRow(members, "T1");
        click(members, MemberList::kTransfer);
        QWidget* transfer = desk.window("TGuoHuForm");
        type(transfer, Transfer::kTargetCardNo, "T9");
        // Answers are queued before the click that may ask.
        MessageBox::queueAnswer(true);
        click(transfer, Transfer::kConfirm);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("卡号：T9不存在，不能过户"));
        // The refused transfer leaves T1 untouched.
        QCOMPARE(balance("T1"), 80.0);
        type(transfer, Transfer::kTargetCardNo, "T2");
        MessageBox::queueAnswer(true);
        click(transfer, Transfer::kConfirm);
        // The whole 80 moves to T2, and T1 is left with 0.
        QCOMPARE(balance("T2"), 80.0);
        QCOMPARE(balance("T1"), 0.0);

        selectRow(members, "T2");
        click(members, MemberList::kDeductPoints);
        QWidget* deduct = desk.window("TKJJiFenForm");
        // Both cards' points: 2 of its own and 2 moved over.
        QCOMPARE(field<QLineEdit>(deduct, Points::kPoints)->text(), QStringLiteral("4"));
        type(deduct, Points::kTyped, "5");
        // A deduction above the points held is not refused here. 4 − 5 gives −1, and that value is
        // stored.
        QCOMPARE(field<QLineEdit>(deduct, Points::kAfter)->text(), QStringLiteral("-1"));
        MessageBox::queueAnswer(true);
        click(deduct, Points::kConfirm);
        QCOMPARE(Sql::scalar("SELECT JF FROM HY_INFO WHERE KH = 'T2'").toDouble(), -1.0);

        // Selects T2 again after the deduction.
        selectRow(members, "T2");
        // A sale at the till since the list was read: the question names what is stored now.
        Sql::exec("UPDATE HY_INFO SET KNJE = 70 WHERE KH = 'T2'");
        // Answering no must delete nothing.
        MessageBox::queueAnswer(false);
        click(members, MemberList::kReturnCard);
        // The message uses 70, the KNJE stored now rather than the list's 80, together with
        // addCard's KF of 5.
        QCOMPARE(MessageBox::lastText(), QStringLiteral("该卡[T2]还有余额：70元，卡费：5元"));
        QCOMPARE(shop.count("HY_INFO"), 2);
        MessageBox::queueAnswer(true);
        click(members, MemberList::kReturnCard);
        // Only T1 remains, and a copy of T2 goes to HY_INFO_DEL.
        QCOMPARE(shop.count("HY_INFO"), 1);
        QCOMPARE(shop.count("HY_INFO_DEL", "KH = 'T2'"), 1);
        // The return record stores the balance as a negative deposit, −70, and the operator set in
        // init.
        QCOMPARE(shop.count("HYXFJL_TAB", "KH = 'T2' AND XFLX = '退卡' AND CKJE = -70 AND CZY = '系统管理员'"), 1);
        // The list is refreshed without T2.
        QCOMPARE(members->model()->rowCount(), 1);
    }

    void cashRewardKeepsItsAmountBetweenOpenings()
    {
        TestShop shop;
        // A 累积卡 can receive a cash reward.
        addCard("R1", QStringLiteral("累积卡"), 100);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();
        selectRow(members, "R1");
        click(members, MemberList::kCashReward);
        QWidget* reward = desk.window("TXianJinJLForm");
        // Nothing to give is refused before any question.
        MessageBox::takeShown();
        // The confirm button is clicked with the amount still empty.
        click(reward, CashReward::kConfirm);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("奖励金额必须大于0"));
        type(reward, CashReward::kAmount, "20");
        // Closes with 20 typed in, so the reopening shows whether the amount is kept.
        reward->close();
        click(members, MemberList::kCashReward);
        // The kept 20 is added to the 100 balance.
        QCOMPARE(field<QLineEdit>(reward, CashReward::kTotal)->text(), QStringLiteral("120"));
        // Declining the question leaves the window open and the balance unchanged.
        MessageBox::queueAnswer(false);
        click(reward, CashReward::kConfirm);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("确定向卡[R1]奖励现金：20元"));
        QVERIFY(reward->isVisible());
        QCOMPARE(balance("R1"), 100.0);
        MessageBox::queueAnswer(true);
        click(reward, CashReward::kConfirm);
        QCOMPARE(balance("R1"), 120.0);
        // The SQLite || operator joins the fields. CKJE and JCJE print as 20.0 and 120.0 because
        // they are stored as reals.
        QCOMPARE(Sql::scalar("SELECT XFSM || '/' || CKJE || '/' || JCJE FROM HYXFJL_TAB WHERE KH = 'R1' AND "
                             "XFLX = '现金奖励'")
                     .toString(),
                 QStringLiteral("奖励20元现金/20.0/120.0"));
    }

    void batchAboveAThousandAsksFirst()
    {
        TestShop shop;
        Desk desk;
        QWidget* batch = desk.window("TPLShouKaForm");
        batch->show();
        type(batch, Batch::kPrefix, "P");
        type(batch, Batch::kFromNumber, "1");
        // Numbers 1 to 1001 make 1001 cards, one more than a thousand.
        type(batch, Batch::kToNumber, "1001");
        MessageBox::queueAnswer(false);
        click(batch, Batch::kIssue);
        // The question names the number of cards.
        QVERIFY(MessageBox::lastText().contains(QStringLiteral("1001张卡")));
        // Answering no issues nothing.
        QCOMPARE(shop.count("HY_INFO"), 0);
        MessageBox::queueAnswer(true);
        click(batch, Batch::kIssue);
        // After a yes, every card in the range is issued.
        QCOMPARE(shop.count("HY_INFO"), 1001);
        // The last number is written without padding.
        QCOMPARE(shop.count("HY_INFO", "KH = 'P1001'"), 1);
        // The batch went through without a word and the window stays open for the next range.
        QCOMPARE(MessageBox::takeShown().size(), 2);
        QVERIFY(batch->isVisible());
        // 累积卡 locks the opening amount at 0.
        field<QComboBox>(batch, Batch::kCardType)->setCurrentText(QStringLiteral("累积卡"));
        QCOMPARE(field<QLineEdit>(batch, Batch::kAmount)->text(), QStringLiteral("0"));
        // The zero amount cannot be changed for this card type.
        QVERIFY(field<QLineEdit>(batch, Batch::kAmount)->isReadOnly());
    }

    void batchNumbersHaveNoPadding()
    {
        TestShop shop;
        Desk desk;
        QWidget* batch = desk.window("TPLShouKaForm");
        batch->show();
        type(batch, Batch::kPrefix, "A");
        // A number length of 3 does not pad the card numbers, as the check below shows.
        type(batch, Batch::kNumberLength, "3");
        type(batch, Batch::kFromNumber, "11");
        // A range whose start is above its end is accepted silently and issues nothing.
        type(batch, Batch::kToNumber, "8");
        click(batch, Batch::kIssue);
        QCOMPARE(shop.count("HY_INFO"), 0);
        type(batch, Batch::kFromNumber, "8");
        type(batch, Batch::kToNumber, "11");
        click(batch, Batch::kIssue);
        // rowid order is the order of insertion: A8 first, up to A11.
        QCOMPARE(Sql::scalar("SELECT group_concat(KH, ' ') FROM (SELECT KH FROM HY_INFO ORDER BY rowid)").toString(),
                 QStringLiteral("A8 A9 A10 A11"));
        // Neither the reversed range nor the issue showed any message.
        QVERIFY(MessageBox::takeShown().isEmpty());
        // Each card's issue deposit is on record, also at 0; no commission.
        QCOMPARE(shop.count("HYXFJL_TAB", "XFSM = '购卡存款' AND CKJE = 0"), 4);
        // Batch issuing writes no commission rows.
        QCOMPARE(shop.count("SKTC_TAB"), 0);
    }

    // Enter walks an edit panel's fields the way Tab does, past the ones that take no input.
    void enterMovesToTheNextField()
    {
        TestShop shop;
        Desk desk;
        QWidget* issue = desk.window("TXiuGaiKaForm");
        issue->show();
        // The window must be active before key presses, or they reach no focused field.
        issue->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(issue));
        QLineEdit* cardNo = field<QLineEdit>(issue, IssueCard::kCardNo);
        cardNo->setFocus();
        QTest::keyClicks(cardNo, "C1");
        // Return moves focus on, from the card number to the discount mode.
        QTest::keyClick(cardNo, Qt::Key_Return);
        QVERIFY(field<QComboBox>(issue, IssueCard::kDiscountMode)->hasFocus());
        QLineEdit* discount = field<QLineEdit>(issue, IssueCard::kDiscount);
        discount->setFocus();
        // The keypad Enter key works the same way as Return.
        QTest::keyClick(discount, Qt::Key_Enter);
        // "卡费:" is read-only: the type comes next.
        QVERIFY(field<QComboBox>(issue, IssueCard::kCardType)->hasFocus());
        // Moving on keeps the typed text.
        QCOMPARE(cardNo->text(), QStringLiteral("C1"));
        // Enter only moves focus; it never triggers the issue button.
        QCOMPARE(shop.count("HY_INFO"), 0);

        issue->close();
        QWidget* batch = desk.window("TPLShouKaForm");
        batch->show();
        batch->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(batch));
        QLineEdit* from = field<QLineEdit>(batch, Batch::kFromNumber);
        from->setFocus();
        // In the batch window, Return moves from the first number to the last.
        QTest::keyClick(from, Qt::Key_Return);
        QVERIFY(field<QLineEdit>(batch, Batch::kToNumber)->hasFocus());
    }

    void cardPasswordChange()
    {
        TestShop shop;
        addCard("W1", QStringLiteral("储值卡"), 10);
        // Starts at 已更新, so that a change to 待更新 can be seen.
        Sql::exec("UPDATE HY_INFO SET PW = ?, UP_STATE = '已更新' WHERE KH = 'W1'", {PasswordHash::make("1234")});
        // Used on its own, without Desk, and the card number is typed by hand.
        TModifyHYPWForm window;
        window.show();
        QCOMPARE(field<QPushButton>(&window, CardPassword::kConfirm)->text(), QStringLiteral("确认"));
        type(&window, CardPassword::kCardNo, "W1");
        struct Attempt
        {
            const char* old;
            const char* fresh;
            const char* again;
            QString refusal;
        };
        // A wrong old password, then a new password and confirmation that differ. Each has its own
        // refusal, and the window stays open after both.
        const Attempt refused[] = {{"9999", "5678", "5678", QStringLiteral("旧密码输入错误，请检查")},
                                   {"1234", "5678", "5679", QStringLiteral("新密码与确认密码不一致，请检查")}};
        for (const Attempt& a : refused) {
            type(&window, CardPassword::kOldPassword, a.old);
            type(&window, CardPassword::kNewPassword, a.fresh);
            type(&window, CardPassword::kConfirmPassword, a.again);
            click(&window, CardPassword::kConfirm);
            QCOMPARE(MessageBox::lastText(), a.refusal);
            QVERIFY(window.isVisible());
        }
        // After both refusals the stored hash still matches the old password.
        QVERIFY(PasswordHash::verify("1234", Sql::scalar("SELECT PW FROM HY_INFO WHERE KH = 'W1'")));
        type(&window, CardPassword::kOldPassword, "1234");
        type(&window, CardPassword::kNewPassword, "5678");
        type(&window, CardPassword::kConfirmPassword, "5678");
        click(&window, CardPassword::kConfirm);
        QVERIFY(!window.isVisible());
        const QVariant stored = Sql::scalar("SELECT PW FROM HY_INFO WHERE KH = 'W1'");
        QVERIFY(PasswordHash::verify("5678", stored));
        // The stored value is a hash and does not contain the plain new password.
        QVERIFY(!stored.toString().contains("5678"));
        // A saved change marks the card 待更新.
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM HY_INFO WHERE KH = 'W1'").toString(), QStringLiteral("待更新"));
        // On success the new-password field is emptied.
        QVERIFY(field<QLineEdit>(&window, CardPassword::kNewPassword)->text().isEmpty());
    }

    // A card's password is set or removed from the member window, under the right to change
    // cards; a disabled card is set back to "正常" from the disable window.
    void passwordAndReinstateFromTheMemberWindow()
    {
        TestShop shop;
        // The card starts as 挂失, so that reinstating it can be checked afterwards.
        addCard("W1", QStringLiteral("储值卡"), 10, QStringLiteral("挂失"));
        Sql::exec("UPDATE HY_INFO SET PW = ? WHERE KH = 'W1'", {PasswordHash::make("1234")});
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();
        // The Tag value ties the button to a right, and the tests check it is 4.
        QCOMPARE(field<QPushButton>(members, MemberList::kCardPassword)->property("Tag").toInt(), 4);
        selectRow(members, "W1");
        click(members, MemberList::kCardPassword);
        QWidget* password = desk.window("TModifyHYPWForm");
        QVERIFY(password->isVisible());
        QCOMPARE(field<QLineEdit>(password, CardPassword::kCardNo)->text(), QStringLiteral("W1"));
        type(password, CardPassword::kOldPassword, "1234");
        click(password, CardPassword::kConfirm); // new and confirmation empty: no password
        QVERIFY(!password->isVisible());
        // Empty new and confirmation fields clear PW to an empty string.
        QCOMPARE(Sql::scalar("SELECT PW FROM HY_INFO WHERE KH = 'W1'").toString(), QString());

        selectRow(members, "W1");
        click(members, MemberList::kDisable);
        QWidget* disable = desk.window("TJinYongForm");
        QVERIFY(disable->isVisible());
        MessageBox::queueAnswer(true);
        // Button3 in the disable window sets the card back to 正常 once the queued yes confirms it.
        click(disable, "Button3");
        QCOMPARE(Sql::scalar("SELECT ZT FROM HY_INFO WHERE KH = 'W1'").toString(), QStringLiteral("正常"));
        // The reinstatement record has 恢复正常 and an empty document number.
        QCOMPARE(shop.count("HYXFJL_TAB", "KH = 'W1' AND XFLX = '恢复正常' AND DJH = ''"), 1);
    }

    void cardFeeWindowSavesMarked()
    {
        TestShop shop;
        // The form is built on a TBaseInfoDM passed in, not through Desk.
        TBaseInfoDM base;
        TKFKTCSZForm fees(&base);
        fees.show();
        QAbstractItemModel* model = fees.grid()->model();
        // Six card types by six columns.
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("售卡提成方式"));
        // Column 0, the card type, cannot be edited.
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        int row = -1;
        // Finds the 储值卡 row by its name rather than by its position.
        for (int r = 0; r < 6; ++r) {
            if (model->index(r, 0).data().toString() == QStringLiteral("储值卡"))
                row = r;
        }
        // Column 1 is the card fee KF, column 4 the deposit commission mode CZTCFS, and column 5
        // its rate.
        QVERIFY(model->setData(model->index(row, 1), 15));
        QVERIFY(model->setData(model->index(row, 4), QStringLiteral("固定提成")));
        QVERIFY(model->setData(model->index(row, 5), 20));
        click(&fees, CardFees::kSave);
        QCOMPARE(Sql::scalar("SELECT KF FROM KFKTC_TAB WHERE KLX = '储值卡'").toDouble(), 15.0);
        QCOMPARE(Sql::scalar("SELECT CZTCFS FROM KFKTC_TAB WHERE KLX = '储值卡'").toString(),
                 QStringLiteral("固定提成"));
        // Saving marks the row 待更新.
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM KFKTC_TAB WHERE KLX = '储值卡'").toString(),
                 QStringLiteral("待更新"));
        // Saving shows no message.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void statisticsWindows()
    {
        TestShop shop;
        addCard("S1", QStringLiteral("储值卡"), 70);
        // One spending of 30, leaving 70.
        Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFLX, XFRQ, XFJE, CKJE, JCJE) VALUES ('S1', '消费记录', "
                  "'2024-03-15 09:00:00', 30, 0, 70)");
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0), ('008', '钱七', 0)");
        // Two commissions: a sale for 007 and a recharge for 008.
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TC, TISJ, SYY) VALUES ('007', 'S1', '售卡', 5, "
                  "'2024-03-15 09:00:00', '系统管理员'), ('008', 'S1', '充值', 2, '2024-03-15 09:30:00', "
                  "'系统管理员')");
        // A till sale for S1, the row the ranking window finds.
        Sql::exec("INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, HYKH, QYBH) VALUES ('S2024-3-15-1', '销售', "
                  "'2024-03-15 09:00:00', 30, 'S1', 0)");
        Desk desk;
        auto* totals = qobject_cast<TShuaKaZETJForm*>(desk.window("TShuaKaZETJForm"));
        totals->show();
        QCOMPARE(totals->model()->rowCount(), 1);
        // Opens the history of the totals window's current row.
        click(totals, CardTotals::kHistory);
        QWidget* history = desk.window("TXiaoFeiLSForm");
        QVERIFY(history->isVisible());
        QCOMPARE(field<QLabel>(history, History::kHolderLabel)->text(), QStringLiteral("持卡人:张三"));
        QCOMPARE(field<QLabel>(history, History::kSpendingCountLabel)->text(), QStringLiteral("消费次数:1"));
        QCOMPARE(field<QPushButton>(history, History::kPrintHistory)->text(), QStringLiteral("打印消费记录"));
        QCOMPARE(field<QPushButton>(history, History::kPrintStatement)->text(), QStringLiteral("打印历史帐单"));
        // From the totals window the history print button is hidden.
        QVERIFY(!field<QPushButton>(history, History::kPrintHistory)->isVisible());

        auto* ranking = qobject_cast<THYXFSDPMForm*>(desk.window("THYXFSDPMForm"));
        ranking->show();
        // One member ranked from the till sale, and no line rows shown yet.
        QCOMPARE(ranking->ranking()->rowCount(), 1);
        QCOMPARE(ranking->lines()->rowCount(), 0);
        // A top count of 0 is refused, with a message naming 前几名.
        type(ranking, Ranking::kTopCount, "0");
        click(ranking, Ranking::kQuery);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("“前几名”必须大于0"));

        auto* commissions = qobject_cast<TTiChengTJForm*>(desk.window("TTiChengTJForm"));
        commissions->show();
        // Both commissions fall in the default range.
        QCOMPARE(commissions->model()->rowCount(), 2);
        // The report's heading names the whole days of the range.
        QCOMPARE(field<QLabel>(commissions, Commissions::kFromLabel)->text(), QStringLiteral("2024-3-1"));
        QCOMPARE(field<QLabel>(commissions, Commissions::kToLabel)->text(), QStringLiteral("2024-3-15"));
        // With the staff box ticked, only 钱七's row, 008, is left.
        field<QCheckBox>(commissions, Commissions::kByStaff)->setChecked(true);
        field<QComboBox>(commissions, Commissions::kStaff)->setCurrentText(QStringLiteral("钱七"));
        click(commissions, Commissions::kQuery);
        QCOMPARE(commissions->model()->rowCount(), 1);
        QCOMPARE(commissions->model()->value(0, 0).toString(), QStringLiteral("008"));
        // 所有员工 removes the staff condition again.
        field<QComboBox>(commissions, Commissions::kStaff)->setCurrentText(QStringLiteral("所有员工"));
        click(commissions, Commissions::kQuery);
        QCOMPARE(commissions->model()->rowCount(), 2);
    }

    void birthdayWindowAfterLogin_data()
    {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<bool>("shown");
        // 是 turns the reminder on and 否 turns it off. The birthday cards below stay the same in
        // both rows.
        QTest::newRow("on") << QStringLiteral("是") << true;
        QTest::newRow("off") << QStringLiteral("否") << false;
    }
    void birthdayWindowAfterLogin()
    {
        QFETCH(QString, reminder);
        QFETCH(bool, shown);
        TestShop shop;
        // Parameter 11's VALUE1 holds the reminder setting, and VALUE2 is set to '3'.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = ?, VALUE2 = '3' WHERE P_ID = 11", {reminder});
        Sql::exec("INSERT INTO HY_INFO (KH, CKR, GKSR, GKLX) VALUES ('B1', '寿星', '1990-03-01', '储值卡'), "
                  "('B2', '寿星', '1990-03-13', '储值卡')");
        // AppShell builds the whole application on the test shop's home.
        AppShell shell(shop.home());
        // The spy is attached before login, so the signal cannot be missed.
        QSignalSpy checked(shell.mainWindow(), &TMainForm::loginChecksDone);
        shell.mainWindow()->logIn(QStringLiteral("系统管理员"));
        QVERIFY(checked.wait(5000)); // after the sale screen is painted
        // The window is registered whether or not it is shown.
        QWidget* birthdays = shell.registry().window("TShengRiTXForm");
        QVERIFY(birthdays);
        // It is visible exactly when the reminder is 是.
        QCOMPARE(birthdays->isVisible(), shown);
        // The administrator's rights reach the member window's buttons.
        QWidget* members = shell.registry().window("THuiYuanForm");
        QVERIFY(field<QPushButton>(members, MemberList::kIssue)->isEnabled());
        QVERIFY(field<QPushButton>(members, MemberList::kDeductPoints)->isEnabled());
        // Login registers each of these windows.
        for (const char* name : {"TXiuGaiKaForm", "TKFKTCSZForm", "TCiKaCXForm", "TShuaKaZETJForm", "TXiaoFeiFQTJForm",
                                 "THYXFSDPMForm", "TTiChengTJForm"})
            QVERIFY2(shell.registry().window(name), name);
    }
};

// QTEST_MAIN builds the application object, then runs each private slot in order, with init before
// each test and cleanup after it.
QTEST_MAIN(TestMembersForms)
#include "tst_members_forms.moc"
