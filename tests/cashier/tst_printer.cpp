/*
 * Tests the printer settings window and PrinterPort against a file device, an absent device and a
 * local TCP listener. init scripts MessageBox and drains its record. It deletes any ini left by an
 * earlier test, points LocalSettings at it and fixes the clock, so each test starts from default
 * settings and a known print time. cleanup points settings away again and resets the clock. Each
 * test opens its own TestShop before the form, and param and value from TillFixture write and read
 * shop parameters.
 */
#include "TillFixture.h"
#include "common/Gbk.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/forms/PrinterSettingsForm.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/forms/MessageBox.h"
#include "support/TestShop.h"

#include <QComboBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace TillFixture;

// The printer window: the device and receipt kind it keeps, its test print and drawer test,
// and what a print that does not arrive says.
class TestPrinter : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files written by one test stay for the next; init
    // deletes the ini to undo that.
    QTemporaryDir m_dir;

    static void press(QWidget* window, const char* name)
    {
        window->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    static void setDevice(QWidget* window, const QString& device)
    {
        window->findChild<QComboBox*>("PrinterDevice")->setCurrentText(device);
    }

private Q_SLOTS:
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::takeShown();
        // Without this deletion a device saved by testPrintToANewFileAndSave would replace the
        // default /dev/usb/lp0 that the other tests expect.
        QFile::remove(m_dir.filePath("retail-pos.ini"));
        LocalSettings::setFile(m_dir.filePath("retail-pos.ini"));
        // Printed as "2009-7-15 9:05:07": month, day and hour carry no leading zero.
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
    }
    void cleanup()
    {
        LocalSettings::setFile(QString());
        Clock::reset();
    }

    void testPrintToANewFileAndSave()
    {
        TestShop shop;
        // Parameter 6 holds the shop name, which the test print puts on its second line.
        param(6, "时尚服饰");
        PrinterSettingsForm form;
        form.show();
        QCOMPARE(form.findChild<QComboBox*>("PrinterDevice")->currentText(), QString("/dev/usb/lp0"));
        const QString file = m_dir.filePath("receipts.bin");
        // The file does not exist yet; the test print has to create it.
        setDevice(&form, file);
        press(&form, "PrinterTestPrint");
        QFile printed(file);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.startsWith(Gbk::encode("打印测试\r\n时尚服饰\r\n2009-7-15 9:05:07\r\n")));
        // The success message names the device the bytes went to.
        QVERIFY(MessageBox::lastText().contains(file));

        press(&form, "PrinterTestDrawer");
        // Rewinding and reading the whole file again shows that the drawer test appended its kick
        // after the test print.
        printed.seek(0);
        QVERIFY(printed.readAll().endsWith(PrinterPort::drawerKick()));

        form.findChild<QComboBox*>("PrinterKind")->setCurrentText("普通打印机");
        // PrinterOk stores the device in local settings and the kind in the shop file. Choosing
        // "普通打印机" yields Kind::Report, and parameter 5 is marked "待更新".
        press(&form, "PrinterOk");
        QCOMPARE(LocalSettings::receiptPrinterDevice(), file);
        QCOMPARE(ReceiptPrinter::kind(shop.db()), ReceiptPrinter::Kind::Report);
        QCOMPARE(value("SELECT UP_STATE FROM PARAMS_TAB WHERE P_ID = 5").toString(), QString("待更新"));
    }

    // A printer that is not there says so, and is tried again for as long as asked.
    void aPrintThatDoesNotArriveSaysSoAndOffersToRetry()
    {
        TestShop shop;
        PrinterSettingsForm form;
        form.show();
        setDevice(&form, "/dev/usb/lp-not-plugged-in");
        // Two scripted answers: the first asks for a retry, the second stops. That is why exactly
        // two messages are shown, one per failed attempt.
        MessageBox::queueAnswer(true);
        MessageBox::queueAnswer(false);
        press(&form, "PrinterTestPrint");
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        for (const MessageBox::Shown& box : shown)
            QVERIFY2(box.text.startsWith("打印机未连接：/dev/usb/lp-not-plugged-in"), qPrintable(box.text));
        // Nothing was saved by a test.
        QCOMPARE(LocalSettings::receiptPrinterDevice(), QString("/dev/usb/lp0"));
    }

    void networkPrinter()
    {
        TestShop shop;
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        // A "host:port" device counts as a network printer; a path does not.
        const QString device = QString("127.0.0.1:%1").arg(printer.serverPort());
        QVERIFY(PrinterPort::isNetworkPrinter(device));
        QVERIFY(!PrinterPort::isNetworkPrinter("/dev/usb/lp0"));
        // Written means the bytes went into the connection. The data may reach the server in
        // several reads, so QTRY_VERIFY keeps appending until the whole text has arrived or the
        // timeout passes.
        QCOMPARE(PrinterPort::send(device, "ABC\r\n"), PrinterPort::Result::Written);
        QVERIFY(printer.waitForNewConnection(5000));
        QTcpSocket* connection = printer.nextPendingConnection();
        QByteArray received;
        QTRY_VERIFY((received += connection->readAll()) == "ABC\r\n");

        // Once the listener is closed, the connection is refused. send reports NoDevice and fills
        // error with the same text the printer window shows.
        printer.close();
        QString error;
        QCOMPARE(PrinterPort::send(device, "x", &error), PrinterPort::Result::NoDevice);
        QCOMPARE(error, QString("打印机未连接：%1").arg(device));
    }
};

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
