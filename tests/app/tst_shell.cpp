/*
 * Drives the program's shell end to end: AppShell is built over a TestShop home, its registry
 * holds the windows by class name, and the main window's login grants rights that enable buttons
 * and entries. The tests cover the login dialog, the handover with its drawer count and shift
 * rows, the lock, restores from minimized and the exit copy written at closing. ShellCase runs
 * begin and finish around every test and supplies helpers: child lookups, checkRights, press,
 * expectLast, s_expected, addOperator with rights, and the admin name. Time comes from Clock::set,
 * and answers to the drawer-count prompt are preset through ShiftAnswers::count before the button
 * that asks.
 */
#include "ShellCase.h"
#include "ShiftAnswers.h"
#include "data/Rights.h"

#include <QApplication>
#include <QGuiApplication>

using namespace ShellKit;

// The program's shell: start-up, login, rights on the main window, handover, the exit
// copy and the windows the main window opens.
class TestShell : public QObject, private ShellCase
{
    Q_OBJECT

private Q_SLOTS:
    // Paired with cleanup, so ShellCase's per-test setup and its checks run around every test
    // function.
    void init() { begin(); }
    void cleanup() { finish(); }

    void startUpFillsTheRegistryInOrder()
    {
        TestShop shop;
        AppShell shell(shop.home());
        const QStringList names = shell.registry().classNames();
        QCOMPARE(names.size(), 80); // the start-up list, the printer window and the price tags
        QCOMPARE(names.first(), QStringLiteral("THuiYuanForm"));
        // Index 20 pins the handover window's place in the start-up order, not only its presence.
        QCOMPARE(names.indexOf("TJiaoBanForm"), 20);
        QCOMPARE(names.last(), QStringLiteral("TSelReportForm"));
        // Each of these is built at start-up but stays hidden until something shows it.
        for (const char* built :
             {"TShouYinForm", "TShangPinForm", "TShuaKaForm", "TJYSaveForm", "TJiaoBanForm", "TXiTongSZForm",
              "TModifyPWForm", "TCaoZuoYuanSZForm", "TOPForm", "TAboutForm", "TImportSPForm", "TSelReportForm"}) {
            QVERIFY2(shell.registry().window(built), built);
            QVERIFY(!shell.registry().window(built)->isVisible());
        }
        // The sale screen's dialogs are its own, not second copies.
        QCOMPARE(shell.registry().window("TShuaKaForm")->parentWidget(), shell.registry().window("TShouYinForm"));
        // An empty entry does nothing.
        QVERIFY(shell.registry().contains("THuiYuanForm"));
        // A name with no window cannot be shown (false) and runs as a dialog with result 0.
        QVERIFY(!shell.registry().show("TConnRemoteDM"));
        QCOMPARE(shell.registry().exec("TGoodsDHDM"), 0);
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
        // The date has no zero padding, the weekday comes from the fixed clock, and the time pads
        // only minutes and seconds: 9, 5, 7 gives 9:05:07.
        QCOMPARE(child<QLabel>(main, "Label2")->text(), QStringLiteral("2009-7-19"));
        QCOMPARE(child<QLabel>(main, "Label3")->text(), QStringLiteral("星期：日"));
        QCOMPARE(child<QLabel>(main, "Label4")->text(), QStringLiteral("时间：9:05:07"));
        QCOMPARE(child<QLabel>(main, "Label6")->text(), admin);
        // The network label reads disconnected until Session is told it is connected.
        QCOMPARE(child<QLabel>(main, "Label8")->text(), QStringLiteral("断开"));
        QCOMPARE(Session::instance().operatorName(), admin);
        // The admin holds every right from 1 to Rights::Count.
        QList<int> all;
        for (int r = 1; r <= Rights::Count; ++r)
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
        // Logging in the admin first and then the clerk shows that a new login drops the rights of
        // the one before, rather than adding to them.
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
        // Buttons carry a right number as their tag and are enabled only if the operator holds
        // that number. An untagged button (close) stays enabled.
        auto* sell = new QPushButton(QStringLiteral("售卡"), &members);
        auto* edit = new QPushButton(QStringLiteral("修改"), &members);
        auto* history = new QPushButton(QStringLiteral("消费历史"), &members);
        auto* close = new QPushButton(QStringLiteral("关闭"), &members);
        RightsTags::setTag(sell, 3);
        RightsTags::setTag(edit, 4);
        RightsTags::setTag(history, 15);
        // Registers this widget under the member window's class name, so login applies rights to
        // it.
        shell.registry().add(QStringLiteral("THuiYuanForm"), &members);
        shell.mainWindow()->logIn(QStringLiteral("会员员"));
        QVERIFY(sell->isEnabled());
        QVERIFY(!edit->isEnabled());
        QVERIFY(history->isEnabled());
        QVERIFY(close->isEnabled());
        // Unregistered by hand: members is declared after shell and so is destroyed first, and the
        // registry may not keep a pointer to it.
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
        // The two special operators plus the one added.
        QCOMPARE(names->count(), 3);
        QCOMPARE(names->currentText(), QStringLiteral("系统管理员"));
        QVERIFY(!names->isEditable());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        names->setCurrentText(QStringLiteral("收银员"));

        // A wrong password shows the message and keeps the dialog open with no result.
        QTest::keyClicks(password, QStringLiteral("124"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("密码错误，请重新输入"));
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));

        password->clear();
        QTest::keyClicks(password, QStringLiteral("123"));
        // Enter on the keypad confirms like Return.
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
        // The row is deleted after the list was filled, so the name is still selectable. Login
        // then gives the message for an unknown operator, not the one for a wrong password.
        Sql::exec("DELETE FROM OP_TAB WHERE XM = ?", {QStringLiteral("收银员")});
        QTest::keyClicks(password, QStringLiteral("123"));
        QTest::keyClick(password, Qt::Key_Return);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QVERIFY(login.isVisible());
    }

    // The login is on screen before the shop's database is open: until then it takes no
    // login, whatever is pressed, and it is filled as soon as the shop is open.
    void loginWaitsForTheShop()
    {
        TestShop shop;
        TLoginForm login;
        // Closed before showing, so the list is never filled from a database that is not there.
        login.setShopOpen(false);
        login.show();
        auto* names = child<QComboBox>(&login, "ComboBox1");
        auto* password = child<QLineEdit>(&login, "Edit1");
        QCOMPARE(names->count(), 0);
        // Only Button2 stays usable while the shop is closed.
        QVERIFY(!names->isEnabled() && !password->isEnabled() && !child<QPushButton>(&login, "Button1")->isEnabled());
        QVERIFY(child<QPushButton>(&login, "Button2")->isEnabled());
        // Neither the confirm slot called directly nor Return logs anyone in.
        login.onConfirm();
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(login.isVisible());
        QCOMPARE(login.operatorName(), QString());

        // Opening fills the list and selects the admin, whose password is empty in a fresh shop,
        // so Return alone logs in.
        login.setShopOpen(true);
        QCOMPARE(names->currentText(), QStringLiteral("系统管理员"));
        QVERIFY(password->isEnabled());
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(login.operatorName(), QStringLiteral("系统管理员"));
    }

    void cancelledLoginClosesAndLeavesTheCopy()
    {
        TestShop shop;
        Clock::set(QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
        AppShell shell(shop.home());
        QSignalSpy closed(shell.mainWindow(), &TMainForm::closed);
        // An empty optional stands for a cancelled login.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(); });
        shell.mainWindow()->FormShow();
        // Cancelling closes the main window once and still writes that day's exit copy, named
        // after the fixed clock's date.
        QCOMPARE(closed.count(), 1);
        QVERIFY(QFileInfo::exists(shop.home() + QStringLiteral("/database/20100101.db")));
        QCOMPARE(Session::instance().operatorName(), QString());
    }

    // Damage found at closing is told to the owner, and the day's copy from before stays.
    void closingOnADamagedDatabaseSaysSoAndKeepsTheDaysCopy()
    {
        TestShop shop;
        Clock::set(QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
        Sql::db().transaction();
        // Enough long rows to spread the file over many pages, so that the overwrite below hits
        // data pages.
        for (int i = 0; i < 4000; ++i)
            Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFSM, CZY) VALUES (?, ?, ?)",
                      {QString::number(800000 + i), QString("消费说明%1").arg(i).repeated(4), "收银员"});
        Sql::db().commit();
        QVERIFY(ExitCopy::make(Sql::db(), shop.home(), Clock::today()));
        const QString copy = shop.home() + QStringLiteral("/database/20100101.db");
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        // The bytes of the good copy, for the final comparison.
        const QByteArray goodCopy = copyFile.readAll();
        copyFile.close();
        // Moves everything from the WAL into the main file and empties the WAL, so that the
        // overwrite damages real data rather than data later read from the WAL.
        Sql::execRaw(Sql::db(), "PRAGMA wal_checkpoint(TRUNCATE)");
        {
            QFile file(shop.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Writes a 4096-byte block every 16 KiB through the middle third of the file, leaving
            // the header and the tail alone.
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
            // Sets user_version to its own value: a write that changes nothing but still counts as
            // another connection's write.
            Sql::execRaw(other, "PRAGMA user_version = " + Sql::scalar(other, "PRAGMA user_version").toString());
            other.close();
        }
        QSqlDatabase::removeDatabase("other");

        AppShell shell(shop.home());
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(); });
        shell.mainWindow()->FormShow();
        // Closing has to report the damage and advise restoring from backup.
        QVERIFY2(MessageBox::lastText().contains("请尽快从备份恢复数据库"), qPrintable(MessageBox::lastText()));
        // Recorded as an expected message, so it is not taken as an unexpected one.
        s_expected << MessageBox::lastText();
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        // The copy taken before the damage is byte for byte unchanged.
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
        auto* operatorLabel = child<QLabel>(main, "Label6");
        // Clicking the operator's name on the main window opens the handover.
        QTest::mouseClick(operatorLabel, Qt::LeftButton);
        QVERIFY(form->isVisible());
        auto* names = child<QComboBox>(form, "ComboBox1");
        auto* password = child<QLineEdit>(form, "Edit1");
        // Unlike the login dialog, a name can be typed here.
        QVERIFY(names->isEditable());

        names->setCurrentText(QStringLiteral("晚班"));
        password->setText(QStringLiteral("wrong"));
        // A wrong password changes neither the shown operator, the session nor the enabled
        // buttons.
        press(form, HandoverButtons::takeOver);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        QCOMPARE(operatorLabel->text(), admin);
        QCOMPARE(Session::instance().operatorName(), admin);
        QVERIFY(child<QPushButton>(main, "Button1")->isEnabled());

        password->setText(QStringLiteral("pw"));
        // Presets the drawer-count answer the handover asks for, so the takeover goes through.
        ShiftAnswers::count(QStringLiteral("0"));
        press(form, HandoverButtons::takeOver);
        QVERIFY(!form->isVisible());
        QCOMPARE(operatorLabel->text(), QStringLiteral("晚班"));
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
        // Rights now match the new operator's, and the admin's are gone.
        checkRights(main, {22});

        // A typed name that matches no operator is refused, even with an empty password.
        form->show();
        names->setEditText(QStringLiteral("路人"));
        password->clear();
        press(form, HandoverButtons::takeOver);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("操作员与密码错误，请检查"));
        QVERIFY(form->isVisible());
        QCOMPARE(operatorLabel->text(), QStringLiteral("晚班"));
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
        form->hide();

        // 下班 closes the main window.
        QSignalSpy closed(main, &TMainForm::closed);
        form->show();
        ShiftAnswers::count(QStringLiteral("0"));
        press(form, HandoverButtons::offDuty);
        QCOMPARE(closed.count(), 1);
    }

    // The handover asks the leaving cashier to count the drawer: cancelled, nothing changes;
    // counted, the shift closes with the count, the next one starts with the float left, and
    // both logins are in the log. The end of the program closes the running shift.
    void handoverClosesTheShiftWithTheCount()
    {
        TestShop shop;
        addOperator(QStringLiteral("晚班"), QStringLiteral("pw"), {22});
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn(admin);
        // A login opens one shift row with no end time (JSSJ NULL) for that operator.
        QCOMPARE(shop.count("JB_TAB", "CZY = ? AND JSSJ IS NULL", {admin}), 1);
        auto* form = shell.registry().get<TJiaoBanForm>(QStringLiteral("TJiaoBanForm"));
        form->show();
        child<QComboBox>(form, "ComboBox1")->setCurrentText(QStringLiteral("晚班"));
        auto* password = child<QLineEdit>(form, "Edit1");
        password->setText(QStringLiteral("wrong"));
        press(form, HandoverButtons::takeOver);
        expectLast(QStringLiteral("操作员与密码错误，请检查"));
        // A failed takeover is logged against the name that was tried.
        QCOMPARE(shop.count("CZRZ_TAB", "CZ = '登录失败' AND CZY = ?", {QStringLiteral("晚班")}), 1);

        password->setText(QStringLiteral("pw"));
        // An empty answer cancels the count: the operator stays, the form stays open and only one
        // shift is open.
        ShiftAnswers::count(QString());
        press(form, HandoverButtons::takeOver);
        QCOMPARE(Session::instance().operatorName(), admin);
        QVERIFY(form->isVisible());
        QCOMPARE(shop.count("JB_TAB", "JSSJ IS NULL"), 1);

        // The first value is the counted cash and the second is the float left for the next shift.
        // The closing row stores SSXJ 120.5, and the new shift opens with BYJ 100.
        ShiftAnswers::count(QStringLiteral("120.5"), QStringLiteral("100"));
        press(form, HandoverButtons::takeOver);
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
        QCOMPARE(Sql::scalar("SELECT SSXJ FROM JB_TAB WHERE CZY = ?", {admin}).toDouble(), 120.5);
        QCOMPARE(shop.count("JB_TAB", "CZY = ? AND JSSJ IS NULL AND BYJ = 100", {QStringLiteral("晚班")}), 1);
        QCOMPARE(shop.count("CZRZ_TAB", "CZ = '登录' AND CZY = ?", {QStringLiteral("晚班")}), 2);

        // Closing the program ends whatever shift is still open.
        main->close();
        QCOMPARE(shop.count("JB_TAB", "JSSJ IS NULL"), 0);
    }

    // Window titles carry the shop's name and the main panel's clock runs.
    void shopNameInTitlesAndTheClockRuns()
    {
        TestShop shop;
        Sql::exec("UPDATE DNSZ_TAB SET MC = ?", {QStringLiteral("时尚服饰二店")});
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        main->logIn(admin);
        // The shop's name from DNSZ_TAB becomes the application display name, which Qt adds to
        // window titles.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("时尚服饰二店"));
        auto* time = child<QLabel>(main, "Label4");
        QCOMPARE(time->text(), QStringLiteral("时间：9:05:07"));
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 5, 9)));
        // The label follows the clock by itself within 3 seconds, without another login.
        QTRY_COMPARE_WITH_TIMEOUT(time->text(), QStringLiteral("时间：9:05:09"), 3000);
        // Reset, so later tests see no shop name in titles.
        QGuiApplication::setApplicationDisplayName(QString());
    }

    // "锁定系统" holds every window until the operator on duty or an administrator types the
    // password; the basket on the sale screen is left as it was.
    void lockOpensForTheOperatorOnDutyOrAnAdministratorOnly()
    {
        TestShop shop;
        addOperator(QStringLiteral("晚班"), QStringLiteral("pw"), {22});
        addOperator(QStringLiteral("早班"), QStringLiteral("pw2"), {22});
        // The admin gets a password, so the unlock below is a real check.
        Sql::exec("UPDATE OP_TAB SET PW = ? WHERE XM = ?", {PasswordHash::make(QStringLiteral("管理")), admin});
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        main->logIn(QStringLiteral("晚班"));
        QStringList offered;
        QStringList messages;
        bool stayedAfterEscape = false;
        // Pressing the lock button blocks in the lock's modal loop. A zero timer runs this inside
        // that loop, where the lock is the active modal widget.
        QTimer::singleShot(0, main, [&] {
            QWidget* lock = QApplication::activeModalWidget();
            QVERIFY(lock && lock->objectName() == QStringLiteral("LockDialog"));
            auto* names = child<QComboBox>(lock, "LockName");
            for (int i = 0; i < names->count(); ++i)
                offered << names->itemText(i);
            auto* password = child<QLineEdit>(lock, "LockPassword");
            // Another operator's own password does not open it, nor does Escape.
            password->setText(QStringLiteral("pw2"));
            // 早班's own password fails, because 早班 is neither on duty nor an administrator.
            press(lock, "LockUnlock");
            messages << child<QLabel>(lock, "LockMessage")->text();
            QTest::keyClick(password, Qt::Key_Escape);
            stayedAfterEscape = lock->isVisible();
            names->setCurrentText(admin);
            password->setText(QStringLiteral("管理"));
            QTest::keyClick(password, Qt::Key_Return);
        });
        press(main, "Button5");
        // The lock offers the operator on duty and the two special operators, never other
        // operators.
        QCOMPARE(offered, (QStringList{QStringLiteral("晚班"), admin, QStringLiteral("总店-系统管理员")}));
        // Just one message: Escape neither closes the lock nor adds a message.
        QCOMPARE(messages, QStringList{QStringLiteral("密码错误，请重新输入")});
        QVERIFY(stayedAfterEscape);
        // Once unlocked no modal is left, and the operator on duty is unchanged by the admin's
        // unlock.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Session::instance().operatorName(), QStringLiteral("晚班"));
    }

    // A minimized sale screen or main window comes back when asked for, with what it holds.
    void minimizedWindowsComeBackWhenAskedFor()
    {
        TestShop shop;
        AppShell shell(shop.home());
        TMainForm* main = shell.mainWindow();
        // The prompt answers with the admin, so showing logs in without a dialog.
        main->setLoginPrompt([] { return std::optional<QString>(admin); });
        main->show();
        // Login happens after show through the event loop, so it is awaited.
        QTRY_COMPARE(Session::instance().operatorName(), admin);
        auto* till = shell.registry().get<TShouYinForm>(QStringLiteral("TShouYinForm"));
        QTRY_VERIFY(till->isVisible());
        const QString receipt = child<QLineEdit>(till, "DBEdit1")->text();

        till->showMinimized();
        QVERIFY(till->isMinimized());
        // The menu entry N1 restores the sale screen rather than building a new one.
        child<QAction>(main, "N1")->trigger();
        QVERIFY(!till->isMinimized());
        QCOMPARE(child<QLineEdit>(till, "DBEdit1")->text(), receipt); // the same transaction

        main->showMinimized();
        QVERIFY(main->isMinimized());
        // Button10 on the sale screen brings the minimized main window back.
        child<QPushButton>(till, "Button10")->click();
        QVERIFY(!main->isMinimized());
        QVERIFY(main->isVisible());
    }

    // Every window is found by its class name, as an object name and as a class.
    void windowsCarryTheirClassNames()
    {
        TestShop shop;
        AppShell shell(shop.home());
        QCOMPARE(shell.mainWindow()->objectName(), QStringLiteral("TMainForm"));
        QCOMPARE(shell.loginForm()->objectName(), QStringLiteral("TLoginForm"));
        for (const QString& name : shell.registry().classNames()) {
            QObject* window = shell.registry().object(name);
            if (!window)
                continue; // not built (a data module without an object of its own)
            QCOMPARE(window->objectName(), name);
            // The meta-object class name has to equal the registry name as well as the object
            // name.
            QCOMPARE(QString::fromLatin1(window->metaObject()->className()), name);
        }
    }

    void operatorLabelTurnsRedUnderThePointer()
    {
        TestShop shop;
        AppShell shell(shop.home());
        auto* operatorLabel = child<QLabel>(shell.mainWindow(), "Label6");
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(operatorLabel, &enter);
        // Pointer in paints the name's background red, and pointer out restores white.
        QCOMPARE(operatorLabel->palette().color(QPalette::Window), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(operatorLabel, &leave);
        QCOMPARE(operatorLabel->palette().color(QPalette::Window), QColor(Qt::white));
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
        // Clears CheckBox1 among the operators' boxes, so a restore that rebuilt the form would
        // show it checked again.
        press(operators, OperatorsButtons::selectNone);
        // Minimize then restore each window; afterwards the typed text and the cleared box are
        // still there.
        for (QWidget* w : {static_cast<QWidget*>(settings), static_cast<QWidget*>(operators)}) {
            w->showMinimized();
            w->showNormal();
        }
        QCOMPARE(child<QLineEdit>(settings, "Edit2")->text(), QStringLiteral("新店名"));
        QVERIFY(!child<QCheckBox>(operators, "CheckBox1")->isChecked());
        // Closed explicitly, so the form does not stay open after the test.
        operators->close();
    }

    // Every window a button or an entry of the main window opens is in the start-up list.
    void startUpListHoldsEveryWindowTheMainWindowOpens()
    {
        TestShop shop;
        AppShell shell(shop.home());
        // A showing of the main window asks for no login here.
        shell.mainWindow()->setLoginPrompt([] { return std::optional<QString>(admin); });
        TMainForm* main = shell.mainWindow();
        // With opening turned off, each click only records the requested window name in
        // requestedWindows.
        main->setOpensWindows(false);
        main->logIn(admin);
        for (QPushButton* b : main->findChildren<QPushButton*>()) {
            const QString name = b->objectName();
            if (b->window() != main || name == "Button4" || name == "Button8" || name == "Button9" ||
                name == "Button5")
                continue; // the menu, the exit, the network and the lock (tested on its own)
            b->click();
        }
        QList<QAction*> entries;
        // Submenus are flattened one level, so their entries are triggered too.
        for (QAction* entry : main->systemMenu()->actions()) {
            if (QMenu* sub = entry->menu())
                entries << sub->actions();
            else
                entries << entry;
        }
        for (QAction* entry : entries) {
            const QString name = entry->objectName();
            if (name == "N10" || name == "N44" || name == "N9")
                continue; // exit, the calculator and the lock
            entry->trigger();
        }
        // Goods transfer needs the network, which is off here.
        s_expected << QStringLiteral("需要连接到网络才能进行商品调货!");
        const QStringList requested = main->requestedWindows();
        // Over 40 distinct requests shows that the clicks and triggers really ran.
        QVERIFY(requested.size() > 40);
        QVERIFY(requested.contains("PriceTagForm")); // 打印价签
        const QStringList known = shell.registry().classNames();
        // Every requested name must be a start-up registry name, or the window could not be
        // opened.
        for (const QString& window : requested)
            QVERIFY2(known.contains(window), qPrintable(window));
    }

    // The till's hot keys act only while the sale screen's window is the active one.
    void hotKeysBelongToTheSaleScreen()
    {
        QWidget screen;
        QWidget other;
        QList<int> keys;
        // Hot keys are bound to this window, and the callback records each key it acts on.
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
        // With the other window active, F3 and F6 are ignored even though the sale screen is still
        // visible.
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
            // The frame must fit within 1024 by 740.
            QVERIFY2(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 740, name);
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(w))
                    continue;
                // The bottom-right corner of each visible button, in window coordinates, has to
                // lie inside the window.
                const QPoint corner = b->mapTo(w, QPoint(b->width(), b->height()));
                QVERIFY2(corner.x() <= w->width() && corner.y() <= w->height(), qPrintable(b->objectName()));
            }
            w->hide();
        }
        QWidget* about = shell.registry().window(QStringLiteral("TAboutForm"));
        about->show();
        QApplication::setActiveWindow(about);
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Escape goes to the focused widget when there is one and hides the About window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_Escape);
        QVERIFY(!about->isVisible());
    }
};

// QTEST_MAIN creates a full QApplication, needed because these tests show widgets.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
