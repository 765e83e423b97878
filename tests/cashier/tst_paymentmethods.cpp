/*
 * Drives the payment-methods form through its real widgets and checks how much it lets the member
 * card pay. Each test arms whenModal before calling askPayment, which blocks in the form's own
 * modal loop; the armed action then finds controls by object name, types, clicks and reads the
 * card field back. Nested whenModal calls chain the steps: the action for the methods form arms
 * the watcher for the amount dialog before pressing the checkbox that opens it. MessageBox is
 * scripted between init and cleanup, and lastText and takeShown are read to see what was refused.
 */
#include "cashier/forms/FuKuanFSUnit.h"
#include "cashier/forms/SYZFUnit.h"
#include "common/forms/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

// The payment-methods window's limits on the card part, pressed through its controls.
class TestPaymentMethods : public QObject
{
    Q_OBJECT

private:
    // Runs action on the next modal dialog of that name as soon as it is the active window.
    static void whenModal(std::function<void(QWidget*)> action, const QString& name)
    {
        // A heap timer polls every 10 ms and deletes itself with deleteLater from its own slot
        // once it has acted, so each call runs its action at most once.
        auto* timer = new QTimer;
        timer->setInterval(10);
        // The timer is also the context object, so the connection goes away with it and a late
        // timeout cannot call into a dead lambda.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, name] {
            QWidget* modal = QApplication::activeModalWidget();
            // Both tests must hold: right object name and the active window. A dialog that has
            // been created but is not yet active, or a different modal, is skipped and polled
            // again 10 ms later.
            if (modal && modal->objectName() == name && QApplication::activeWindow() == modal) {
                // Stopping before the action matters: the action may press a control that opens
                // another modal and blocks inside it, and a still-running timer would fire the
                // same action again from that nested loop.
                timer->stop();
                timer->deleteLater();
                action(modal);
            }
        });
        timer->start();
    }

private Q_SLOTS:
    // Scripted mode is switched on for every test function and off after each, so no real message
    // box waits for a click.
    void init() { MessageBox::setScripted(true); }
    void cleanup() { MessageBox::setScripted(false); }

    // Each row gives the card offer, what the amount dialog first proposes, what is typed and the
    // expected refusal, empty when the amount is taken. The due amount is always 30. The proposal
    // is the smaller of due and balance: 30 with balance 100, 10 with balance 10. Returns propose
    // 30 whatever the balance. With a short balance the balance message wins even when the typed
    // amount is also above due.
    void cardPartIsCapped_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        // These texts must match the form's messages exactly; they name 100, 30 and 10 because
        // only rows that type 100 above a due of 30, or meet a balance of 10, expect them.
        const QString aboveDue = QStringLiteral("会员卡付款100元超过应付金额30元");
        const QString aboveBalance = QStringLiteral("会员卡付款金额不能超过卡内余额10元");
        QTest::newRow("sale below due") << false << 100.0 << "30" << "20" << QString();
        QTest::newRow("sale equal to due") << false << 100.0 << "30" << "30" << QString();
        QTest::newRow("sale above due") << false << 100.0 << "30" << "100" << aboveDue;
        QTest::newRow("sale below due, balance short") << false << 10.0 << "10" << "20" << aboveBalance;
        QTest::newRow("sale equal to due, balance short") << false << 10.0 << "10" << "30" << aboveBalance;
        QTest::newRow("sale above due, balance short") << false << 10.0 << "10" << "100" << aboveBalance;
        QTest::newRow("return below its total") << true << 0.0 << "30" << "20" << QString();
        QTest::newRow("return equal to its total") << true << 0.0 << "30" << "30" << QString();
        QTest::newRow("return above its total") << true << 0.0 << "30" << "100" << aboveDue;
        QTest::newRow("return above its total, money on the card") << true << 500.0 << "30" << "100" << aboveDue;
    }
    void cardPartIsCapped()
    {
        QFETCH(bool, returning);
        QFETCH(double, balance);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TFuKuanFSForm form;
        TFuKuanFSForm::CardOffer offer;
        offer.allowed = true;
        offer.returning = returning;
        offer.balance = balance;
        QString shownProposal;
        QString cardField;
        // The outer action runs once the payment-methods form is active inside askPayment. It arms
        // the amount-dialog watcher first, because clicking CheckBox5 opens that dialog modally
        // and does not return until it closes.
        whenModal(
            [&](QWidget* methods) {
                whenModal(
                    [&](QWidget* amount) {
                        // Edit3 holds the proposed amount when the dialog opens; it is read before
                        // being overwritten with the typed value.
                        QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                        shownProposal = input->text();
                        input->setText(typed);
                        QTest::keyClick(input, Qt::Key_Return);
                    },
                    "TSYZFForm");
                // Messages shown so far are drained before the card checkbox is pressed.
                MessageBox::takeShown();
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                // Read after the amount dialog has closed: the typed amount when it was taken,
                // "0.00" after a refusal.
                cardField = methods->findChild<QLineEdit*>("Edit6")->text();
                // Button2 ends the form; askPayment is then expected to return false, so these
                // rows settle nothing.
                QTest::mouseClick(methods->findChild<QWidget*>("Button2"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        // Blocks until the form closes; both watchers above run inside this call.
        QVERIFY(!form.askPayment(30, offer));
        QCOMPARE(shownProposal, proposed);
        // Taken amounts appear in Edit6 exactly as typed. Refused ones leave it at "0.00" and the
        // refusal must be the last message shown.
        if (refusal.isEmpty()) {
            QCOMPARE(cardField, typed);
        } else {
            QCOMPARE(cardField, QStringLiteral("0.00"));
            QCOMPARE(MessageBox::lastText(), refusal);
        }
    }

    // Another non-cash part counts first: the card covers only what it leaves due, so
    // change only ever comes from cash.
    void otherPartsLowerTheCardsShare()
    {
        // Worked case: due 30, the CheckBox4 method takes 20, so 10 is left. The card dialog
        // proposes 10, and 11 is refused with a message naming 10.
        TFuKuanFSForm form;
        TFuKuanFSForm::CardOffer offer;
        offer.allowed = true;
        offer.balance = 100;
        std::optional<Payment> paid;
        whenModal(
            [&](QWidget* methods) {
                // Armed before CheckBox4 is pressed, because that click blocks in the amount
                // dialog for the other method until Return closes it.
                whenModal(
                    [](QWidget* amount) {
                        amount->findChild<QLineEdit*>("Edit3")->setText("20");
                        QTest::keyClick(amount->findChild<QLineEdit*>("Edit3"), Qt::Key_Return);
                    },
                    "TSYZFForm");
                // CheckBox4 is another non-cash method; 20 is typed for it.
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox4"), Qt::LeftButton);
                // A second watcher for the card's amount dialog, armed only after the first dialog
                // has closed, so it cannot fire on that one.
                whenModal(
                    [](QWidget* amount) {
                        QLineEdit* input = amount->findChild<QLineEdit*>("Edit3");
                        // On failure QCOMPARE only returns from this lambda; the outer action
                        // still goes on to press the remaining controls.
                        QCOMPARE(input->text(), QStringLiteral("10"));
                        input->setText("11");
                        QTest::keyClick(input, Qt::Key_Return);
                    },
                    "TSYZFForm");
                QTest::mouseClick(methods->findChild<QWidget*>("CheckBox5"), Qt::LeftButton);
                QCOMPARE(MessageBox::lastText(), QStringLiteral("会员卡付款11元超过应付金额10元"));
                // The refused card part leaves Edit6 at "0.00", so no card money is offered.
                QCOMPARE(methods->findChild<QLineEdit*>("Edit6")->text(), QStringLiteral("0.00"));
                QTest::mouseClick(methods->findChild<QWidget*>("Button2"), Qt::LeftButton);
            },
            "TFuKuanFSForm");
        // The same due of 30 as in cardPartIsCapped, so the numbers in the message above follow
        // from 30 minus 20.
        QVERIFY(!form.askPayment(30, offer));
    }
};

// QTEST_MAIN rather than the GUI-less form, since these tests show real widgets and dialogs.
QTEST_MAIN(TestPaymentMethods)
#include "tst_paymentmethods.moc"
