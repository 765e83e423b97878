#pragma once

#include "cashier/TillTypes.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSYZFForm;

// The payment-methods dialog: cash, voucher, free of charge, bank card and the attached
// member card's balance, each amount entered through the amount dialog when its box is
// ticked.
class TFuKuanFSForm : public QDialog
{
    Q_OBJECT

public:
    enum Method { Cash = 0, Voucher, Free, BankCard, MemberCard, MethodCount };

    // What the attached card may pay: only a card holding money ("储值卡", "储折卡"), never
    // more than is due, on a sale never more than its balance, after its password (when it
    // has one) was given. A return puts money back onto the card.
    struct CardOffer
    {
        bool allowed = false;
        bool returning = false;
        double balance = 0;
        std::function<bool()> confirmPassword; // true when given right (or none is needed)
    };

    // amountDialog: the amount dialog to use; one of its own is made when null.
    explicit TFuKuanFSForm(TSYZFForm* amountDialog = nullptr, QWidget* parent = nullptr);

    // Shows the dialog for the amount due; the split confirmed with enough paid, or nothing
    // when cancelled. Cash goes to XJ, the card's part to HYK.
    std::optional<Payment> askPayment(double saleTotal, const CardOffer& card);
    std::optional<Payment> askPayment(double saleTotal); // no card payment
    TSYZFForm* amountDialog() const { return m_amountDialog; }

    QLabel* dueLabel() const { return m_due; }
    QCheckBox* checkBox(int method) const { return m_boxes[method]; }
    QLineEdit* edit(int method) const { return m_edits[method]; }

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    void onMethodToggled(int method);
    void onConfirm();
    double amount(int method) const;
    double sum() const;
    double cardDue() const;
    double cardLimit() const;
    std::optional<QString> cardRefusal(double typed) const;

    TSYZFForm* m_amountDialog;
    double m_saleTotal = 0;
    double PaidSum = 0;
    CardOffer m_card;
    QLabel* m_due;
    QCheckBox* m_boxes[MethodCount];
    QLineEdit* m_edits[MethodCount];
    QLineEdit* m_change;
    QPushButton* m_ok;
};
