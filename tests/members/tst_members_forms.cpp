#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "members/MemberListModel.h"
#include "members/forms/HYXFSDPMUnit.h"
#include "members/forms/HuiYuanUnit.h"
#include "members/forms/KFKTCSZUnit.h"
#include "members/forms/MemberWindows.h"
#include "members/forms/ShuaKaZETJUnit.h"
#include "members/forms/TiChengTJUnit.h"
#include "members/forms/XiaoFeiLSUnit.h"
#include "support/TestShop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The member windows as a person at the membership desk uses them.
class TestMembersForms : public QObject
{
    Q_OBJECT

private:
    // Every member window, linked as at start-up.
    struct Desk
    {
        QWidget parent;
        QHash<QString, QObject*> windows;
        Desk()
        {
            for (const char* name :
                 {"THuiYuanForm", "TXiuGaiKaForm", "TShouKaForm1", "TCunKuanForm", "TJinYongForm", "TGuoHuForm",
                  "TXianJinJLForm", "TPLShouKaForm", "TJLJiFenForm1", "TKJJiFenForm", "TXiaoFeiLSForm", "TCiKaCXForm",
                  "TShengRiTXForm", "TShuaKaZETJForm", "TXiaoFeiFQTJForm", "THYXFSDPMForm", "TTiChengTJForm"})
                windows.insert(QString::fromLatin1(name),
                               MemberWindows::create(QString::fromLatin1(name), &parent, nullptr));
            MemberWindows::link([this](const QString& n) { return windows.value(n); }, [](QTableView*) {});
            // Every right, as after an administrator's login.
            for (QPushButton* b : members()->findChildren<QPushButton*>())
                b->setEnabled(true);
        }
        QWidget* window(const char* name) const { return qobject_cast<QWidget*>(windows.value(name)); }
        THuiYuanForm* members() const { return qobject_cast<THuiYuanForm*>(windows.value("THuiYuanForm")); }
    };

    template <typename T> static T* field(QWidget* form, const char* name)
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void click(QWidget* form, const char* name)
    {
        QTest::mouseClick(field<QPushButton>(form, name), Qt::LeftButton);
    }
    static void type(QWidget* form, const char* name, const QString& text)
    {
        QLineEdit* e = field<QLineEdit>(form, name);
        e->clear();
        // The key simulation types Latin-1 only; Chinese comes as an input method would.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }
    static void addCard(const QString& kh, const QString& type, double balance, const QString& state = "正常")
    {
        Sql::exec("INSERT INTO HY_INFO (KH, GKLX, KNJE, LJXF, JF, CKR, ZT, KF) VALUES (?, ?, ?, 10, 2, '张三', ?, 5)",
                  {kh, type, balance, state});
    }
    static double balance(const QString& kh)
    {
        return Sql::scalar("SELECT KNJE FROM HY_INFO WHERE KH = ?", {kh}).toDouble();
    }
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
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::takeShown();
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Session::instance().setOperatorName(QStringLiteral("系统管理员"));
    }
    void cleanup() { Clock::reset(); }

    void memberListSearchesAndTotals()
    {
        TestShop shop;
        addCard("M1", QStringLiteral("储值卡"), 100);
        addCard("M2", QStringLiteral("储值卡"), 50, QStringLiteral("挂失"));
        addCard("M3", QStringLiteral("计次卡"), 0);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();
        QCOMPARE(members->model()->rowCount(), 3);
        QCOMPARE(members->grid()->footerText(1), QStringLiteral("合计"));
        QCOMPARE(members->grid()->footerSum(4), 150.0);
        QCOMPARE(members->grid()->footerSum(5), 30.0);
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("M1"));

        field<QCheckBox>(members, "CheckBox3")->setChecked(true);
        field<QComboBox>(members, "ComboBox1")->setCurrentText(QStringLiteral("已挂失"));
        click(members, "Button13");
        QCOMPARE(members->model()->rowCount(), 1);
        QCOMPARE(members->currentCard().cardNo, QStringLiteral("M2"));
        QCOMPARE(members->currentCard().balance, QStringLiteral("50"));
        // The next showing repeats the last search.
        members->hide();
        members->show();
        QCOMPARE(members->model()->rowCount(), 1);
    }

    void issueWindowIssuesWithCommission()
    {
        TestShop shop;
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0)");
        Sql::exec("UPDATE KFKTC_TAB SET KF = 20, SKTCFS = '按比例提成', SKTC = 5 WHERE KLX = '储值卡'");
        Desk desk;
        QWidget* issue = desk.window("TXiuGaiKaForm");
        issue->show();
        QCOMPARE(field<QLineEdit>(issue, "Edit4")->text(), QStringLiteral("100"));
        QCOMPARE(field<QComboBox>(issue, "ComboBox1")->currentText(), QStringLiteral("会员折扣"));
        type(issue, "Edit1", "V100");
        type(issue, "Edit3", "150");
        field<QComboBox>(issue, "ComboBox2")->setCurrentText(QStringLiteral("储值卡"));
        QCOMPARE(field<QLineEdit>(issue, "Edit5")->text(), QStringLiteral("20"));
        QCOMPARE(field<QLineEdit>(issue, "Edit15")->text(), QStringLiteral("按比例提成"));
        QCOMPARE(field<QLineEdit>(issue, "Edit16")->text(), QStringLiteral("7.5"));
        // A changed amount changes the commission with it.
        type(issue, "Edit3", "250");
        QCOMPARE(field<QLineEdit>(issue, "Edit16")->text(), QStringLiteral("12.5"));
        type(issue, "Edit2", "李四");
        field<QComboBox>(issue, "ComboBox3")->setCurrentText(QStringLiteral("王五"));
        click(issue, "Button1");
        QVERIFY2(!issue->isVisible(), qPrintable(MessageBox::lastText()));
        QCOMPARE(balance("V100"), 250.0);
        QCOMPARE(Sql::scalar("SELECT KF FROM HY_INFO WHERE KH = 'V100'").toDouble(), 20.0);
        QCOMPARE(Sql::scalar("SELECT TC FROM SKTC_TAB WHERE KH = 'V100' AND GH = '007'").toDouble(), 12.5);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = 'V100' AND XFSM = '购卡存款'").toInt(), 1);

        // The same number again is refused and the window stays open with its entries.
        issue->show();
        click(issue, "Button1");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("卡号不能为空或重复"));
        QVERIFY(issue->isVisible());
        QCOMPARE(field<QLineEdit>(issue, "Edit1")->text(), QStringLiteral("V100"));
        // A bad amount names its field.
        type(issue, "Edit1", "V101");
        type(issue, "Edit3", "12x");
        click(issue, "Button1");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("“金额”必须是整数"));
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM HY_INFO WHERE KH = 'V101'").toInt(), 0);
    }

    void depositFromTheMemberWindow()
    {
        TestShop shop;
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0)");
        Sql::exec("UPDATE KFKTC_TAB SET CZTCFS = '按比例提成', CZTC = 5 WHERE KLX = '储值卡'");
        addCard("D1", QStringLiteral("储值卡"), 300);
        addCard("D2", QStringLiteral("计次卡"), 0);
        Desk desk;
        THuiYuanForm* members = desk.members();
        members->show();

        selectRow(members, "D2");
        click(members, "Button3");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("计次卡不能充值"));
        QWidget* deposit = desk.window("TCunKuanForm");
        QVERIFY(!deposit->isVisible());

        selectRow(members, "D1");
        click(members, "Button3");
        QVERIFY(deposit->isVisible());
        QCOMPARE(field<QLineEdit>(deposit, "Edit3")->text(), QStringLiteral("300"));
        type(deposit, "Edit4", "150");
        QCOMPARE(field<QLineEdit>(deposit, "Edit7")->text(), QStringLiteral("8"));
        QCOMPARE(field<QLineEdit>(deposit, "Edit5")->text(), QStringLiteral("450"));
        field<QComboBox>(deposit, "ComboBox1")->setCurrentText(QStringLiteral("王五"));
        click(deposit, "Button1");
        QVERIFY(!deposit->isVisible());
        QCOMPARE(balance("D1"), 450.0);
        QCOMPARE(Sql::scalar("SELECT TC FROM SKTC_TAB WHERE LX = '充值'").toDouble(), 8.0);
        // The list shows the new balance at once, and the history the deposit.
        QCOMPARE(members->grid()->footerSum(4), 450.0);
        selectRow(members, "D1");
        QCOMPARE(members->currentCard().balance, QStringLiteral("450"));
        click(members, "Button10");
        auto* history = qobject_cast<TXiaoFeiLSForm*>(desk.window("TXiaoFeiLSForm"));
        QVERIFY(history->isVisible());
        QCOMPARE(field<QLabel>(history, "Label1")->text(), QStringLiteral("卡号:D1"));
        QCOMPARE(field<QLabel>(history, "Label3")->text(), QStringLiteral("余额:450"));
        QCOMPARE(field<QLabel>(history, "Label4")->text(), QStringLiteral("存款次数:1"));
        QCOMPARE(history->model()->rowCount(), 1);
        QCOMPARE(history->model()->value(0, 5).toDouble(), 450.0);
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
        click(members, "Button6");
        QWidget* transfer = desk.window("TGuoHuForm");
        type(transfer, "Edit5", "T9");
        MessageBox::queueAnswer(true);
        click(transfer, "Button1");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("卡号：T9不存在，不能过户"));
        QCOMPARE(balance("T1"), 80.0);
        type(transfer, "Edit5", "T2");
        MessageBox::queueAnswer(true);
        click(transfer, "Button1");
        QCOMPARE(balance("T2"), 80.0);
        QCOMPARE(balance("T1"), 0.0);

        selectRow(members, "T2");
        click(members, "Button15");
        QWidget* deduct = desk.window("TKJJiFenForm");
        // Both cards' points: 2 of its own and 2 moved over.
        QCOMPARE(field<QLineEdit>(deduct, "Edit3")->text(), QStringLiteral("4"));
        type(deduct, "Edit4", "5");
        QCOMPARE(field<QLineEdit>(deduct, "Edit6")->text(), QStringLiteral("-1"));
        MessageBox::queueAnswer(true);
        click(deduct, "Button1");
        QCOMPARE(Sql::scalar("SELECT JF FROM HY_INFO WHERE KH = 'T2'").toDouble(), -1.0);

        selectRow(members, "T2");
        MessageBox::queueAnswer(false);
        click(members, "Button4");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("该卡[T2]还有余额：80元，卡费：5元"));
        QCOMPARE(shop.count("HY_INFO"), 2);
        MessageBox::queueAnswer(true);
        click(members, "Button4");
        QCOMPARE(shop.count("HY_INFO"), 1);
        QCOMPARE(shop.count("HY_INFO_DEL", "KH = 'T2'"), 1);
        QCOMPARE(members->model()->rowCount(), 1);
    }

    void batchAboveAThousandAsksFirst()
    {
        TestShop shop;
        Desk desk;
        QWidget* batch = desk.window("TPLShouKaForm");
        batch->show();
        type(batch, "Edit1", "P");
        type(batch, "Edit3", "1");
        type(batch, "Edit4", "1001");
        MessageBox::queueAnswer(false);
        click(batch, "Button1");
        QVERIFY(MessageBox::lastText().contains(QStringLiteral("1001张卡")));
        QCOMPARE(shop.count("HY_INFO"), 0);
        MessageBox::queueAnswer(true);
        click(batch, "Button1");
        QCOMPARE(shop.count("HY_INFO"), 1001);
        QCOMPARE(shop.count("HY_INFO", "KH = 'P1001'"), 1);
        // 累积卡 locks the opening amount at 0.
        field<QComboBox>(batch, "ComboBox1")->setCurrentText(QStringLiteral("累积卡"));
        QCOMPARE(field<QLineEdit>(batch, "Edit5")->text(), QStringLiteral("0"));
        QVERIFY(field<QLineEdit>(batch, "Edit5")->isReadOnly());
    }

    void cardFeeWindowSavesMarked()
    {
        TestShop shop;
        TBaseInfoDM base;
        TKFKTCSZForm fees(&base);
        fees.show();
        QAbstractItemModel* model = fees.grid()->model();
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("售卡提成方式"));
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        int row = -1;
        for (int r = 0; r < 6; ++r) {
            if (model->index(r, 0).data().toString() == QStringLiteral("储值卡"))
                row = r;
        }
        QVERIFY(model->setData(model->index(row, 1), 15));
        QVERIFY(model->setData(model->index(row, 4), QStringLiteral("固定提成")));
        QVERIFY(model->setData(model->index(row, 5), 20));
        click(&fees, "Button1");
        QCOMPARE(Sql::scalar("SELECT KF FROM KFKTC_TAB WHERE KLX = '储值卡'").toDouble(), 15.0);
        QCOMPARE(Sql::scalar("SELECT CZTCFS FROM KFKTC_TAB WHERE KLX = '储值卡'").toString(),
                 QStringLiteral("固定提成"));
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM KFKTC_TAB WHERE KLX = '储值卡'").toString(),
                 QStringLiteral("待更新"));
    }

    void statisticsWindows()
    {
        TestShop shop;
        addCard("S1", QStringLiteral("储值卡"), 70);
        Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFLX, XFRQ, XFJE, CKJE, JCJE) VALUES ('S1', '消费记录', "
                  "'2024-03-15 09:00:00', 30, 0, 70)");
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '王五', 0), ('008', '钱七', 0)");
        Sql::exec("INSERT INTO SKTC_TAB (GH, KH, LX, TC, TISJ, SYY) VALUES ('007', 'S1', '售卡', 5, "
                  "'2024-03-15 09:00:00', '系统管理员'), ('008', 'S1', '充值', 2, '2024-03-15 09:30:00', "
                  "'系统管理员')");
        Sql::exec("INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, HYKH, QYBH) VALUES ('S2024-3-15-1', '销售', "
                  "'2024-03-15 09:00:00', 30, 'S1', 0)");
        Desk desk;
        auto* totals = qobject_cast<TShuaKaZETJForm*>(desk.window("TShuaKaZETJForm"));
        totals->show();
        QCOMPARE(totals->model()->rowCount(), 1);
        click(totals, "Button3");
        QWidget* history = desk.window("TXiaoFeiLSForm");
        QVERIFY(history->isVisible());
        QCOMPARE(field<QLabel>(history, "Label2")->text(), QStringLiteral("持卡人:张三"));
        QCOMPARE(field<QLabel>(history, "Label5")->text(), QStringLiteral("消费次数:1"));

        auto* ranking = qobject_cast<THYXFSDPMForm*>(desk.window("THYXFSDPMForm"));
        ranking->show();
        QCOMPARE(ranking->ranking()->rowCount(), 1);
        QCOMPARE(ranking->lines()->rowCount(), 0);
        type(ranking, "Edit1", "0");
        click(ranking, "Button1");
        QCOMPARE(MessageBox::lastText(), QStringLiteral("“前几名”必须大于0"));

        auto* commissions = qobject_cast<TTiChengTJForm*>(desk.window("TTiChengTJForm"));
        commissions->show();
        QCOMPARE(commissions->model()->rowCount(), 2);
        field<QCheckBox>(commissions, "CheckBox2")->setChecked(true);
        field<QComboBox>(commissions, "ComboBox2")->setCurrentText(QStringLiteral("钱七"));
        click(commissions, "Button1");
        QCOMPARE(commissions->model()->rowCount(), 1);
        QCOMPARE(commissions->model()->value(0, 0).toString(), QStringLiteral("008"));
        field<QComboBox>(commissions, "ComboBox2")->setCurrentText(QStringLiteral("所有员工"));
        click(commissions, "Button1");
        QCOMPARE(commissions->model()->rowCount(), 2);
    }

    void birthdayWindowAfterLogin_data()
    {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << QStringLiteral("是") << true;
        QTest::newRow("off") << QStringLiteral("否") << false;
    }
    void birthdayWindowAfterLogin()
    {
        QFETCH(QString, reminder);
        QFETCH(bool, shown);
        TestShop shop;
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = ?, VALUE2 = '3' WHERE P_ID = 11", {reminder});
        Sql::exec("INSERT INTO HY_INFO (KH, CKR, GKSR, GKLX) VALUES ('B1', '寿星', '1990-03-01', '储值卡'), "
                  "('B2', '寿星', '1990-03-13', '储值卡')");
        AppShell shell(shop.home());
        shell.mainWindow()->logIn(QStringLiteral("系统管理员"));
        QWidget* birthdays = shell.registry().window("TShengRiTXForm");
        QVERIFY(birthdays);
        QCOMPARE(birthdays->isVisible(), shown);
        // The administrator's rights reach the member window's buttons.
        QWidget* members = shell.registry().window("THuiYuanForm");
        QVERIFY(field<QPushButton>(members, "Button1")->isEnabled());
        QVERIFY(field<QPushButton>(members, "Button15")->isEnabled());
        for (const char* name : {"TXiuGaiKaForm", "TKFKTCSZForm", "TCiKaCXForm", "TShuaKaZETJForm", "TXiaoFeiFQTJForm",
                                 "THYXFSDPMForm", "TTiChengTJForm"})
            QVERIFY2(shell.registry().window(name), name);
    }
};

QTEST_MAIN(TestMembersForms)
#include "tst_members_forms.moc"
