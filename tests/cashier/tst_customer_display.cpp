#include "TillCase.h"
#include "cashier/CustomerDisplay.h"
#include "common/Gbk.h"

#include <QElapsedTimer>
#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

// The customer display against a pseudo-terminal standing in for it: the bytes a line, a
// total and the change put on the wire, with both command sets, and a till it follows.
class TestCustomerDisplay : public QObject, private TillCase
{
    Q_OBJECT

    int m_master = -1;
    QString m_device;

    // What reached the display, once `size` bytes came or a second passed.
    QByteArray received(int size)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < size && timer.elapsed() < 1000) {
            QCoreApplication::processEvents();
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<int>(n));
            else
                QThread::msleep(5);
        }
        QThread::msleep(20);
        char buffer[256];
        for (ssize_t n; (n = ::read(m_master, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<int>(n));
        return got;
    }

    CustomerDisplay::Settings settings(DisplayCommands::Set set) const
    {
        CustomerDisplay::Settings s;
        s.enabled = true;
        s.port = m_device;
        s.commands = set;
        return s;
    }

    static QByteArray gbk(const char* text) { return Gbk::encode(QString::fromUtf8(text)); }
    static QByteArray blanks(int n) { return QByteArray(n, ' '); }
    static QByteArray escPosRow(int row) { return QByteArray("\x1f\x24\x01", 3) + char(row); }

private Q_SLOTS:
    void init()
    {
        char name[128];
        int slave = -1;
        QVERIFY(::openpty(&m_master, &slave, name, nullptr, nullptr) == 0);
        ::close(slave); // the display opens it by name
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_device = QString::fromLatin1(name);
    }
    void cleanup()
    {
        ::close(m_master);
        end();
    }

    void screens_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray escPosStart = QByteArray("\x1b\x40\x0c", 3);
        // "T恤" with its amount on the first line, the total under it.
        QTest::newRow("esc/pos line") << int(DisplayCommands::Set::EscPos) << 0
                                      << escPosStart + escPosRow(1) + "T" + gbk("恤") + blanks(14) + "100" +
                                             escPosRow(2) + gbk("合计") + blanks(13) + "250";
        QTest::newRow("esc/pos change") << int(DisplayCommands::Set::EscPos) << 1
                                        << escPosStart + escPosRow(1) + gbk("收款") + blanks(13) + "300" +
                                               escPosRow(2) + gbk("找零") + blanks(14) + "50";
        // A name wider than the line is cut between characters, leaving room for the amount.
        QTest::newRow("esc/pos long name") << int(DisplayCommands::Set::EscPos) << 2
                                           << escPosStart + escPosRow(1) + gbk("纯棉圆领短袖T恤衫") + blanks(1) +
                                                  "80" + escPosRow(2) + gbk("合计") + blanks(14) + "80";
        QTest::newRow("cd5220 line") << int(DisplayCommands::Set::Cd5220) << 0
                                     << QByteArray("\x1b\x40\x0c\x1bQA", 6) + "T" + gbk("恤") + blanks(14) + "100\r" +
                                            "\x1bQB" + gbk("合计") + blanks(13) + "250\r";
    }
    void screens()
    {
        QFETCH(int, set);
        QFETCH(int, screen);
        QFETCH(QByteArray, bytes);
        CustomerDisplay display(settings(static_cast<DisplayCommands::Set>(set)));
        if (screen == 0)
            display.showLine(QStringLiteral("T恤"), 100, 250);
        else if (screen == 1)
            display.showPayment(300, 50);
        else
            display.showLine(QStringLiteral("纯棉圆领短袖T恤衫加长款"), 80, 80);
        QCOMPARE(received(bytes.size()).toHex(' '), bytes.toHex(' '));
    }

    // Rung up, settled, the next basket opened: the change stays until the next line.
    void followsTheTill()
    {
        begin();
        CustomerDisplay display(settings(DisplayCommands::Set::EscPos));
        display.follow(m_till.get());
        QVERIFY(received(4).contains(gbk("欢迎光临")));
        add("1002");
        QVERIFY(received(40).contains(gbk("直筒牛仔裤") + blanks(8) + "50"));
        m_till->settleSingle(100);
        QVERIFY(received(40).contains(gbk("找零") + blanks(14) + "50"));
        m_till->openTransaction();
        QCOMPARE(received(1), QByteArray());
        add("1001");
        QVERIFY(received(40).contains(gbk("合计") + blanks(13) + "100"));
    }

    // No display where the settings say: the sale goes on, nothing is thrown.
    void missingDisplayIsHarmless()
    {
        CustomerDisplay::Settings s = settings(DisplayCommands::Set::EscPos);
        s.port = QStringLiteral("/nonexistent/ttyS9");
        CustomerDisplay display(s);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^顾显：")));
        display.showLine(QStringLiteral("T恤"), 100, 100);
        display.showPayment(100, 0); // noted once only
        QCOMPARE(CustomerDisplay::devicePath(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(CustomerDisplay::devicePath(QStringLiteral("com1")).startsWith(QStringLiteral("/dev/")));
    }
};

QTEST_GUILESS_MAIN(TestCustomerDisplay)
#include "tst_customer_display.moc"
