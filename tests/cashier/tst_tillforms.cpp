#include "TillFixture.h"
#include "cashier/ReceiptText.h"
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
#include "data/PasswordHash.h"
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
const char* const payByMethods = "Button16";
} // namespace TillScreen

// The sale screen as the cashier uses it: keyboard only, hot keys, dialogs.
class TestTillForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestShop> m_shop;
    QTemporaryDir m_dir;
    QString m_device;

    // Runs action on the next modal dialog (of that name, when given) as soon as it is open.
    static void whenModal(std::function<void(QWidget*)> action, const QString& name = QString())
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, name] {
            QWidget* modal = QApplication::activeModalWidget();
            // Keys go to the dialog only once it is the active window; a loaded machine may
            // show it a moment before.
            if (modal && (name.isEmpty() || modal->objectName() == name) && QApplication::activeWindow() == modal) {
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
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

private Q_SLOTS:
    void init()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(9, 5, 7)));
        Session::instance().setOperatorName(QStringLiteral("张三"));
        MessageBox::setScripted(true);
        m_shop = std::make_unique<TestShop>();
        LocalSettings::setFile(m_dir.filePath("till.ini"));
        m_device = m_dir.filePath("lp0");
        QFile::remove(m_device);
        QFile(m_device).open(QIODevice::WriteOnly);
        LocalSettings::setValue("devices/receiptPrinter", m_device);
        param(6, QStringLiteral("时尚服饰"));
        param(17, QStringLiteral("是"));
        goods("1001", "6901001", "纯棉T恤", 69, 20);
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", 1, "黑色", 7);
        card("800001", "会员折扣", 90, 1000, 100);
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('01', '王丽', 0)");
    }
    void cleanup()
    {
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
        const QString first = child<QLineEdit>(&form, TillScreen::receiptNo)->text();
        QCOMPARE(first, QString("S2009-7-15-1"));
        QTRY_COMPARE(QApplication::focusWidget(), codeEdit);

        // Scan: the code's Enter lands in the quantity, the second Enter rings it up.
        type("6901001");
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), quantityEdit);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), codeEdit);
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 69 元"));
        QCOMPARE(child<QLineEdit>(&form, TillScreen::stock)->text(), QString("20"));

        // A goods with models asks for the model; Down and Enter take the second.
        type("6904001");
        key(Qt::Key_Return);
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
        const double total = 0.9 * 69 + 0.9 * 189;
        QCOMPARE(form.till()->saleTotal(), total);

        // Enter on the empty code walks to the assistant and to the amount handed over.
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(&form, TillScreen::assistant));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        auto* tenderedEdit = child<QLineEdit>(&form, TillScreen::tendered);
        QCOMPARE(QApplication::focusWidget(), tenderedEdit);
        type("300");                   // replaces the "0.00"
        MessageBox::queueAnswer(true); // 打印收银票据吗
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
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
            QVERIFY(dialog->isVisible()); // F1 does nothing here
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
        });
        key(Qt::Key_Return);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).caption, QString("询问"));
        QCOMPARE(shown.at(0).text, QString("打印收银票据吗"));

        // The next transaction is open.
        QCOMPARE(child<QLineEdit>(&form, TillScreen::receiptNo)->text(), QString("S2009-7-15-2"));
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
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 19.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 6.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '800001'").toDouble(), 1000 + total);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '800001'").toDouble(), 100 + total / 100 * 10);
        QCOMPARE(m_shop->count("HYXFJL_TAB", "DJH = ? AND KH = '800001'", {first}), 1);

        // The receipt on the file-backed printer, byte for byte.
        ReceiptText::Input expected;
        expected.shopName = "时尚服饰";
        expected.printedAt = Clock::now();
        expected.lines << ReceiptText::Line{"纯棉T恤", 69, 1, 1 * ((69 * 90.0) / 100)}
                       << ReceiptText::Line{"连帽卫衣", 189, 1, ((1 * 189.0) * 90) / 100};
        expected.total = total;
        expected.quantitySum = 2;
        expected.cardNo = "800001";
        expected.points = 100 + total / 100 * 10;
        expected.drawerKick = true;
        QFile printed(m_device);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(printed.readAll(), ReceiptText::build(expected));
    }

    void hotKeysF9HoldsF5RecallsAndModalDialogsShutThemOut()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("1001", 2, {});
        auto* grid = child<QTableView>(&form, TillScreen::basket);
        grid->setFocus();
        const QString held = form.till()->receiptNo();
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
        key(Qt::Key_F7);
        QCOMPARE(form.till()->lines().size(), 1);
        QCOMPARE(form.till()->saleTotal(), 120.0);
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 120 元"));

        key(Qt::Key_F8);
        QVERIFY(form.till()->lines().isEmpty());
        QCOMPARE(child<QLabel>(&form, TillScreen::total)->text(), QString("金额累计： 0 元"));

        // Hidden, the screen takes no keys.
        form.hide();
        form.till()->addGoodsLine("1001", 1, {});
        QTest::keyClick(child<QLineEdit>(&form, TillScreen::code), Qt::Key_F8);
        QCOMPARE(form.till()->lines().size(), 1);
    }

    void severalPaymentMethodsAskNoPrintQuestion()
    {
        goods("7001", "", "衬衫", 80);
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("7001", 1, {});
        const QString receipt = form.till()->receiptNo();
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
                whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
                QTest::mouseClick(methods->findChild<QWidget*>("Button1"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        QTest::mouseClick(child<QPushButton>(&form, TillScreen::payByMethods), Qt::LeftButton);
        QSqlQuery h = Sql::exec("SELECT XJ, YHK, SKJE, ZLJE FROM SYJL_TAB WHERE DJH = ?", {receipt});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 50.0);
        QCOMPARE(h.value(1).toDouble(), 30.0);
        QCOMPARE(h.value(2).toDouble(), 80.0);
        QCOMPARE(h.value(3).toDouble(), 0.0);
        for (const MessageBox::Shown& box : MessageBox::takeShown())
            QVERIFY(box.text != "打印收银票据吗");
        QVERIFY(form.till()->receiptNo() != receipt);
    }

    // Paying part of a sale from a stored-value card: its password first, at most its balance.
    void theCardPaysFromItsBalanceInTheMethodsWindow()
    {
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
        tendered->setText("6901001000123");
        MessageBox::queueAnswer(false);
        QTest::keyClick(tendered, Qt::Key_Return);
        QVERIFY(MessageBox::lastText().contains("10000"));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QVERIFY(form.till()->isOpen());

        tendered->setText("10069");     // change of exactly 10,000: no question
        MessageBox::queueAnswer(false); // the print question
        whenModal([](QWidget* saved) { QTest::keyClick(saved, Qt::Key_Return); }, "TJYSaveForm");
        QTest::keyClick(tendered, Qt::Key_Return);
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
        QCOMPARE(MessageBox::lastText(), QString("打印收银票据吗"));
    }

    // Every column of the basket in sight, without a scroll bar, on the till's screens.
    void theScreenOpensWithinTheScreen()
    {
        TShouYinForm form;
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
        goods("9001", "6909001000017", "加厚羊毛混纺长款双排扣呢子大衣", 1299.5);
        TShouYinForm form;
        form.resize(screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.till()->addGoodsLine("9001", 12, {});
        form.till()->addGoodsLine("6904001", 1, [](const QString&, const QVector<ModelRow>&) { return 1; });
        QVERIFY(form.width() <= screen.width());
        auto* grid = child<QTableView>(&form, TillScreen::basket);
        QHeaderView* header = grid->horizontalHeader();
        const int columns = grid->model()->columnCount();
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

    void aQuantityThatIsNotANumberWritesNothing()
    {
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        child<QLineEdit>(&form, TillScreen::code)->setText("6901001");
        auto* quantityEdit = child<QLineEdit>(&form, TillScreen::quantity);
        quantityEdit->setText("2x");
        QTest::keyClick(quantityEdit, Qt::Key_Return);
        QCOMPARE(MessageBox::lastText(), QString("数量“2x”不是有效的整数，请重新输入"));
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
    }

    void lookupHandsBackTheFirstGoodsOfACategory()
    {
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, P_BH, QYBH) VALUES (1, '上衣', -1, 0)");
        TShouYinForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        whenModal([](QWidget* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("TreeView1");
            QTreeWidgetItem* category = tree->topLevelItem(0)->child(0);
            QCOMPARE(category->text(0), QString("上衣"));
            QCOMPARE(category->child(0)->text(0), QString("纯棉T恤")); // goods before sub-categories
            tree->setCurrentItem(category);
            auto* goods = dialog->findChild<QTableWidget*>("DBGrid1");
            QCOMPARE(goods->rowCount(), 2);
            // Every column, "已售出" last, in sight without scrolling.
            QTRY_VERIFY(goods->horizontalHeader()->length() <= goods->viewport()->width());
            QTest::mouseClick(dialog->findChild<QWidget*>("Button2"), Qt::LeftButton);
        });
        key(Qt::Key_F6);
        QCOMPARE(child<QLineEdit>(&form, TillScreen::code)->text(), QString("1001"));
    }

    void reportDesignerEditsAndSavesTheTemplate()
    {
        const QString path = QDir(m_shop->home()).filePath("bill.fr3");
        QVERIFY(!QFile::exists(path));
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
        form.exec();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), QString("<p>积分:[会员记录.JF] [收银信息.SYY]</p>"));
    }

    void theReportReceiptFillsTheSavedSale()
    {
        param(5, QStringLiteral("普通打印机"));
        TShouYinForm form;
        QString shownHtml;
        form.setReportPreview([&](const QString& html, const ReceiptTemplate::Page& page) {
            shownHtml = html;
            QCOMPARE(page.sizeMm, QSizeF(165, 114));
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.till()->addGoodsLine("1001", 2, {});
        form.till()->attachCard("800001");
        const SavedSale sale = form.till()->settleSingle(200);
        form.PrintReceipt(sale);
        QVERIFY(shownHtml.contains("纯棉T恤"));
        QVERIFY(shownHtml.contains("合计:124.2"));
        QVERIFY(shownHtml.contains("积分:" + TextFormat::amountText(100 + 124.2 / 100 * 10)));
        QVERIFY(shownHtml.contains("张三"));
        QCOMPARE(QFileInfo(m_device).size(), 0); // nothing on the receipt printer

        // A short receipt fills one sheet of its paper, with no page numbers added.
        QTemporaryDir dir;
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

QTEST_MAIN(TestTillForms)
#include "tst_tillforms.moc"
