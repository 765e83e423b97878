/*
 * Drives the shop's network forms with scripted message boxes and real retail-server processes:
 * connecting and disconnecting through the network button, replication ticks run off the interface
 * thread, the registration prompt when no host is known, refusals before connecting, the transfer
 * quantity dialog and window, and the headless --sync command of retail-pos. init builds a fresh
 * TestShop and a temporary settings file holding branch 0's key, then wires the registration and
 * update forms into the network form. cleanup waits for any running pass, destroys the forms
 * before the shop, and fails if any message was left untaken. Messages are read through
 * MessageBox::takeShown, which empties the list, so each check sees only what appeared since the
 * previous one.
 */
#include "app/ShopSetup.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "data/ChangeMarks.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "network/ChainFixture.h"
#include "network/forms/DHSumUnit.h"
#include "network/forms/GoodsDHUnit.h"
#include "network/forms/NetModelUnit.h"
#include "network/forms/RegSerUnit.h"
#include "network/forms/TimeUpdateUnit.h"
#include "support/TestShop.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A server that knows branch 0 (the test shop) by its key.
class OneServer
{
public:
    // Writes a keys file naming only branch 0 with keyOf(0), then starts a server on a SQLite file
    // in its own temporary folder and waits until it listens. Destroying a OneServer stops the
    // server.
    OneServer()
    {
        QFile file(m_dir.filePath(QStringLiteral("keys")));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("keys file");
        file.write(QStringLiteral("0 %1\n").arg(ChainShop::keyOf(0)).toUtf8());
        file.close();
        m_server = std::make_unique<ServerProcess>(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("c.db")),
                                                   file.fileName());
    }
    // This is the host:port text that addHost stores in SERVER_INFO.HOST.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

void addHost(const QString& host)
{
    // The static counter keeps rising across tests, so every added host gets a new BH (1, 2, ...).
    // Within one test the hosts are numbered in the order they are added.
    static int number = 0;
    ChangeMarks::insert(Sql::db(), QStringLiteral("SERVER_INFO"), {QStringLiteral("BH"), QStringLiteral("HOST")},
                        {++number, host});
}

// The controls, by their object names: the one-value dialogs (registration, quantity), the
// replication timer and the transfer window.
const QString kPromptField = QStringLiteral("Edit1");
const QString kPromptConfirm = QStringLiteral("Button1");
const QString kReplicationTimer = QStringLiteral("Timer1");
// Edit1 and Button1 appear twice because each lookup runs under a different parent window.
const QString kTransferGoodsNumber = QStringLiteral("Edit1");
const QString kTransferSearch = QStringLiteral("Button1"); // 查询
const QString kTransferStage = QStringLiteral("Button2");  // 加入
const QString kTransferSave = QStringLiteral("Button5");   // 保存
const QString kFoundGrid = QStringLiteral("DBGrid1");
const QString kStagedGrid = QStringLiteral("DBGrid2");

// Returns only the texts shown since the last take, and empties the list.
QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown& shown : MessageBox::takeShown())
        texts << shown.text;
    return texts;
}

} // namespace

class TestNetworkForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<QTemporaryDir> m_settings;
    std::unique_ptr<TNetModelForm> m_net;
    std::unique_ptr<TRegSerForm> m_reg;
    std::unique_ptr<TTimeUpdateForm> m_updates;
    // The button and label play the main window's network button and status label. The tests read
    // their text and tooltip.
    std::unique_ptr<QPushButton> m_button;
    std::unique_ptr<QLabel> m_label;

    // A tick of the replication timer, through the timer itself.
    void tick() { QVERIFY(QMetaObject::invokeMethod(m_updates->timer(), "timeout")); }

private Q_SLOTS:
    void init()
    {
        // Message boxes are scripted so their texts can be taken and checked, and anything left
        // from an earlier test is dropped.
        MessageBox::setScripted(true);
        MessageBox::takeShown();
        m_shop = std::make_unique<TestShop>();
        m_settings = std::make_unique<QTemporaryDir>();
        // Settings go to a fresh ini in a temporary folder, so every test starts with the same key
        // and host suffix.
        LocalSettings::setFile(m_settings->filePath(QStringLiteral("retail-pos.ini")));
        LocalSettings::setValue(QStringLiteral("network/branchKey"), ChainShop::keyOf(0));
        LocalSettings::setValue(QStringLiteral("network/hostSuffix"), QStringLiteral(".shops.test"));
        m_reg = std::make_unique<TRegSerForm>();
        m_updates = std::make_unique<TTimeUpdateForm>();
        m_net = std::make_unique<TNetModelForm>();
        m_net->setParts(m_reg.get(), m_updates.get());
        m_button = std::make_unique<QPushButton>(QStringLiteral("连接网络"));
        m_label = std::make_unique<QLabel>(QStringLiteral("断开"));
        m_net->attach(m_button.get(), m_label.get());
        // Wired as the main window wires its network button.
        connect(m_button.get(), &QPushButton::clicked, m_net.get(), &TNetModelForm::toggleConnection);
        // Session is process-wide, so its connected flag is reset at the start and end of every
        // test.
        Session::instance().setConnected(false);
    }
    void cleanup()
    {
        // A pass can still be running on another thread; waiting first keeps it from using forms
        // or a shop that are being destroyed.
        m_updates->runner()->waitForFinished();
        m_net.reset();
        m_updates.reset();
        m_reg.reset();
        Session::instance().setConnected(false);
        m_shop.reset();
        // Any message a test caused but did not take fails here, so tests drain the messages of
        // their last action.
        QVERIFY2(MessageBox::takeShown().isEmpty(), "a message nobody expected");
        MessageBox::setScripted(false);
    }

    // The first host does not answer, the second does.
    void connectTriesHostsInOrderThenDisconnects()
    {
        OneServer server;
        // Nothing listens on port 1 of loopback, so the first host fails before the second one
        // answers.
        addHost(QStringLiteral("127.0.0.1:1"));
        addHost(server.host());
        m_button->click();
        // One click gives both messages, in host order, joined by | so one comparison checks them.
        QCOMPARE(shownTexts().join(QLatin1Char('|')), QStringLiteral("连接收银服务器失败!|成功连接服务器!"));
        QVERIFY(Session::instance().isConnected());
        QCOMPARE(m_button->text(), QStringLiteral("断开网络"));
        // The timer found by object name must be the same object timer() returns, active and
        // firing every 60000 ms.
        QCOMPARE(m_updates->findChild<QTimer*>(kReplicationTimer), m_updates->timer());
        QVERIFY(m_updates->timer()->isActive());
        QCOMPARE(m_updates->timer()->interval(), 60000);

        // A pass off the user-interface thread; its outcome shows on the label's tooltip.
        QSignalSpy finished(m_updates->runner(), &ReplicationRunner::passFinished);
        tick();
        QVERIFY(finished.wait(20000));
        // The first argument of passFinished is success. The second is text, shown when the check
        // fails.
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QVERIFY(m_label->toolTip().contains(QStringLiteral("上次成功同步")));
        // After a good pass, no SERVER_INFO row is left in the '待更新' state.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM SERVER_INFO WHERE UP_STATE = '待更新'")).toInt(), 0);

        // A second click on the same button disconnects: one message, the session off, the timer
        // stopped, and the button text back.
        m_button->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("成功断开服务器连接!")});
        QVERIFY(!Session::instance().isConnected());
        QVERIFY(!m_updates->timer()->isActive());
        QCOMPARE(m_button->text(), QStringLiteral("连接网络"));
    }

    void failedPassShowsOnTheLabel()
    {
        auto server = std::make_unique<OneServer>();
        addHost(server->host());
        m_button->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("成功连接服务器!")});
        // The server stops after the connection, so the next tick's pass fails while the session
        // stays connected.
        server.reset();
        QSignalSpy finished(m_updates->runner(), &ReplicationRunner::passFinished);
        tick();
        QVERIFY(finished.wait(20000));
        QVERIFY(!finished.first().at(0).toBool());
        QVERIFY(m_label->toolTip().startsWith(QStringLiteral("同步失败")));
        QVERIFY(m_updates->timer()->isActive()); // the next tick tries again
        m_button->click();
        // Disconnects and drains that message so cleanup finds none.
        shownTexts();
    }

    void noHostOpensRegistration()
    {
        // With no SERVER_INFO row the click opens registration. The next object id is set to 7 so
        // the new host row gets BH 7, and the counter must then read 8.
        Sql::exec(QStringLiteral("UPDATE OBJ_ID SET NEXT_OBJ_ID = 7 WHERE CLASS_ID = 12"));
        // The click returns only after the registration dialog closes, so the typing and
        // confirming are queued to run inside its event loop.
        QTimer::singleShot(0, m_reg.get(), [this] {
            QTest::keyClicks(m_reg->findChild<QLineEdit*>(kPromptField), QStringLiteral("noshop"));
            QTest::mouseClick(m_reg->findChild<QPushButton*>(kPromptConfirm), Qt::LeftButton);
        });
        m_button->click();
        // The name does not resolve: the attempt fails and the shop stays disconnected.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("网络连接失败!")});
        // The typed name gets the settings' host suffix appended and is stored with an empty IP in
        // the '待更新' state.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM SERVER_INFO WHERE BH = 7 AND HOST = ? AND IP = '' "
                                            "AND UP_STATE = '待更新'"),
                             {QStringLiteral("noshop.shops.test")})
                     .toInt(),
                 1);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT NEXT_OBJ_ID FROM OBJ_ID WHERE CLASS_ID = 12")).toInt(), 8);
        QVERIFY(!Session::instance().isConnected());
        QCOMPARE(m_button->text(), QStringLiteral("连接网络"));
    }

    // Closing the registration without "确定" registers nothing, and with no host known the
    // connection fails as it would for an unknown server.
    void registrationClosedWithoutConfirming()
    {
        // Escape closes the dialog without confirming, so no row is added and the id counter stays
        // at 1.
        QTimer::singleShot(0, m_reg.get(), [this] {
            QTest::keyClicks(m_reg->findChild<QLineEdit*>(kPromptField), QStringLiteral("noshop"));
            QTest::keyClick(m_reg->findChild<QLineEdit*>(kPromptField), Qt::Key_Escape);
        });
        m_button->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("连接收银服务器失败!")});
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT COUNT(*) FROM SERVER_INFO")).toInt(), 0);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT NEXT_OBJ_ID FROM OBJ_ID WHERE CLASS_ID = 12")).toInt(), 1);
        QVERIFY(!Session::instance().isConnected());
        QCOMPARE(m_button->text(), QStringLiteral("连接网络"));
    }

    void refusedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("key");
        // Both intervals, 0 and one that is not a number, are refused, as is an empty key. A host
        // is present, so the refusal comes from these checks rather than from a missing host.
        QTest::newRow("interval 0") << QStringLiteral("0") << ChainShop::keyOf(0);
        QTest::newRow("interval not a number") << QStringLiteral("x") << ChainShop::keyOf(0);
        QTest::newRow("no key") << QStringLiteral("1") << QString();
    }
    void refusedBeforeConnecting()
    {
        QFETCH(QString, interval);
        QFETCH(QString, key);
        addHost(QStringLiteral("127.0.0.1:1"));
        // VALUE1 of that PARAMS_TAB row gets the data row's interval text.
        Sql::exec(QStringLiteral("UPDATE PARAMS_TAB SET VALUE1 = ? WHERE P_ID = 19"), {interval});
        LocalSettings::setValue(QStringLiteral("network/branchKey"), key);
        m_button->click();
        // Exactly one message, no connection and no timer: the refusal stops everything before a
        // connection attempt.
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QVERIFY(!Session::instance().isConnected());
        QVERIFY(!m_updates->timer()->isActive());
    }

    void transferNeedsTheNetwork()
    {
        TGoodsDHForm goods;
        // While disconnected the entry shows a message and leaves the window hidden.
        m_net->openTransfer(&goods);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("需要连接到网络才能进行商品调货!")});
        QVERIFY(!goods.isVisible());

        // Connected, the entry shows the window, also one left minimized.
        Session::instance().setConnected(true);
        // A minimized window is restored when connected, not merely kept visible.
        goods.showMinimized();
        m_net->openTransfer(&goods);
        QVERIFY(goods.isVisible());
        QVERIFY(!goods.isMinimized());
        Session::instance().setConnected(false);
    }

    // "输入调货数量": every showing starts at 1; "确定" takes a positive whole number and
    // refuses anything else with the dialog still open.
    void quantityDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("quantity"); // 0: refused
        QTest::newRow("whole") << QStringLiteral("12") << 12;
        QTest::newRow("blanks around") << QStringLiteral(" 3 ") << 3;
        QTest::newRow("fraction") << QStringLiteral("1.5") << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("negative") << QStringLiteral("-2") << 0;
        QTest::newRow("text") << QStringLiteral("五") << 0;
    }
    void quantityDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, quantity);
        TDHSumForm dialog;
        // A quantity confirmed before is not what the next showing starts from.
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto* edit = dialog.findChild<QLineEdit*>(kPromptField);
            edit->setText(QStringLiteral("7"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(dialog.run(), std::optional<int>(7));
        QString shownAtStart;
        bool openAfterConfirm = false;
        // The lambda captures locals by reference. That is valid because run() returns only after
        // the lambda has run and the dialog has closed.
        QTimer::singleShot(0, &dialog, [&] {
            auto* edit = dialog.findChild<QLineEdit*>(kPromptField);
            shownAtStart = edit->text();
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return); // Enter presses "确定"
            // A refused entry leaves the dialog open, and rejecting it then makes run() return no
            // value.
            openAfterConfirm = dialog.isVisible();
            if (openAfterConfirm)
                dialog.reject();
        });
        const std::optional<int> result = dialog.run();
        QCOMPARE(shownAtStart, QStringLiteral("1"));
        if (quantity > 0) {
            QCOMPARE(result, std::optional<int>(quantity));
            QVERIFY(shownTexts().isEmpty());
        } else {
            QVERIFY(openAfterConfirm);
            QVERIFY(!result);
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("调货数量必须是正整数")});
        }
    }

    // The transfer window against a real server: the goods of another branch are found,
    // staged with a typed quantity and saved; this shop has them at once, the source at its
    // next pass, and a second "保存" moves nothing.
    void transferWindowMovesStockOnce()
    {
        QTemporaryDir dir;
        QFile keys(dir.filePath(QStringLiteral("keys")));
        QVERIFY(keys.open(QIODevice::WriteOnly));
        // The server knows branches 0 and 1, each by keyOf.
        keys.write(QStringLiteral("0 %1\n1 %2\n").arg(ChainShop::keyOf(0), ChainShop::keyOf(1)).toUtf8());
        keys.close();
        ServerProcess server(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db")), keys.fileName());
        // Branch 1 uploads its region name and 10 of goods G100, so the server has a source for
        // the transfer.
        ChainShop source(1, server.port());
        ChangeMarks::insert(source.db(), QStringLiteral("QY_TAB"), {QStringLiteral("BH"), QStringLiteral("MC")},
                            {1, QStringLiteral("西湖店")});
        ChangeMarks::insert(
            source.db(), QStringLiteral("SP_INFO"),
            {QStringLiteral("BH"), QStringLiteral("TXM"), QStringLiteral("MC"), QStringLiteral("KC"),
             QStringLiteral("LSJ")},
            {QStringLiteral("G100"), QStringLiteral("6900000000100"), QStringLiteral("羊毛衫"), 10, 199.0});
        source.sync();
        // The same goods in this shop's own row on the server: found, but no source.
        ChainShop own(0, server.port());
        ChangeMarks::insert(own.db(), QStringLiteral("SP_INFO"),
                            {QStringLiteral("BH"), QStringLiteral("MC"), QStringLiteral("KC")},
                            {QStringLiteral("G100"), QStringLiteral("羊毛衫"), 3});
        own.sync();

        TGoodsDHForm window;
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        // The window asks this source for a client each time it needs one, here always branch 0
        // with its key.
        window.setClientSource(
            [address] { return std::optional<ServerClient>(ServerClient(address, 0, ChainShop::keyOf(0))); });
        window.show();
        auto* found = window.findChild<QTableWidget*>(kFoundGrid);
        auto* staged = window.findChild<QTableWidget*>(kStagedGrid);
        auto* number = window.findChild<QLineEdit*>(kTransferGoodsNumber);
        QTest::keyClicks(number, QStringLiteral("G100"));
        QVERIFY(window.findChild<QPushButton*>(kTransferSearch));
        QTest::keyClick(number, Qt::Key_Return); // Enter searches, as "查询" does
        // The search finds two rows; row 1 is the source's, shown with its region name.
        QCOMPARE(found->rowCount(), 2);
        QCOMPARE(found->item(1, 0)->text(), QStringLiteral("西湖店"));
        QCOMPARE(found->item(1, 2)->text(), QStringLiteral("羊毛衫"));

        // Both rows are selected. The quantity dialog that "加入" opens is answered with 4 inside
        // its event loop, and this shop's own row is left out with one message.
        found->selectAll();
        QTimer::singleShot(0, &window, [&window] {
            QDialog* dialog = window.findChild<QDialog*>(QStringLiteral("TDHSumForm"));
            auto* edit = dialog->findChild<QLineEdit*>(kPromptField);
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("4"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(kPromptConfirm), Qt::LeftButton);
        });
        QTest::mouseClick(window.findChild<QPushButton*>(kTransferStage), Qt::LeftButton);
        QCOMPARE(staged->rowCount(), 1);
        QCOMPARE(staged->item(0, 2)->text(), QStringLiteral("4"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("有1行没有加入：本店的商品和没有库存的商品不能调货")});

        auto* save = window.findChild<QPushButton*>(kTransferSave);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("调货完成")});
        QCOMPARE(staged->rowCount(), 0);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有要调货的商品")});

        const QString stock = QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = 'G100'");
        // This shop has the 4 at once and records branch 0 in QYBH. The source still has 10 until
        // its next pass applies one move and leaves 6.
        QCOMPARE(Sql::scalar(stock).toDouble(), 4.0);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT QYBH FROM SP_INFO WHERE BH = 'G100'")).toInt(), 0);
        QCOMPARE(source.scalar(stock).toDouble(), 10.0);
        QCOMPARE(source.sync().moves, 1);
        QCOMPARE(source.scalar(stock).toDouble(), 6.0);
        // Another pass leaves 6, so the move is applied once.
        source.sync();
        QCOMPARE(source.scalar(stock).toDouble(), 6.0);
        window.close();
    }

    // retail-pos --sync: one pass without a display; the exit status says how it went.
    void syncCommand()
    {
        // The headless run needs a reachable server known to the shop by its key.
        OneServer server;
        QTemporaryDir home;
        const QString connection = QStringLiteral("sync-command-shop");
        ShopDatabase::open(ShopDatabase::databasePath(home.path()), ShopDatabase::OpenMode::CreateIfMissing,
                           connection);
        {
            const QSqlDatabase db = QSqlDatabase::database(connection, false);
            ChangeMarks::insert(db, QStringLiteral("SERVER_INFO"), {QStringLiteral("BH"), QStringLiteral("HOST")},
                                {1, server.host()});
            ChangeMarks::insert(db, QStringLiteral("DW_TAB"), {QStringLiteral("BH"), QStringLiteral("MC")},
                                {3, QStringLiteral("件")});
        }
        // The cache is cleared and the connection closed before the child process opens the same
        // database file.
        StatementCache::of(connection).clear();
        ShopDatabase::close(connection);
        const QString ini = home.filePath(QStringLiteral("retail-pos.ini"));
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("network/branchKey"), ChainShop::keyOf(0));
        // The shop's window is open: the pass runs beside it.
        QString lockError;
        // The lock this test holds shows --sync runs while the shop's window has the shop locked.
        const std::unique_ptr<QLockFile> till = ShopSetup::lockShop(home.path(), &lockError);
        QVERIFY2(till, qPrintable(lockError));
        QProcess pos;
        pos.start(QStringLiteral(RETAIL_POS_PROGRAM),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("--sync")});
        QVERIFY(pos.waitForFinished(60000));
        QVERIFY2(pos.exitCode() == 0, pos.readAllStandardError().constData());
        // The output must report 2 rows uploaded, as many rows as were inserted above.
        QVERIFY(QString::fromUtf8(pos.readAllStandardOutput()).contains(QStringLiteral("上传 2 行")));

        QSettings(ini, QSettings::IniFormat)
            .setValue(QStringLiteral("network/branchKey"), QStringLiteral("not-the-key"));
        pos.start(QStringLiteral(RETAIL_POS_PROGRAM),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("--sync")});
        QVERIFY(pos.waitForFinished(60000));
        QVERIFY(pos.exitCode() != 0);
        const QString error = QString::fromUtf8(pos.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("密钥不正确")), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("not-the-key")));
    }
};

QTEST_MAIN(TestNetworkForms)
#include "tst_networkforms.moc"
