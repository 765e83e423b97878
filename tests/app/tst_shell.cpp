#include "app/ExitCopy.h"
#include "app/OperatorService.h"
#include "app/forms/AppShell.h"
#include "app/forms/CaoZuoYuanSZUnit.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/ModifyPWUnit.h"
#include "app/forms/OPUnit.h"
#include "app/forms/RightsTags.h"
#include "app/forms/WindowRegistry.h"
#include "cashier/forms/ShouYinUnit.h"
#include "cashier/forms/TillHotKeys.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "data/PasswordHash.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/forms/XiTongSZUnit.h"
#include "support/TestShop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

const QString admin = QStringLiteral("系统管理员");

const QStringList taggedButtons = {"Button1", "Button2", "Button6", "Button7"};
const QStringList untaggedButtons = {"Button3", "Button4", "Button5", "Button8", "Button9"};
// Entries with a right number, and the entries every operator sees.
const QStringList taggedEntries = {"N2",  "N11", "N12", "N13", "N14", "N15", "N16", "N22", "N23", "N25",
                                   "N26", "N27", "N57", "N28", "N29", "N30", "N31", "N32", "N33", "N34",
                                   "N35", "N36", "N37", "N38", "N59", "N40", "N41", "N42", "N43", "N56",
                                   "N53", "N55", "N45", "N46", "N47", "N48", "N49", "N50"};
const QStringList alwaysVisible = {"N1", "N3",  "N58", "N21", "N4", "N24", "N5", "N44",
                                   "N6", "N51", "N54", "N7",  "N8", "N9",  "N10"};

QStringList hiddenCaptions(const QMenu* menu)
{
    QStringList hidden;
    for (QAction* entry : menu->actions()) {
        if (QMenu* sub = entry->menu()) {
            for (QAction* inner : sub->actions()) {
                if (!inner->isVisible() && RightsTags::tag(inner) == 0)
                    hidden << inner->text();
            }
        }
    }
    return hidden;
}

void addOperator(const QString& name, const QString& password, const QList<int>& rights)
{
    Sql::exec(QStringLiteral("INSERT INTO OP_TAB(XM, PW, QYBH) VALUES(?, ?, 0)"),
              {name, password.isNull() ? QVariant(QMetaType::fromType<QString>()) : PasswordHash::make(password)});
    OperatorService::saveRights(name, 0, rights);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

public:
    template <class T> static T* child(QObject* parent, const QString& name)
    {
        T* found = parent->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

private:
    void checkRights(TMainForm* main, const QList<int>& held)
    {
        for (const QString& name : taggedButtons) {
            auto* b = child<QPushButton>(main, name);
            QCOMPARE(b->isEnabled(), held.contains(RightsTags::tag(b)));
        }
        for (const QString& name : untaggedButtons)
            QVERIFY2(child<QPushButton>(main, name)->isEnabled(), qPrintable(name));
        for (const QString& name : taggedEntries) {
            auto* entry = child<QAction>(main, name);
            QVERIFY(RightsTags::tag(entry) != 0);
            QVERIFY2(entry->isVisible() == held.contains(RightsTags::tag(entry)), qPrintable(name));
        }
        for (const QString& name : alwaysVisible)
            QVERIFY2(child<QAction>(main, name)->isVisible(), qPrintable(name));
        QCOMPARE(hiddenCaptions(main->systemMenu()),
                 (QStringList{"经营业绩分析", "操作员交班记录查询", "操作日志查询", "当前班次情况", "会员密码修改"}));
    }

    // The message just shown; every box a test does not name this way fails it.
    static void expectLast(const QString& text)
    {
        QCOMPARE(MessageBox::lastText(), text);
        s_expected << text;
    }
    static inline QStringList s_expected;

private Q_SLOTS:
    void cleanup()
    {
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        for (const MessageBox::Shown& box : shown)
            QVERIFY2(s_expected.contains(box.text), qPrintable(QStringLiteral("unexpected message: ") + box.text));
    }

    void init()
    {
        s_expected.clear();
        MessageBox::setScripted(true);
        Clock::reset();
        Session::instance().setOperatorName(QString());
        Session::instance().setConnected(false);
    }

    void startUpFillsTheRegistryInOrder()
    {
        TestShop shop;
        AppShell shell(shop.home());
        const QStringList names = shell.registry().classNames();
        QCOMPARE(names.size(), 78);
        QCOMPARE(names.first(), QStringLiteral("THuiYuanForm"));
        QCOMPARE(names.indexOf("TJiaoBanForm"), 20);
        QCOMPARE(names.last(), QStringLiteral("TSelReportForm"));
        for (const char* built :
             {"TShouYinForm", "TShangPinForm", "TShuaKaForm", "TJYSaveForm", "TJiaoBanForm", "TXiTongSZForm",
              "TModifyPWForm", "TCaoZuoYuanSZForm", "TOPForm", "TAboutForm", "TImportSPForm", "TSelReportForm"}) {
            QVERIFY2(shell.registry().window(built), built);
            QVERIFY(!shell.registry().window(built)->isVisible());
        }
        // The sale screen's dialogs are its own, not second copies.
        QCOMPARE(shell.registry().window("TShuaKaForm")->parentWidget(), shell.registry().window("TShouYinForm"));
        // An entry not built yet does nothing.
        QVERIFY(shell.registry().contains("THuiYuanForm"));
        QVERIFY(!shell.registry().show("TConnRemoteDM"));
        QCOMPARE(shell.registry().exec("TOPLogCXForm"), 0);
        QCOMPARE(shell.mainWindow()->windowTitle(), QStringLiteral("零售管理系统(前台)"));
    }

    void administratorSeesEverything()
    {
        TestShop shop;
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        // Before login nothing that needs a right is enabled or shown.
        checkRights(main, {});
        QCOMPARE(child<QLabel>(main, "Label6")->text(), QStringLiteral("用户名"));

        Clock::set(QDateTime(QDate(2009, 7, 19), QTime(9, 5, 7))); // a Sunday
        main->logIn(admin);
        QCOMPARE(child<QLabel>(main, "Label2")->text(), QStringLiteral("2009-7-19"));
        QCOMPARE(child<QLabel>(main, "Label3")->text(), QStringLiteral("星期：日"));
        QCOMPARE(child<QLabel>(main, "Label4")->text(), QStringLiteral("时间：9:05:07"));
        QCOMPARE(child<QLabel>(main, "Label6")->text(), admin);
        QCOMPARE(child<QLabel>(main, "Label8")->text(), QStringLiteral("断开"));
        QCOMPARE(Session::instance().operatorName(), admin);
        QList<int> all;
        for (int r = 1; r <= 53; ++r)
            all << r;
        checkRights(main, all);

        Session::instance().setConnected(true);
        QCOMPARE(child<QLabel>(main, "Label8")->text(), QStringLiteral("连接"));
    }

    void rightsDecideButtonsAndEntries_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("22 alone") << QList<int>{22};
        QTest::newRow("cashier rights only") << QList<int>{43, 44, 45, 46, 47};
        QTest::newRow("a few") << QList<int>{1, 18, 26, 53};
    }

    void rightsDecideButtonsAndEntries()
    {
        QFETCH(QList<int>, rights);
        TestShop shop;
        addOperator(QStringLiteral("店员"), QString(), rights);
        AppShell shell(shop.home());
        shell.mainWindow()->logIn(admin);
        shell.mainWindow()->logIn(QStringLiteral("店员"));
        checkRights(shell.mainWindow(), rights);
    }

    void memberWindowButtonsFollowTheirTags()
    {
        TestShop shop;
        addOperator(QStringLiteral("会员员"), QString(), {3, 15});
        AppShell shell(shop.home());
        QWidget members;
        auto* sell = new QPushButton(QStringLiteral("售卡"), &members);
        auto* edit = new QPushButton(QStringLiteral("修改"), &members);
        auto* history = new QPushButton(QStringLiteral("消费历史"), &members);
        auto* close = new QPushButton(QStringLiteral("关闭"), &members);
        RightsTags::setTag(sell, 3);
        RightsTags::setTag(edit, 4);
        RightsTags::setTag(history, 15);
        shell.registry().add(QStringLiteral("THuiYuanForm"), &members);
        shell.mainWindow()->logIn(QStringLiteral("会员员"));
        QVERIFY(sell->isEnabled());
        QVERIFY(!edit->isEnabled());
        QVERIFY(history->isEnabled());
        QVERIFY(close->isEnabled());
        shell.registry().add(QStringLiteral("THuiYuanForm"), nullptr);
    }

    void loginDialog()
    {
        TestShop shop;
        addOperator(QStringLiteral("收银员"), QStringLiteral("123"), {});
        TLoginForm login;
        QCOMPARE(login.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        login.show();
        auto* names = child<QComboBox>(&login, "ComboBox1");
        auto* password = child<QLineEdit>(&login, "Edit1");
        QCOMPARE(names->count(), 3);
        QCOMPARE(names->currentText(), QStringLiteral("系统管理员"));
        QVERIFY(!names->isEditable());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        names->setCurrentText(QStringLiteral("收银员"));

        QTest::keyClicks(password, QStringLiteral("124"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("密码错误，请重新输入"));
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));

        password->clear();
        QTest::keyClicks(password, QStringLiteral("123"));
        QTest::keyClick(password, Qt::Key_Enter);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(login.operatorName(), QStringLiteral("收银员"));
        QCOMPARE(password->text(), QStringLiteral("123")); // Enter was swallowed, nothing typed

        // Shown again: the list is refilled and the password cleared.
        login.show();
        QCOMPARE(password->text(), QString());

        // An operator removed meanwhile (by another till or the branch network) is no
        // operator any more: refused, whatever the password.
        names->setCurrentText(QStringLiteral("收银员"));
        Sql::exec("DELETE FROM OP_TAB WHERE XM = ?", {QStringLiteral("收银员")});
        QTest::keyClicks(password, QStringLiteral("123"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QVERIFY(login.isVisible());
    }

    void cancelledLoginClosesAndLeavesTheCopy()
    {
        TestShop shop;
        Clock::set(QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
        AppShell shell(shop.home());
        QSignalSpy closed(shell.mainWindow(), &TMainForm::closed);
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(); });
        shell.mainWindow()->FormShow();
        QCOMPARE(closed.count(), 1);
        QVERIFY(QFileInfo::exists(shop.home() + QStringLiteral("/database/201011.db")));
        QCOMPARE(Session::instance().operatorName(), QString());
    }

    // Damage found at closing is told to the owner, and the day's copy from before stays.
    void closingOnADamagedDatabaseSaysSoAndKeepsTheDaysCopy()
    {
        TestShop shop;
        Clock::set(QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
        Sql::db().transaction();
        for (int i = 0; i < 4000; ++i)
            Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFSM, CZY) VALUES (?, ?, ?)",
                      {QString::number(800000 + i), QString("消费说明%1").arg(i).repeated(4), "收银员"});
        Sql::db().commit();
        QVERIFY(ExitCopy::make(Sql::db(), shop.home(), Clock::today()));
        const QString copy = shop.home() + QStringLiteral("/database/201011.db");
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        const QByteArray goodCopy = copyFile.readAll();
        copyFile.close();
        Sql::execRaw(Sql::db(), "PRAGMA wal_checkpoint(TRUNCATE)");
        {
            QFile file(shop.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            for (qint64 at = file.size() / 3; at < file.size() * 2 / 3; at += 4 * 4096) {
                file.seek(at);
                file.write(QByteArray(4096, '\x5A'));
            }
        }
        {
            // Another connection's write makes this one drop the pages it holds in memory.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(shop.path());
            QVERIFY(other.open());
            Sql::execRaw(other, "PRAGMA user_version = " + Sql::scalar(other, "PRAGMA user_version").toString());
            other.close();
        }
        QSqlDatabase::removeDatabase("other");

        AppShell shell(shop.home());
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(); });
        shell.mainWindow()->FormShow();
        QVERIFY2(MessageBox::lastText().contains("请尽快从备份恢复数据库"), qPrintable(MessageBox::lastText()));
        s_expected << MessageBox::lastText();
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        QCOMPARE(copyFile.readAll(), goodCopy);
    }

    void handover()
    {
        TestShop shop;
        addOperator(QStringLiteral("晚班"), QStringLiteral("pw"), {22});
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn(admin);
        auto* form = shell.registry().get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm"));
        QVERIFY(form);
        auto* label6 = child<QLabel>(main, "Label6");
        QTest::mouseClick(label6, Qt::LeftButton);
        QVERIFY(form->isVisible());
        auto* names = child<QComboBox>(form, "ComboBox1");
        auto* password = child<QLineEdit>(form, "Edit1");
        QVERIFY(names->isEditable());

        names->setCurrentText(QStringLiteral("晚班"));
        password->setText(QStringLiteral("wrong"));
        form->Button2Click();
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QCOMPARE(label6->text(), admin);
        QCOMPARE(Session::instance().operatorName(), admin);
        QVERIFY(child<QPushButton>(main, "Button1")->isEnabled());

        password->setText(QStringLiteral("pw"));
        form->Button2Click();
        QVERIFY(!form->isVisible());
        QCOMPARE(label6->text(), QStringLiteral("晚班"));
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
        checkRights(main, {22});

        // A typed name that matches no operator is refused, even with an empty password.
        form->show();
        names->setEditText(QStringLiteral("路人"));
        password->clear();
        form->Button2Click();
        QCOMPARE(MessageBox::lastText(), QStringLiteral("操作员与密码错误，请检查"));
        QVERIFY(form->isVisible());
        QCOMPARE(label6->text(), QStringLiteral("晚班"));
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
        form->hide();

        // 下班 closes the main window.
        QSignalSpy closed(main, &TMainForm::closed);
        form->show();
        form->Button3Click();
        QCOMPARE(closed.count(), 1);
    }

    // A minimized sale screen or main window comes back when asked for, with what it holds.
    void minimizedWindowsComeBackWhenAskedFor()
    {
        TestShop shop;
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->setLoginPrompt([] { return std::optional<QString>(admin); });
        main->show();
        QTRY_COMPARE(Session::instance().operatorName(), admin);
        auto* till = shell.registry().get<TShouYinForm>(QStringLiteral("TShouYinForm"));
        QTRY_VERIFY(till->isVisible());
        const QString receipt = child<QLineEdit>(till, "DBEdit1")->text();

        till->showMinimized();
        QVERIFY(till->isMinimized());
        child<QAction>(main, "N1")->trigger();
        QVERIFY(!till->isMinimized());
        QCOMPARE(child<QLineEdit>(till, "DBEdit1")->text(), receipt); // the same transaction

        main->showMinimized();
        QVERIFY(main->isMinimized());
        child<QPushButton>(till, "Button10")->click();
        QVERIFY(!main->isMinimized());
        QVERIFY(main->isVisible());
    }

    // The shell's and the till's windows are found by their class names, as objects and as names.
    void windowsCarryTheirClassNames()
    {
        TestShop shop;
        AppShell shell(shop.home());
        QList<QObject*> windows = {shell.mainWindow(), shell.loginForm()};
        for (const char* name : {"TJiaoBanForm", "TCaoZuoYuanSZForm", "TOPForm", "TModifyPWForm", "TAboutForm",
                                 "TShouYinForm", "TShuaKaForm", "TFuKuanFSForm", "TSYZFForm", "TXuanXHForm",
                                 "TGengGaiDJForm", "TJYSaveForm", "TShangPinCXForm", "TSelReportForm"}) {
            QObject* window = shell.registry().object(QString::fromLatin1(name));
            QVERIFY2(window, name);
            windows << window;
        }
        for (QObject* window : windows) {
            const QString className = QString::fromLatin1(window->metaObject()->className());
            QCOMPARE(window->objectName(), className);
        }
    }

    void operatorLabelTurnsRedUnderThePointer()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* label6 = child<QLabel>(shell.mainWindow(), "Label6");
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(label6, &enter);
        QCOMPARE(label6->palette().color(QPalette::Window), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label6, &leave);
        QCOMPARE(label6->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void operatorAdministration()
    {
        TestShop shop;
        addOperator(QStringLiteral("店员"), QString(), {1});
        AppShell shell(shop.home());
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        QVERIFY(form);
        form->FormShow();
        QList<QCheckBox*> boxes;
        for (int r = 1; r <= 53; ++r)
            boxes << child<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(r));
        QCOMPARE(boxes[21]->text(), QStringLiteral("参数设置"));
        QCOMPARE(RightsTags::tag(boxes[21]), 22);

        // The shop's administrator: every right shown, none changeable one by one.
        form->selectRow(0);
        for (QCheckBox* box : boxes) {
            QVERIFY(box->isChecked());
            QVERIFY(!box->isEnabled());
        }
        form->Button5Click(); // 全不选 reaches disabled boxes too
        form->Button6Click();
        expectLast(QStringLiteral("保存权限成功"));
        QVERIFY(OperatorService::rightsOf(admin).isEmpty());
        form->Button2Click(); // 删除 does nothing to a special operator
        QCOMPARE(shop.count("OP_TAB", "XM = ?", {admin}), 1);

        // An ordinary operator.
        form->selectRow(2);
        QVERIFY(boxes[0]->isChecked() && boxes[0]->isEnabled());
        boxes[0]->setChecked(false);
        boxes[21]->setChecked(true);
        boxes[52]->setChecked(true);
        form->Button6Click();
        QCOMPARE(OperatorService::rightsOf(QStringLiteral("店员")), (QList<int>{22, 53}));
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = ? AND R_ID = 1", {QStringLiteral("店员")}), 1);
        form->Button2Click();
        QCOMPARE(shop.count("OP_TAB", "XM = ?", {QStringLiteral("店员")}), 0);
        QCOMPARE(shop.count("OP_TAB_DEL", "XM = ?", {QStringLiteral("店员")}), 1);
    }

    void operatorEditorFromTheAdministrationDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        auto* editor = shell.registry().get<TOPForm>(QStringLiteral("TOPForm"));
        form->FormShow();

        // "取消" drops the pending new row.
        QTimer::singleShot(0, editor, [editor] { child<QPushButton>(editor, "Button2")->click(); });
        form->Button1Click();
        QCOMPARE(shop.count("OP_TAB"), 2);

        bool stayedOpen = false;
        QTimer::singleShot(0, editor, [editor, &stayedOpen] {
            child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("新人"));
            child<QLineEdit>(editor, "Edit3")->setText(QStringLiteral("a"));
            child<QLineEdit>(editor, "Edit4")->setText(QStringLiteral("b"));
            child<QPushButton>(editor, "Button1")->click();
            stayedOpen =
                editor->isVisible() && MessageBox::lastText() == QStringLiteral("密码与核对密码不一致，请检查");
            s_expected << MessageBox::lastText();
            child<QLineEdit>(editor, "Edit4")->setText(QStringLiteral("a"));
            child<QPushButton>(editor, "Button1")->click();
        });
        form->Button1Click();
        QVERIFY(stayedOpen);
        QCOMPARE(shop.count("OP_TAB", "XM = ? AND QYBH = 0", {QStringLiteral("新人")}), 1);
        QVERIFY(OperatorService::checkPassword(QStringLiteral("新人"), QStringLiteral("a")));

        // The operator on duty renamed: the main window and every later record take the new name.
        Session::instance().setOperatorName(QStringLiteral("新人"));
        form->selectRow(2);
        QTimer::singleShot(0, editor, [editor] {
            child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("新同事"));
            child<QPushButton>(editor, "Button1")->click();
        });
        form->Button3Click();
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("新同事"));
        Session::instance().setOperatorName(admin);

        // A special operator's name cannot be edited; the stored password is never shown.
        form->selectRow(0);
        bool nameLocked = false;
        QTimer::singleShot(0, editor, [editor, &nameLocked] {
            nameLocked =
                !child<QLineEdit>(editor, "Edit1")->isEnabled() && child<QLineEdit>(editor, "Edit3")->text().isEmpty();
            child<QPushButton>(editor, "Button2")->click();
        });
        form->Button3Click();
        QVERIFY(nameLocked);

        // The shop's administrator does not edit the head office's one.
        form->selectRow(1);
        form->Button3Click(); // returns at once: no editor is shown
        QVERIFY(!editor->isVisible());
    }

    void passwordChangeDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TModifyPWForm>(QStringLiteral("TModifyPWForm"));
        form->show();
        child<QComboBox>(form, "ComboBox1")->setCurrentText(admin);
        child<QLineEdit>(form, "Edit2")->setText(QStringLiteral("新"));
        child<QLineEdit>(form, "Edit3")->setText(QStringLiteral("旧"));
        form->Button1Click();
        expectLast(QStringLiteral("新密码与确认密码不一致，请检查"));
        child<QLineEdit>(form, "Edit3")->setText(QStringLiteral("新"));
        child<QLineEdit>(form, "Edit1")->setText(QStringLiteral("x"));
        form->Button1Click();
        expectLast(QStringLiteral("旧密码输入错误，请检查"));
        child<QLineEdit>(form, "Edit1")->clear();
        form->Button1Click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(OperatorService::checkPassword(admin, QStringLiteral("新")));
        QVERIFY(!OperatorService::checkPassword(admin, QString()));
    }

    void parametersDialog()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        QVERIFY(form);
        Sql::exec(QStringLiteral("UPDATE PARAMS_TAB SET VALUE1 = ? WHERE P_ID = 6"), {QStringLiteral("小店'铺")});
        Sql::exec(QStringLiteral("UPDATE PARAMS_TAB SET UP_STATE = '已更新'"));
        form->show(); // loads the rows
        QCOMPARE(child<QLineEdit>(form, "Edit2")->text(), QStringLiteral("小店'铺"));
        QVERIFY(child<QCheckBox>(form, "CheckBox8")->isChecked());
        QCOMPARE(child<QLineEdit>(form, "Edit7")->text(), QStringLiteral("100"));
        QCOMPARE(child<QComboBox>(form, "ComboBox2")->currentText(), QStringLiteral("pos58"));

        child<QCheckBox>(form, "CheckBox8")->setChecked(false);
        child<QLineEdit>(form, "Edit7")->setText(QStringLiteral("50元"));
        child<QCheckBox>(form, "CheckBox10")->setChecked(true);
        child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2009, 7, 1));
        child<QDateEdit>(form, "DateTimePicker2")->setDate(QDate(2009, 7, 31));
        child<QComboBox>(form, "ComboBox2")->setCurrentText(QStringLiteral("epson220(210)"));
        // A number parameter refuses text: the dialog stays, nothing is written.
        form->Button6Click();
        expectLast(QStringLiteral("“每消费金额”必须是数字：50元"));
        QVERIFY(form->isVisible());
        QCOMPARE(child<QLineEdit>(form, "Edit7")->selectedText(), QStringLiteral("50元"));
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);
        child<QLineEdit>(form, "Edit7")->setText(QStringLiteral("50"));
        form->Button6Click();
        QVERIFY(!form->isVisible());
        auto row = [](int id) {
            return Sql::scalar(QStringLiteral("SELECT VALUE1 || '/' || IFNULL(VALUE2, '') || '/' || IFNULL(VALUE3, '') "
                                              "FROM PARAMS_TAB WHERE P_ID = ?"),
                               {id})
                .toString();
        };
        QCOMPARE(row(13), QStringLiteral("否/50/10"));
        QCOMPARE(row(16), QStringLiteral("是/2009-07-01/2009-07-31"));
        QCOMPARE(row(5), QStringLiteral("epson220(210)//"));
        QCOMPARE(row(6), QStringLiteral("小店'铺//"));
        QCOMPARE(row(19), QStringLiteral("1//"));
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), shop.count("PARAMS_TAB"));

        // "取消" writes nothing.
        form->show();
        child<QLineEdit>(form, "Edit2")->setText(QStringLiteral("别的"));
        form->Button7Click();
        QCOMPARE(row(6), QStringLiteral("小店'铺//"));
    }

    void restoringFromMinimizedKeepsWhatWasTyped()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* settings = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        auto* operators = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        settings->show();
        child<QLineEdit>(settings, "Edit2")->setText(QStringLiteral("新店名"));
        operators->show();
        operators->Button5Click();
        for (QWidget* w : {static_cast<QWidget*>(settings), static_cast<QWidget*>(operators)}) {
            w->showMinimized();
            w->showNormal();
        }
        QCOMPARE(child<QLineEdit>(settings, "Edit2")->text(), QStringLiteral("新店名"));
        QVERIFY(!child<QCheckBox>(operators, "CheckBox1")->isChecked());
        operators->close();
    }

    void clearingStocktakeMarks()
    {
        TestShop shop;
        Sql::exec(QStringLiteral("INSERT INTO SP_INFO(BH, QYBH, MC, SFPD, UP_STATE) VALUES('1', 0, 'a', 1, '已更新')"));
        Sql::exec(QStringLiteral("INSERT INTO SP_INFO(BH, QYBH, MC, SFPD, UP_STATE) VALUES('2', 5, 'b', 1, '已更新')"));
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        MessageBox::queueAnswer(false);
        form->Button3Click();
        QCOMPARE(shop.count("SP_INFO", "SFPD = 1"), 2);
        MessageBox::queueAnswer(true);
        form->Button3Click();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).caption, QStringLiteral("询问"));
        QCOMPARE(shown.at(0).text, QStringLiteral("确定清除所有商品的盘点标志"));
        QCOMPARE(shown.at(2).text, QStringLiteral("清除成功"));
        QCOMPARE(shop.count("SP_INFO", "SFPD = 0 AND UP_STATE = '待更新'"), 2);
    }

    void numberParametersRefuseText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("days") << "Edit6"
                              << "abc"
                              << "“提醒天数”必须是整数：abc";
        QTest::newRow("days fraction") << "Edit6"
                                       << "2.5"
                                       << "“提醒天数”必须是整数：2.5";
        QTest::newRow("amount") << "Edit7"
                                << "abc"
                                << "“每消费金额”必须是数字：abc";
        QTest::newRow("amount zero") << "Edit7"
                                     << "0"
                                     << "“每消费金额”必须大于0：0";
        QTest::newRow("amount nan") << "Edit7"
                                    << "nan"
                                    << "“每消费金额”必须是数字：nan";
        QTest::newRow("points empty") << "Edit8"
                                      << ""
                                      << "“奖积分”必须是数字：";
        QTest::newRow("points negative") << "Edit8"
                                         << "-1"
                                         << "“奖积分”必须是数字：-1";
    }

    void numberParametersRefuseText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TestShop shop;
        AppShell shell(shop.home());
        auto* form = shell.registry().get<TXiTongSZForm>(QStringLiteral("TXiTongSZForm"));
        form->show();
        auto* edit = child<QLineEdit>(form, field);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (typed.isEmpty())
            edit->clear();
        QTest::mouseClick(child<QPushButton>(form, "Button6"), Qt::LeftButton);
        expectLast(refusal);
        QVERIFY(form->isVisible());
        QCOMPARE(shop.count("PARAMS_TAB", "UP_STATE = '待更新'"), 0);
    }

    // Every window a button or an entry of the main window opens is in the start-up list.
    void startUpListHoldsEveryWindowTheMainWindowOpens()
    {
        TestShop shop;
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        TMainForm* main = shell.mainWindow();
        main->setOpensWindows(false);
        main->logIn(admin);
        for (QPushButton* b : main->findChildren<QPushButton*>()) {
            const QString name = b->objectName();
            if (b->window() != main || name == "Button4" || name == "Button8" || name == "Button9")
                continue; // the menu, the exit and the network
            b->click();
        }
        QList<QAction*> entries;
        for (QAction* entry : main->systemMenu()->actions()) {
            if (QMenu* sub = entry->menu())
                entries << sub->actions();
            else
                entries << entry;
        }
        for (QAction* entry : entries) {
            const QString name = entry->objectName();
            if (name == "N10" || name == "N44")
                continue; // exit and the calculator
            entry->trigger();
        }
        // Goods transfer needs the network, which is off here.
        s_expected << QStringLiteral("需要连接到网络才能进行商品调货!");
        const QStringList requested = main->requestedWindows();
        QVERIFY(requested.size() > 40);
        const QStringList known = shell.registry().classNames();
        for (const QString& window : requested)
            QVERIFY2(known.contains(window), qPrintable(window));
    }

    // Enter walks the operator editor and confirms on the last field; typing starts in
    // the first one.
    void operatorEditorByKeyboard()
    {
        TestShop shop;
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        Session::instance().setOperatorName(admin);
        auto* form = shell.registry().get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm"));
        auto* editor = shell.registry().get<TOPForm>(QStringLiteral("TOPForm"));
        form->FormShow();
        QString firstFocus;
        QTimer::singleShot(0, editor, [editor, &firstFocus] {
            QApplication::setActiveWindow(editor);
            firstFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            auto type = [](const QString& text) {
                for (const QChar c : text) {
                    if (c.unicode() < 128)
                        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                    else
                        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                            Qt::NoModifier);
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            };
            type(QStringLiteral("夜班"));
            type(QStringLiteral("周末"));
            type(QStringLiteral("p1"));
            type(QStringLiteral("p1"));
            if (editor->isVisible())
                child<QPushButton>(editor, "Button2")->click();
        });
        form->Button1Click();
        QCOMPARE(firstFocus, QStringLiteral("Edit1"));
        QCOMPARE(shop.count("OP_TAB", "XM = ? AND BZ = ?", {QStringLiteral("夜班"), QStringLiteral("周末")}), 1);
        QVERIFY(OperatorService::checkPassword(QStringLiteral("夜班"), QStringLiteral("p1")));
    }

    // After a refused password the typed text is selected, so the next typing replaces it.
    void refusedPasswordsAreSelected()
    {
        TestShop shop;
        addOperator(QStringLiteral("晚班"), QStringLiteral("pw"), {});
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        shell.mainWindow()->logIn(admin);

        auto* change = shell.registry().get<TModifyPWForm>(QStringLiteral("TModifyPWForm"));
        change->show();
        QApplication::setActiveWindow(change);
        QVERIFY(QTest::qWaitForWindowActive(change));
        child<QComboBox>(change, "ComboBox1")->setCurrentText(QStringLiteral("晚班"));
        auto* old = child<QLineEdit>(change, "Edit1");
        old->setFocus();
        for (const char* typed : {"xx", "n1", "n1"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        expectLast(QStringLiteral("旧密码输入错误，请检查"));
        QVERIFY(old->hasFocus());
        QCOMPARE(old->selectedText(), QStringLiteral("xx"));
        QTest::keyClicks(old, QStringLiteral("pw"));
        QCOMPARE(old->text(), QStringLiteral("pw"));
        QTest::keyClick(old, Qt::Key_Return); // on to the new password, then the confirmation
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(change->result(), int(QDialog::Accepted));
        QVERIFY(OperatorService::checkPassword(QStringLiteral("晚班"), QStringLiteral("n1")));

        // The handover: Enter in the password takes over; a refusal selects what was typed.
        auto* handover = shell.registry().get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm"));
        handover->show();
        QApplication::setActiveWindow(handover);
        QVERIFY(QTest::qWaitForWindowActive(handover));
        child<QComboBox>(handover, "ComboBox1")->setCurrentText(QStringLiteral("晚班"));
        auto* password = child<QLineEdit>(handover, "Edit1");
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QCOMPARE(password->selectedText(), QStringLiteral("pw"));
        QTest::keyClicks(password, QStringLiteral("n1"));
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(!handover->isVisible());
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
    }

    // The till's hot keys act only while the sale screen's window is the active one.
    void hotKeysBelongToTheSaleScreen()
    {
        QWidget screen;
        QWidget other;
        QList<int> keys;
        TillHotKeys hotKeys(&screen, [&keys](int key) { keys << key; });
        screen.show();
        QApplication::setActiveWindow(&screen);
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F3);
        QCOMPARE(keys, QList<int>{Qt::Key_F3});
        // The sale screen stays on show behind another window (the catalogue, say).
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(screen.isVisible());
        QTest::keyClick(&other, Qt::Key_F3);
        QTest::keyClick(&other, Qt::Key_F6);
        QCOMPARE(keys, QList<int>{Qt::Key_F3});
    }

    void smallWindowsFitAndEscapeCloses()
    {
        TestShop shop;
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        for (const char* name :
             {"TXiTongSZForm", "TAboutForm", "TModifyPWForm", "TJiaoBanForm", "TCaoZuoYuanSZForm", "TOPForm"}) {
            QWidget* w = shell.registry().window(name);
            QVERIFY2(w, name);
            w->show();
            QVERIFY2(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 740, name);
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(w))
                    continue;
                const QPoint corner = b->mapTo(w, QPoint(b->width(), b->height()));
                QVERIFY2(corner.x() <= w->width() && corner.y() <= w->height(), qPrintable(b->objectName()));
            }
            w->hide();
        }
        QWidget* about = shell.registry().window(QStringLiteral("TAboutForm"));
        about->show();
        QApplication::setActiveWindow(about);
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_Escape);
        QVERIFY(!about->isVisible());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
