/*
 * Drives the sale screen TShouYinForm and its dialogs with key presses and clicks, as a cashier
 * would, then checks the screen's controls, the Till behind it and the shop tables. Controls are
 * found by object name through the TillScreen constants and child(). Each modal dialog is answered
 * by a handler that whenModal arms before the key or click that opens it, and nested calls answer
 * dialogs opened from inside dialogs. init fixes the clock, scripts MessageBox, points the receipt
 * printer at an empty file and seeds goods, models, a card, a staff member and a right; cleanup
 * undoes these. Boxes are read back from MessageBox and printed bytes from the printer file.
 */
#include "TillFixture.h"
#include "common/Gbk.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/SavedReceipts.h"
#include "cashier/ShangPinCXDMUnit.h"
#include "cashier/Till.h"
#include "cashier/forms/GengGaiDJUnit.h"
#include "cashier/forms/ReceiptDesigner.h"
#include "cashier/forms/ReportReceipt.h"
#include "cashier/forms/SelReportUnit.h"
#include "cashier/forms/ShangPinCXUnit.h"
#include "cashier/forms/ShouYinUnit.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "data/OperationLog.h"
#include "data/PasswordHash.h"
#include "data/Rights.h"
#include "support/TestShop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace TillFixture;

// The sale screen's controls, by what they are.
namespace TillScreen {
// These are the object names child() looks up. Each constant names the sale-screen control a test
// reads or drives.
const char* const code = "Edit1";
const char* const quantity = "Edit2";
const char* const stock = "Edit3";
const char* const tendered = "Edit4";
const char* const discount = "Edit5";
const char* const cardNo = "Edit7";
const char* const receiptNo = "DBEdit1";
const char* const total = "Label6";
const char* const tenderedCaption = "Label7";
const char* const lastTotal = "Label15";
const char* const memberCardNo = "Label18";
const char* const memberHolder = "Label19";
const char* const assistant = "ComboBox1";
const char* const basket = "DBGrid1";
const char* const returnMode = "RadioButton2";
// payByMethods is the button (captioned 多) that opens the several-methods window TFuKuanFSForm.
const char* const payByMethods = "Button16";
} // namespace TillScreen

// The sale screen as the cashier uses it: keyboard only, hot keys, dialogs.
class TestTillForms : public QObject
{
    Q_OBJECT

private:
    // The shop database is built anew in init and dropped in cleanup.
    std::unique_ptr<TestShop> m_shop;
    // The temporary directory holds till.ini and the printer file for the whole test object and is
    // removed when the object is destroyed.
    QTemporaryDir m_dir;
    // This is the file configured as devices/receiptPrinter; printed bytes are read back from it.
    QString m_device;

    // Runs action on the next modal dialog (of that name, when given) as soon as it is open.
    static void whenModal(std::function<void(QWidget*)> action, const QString& name = QString())
    {
        // A modal dialog runs its own event loop, and the call that opened it returns only once it
        // closes. So the handler must be armed before the key or click that opens it, and the
        // timer polls every 10 ms inside that loop. The timer has no parent and deletes itself
        // after its single run.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, name] {
            QWidget* modal = QApplication::activeModalWidget();
            // Keys go to the dialog only once it is the active window; a loaded machine may
            // show it a moment before.
            if (modal && (name.isEmpty() || modal->objectName() == name) && QApplication::activeWindow() == modal) {
                // Stopping before action runs keeps a later tick from firing again while action
                // opens further dialogs and spins their loops.
                timer->stop();
                timer->deleteLater();
                action(modal);
            }
        });
        timer->start();
    }
    // After a dialog closes the screen gets its focus back with the window activation.
    static void key(int k)
    {
        // key and type wait until some widget has focus, then send to it. The keys land wherever
        // the screen or a returning dialog put the focus.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    }
    static void type(const QString& text)
    {
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // A missing control name aborts the whole run with qFatal rather than failing one test on
        // a null pointer.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

private Q_SLOTS:
    void init()
    {
        // The fixed clock makes the first receipt number and the reprint stamp predictable.
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        Session::instance().setOperatorName(QStringLiteral("张三"));
        // In scripted mode MessageBox records each box for takeShown and lastText and answers
        // questions from queueAnswer, so no test waits on a box.
        MessageBox::setScripted(true);
        m_shop = std::make_unique<TestShop>();
        LocalSettings::setFile(m_dir.filePath("till.ini"));
        m_device = m_dir.filePath("lp0");
        // Removing the file and creating it again leaves it empty, so each test reads only its own
        // output.
        QFile::remove(m_device);
        QFile(m_device).open(QIODevice::WriteOnly);
        LocalSettings::setValue("devices/receiptPrinter", m_device);
        // Parameter 17 is 是 for every test; the reprint test relies on this.
        param(6, QStringLiteral("时尚服饰"));
        param(17, QStringLiteral("是"));
        // Goods 1001 sells at 69 with 20 in stock. 4001 sells at 189 with models S (5) and M (7).
        // Card 800001 gives 90 percent and starts at 1000 spend and 100 points.
        goods("1001", "6901001", "纯棉T恤", 69, 20);
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", 1, "黑色", 7);
        card("800001", "会员折扣", 90, 1000, 100);
        // 王丽 is the staff member the assistant box offers, and 张三 may return without a receipt.
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('01', '王丽', 0)");
        grantReturnsWithoutReceipt(QStringLiteral("张三"));
    }
    void cleanup()
    {
        // The shop goes first; then scripted boxes, the settings file and the clock go back to
        // normal.
        m_shop.reset();
        MessageBox::setScripted(false);
        LocalSettings::setFile(QString());
        Clock::reset();
    }

    void aSaleWithTheKeyboardAlone()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* codeEdit = child<QLineEdit>(&form, TillScreen::code);
        auto* quantityEdit = child<QLineEdit>(&form, TillScreen::quantity);
        // The receipt number is read before the first line, and the stored sale is looked up by it
        // later.
        const QString first = child<QLineEdit>(&form, TillScreen::receiptNo)->text();
        QCOMPARE(first, QString("S2009-7-15-1"));
        QTRY_COMPARE(QApplication::focusWidget(), codeEdit);

        // Scan: the code's Enter lands in the quantity, the second Enter rings it up.
        type("6901001");
        // Enter in the code field moves the focus to the quantity. Enter there adds the default
        // quantity 1 and returns the focus to the code, giving a total of 69 with stock 20 shown.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), quantityEdit);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), codeEdit);
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 69 元"));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::stock)->text(), QString("20"));

        // A goods with models asks for the model; Down and Enter take the second.
        type("6904001");
        key(Qt::Key_Return);
        // The chooser is armed before the Enter that opens it. Down from the first row and Enter
        // take M. The stock shown afterwards is 5, the first model's, not M's 7.
        whenModal([](QWidget* chooser) {
            QCOMPARE(chooser->objectName(), QString("TXuanXHForm"));
            QTRY_VERIFY(chooser->isAncestorOf(QApplication::focusWidget())); // keys go to the dialog
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        key(Qt::Key_Return);
        QCOMPARE(form.till()->lines().size(), 2);
        QCOMPARE(form.till()->lines().at(1).modelName, QString("M"));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::stock)->text(), QString("5"));

        // F4 attaches the card: the basket goes to 90 percent.
        whenModal([](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("TShuaKaForm"));
            QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClicks(QApplication::focusWidget(), "800001");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        key(Qt::Key_F4);
        QCOMPARE(child<QLineEdit>(&form, TillScreen::cardNo)->text(), QString("800001"));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::discount)->text(), QString("90"));
        QCOMPARE(child<QLabel>(&form, TillScreen::memberHolder)->text(), QString("持卡人：刘芳"));
        // 0.9 × 69 + 0.9 × 189 = 62.1 + 170.1 = 232.2.
        const double total = 0.9 * 69 + 0.9 * 189;
        QCOMPARE(form.till()->saleTotal(), total);

        // Enter on the empty code walks to the assistant and to the amount handed over.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&form, TillScreen::assistant));
        // Down in the assistant box picks 王丽, stored later as DGY, and Enter moves on to the
        // tendered field.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        auto* tenderedEdit = child<QLineEdit>(&form, TillScreen::tendered);
        QCOMPARE(QApplication::focusWidget(), tenderedEdit);
        type("300");                   // replaces the "0.00"
        MessageBox::queueAnswer(true); // 打印收银票据吗
        // The save dialog shows 300 tendered. Its three fields are read-only and disabled, yet the
        // pixel sampled inside the left edge at mid-height must be black.
        whenModal([](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("TJYSaveForm"));
            QCOMPARE(dialog->findChild<QLineEdit*>("Edit2")->text(), QString("300"));
            for (const char* field : {"Edit1", "Edit2", "Edit3"}) {
                auto* edit = dialog->findChild<QLineEdit*>(field);
                QVERIFY(edit->isReadOnly() && !edit->isEnabled());
                // Disabled, still white on black: readable across the counter.
                const QImage shot = edit->grab().toImage();
                QCOMPARE(QColor(shot.pixel(2, shot.height() / 2)), QColor(Qt::black));
            }
            // Without a focus widget the keys go to the dialog itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
            QVERIFY(dialog->isVisible()); // F1 prints the receipt again and stays
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
        });
        // This Enter settles the sale. The queued yes answers the print question, and the armed
        // handler works TJYSaveForm: F1 prints once more and Enter closes it.
        key(Qt::Key_Return);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // Only one box was shown, the print question, captioned 询问; TJYSaveForm is not a
        // MessageBox.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).caption, QString("询问"));
        QCOMPARE(shown.at(0).text, QString("打印收银票据吗"));

        // The next transaction is open.
        QCOMPARE(child<QLineEdit>(&form, TillScreen::receiptNo)->text(), QString("S2009-7-15-2"));
        // The next receipt number ends in 2. The total and the card fields are reset, and the
        // last-sale label shows 232.2 through TextFormat::amountText.
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计：     0.00 元"));
        QCOMPARE(child<QLabel>(&form, TillScreen::lastTotal)->text(),
                 "上一售单原应收款：" + TextFormat::amountText(total));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::cardNo)->text(), QString());
        QCOMPARE(child<QLabel>(&form, TillScreen::memberCardNo)->text(), QString("卡号："));
        QTRY_COMPARE(QApplication::focusWidget(), codeEdit);
        QVERIFY(form.till()->lines().isEmpty());

        // What the database holds.
        QSqlQuery h = Sql::exec("SELECT JYJE, SKJE, HYKH, DGY, HYKXJ, SYY FROM SYJL_TAB WHERE DJH = ?", {first});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), total);
        QCOMPARE(h.value(1).toDouble(), 300.0);
        QCOMPARE(h.value(2).toString(), QString("800001"));
        QCOMPARE(h.value(3).toString(), QString("王丽"));
        QCOMPARE(h.value(4).toDouble(), total);
        QCOMPARE(h.value(5).toString(), QString("张三"));
        QCOMPARE(m_shop->count("SYSPMX_TAB", "DJH = ?", {first}), 2);
        // Stock drops by one where it was sold: 1001 from 20 to 19, and model M of 4001 from 7 to
        // 6.
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 19.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 6.0);
        // LJXF becomes 1000 + 232.2 and JF 100 + 232.2 / 100 × 10 = 123.22, with one HYXFJL_TAB
        // row for the receipt.
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '800001'").toDouble(), 1000 + total);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '800001'").toDouble(), 100 + total / 100 * 10);
        QCOMPARE(m_shop->count("HYXFJL_TAB", "DJH = ? AND KH = '800001'", {first}), 1);

        // The receipt on the file-backed printer, printed and reprinted with F1: that of the
        // saved receipt, with its number, cashier, member cash, card balance and points.
        const std::optional<SavedSale> saved = SavedReceipts::load(first, m_shop->db());
        QVERIFY(saved);
        const QByteArray receipt = ReceiptPrinter::textReceipt(*saved, m_shop->db());
        for (const char* part : {"S2009-7-15-1", "张三", "纯棉T恤", "连帽卫衣", "300.00"})
            QVERIFY2(receipt.contains(Gbk::encode(QString::fromUtf8(part))), part);
        QFile printed(m_device);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // The file holds the receipt twice, once for the print after the yes and once for the F1
        // reprint.
        QCOMPARE(printed.readAll(), receipt + receipt);
    }

    void hotKeysF9HoldsF5RecallsAndModalDialogsShutThemOut()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // An empty chooser is passed because 1001 has no models.
        form.till()->addGoodsLine("1001", 2, {});
        auto* grid = child<QTableView>(&form, TillScreen::basket);
        // The focus is put on the basket grid so F9 is shown to work from there.
        grid->setFocus();
        const QString held = form.till()->receiptNo();
        // F9 holds the basket: its lines go, a new receipt opens, and the message names the held
        // number.
        key(Qt::Key_F9);
        QVERIFY(form.till()->lines().isEmpty());
        QVERIFY(form.till()->isOpen());
        QVERIFY(form.till()->receiptNo() != held);
        QVERIFY(MessageBox::lastText().contains(held));
        // Enter in the list takes the first held basket back.
        whenModal([](QWidget* dialog) { QTest::keyClick(dialog->findChild<QTableWidget*>("HeldSalesGrid"), Qt::Key_Return); },
                  "HeldSalesDialog");
        key(Qt::Key_F5);
        QCOMPARE(form.till()->receiptNo(), held);
        QCOMPARE(form.till()->lines().size(), 1);
        // The recalled basket is 2 × 69 = 138.
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 138 元"));
        MessageBox::takeShown();
        key(Qt::Key_F5); // the basket has lines: the recall says why it does nothing
        QCOMPARE(form.till()->receiptNo(), held);
        QVERIFY(MessageBox::lastText().contains("没有挂起的交易"));

        key(Qt::Key_F1); // wherever the focus is
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&form, TillScreen::code));

        // Under the price dialog F8 and F3 do not reach the till; the new price does.
        whenModal([&form](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("TGengGaiDJForm"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            QCOMPARE(form.till()->lines().size(), 1);
            QLineEdit* price = dialog->findChild<QLineEdit*>("Edit1");
            price->setText("19,9");
            QTest::keyClick(price, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            QVERIFY(MessageBox::lastText().contains("“19,9”"));
            price->setText("60");
            QTest::keyClick(price, Qt::Key_Return);
        });
        // F7 opens the price dialog for the current line.
        key(Qt::Key_F7);
        QCOMPARE(form.till()->lines().size(), 1);
        QCOMPARE(form.till()->saleTotal(), 120.0);
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 120 元"));

        MessageBox::queueAnswer(true); // F8 asks first
        key(Qt::Key_F8);
        QVERIFY(form.till()->lines().isEmpty());
        // After F8 the total label reads a bare 0, not the 0.00 of a freshly opened transaction.
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 0 元"));

        // Hidden, the screen takes no keys.
        form.hide();
        form.till()->addGoodsLine("1001", 1, {});
        QTest::keyClick(child<QLineEdit>(&form, TillScreen::code), Qt::Key_F8);
        QCOMPARE(form.till()->lines().size(), 1);
    }

    void severalPaymentMethodsAskThePrintQuestionToo()
    {
        // 7001 at 80, so the methods window shows 80 as the amount owed.
        goods("7001", "", "衬衫", 80);
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("7001", 1, {});
        const QString receipt = form.till()->receiptNo();
        // In the methods window, CheckBox1 opens TSYZFForm prefilled with 80, changed to 50. OK
        // with 50 of 80 is refused as 付款金额不够. CheckBox4 opens the amount dialog with the 30 still
        // owed. OK then asks the print question, answered no, and closes TJYSaveForm.
        whenModal(
            [](QWidget* methods) {
                QCOMPARE(methods->findChild<QLabel*>("Label5")->text(), QString("80"));
                whenModal(
                    [](QWidget* amount) {
                        QCOMPARE(amount->findChild<QLabel*>("Label3")->text(), QString("现金支付："));
                        QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                        QCOMPARE(input->text(), QString("80"));
                        input->setText("50");
                        QTest::keyClick(input, Qt::Key_Return);
                    },
                    "TSYZFForm");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox1"), Qt::LeftButton);
                QCOMPARE(methods->findChild<QLineEdit*>("Edit1")->text(), QString("50"));
                QTest::mouseClick(methods->findChild<QWidget*>("Button1"), Qt::LeftButton);
                QCOMPARE(MessageBox::lastText(), QString("付款金额不够"));
                whenModal(
                    [](QWidget* amount) {
                        QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                        QCOMPARE(input->text(), QString("30")); // what is left to pay
                        QTest::keyClick(input, Qt::Key_Return);
                    },
                    "TSYZFForm");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox4"), Qt::LeftButton);
                MessageBox::queueAnswer(false); // the print question
                whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
                QTest::mouseClick(methods->findChild<QWidget*>("Button1"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        QTest::mouseClick(child<QPushButton>(&form, TillScreen::payByMethods), Qt::LeftButton);
        // The stored sale holds XJ 50, YHK 30, SKJE 80 and ZLJE 0.
        QSqlQuery h = Sql::exec("SELECT XJ, YHK, SKJE, ZLJE FROM SYJL_TAB WHERE DJH = ?", {receipt});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 50.0);
        QCOMPARE(h.value(1).toDouble(), 30.0);
        QCOMPARE(h.value(2).toDouble(), 80.0);
        QCOMPARE(h.value(3).toDouble(), 0.0);
        QCOMPARE(MessageBox::lastText(), QString("打印收银票据吗")); // asked after several methods too
        // Settling opened a new receipt.
        QVERIFY(form.till()->receiptNo() != receipt);
    }

    // Paying part of a sale from a stored-value card: its password first, at most its balance.
    void theCardPaysFromItsBalanceInTheMethodsWindow()
    {
        // The card becomes a stored-value card with KNJE 50 and the hash of password 8888 in PW.
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = 50, PW = ? WHERE KH = '800001'",
                  {PasswordHash::make("8888")});
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("1001", 1, {});
        form.ShowMemberCard("800001"); // 69 at 90 % = 62.1
        const QString receipt = form.till()->receiptNo();
        whenModal(
            [](QWidget* methods) {
                // CheckBox5 is enabled only because this card holds a balance.
                QVERIFY(methods->findChild<QWidget*>("CheckBox5")->isEnabled());
                whenModal(
                    [](QWidget* password) {
                        QLineEdit* pw = password->findChild<QLineEdit*>("Edit1");
                        QCOMPARE(pw->echoMode(), QLineEdit::Password);
                        QTest::keyClicks(pw, "8888");
                        whenModal(
                            [](QWidget* amount) {
                                QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                                QCOMPARE(input->text(), QString("50")); // no more than the balance
                                input->setText("51");
                                QTest::keyClick(input, Qt::Key_Return);
                            },
                            "TSYZFForm");
                        QTest::keyClick(pw, Qt::Key_Return);
                    },
                    "CardPasswordDialog");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                QVERIFY(MessageBox::lastText().contains("余额"));
                QCOMPARE(methods->findChild<QLineEdit*>("Edit6")->text(), QString("0.00"));

                // Ticked again with a wrong password: refused, the box unticked.
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                // No handler was armed for the click just before, so that click opened no dialog.
                // This handler answers the next click with the wrong password 1111, which is
                // refused as 会员卡密码错误 and leaves the box unticked.
                whenModal(
                    [](QWidget* password) {
                        QLineEdit* pw = password->findChild<QLineEdit*>("Edit1");
                        QTest::keyClicks(pw, "1111");
                        QTest::keyClick(pw, Qt::Key_Return);
                    },
                    "CardPasswordDialog");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                QCOMPARE(MessageBox::lastText(), QString("会员卡密码错误"));
                QVERIFY(!methods->findChild<QCheckBox*>("CheckBox5")->isChecked());

                // The right password and Enter on the offered 50 put 50 into Edit6.
                whenModal(
                    [](QWidget* password) {
                        QLineEdit* pw = password->findChild<QLineEdit*>("Edit1");
                        QTest::keyClicks(pw, "8888");
                        whenModal(
                            [](QWidget* amount) {
                                QTest::keyClick(amount->findChild<QLineEdit*>("Edit3"), Qt::Key_Return);
                            },
                            "TSYZFForm");
                        QTest::keyClick(pw, Qt::Key_Return);
                    },
                    "CardPasswordDialog");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                QCOMPARE(methods->findChild<QLineEdit*>("Edit6")->text(), QString("50"));
                // Cash is prefilled with 62.1 − 50 = 12.1. -5 is refused with a message mentioning
                // 负数 and the dialog stays open; then 12.1 goes through.
                whenModal(
                    [](QWidget* amount) {
                        QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                        QCOMPARE(input->text(), QString("12.1"));
                        input->setText("-5"); // no method takes a negative amount
                        QTest::keyClick(input, Qt::Key_Return);
                        QVERIFY(amount->isVisible());
                        QVERIFY(MessageBox::lastText().contains("负数"));
                        input->setText("12.1");
                        QTest::keyClick(input, Qt::Key_Return);
                    },
                    "TSYZFForm");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox1"), Qt::LeftButton);
                whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
                QTest::mouseClick(methods->findChild<QWidget*>("Button1"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        QTest::mouseClick(child<QPushButton>(&form, TillScreen::payByMethods), Qt::LeftButton);
        // The stored sale holds XJ 12.1 and HYK 50. The card's KNJE falls to 0, and HYXFJL_TAB's
        // JCJE is 0.
        QSqlQuery h = Sql::exec("SELECT XJ, HYK FROM SYJL_TAB WHERE DJH = ?", {receipt});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 12.1);
        QCOMPARE(h.value(1).toDouble(), 50.0);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '800001'").toDouble(), 0.0);
        QCOMPARE(value("SELECT JCJE FROM HYXFJL_TAB WHERE DJH = ?", {receipt}).toDouble(), 0.0);
    }

    // A return left open when the program ended comes back on the screen as a return.
    void aReturnLeftOpenComesBackAsAReturn()
    {
        {
            // The first form lives in a block. It is destroyed with a return basket still open,
            // holding one 1001.
            TShouYinForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            child<QRadioButton>(&form, TillScreen::returnMode)->click();
            QCOMPARE(form.till()->mode(), SaleMode::Return);
            form.till()->addGoodsLine("1001", 1, {});
        }
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The second form finds it again: wasRecovered, the return radio checked, the refund
        // caption shown.
        QVERIFY(form.till()->wasRecovered());
        QVERIFY(child<QRadioButton>(&form, TillScreen::returnMode)->isChecked());
        QCOMPARE(child<QLabel>(&form, TillScreen::tenderedCaption)->text(), QString("实退金额："));
        QCOMPARE(form.till()->mode(), SaleMode::Return);
    }

    // A tendered amount whose change would pass 10,000 (a barcode scanned into the field)
    // is confirmed before anything is saved.
    void aLargeChangeIsConfirmedFirst()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("1001", 1, {});
        QLineEdit* tendered = child<QLineEdit>(&form, TillScreen::tendered);
        tendered->setFocus();
        // A barcode in the tendered field makes the change far above 10000, so a question comes.
        // It is answered no, nothing is saved and the transaction stays open.
        tendered->setText("6901001000123");
        MessageBox::queueAnswer(false);
        QTest::keyClick(tendered, Qt::Key_Return);
        QVERIFY(MessageBox::lastText().contains("10000"));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QVERIFY(form.till()->isOpen());

        // 10069 − 69 = 10000 exactly.
        tendered->setText("10069");     // change of exactly 10,000: no question
        MessageBox::queueAnswer(false); // the print question
        whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
        QTest::keyClick(tendered, Qt::Key_Return);
        // One sale is saved, and the last box shown is the print question.
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
        QCOMPARE(MessageBox::lastText(), QString("打印收银票据吗"));
    }

    // Every column of the basket in sight, without a scroll bar, on the till's screens.
    void theScreenOpensWithinTheScreen()
    {
        TShouYinForm form;
        // The screen's unscaled size must already fit the available area of the screen it sits on.
        const QSize available = form.screen()->availableGeometry().size();
        QVERIFY(form.width() <= available.width() && form.height() <= available.height());
    }

    void basketColumnsFitTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    }
    void basketColumnsFitTheScreen()
    {
        QFETCH(QSize, screen);
        // A long name and a price of 1299.5, with 12 pieces, make 15594, the widest amount in the
        // grid.
        goods("9001", "6909001000017", "加厚羊毛混纺长款双排扣呢子大衣", 1299.5);
        TShouYinForm form;
        form.resize(screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.till()->addGoodsLine("9001", 12, {});
        // The chooser picks index 1 for 4001, rung up by its barcode.
        form.till()->addGoodsLine("6904001", 1, [](const QString&, const QVector<ModelRow>&) { return 1; });
        QVERIFY(form.width() <= screen.width());
        auto* grid = child<QTableView>(&form, TillScreen::basket);
        QHeaderView* header = grid->horizontalHeader();
        const int columns = grid->model()->columnCount();
        // The grid has nine columns. The last ends exactly at the header's length, and that length
        // fits the viewport, so no horizontal scroll bar appears.
        QCOMPARE(columns, 9);
        QCOMPARE(header->sectionViewportPosition(columns - 1) + header->sectionSize(columns - 1), header->length());
        QVERIFY2(header->length() <= grid->viewport()->width(),
                 qPrintable(QString("%1 > %2").arg(header->length()).arg(grid->viewport()->width())));
        // Figures are shown whole (the amount 15594, the percent); the name takes what is left.
        const auto fits = [grid, header](int c, int r) {
            const QString text = grid->model()->index(r, c).data().toString();
            return header->sectionSize(c) > grid->fontMetrics().horizontalAdvance(text);
        };
        QTRY_VERIFY(fits(4, 0)); // the columns follow their contents once laid out
        // Every row of the figure columns 0 and 4 to 8 is checked, and the name column 1 keeps at
        // least 80 pixels.
        for (int c : {0, 4, 5, 6, 7, 8}) {
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString text = grid->model()->index(r, c).data().toString();
                const int needed = grid->fontMetrics().horizontalAdvance(text);
                QVERIFY2(header->sectionSize(c) > needed,
                         qPrintable(QString("column %1: %2 <= %3").arg(c).arg(header->sectionSize(c)).arg(needed)));
            }
        }
        QVERIFY(header->sectionSize(1) >= 80);
    }

    // "改变型号(&D)" changes the model of the line under the cursor to one of that line's goods;
    // price and amount stay, and the settlement takes the stock from the model now on the line.
    void theModelOfTheCurrentLineIsChanged()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* codeEdit = child<QLineEdit>(&form, TillScreen::code);
        auto* quantityEdit = child<QLineEdit>(&form, TillScreen::quantity);
        auto* changeModel = child<QPushButton>(&form, "Button9");
        QCOMPARE(changeModel->text(), QString("改变型号(&D)"));
        auto* grid = child<QTableView>(&form, TillScreen::basket);
        // Picks the row of that model name in the chooser and confirms with Enter.
        auto pick = [](const QString& modelName) {
            whenModal(
                [modelName](QWidget* chooser) {
                    auto* rows = chooser->findChild<QTableWidget*>("DBGrid1");
                    for (int r = 0; r < rows->rowCount(); ++r)
                        if (rows->item(r, 0)->text() == modelName)
                            rows->setCurrentCell(r, 0);
                    QTest::keyClick(rows, Qt::Key_Return);
                },
                "TXuanXHForm");
        };

        // 4001 takes S, since pick is armed before the quantity's Enter opens the chooser. Then
        // 1001 follows without a chooser.
        codeEdit->setText("4001");
        pick("S");
        QTest::keyClick(quantityEdit, Qt::Key_Return);
        codeEdit->setText("1001");
        QTest::keyClick(quantityEdit, Qt::Key_Return);
        QCOMPARE(form.till()->lines().size(), 2);

        // The goods without models, under the cursor after it was rung up.
        changeModel->click();
        QCOMPARE(MessageBox::lastText(), QString("选中商品无型号可选择"));
        QCOMPARE(form.till()->lines().at(0).modelName, QString("S"));

        // Back on the hoodie: its own models are offered, whatever was rung up last.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        pick("M");
        changeModel->click();
        QCOMPARE(form.till()->lines().at(0).modelName, QString("M"));
        QCOMPARE(form.till()->lines().at(0).amount, 189.0);
        QCOMPARE(form.till()->lines().at(1).modelName, QString());
        QCOMPARE(form.till()->saleTotal(), 258.0);
        QTRY_COMPARE(QApplication::focusWidget(), codeEdit);
        QCOMPARE(value("SELECT XHMC FROM SYSPMX_TAB WHERE BH = '4001'").toString(), QString("M"));

        auto* tendered = child<QLineEdit>(&form, TillScreen::tendered);
        // The sale is settled with 300 and no receipt. The stock comes off M (7 to 6), S stays 5,
        // and the goods goes from 12 to 11.
        tendered->setText("300");
        MessageBox::queueAnswer(false); // no receipt
        whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
        QTest::keyClick(tendered, Qt::Key_Return);
        QTRY_VERIFY(form.till()->lines().isEmpty());
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 1").toDouble(), 5.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 6.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 11.0);
    }

    // What the till refuses is said in a "提示" box and leaves the sale open as it was: an
    // unknown card keeps the card dialog open, an amount below the total saves nothing.
    void refusalsKeepTheSaleOpen()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // 1001 is rung up. takeShown clears earlier boxes so the count below starts from nothing.
        child<QLineEdit>(&form, TillScreen::code)->setText("1001");
        QTest::keyClick(child<QLineEdit>(&form, TillScreen::quantity), Qt::Key_Return);
        MessageBox::takeShown();

        bool stayedOpen = false;
        // Unknown card 999: the card dialog must still be open after Enter, and Button2 closes it.
        whenModal(
            [&stayedOpen](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>("Edit1");
                QTest::keyClicks(edit, "999");
                QTest::keyClick(edit, Qt::Key_Return);
                stayedOpen = dialog->isVisible();
                QTest::mouseClick(dialog->findChild<QPushButton*>("Button2"), Qt::LeftButton);
            },
            "TShuaKaForm");
        key(Qt::Key_F4);
        QVERIFY(stayedOpen);
        QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // Exactly one 提示 box names the missing card. No card is attached and the total stays 69.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).caption, QString("提示"));
        QCOMPARE(shown.at(0).text, QString("卡号：999不存在，请重新输入"));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::cardNo)->text(), QString());
        QCOMPARE(form.till()->saleTotal(), 69.0);

        auto* tendered = child<QLineEdit>(&form, TillScreen::tendered);
        QTRY_VERIFY(form.isActiveWindow()); // the closed dialog hands the activation back
        tendered->setFocus();
        tendered->setText("50");
        // 50 is less than 69. One 提示 box is shown, nothing is saved, the line stays and the focus
        // stays in the tendered field.
        QTest::keyClick(tendered, Qt::Key_Return);
        shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).caption, QString("提示"));
        QCOMPARE(shown.at(0).text, QString("实收金额小于应收金额，请确认输入是否正确"));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(form.till()->lines().size(), 1);
        QCOMPARE(QApplication::focusWidget(), tendered);
    }

    void aQuantityThatIsNotANumberWritesNothing()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        child<QLineEdit>(&form, TillScreen::code)->setText("6901001");
        auto* quantityEdit = child<QLineEdit>(&form, TillScreen::quantity);
        // A quantity of 2x is refused with the text quoted, and no row is written.
        quantityEdit->setText("2x");
        QTest::keyClick(quantityEdit, Qt::Key_Return);
        QCOMPARE(MessageBox::lastText(), QString("数量“2x”不是有效的整数，请重新输入"));
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
    }

    // The everyday traps: who is on duty, the change only once money is tendered, the
    // quantity back to 1 after each line, F8 asks before it empties the basket.
    void theSaleScreenSetsNoTraps()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Label31 shows the operator on duty.
        QCOMPARE(child<QLabel>(&form, "Label31")->text(), QString("张三"));
        auto* change = child<QLabel>(&form, "Label9");
        const QString changeAtRest("找零金额：     0.00 元");
        QCOMPARE(change->text(), changeAtRest);

        child<QLineEdit>(&form, TillScreen::code)->setText("1001");
        auto* quantityEdit = child<QLineEdit>(&form, TillScreen::quantity);
        // A quantity of 2 gives a line of 2 and resets the quantity to 1. The change label stays
        // at rest with 138 owed.
        quantityEdit->setText("2");
        QTest::keyClick(quantityEdit, Qt::Key_Return);
        QCOMPARE(form.till()->lines().at(0).quantity, 2);
        QCOMPARE(quantityEdit->text(), QString("1"));
        QCOMPARE(change->text(), changeAtRest); // nothing tendered yet: no "-138"
        // With 200 tendered the change is 200 − 138 = 62.
        child<QLineEdit>(&form, TillScreen::tendered)->setText("200");
        QCOMPARE(change->text(), QString("找零金额： 62 元"));

        // F8 answered no keeps the row; answered yes it empties the basket and its rows.
        MessageBox::queueAnswer(false);
        key(Qt::Key_F8);
        QVERIFY(MessageBox::lastText().contains("清空"));
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        MessageBox::queueAnswer(true);
        key(Qt::Key_F8);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
        QVERIFY(form.till()->lines().isEmpty());
    }

    // Alt+K opens the drawer without a sale for whoever holds the right and tells anyone else
    // why nothing happened.
    void drawerKeyNeedsItsRight()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // printed reads the printer file. If the file cannot be opened it returns bytes that can
        // match neither expected value.
        const auto printed = [this] {
            QFile file(m_device);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        };
        // Without the right, Alt+K names the operator in a message and prints nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(MessageBox::lastText(), QString("张三没有开钱箱的权限"));
        QCOMPARE(printed(), QByteArray());
        // With Rights::TillDrawer granted, the file holds exactly drawerKick's bytes. One CZRZ_TAB
        // row is logged, and the focus stays on the code field.
        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES ('张三', ?, '', 0)", {Rights::TillDrawer});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(printed(), PrinterPort::drawerKick());
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ?", {OperationLog::drawerWithoutSale()}), 1);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&form, TillScreen::code));
    }

    // A return hands money out: the label under the amount says what the customer gets back,
    // and reads as the change again once back to a sale.
    void aReturnShowsTheRefundNotTheChange()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* change = child<QLabel>(&form, "Label9");
        child<QRadioButton>(&form, TillScreen::returnMode)->click();
        child<QLineEdit>(&form, TillScreen::code)->setText("1001");
        QTest::keyClick(child<QLineEdit>(&form, TillScreen::quantity), Qt::Key_Return);
        // In return mode Label9 shows a refund of 69, whatever amount is tendered.
        QCOMPARE(change->text(), QString("退款金额： 69 元"));
        child<QLineEdit>(&form, TillScreen::tendered)->setText("100");
        QCOMPARE(change->text(), QString("退款金额： 69 元"));
        child<QRadioButton>(&form, "RadioButton1")->click();
        // Back in sale mode, the same 100 tendered gives change of 100 − 69 = 31.
        QCOMPARE(change->text(), QString("找零金额： 31 元"));
    }

    // 退货, 销售 and 多 from the keyboard; Tab from the amount handed over stays out of the
    // basket grid.
    void returnModeAndSeveralMethodsAreReachedByKeys()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The keys come without marks in the captions.
        QCOMPARE(child<QPushButton>(&form, TillScreen::payByMethods)->text(), QString("多"));
        QCOMPARE(child<QRadioButton>(&form, TillScreen::returnMode)->text(), QString("退货"));
        QCOMPARE(child<QRadioButton>(&form, "RadioButton1")->text(), QString("销售"));
        form.till()->addGoodsLine("1001", 1, {});
        auto* tenderedEdit = child<QLineEdit>(&form, TillScreen::tendered);
        tenderedEdit->setFocus();
        // Tab from the tendered field goes to the 多 button, not into the basket grid.
        QTest::keyClick(tenderedEdit, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != child<QTableView>(&form, TillScreen::basket));
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&form, TillScreen::payByMethods));

        // Alt+T switches to return mode and the refund caption; Alt+S switches back to sale.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(form.till()->mode(), SaleMode::Return);
        QCOMPARE(child<QLabel>(&form, TillScreen::tenderedCaption)->text(), QString("实退金额："));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(form.till()->mode(), SaleMode::Sale);

        bool opened = false;
        // Alt+M opens the methods window, and Button2 closes it without saving a sale.
        whenModal(
            [&opened](QWidget* methods) {
                opened = true;
                QTest::mouseClick(methods->findChild<QWidget*>("Button2"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(opened);
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
    }

    // The lookup finds goods as the cashier types, by number, barcode, part of the name and
    // pinyin initials; Enter takes the first.
    void lookupSearchesAsTheCashierTypes_data()
    {
        // Columns: the index set in the lookup's ComboBox1, the text typed, and the goods numbers
        // the grid must list in order.
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("number") << 0 << "1001" << QStringList{"1001"};
        QTest::newRow("number beginning") << 1 << "40" << QStringList{"4001"};
        QTest::newRow("barcode") << 0 << "6904001" << QStringList{"4001"};
        QTest::newRow("part of the name") << 0 << "衬" << QStringList{"7001", "7002"};
        QTest::newRow("initials") << 0 << "cs" << QStringList{"7001", "7002"};
        QTest::newRow("initials inside, upper case") << 2 << "MC" << QStringList{"7002"};
        // Condition 2 finds by name only, so the number 1001 finds nothing.
        QTest::newRow("name only: no number") << 2 << "1001" << QStringList{};
        QTest::newRow("nothing") << 0 << "zzz" << QStringList{};
    }
    void lookupSearchesAsTheCashierTypes()
    {
        QFETCH(int, condition);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        // 7001 and 7002 are added to the goods from init; their names both contain 衬.
        goods("7001", "", "衬衫", 80);
        goods("7002", "", "纯棉衬衫", 99);
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Armed before F6. The grid must list exactly found. Enter takes the first row and closes
        // the dialog; when nothing was found and it stays open, Button3 closes it.
        whenModal([&](QWidget* dialog) {
            dialog->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(condition);
            auto* text = dialog->findChild<QLineEdit*>("Edit1");
            text->setFocus();
            // Chinese text arrives from the input method as a whole; letters key by key.
            if (typed.toLatin1() == typed.toUtf8())
                QTest::keyClicks(text, typed);
            else
                text->insert(typed);
            const QAbstractItemModel* goods = dialog->findChild<QTableView*>("DBGrid1")->model();
            QStringList numbers;
            for (int r = 0; r < goods->rowCount(); ++r)
                numbers << goods->index(r, 0).data().toString();
            QCOMPARE(numbers, found);
            QTest::keyClick(text, Qt::Key_Return);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->findChild<QWidget*>("Button3"), Qt::LeftButton);
        });
        key(Qt::Key_F6);
        // found.value(0) is an empty string when nothing is found, so the code field stays empty.
        QCOMPARE(child<QLineEdit>(&form, TillScreen::code)->text(), found.value(0));
    }

    // The lookup's model grid shows stock; typing there writes nothing.
    void theLookupModelGridWritesNoStock()
    {
        TShangPinCXDM dm;
        // The lookup window runs over its own TShangPinCXDM, without the sale screen.
        TShangPinCXForm lookup(&dm);
        lookup.show();
        QVERIFY(QTest::qWaitForWindowActive(&lookup));
        dm.showModelsOf("4001");
        QTableView* grid = lookup.modelsGrid();
        // The model grid has no edit triggers. F2, 99 and Enter on the 数量 cell leave the stock at
        // 12 in both tables.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QModelIndex kc;
        // The 数量 column is found by its header text, so the check does not depend on column order.
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == "数量")
                kc = grid->model()->index(0, c);
        }
        QVERIFY(kc.isValid());
        grid->setFocus();
        grid->setCurrentIndex(kc);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClicks(grid, "99");
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(value("SELECT SUM(KC) FROM XHKCMX_TAB WHERE SPBH = '4001'").toDouble(), 12.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 12.0);
    }

    // "重打小票" (Alt+R) reprints a past receipt by its number, marked, without opening the
    // drawer, and only for an operator holding the right.
    void aPastReceiptIsReprintedByNumberUnderTheRight()
    {
        {
            // A Till in its own block settles one 1001 with 100 tendered as the first receipt,
            // before the screen opens.
            Till till;
            till.openTransaction();
            till.addGoodsLine("1001", 1, {});
            till.settleSingle(100);
        }
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Without the right, Alt+R names the operator in a message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(MessageBox::lastText(), QString("张三没有重打小票的权限"));

        // This RIGHT_TAB row for 张三 with R_ID 54 is the right the reprint needs.
        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES ('张三', 54, '收银--重打小票', 0)");
        // reprint arms ReprintDialog to enter the number and Enter. It waits for the screen to be
        // active again, sends Alt+R to the focus widget or the screen, and waits until the dialog
        // was seen.
        const auto reprint = [this, &form](const QString& number) {
            bool asked = false;
            whenModal(
                [&asked, number](QWidget* dialog) {
                    asked = true;
                    auto* edit = dialog->findChild<QLineEdit*>("Edit1");
                    edit->setText(number);
                    QTest::keyClick(edit, Qt::Key_Return);
                },
                "ReprintDialog");
            // After the previous dialog closes, focus comes back to the till only once the
            // window is active again; a busy machine can take a while.
            QTRY_VERIFY(QApplication::activeWindow() == &form);
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
            QTest::keyClick(target, Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(asked);
        };
        reprint("S2009-7-15-99");
        // An unknown receipt number is refused with the number quoted.
        QTRY_COMPARE(MessageBox::lastText(), QString("没有单号为“S2009-7-15-99”的已结算小票"));
        // The padded number is trimmed and found.
        reprint(" S2009-7-15-1 ");
        QFile printed(m_device);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // The printer file holds the reprint stamp at the fixed clock, the receipt number and 实收
        // 100.00, and no 0x1B byte.
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.contains(Gbk::encode("重打：2009-7-15 9:05:07")));
        QVERIFY(bytes.contains(Gbk::encode("单号：S2009-7-15-1")));
        QVERIFY(bytes.contains(Gbk::encode("实收：100.00")));
        QVERIFY(!bytes.contains('\x1B')); // parameter 17 is "是", yet a reprint keeps the drawer shut
    }

    // In 退货 mode the sale's receipt number, typed as the code, offers the sale's lines.
    void aReturnAgainstAReceiptFromTheKeyboard()
    {
        QString saleNo;
        {
            // Two 1001 are sold for 200 tendered, in a Till of their own.
            Till till;
            till.openTransaction();
            till.addGoodsLine("1001", 2, {});
            saleNo = till.settleSingle(200).receiptNo;
        }
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Alt+T sets return mode. The armed ReturnLinesDialog shows one row with 2 left in column
        // 5; column 6 is set to 1 and Button1 confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(form.till()->mode(), SaleMode::Return);
        whenModal(
            [](QWidget* dialog) {
                auto* grid = dialog->findChild<QTableWidget*>("DBGrid1");
                QCOMPARE(grid->rowCount(), 1);
                QCOMPARE(grid->item(0, 5)->text(), QString("2")); // left to return
                grid->item(0, 6)->setText("1");
                QTest::mouseClick(dialog->findChild<QWidget*>("Button1"), Qt::LeftButton); // 确定
            },
            "ReturnLinesDialog");
        auto* codeEdit = child<QLineEdit>(&form, TillScreen::code);
        codeEdit->setFocus();
        // Typing the sale's number as the code and Enter opens the return dialog. One line at 69
        // is added, tied to the sale.
        QTest::keyClicks(codeEdit, saleNo);
        QTest::keyClick(codeEdit, Qt::Key_Return);
        QTRY_COMPARE(form.till()->lines().size(), 1);
        QCOMPARE(form.till()->returnOf(), saleNo);
        QCOMPARE(form.till()->saleTotal(), 69.0);
    }

    void lookupHandsBackTheFirstGoodsOfACategory()
    {
        // Category 上衣 is stored with P_BH -1 and appears as the first child of the tree's top
        // item.
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (1, '上衣', -1, 0)");
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Selecting the category loads its goods: 纯棉T恤 comes first in the tree, the grid shows 2
        // rows whose columns fit without scrolling, and Button2 hands back the first goods, 1001.
        whenModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("TreeView1");
            QTreeWidgetItem* category = tree->topLevelItem(0)->child(0);
            QCOMPARE(category->text(0), QString("上衣"));
            tree->setCurrentItem(category); // a category shows its goods once opened
            QVERIFY(category->childCount() > 0);
            QCOMPARE(category->child(0)->text(0), QString("纯棉T恤")); // goods before sub-categories
            auto* goods = dialog->findChild<QTableView*>("DBGrid1");
            QCOMPARE(goods->model()->rowCount(), 2);
            // Every column, "已售出" last, in sight without scrolling.
            QTRY_VERIFY(goods->horizontalHeader()->length() <= goods->viewport()->width());
            QTest::mouseClick(dialog->findChild<QWidget*>("Button2"), Qt::LeftButton);
        });
        key(Qt::Key_F6);
        QCOMPARE(child<QLineEdit>(&form, TillScreen::code)->text(), QString("1001"));
    }

    void reportDesignerEditsAndSavesTheTemplate()
    {
        // The template is saved as bill.fr3 in the shop's home, which holds no such file at the
        // start.
        const QString path = QDir(m_shop->home()).filePath("bill.fr3");
        QVERIFY(!QFile::exists(path));
        // The choice dialog starts on 收银票据, and its Button1 opens the designer, armed before the
        // click. The designer starts from the written-out default, takes new source, previews
        // filled fields, saves and closes.
        whenModal([](QWidget* choice) {
            QCOMPARE(choice->windowTitle(), QString("选择报表"));
            QCOMPARE(choice->findChild<QComboBox*>("ComboBox1")->currentText(), QString("收银票据"));
            whenModal([](QWidget* designer) {
                QCOMPARE(designer->objectName(), QString("ReceiptDesigner"));
                auto* source = designer->findChild<QPlainTextEdit*>("TemplateSource");
                QVERIFY(source->toPlainText().contains("<!--band 商品记录-->")); // the default, written out
                source->setPlainText("<p>积分:[会员记录.JF] [收银信息.SYY]</p>");
                QTRY_VERIFY(
                    designer->findChild<QTextBrowser*>("TemplatePreview")->toPlainText().contains("积分:31.71 收银员"));
                QTest::mouseClick(designer->findChild<QWidget*>("SaveButton"), Qt::LeftButton);
                QTest::mouseClick(designer->findChild<QWidget*>("CloseButton"), Qt::LeftButton);
            });
            QTest::mouseClick(choice->findChild<QWidget*>("Button1"), Qt::LeftButton);
        });
        TSelReportForm form;
        // exec returns once the choice dialog closes.
        form.exec();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file holds exactly the typed source, in UTF-8.
        QCOMPARE(QString::fromUtf8(saved.readAll()), QString("<p>积分:[会员记录.JF] [收银信息.SYY]</p>"));
    }

    void theReportReceiptFillsTheSavedSale()
    {
        // With parameter 5 set to 普通打印机, PrintReceipt goes to the report preview and the receipt
        // printer file stays empty.
        param(5, QStringLiteral("普通打印机"));
        TShouYinForm form;
        QString shownHtml;
        // The preview callback keeps the HTML and checks a page of 165 × 114 mm.
        form.setReportPreview([&](const QString& html, const ReceiptTemplate::Page& page) {
            shownHtml = html;
            QCOMPARE(page.sizeMm, QSizeF(165, 114));
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("1001", 2, {});
        form.till()->attachCard("800001");
        // 2 × 69 at 90 percent = 124.2, and points become 100 + 124.2 / 100 × 10 = 112.42.
        const SavedSale sale = form.till()->settleSingle(200);
        form.PrintReceipt(sale);
        QVERIFY(shownHtml.contains("纯棉T恤"));
        QVERIFY(shownHtml.contains("合计:124.2"));
        QVERIFY(shownHtml.contains("积分:" + TextFormat::amountText(100 + 124.2 / 100 * 10)));
        QVERIFY(shownHtml.contains("张三"));
        QCOMPARE(QFileInfo(m_device).size(), 0); // nothing on the receipt printer

        // A short receipt fills one sheet of its paper, with no page numbers added.
        QTemporaryDir dir;
        // The same HTML is printed to a PDF on the default template's page. Counting "/Type /Page"
        // objects finds a single page.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath("receipt.pdf"));
        ReportReceipt::setPage(pdf, ReceiptTemplate::page(ReceiptTemplate::defaultTemplate()));
        ReportReceipt::print(shownHtml, &pdf);
        QFile file(dir.filePath("receipt.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("/Type /Page\n"), 1);
    }
};

// The full application is needed because every test shows widgets.
QTEST_MAIN(TestTillForms)
#include "tst_tillforms.moc"
