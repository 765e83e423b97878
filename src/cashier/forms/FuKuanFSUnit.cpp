/*
 * The payment dialog lets the cashier split one amount due over cash, voucher, free of charge,
 * bank card and the member card. askPayment stores the total and the card offer, then runs the
 * dialog modally. On each showing, showEvent resets every amount to 0.00 and unticks every box.
 * Ticking a box opens the shared amount dialog with a proposed remainder, and that is the only way
 * an amount field changes. "确定" closes the dialog only once the fields add up to the total.
 * askPayment then reads each field back into a Payment.
 */
#include "cashier/forms/FuKuanFSUnit.h"

#include "cashier/TillInput.h"
#include "cashier/forms/SYZFUnit.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Both tables are indexed by Method, so their entries must stay in the order Cash, Voucher, Free,
// BankCard, MemberCard. The first gives the tick-box captions and the second gives the label
// passed to the amount dialog.
const char* const BoxCaptions[TFuKuanFSForm::MethodCount] = {"现金付款：", "消费券：", "免单：", "银行卡：",
                                                             "会员卡："};
const char* const MethodLabels[TFuKuanFSForm::MethodCount] = {"现金支付：", "消费券：", "免单：", "银行卡：",
                                                              "会员卡："};
} // namespace

// With a null amountDialog, a TSYZFForm is created with this dialog as its Qt parent, so this
// dialog owns it; a dialog passed in is used as given.
TFuKuanFSForm::TFuKuanFSForm(TSYZFForm* amountDialog, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_amountDialog(amountDialog)
{
    setObjectName(QStringLiteral("TFuKuanFSForm"));
    setModal(true);
    if (!m_amountDialog)
        m_amountDialog = new TSYZFForm(this);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    auto* dueCaption = new QLabel(QStringLiteral("总计应付金额："), panel);
    m_due = new QLabel(panel);
    m_due->setObjectName(QStringLiteral("Label5"));
    m_due->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* rule = new QLabel(
        QStringLiteral("-------------------------------付款方式------------------------------------"), panel);

    auto* grid = new QGridLayout;
    for (int i = 0; i < MethodCount; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(BoxCaptions[i]), panel);
        m_boxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        m_edits[i] = new QLineEdit(QStringLiteral("0.00"), panel);
        // The card's amount field follows the change field's Edit5.
        m_edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i == MemberCard ? 6 : i + 1));
        // The fields are read-only and never focused, so text reaches them only through
        // onMethodToggled or the resets.
        m_edits[i]->setReadOnly(true);
        m_edits[i]->setFocusPolicy(Qt::NoFocus);
        // Each box captures its own index by value, and clicked fires only on a user click, so the
        // setChecked(false) calls in showEvent do not reach onMethodToggled.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i] { onMethodToggled(i); });
        grid->addWidget(m_boxes[i], i, 0);
        grid->addWidget(m_edits[i], i, 1);
    }
    m_change = new QLineEdit(QStringLiteral("0.00"), panel);
    m_change->setObjectName(QStringLiteral("Edit5"));
    m_change->setReadOnly(true);
    m_change->setFocusPolicy(Qt::NoFocus);
    // Change sits in the row after the last method, since the grid rows 0 to MethodCount-1 hold
    // the methods.
    grid->addWidget(new QLabel(QStringLiteral("找零："), panel), MethodCount, 0);
    grid->addWidget(m_change, MethodCount, 1);

    m_ok = new QPushButton(QStringLiteral("确定"), panel);
    m_ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("Button2"));
    // As the default button, OK receives Enter; cancel is kept from becoming autodefault so Enter
    // never cancels the sale.
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFuKuanFSForm::onConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(dueCaption);
    top->addWidget(m_due);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* inner = new QVBoxLayout(panel);
    inner->addLayout(top);
    inner->addWidget(rule);
    inner->addLayout(grid);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// The total and the card offer are stored before exec because showEvent, onMethodToggled and the
// card checks read them during the modal loop. The member-card box is enabled only when
// card.allowed is true.
std::optional<Payment> TFuKuanFSForm::askPayment(double saleTotal, const CardOffer& card)
{
    m_saleTotal = saleTotal;
    m_card = card;
    m_due->setText(TextFormat::amountText(saleTotal));
    m_boxes[MemberCard]->setEnabled(card.allowed);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Each part comes from its field's text. A field that does not parse counts as 0 through
    // amount().
    Payment payment;
    payment.cash = amount(Cash);
    payment.voucher = amount(Voucher);
    payment.free = amount(Free);
    payment.bankCard = amount(BankCard);
    payment.cardPay = amount(MemberCard);
    return payment;
}

std::optional<Payment> TFuKuanFSForm::askPayment(double saleTotal)
{
    // A default CardOffer has allowed set to false, so the member-card box is disabled.
    return askPayment(saleTotal, CardOffer());
}

double TFuKuanFSForm::amount(int method) const
{
    // An index outside 0..MethodCount-1 counts as 0 instead of indexing past m_edits.
    if (method < 0 || method >= MethodCount)
        return 0;
    return TillInput::number(m_edits[method]->text()).value_or(0);
}

double TFuKuanFSForm::sum() const
{
    double total = 0;
    for (int i = 0; i < MethodCount; ++i)
        total += amount(i);
    return total;
}

void TFuKuanFSForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PaidSum = 0;
    for (int i = 0; i < MethodCount; ++i) {
        m_edits[i]->setText(QStringLiteral("0.00"));
        m_boxes[i]->setChecked(false);
    }
    m_ok->setFocus();
}

void TFuKuanFSForm::onMethodToggled(int method)
{
    // Unticking a box resets its amount to 0.00, so sum() no longer counts it.
    if (!m_boxes[method]->isChecked()) {
        m_edits[method]->setText(QStringLiteral("0.00"));
        m_ok->setFocus();
        return;
    }
    // The password is asked only when a callback is set. A wrong password unticks the box again,
    // and nothing is entered.
    if (method == MemberCard && m_card.confirmPassword && !m_card.confirmPassword()) {
        m_boxes[method]->setChecked(false);
        m_edits[method]->setText(QStringLiteral("0.00"));
        m_ok->setFocus();
        return;
    }
    // The box being ticked still holds 0.00, so PaidSum is what the other methods already cover.
    // Example: total 100, cash 30 gives a proposed 70. For a sale card holding 50, cardLimit is
    // min(100, 50) = 50, because cardDue ignores cash, so the proposal becomes min(70, 50) = 50.
    PaidSum = sum();
    double proposed = m_saleTotal - PaidSum;
    if (method == MemberCard)
        proposed = std::min(proposed, cardLimit());
    const std::optional<double> typed =
        m_amountDialog->askAmount(QString::fromUtf8(MethodLabels[method]), TextFormat::amountText(m_saleTotal),
                                  TextFormat::amountText(PaidSum), TextFormat::amountText(proposed));
    // A card amount above the balance or above cardDue is refused with a message, and the field
    // keeps its previous text. On cancel, typed is empty and nothing changes.
    if (typed && method == MemberCard && cardRefusal(*typed)) {
        MessageBox::info(this, *cardRefusal(*typed));
    } else if (typed) {
        // The field takes the amount dialog's own text, trimmed, not the returned number.
        m_edits[method]->setText(m_amountDialog->amountEdit()->text().trimmed());
    }
    m_ok->setFocus();
}

// Example: total 100, voucher 20, bank card 30, free 0 gives 50. When the other parts exceed the
// total, the result is clamped to 0 instead of going negative.
double TFuKuanFSForm::cardDue() const
{
    // What the card may still cover once the other non-cash parts count: change is only ever
    // given from cash.
    return std::max(0.0, m_saleTotal - amount(Voucher) - amount(Free) - amount(BankCard));
}

// Example: returning with cardDue 80 and a balance of 10 allows 80. The same on a sale allows 10.
double TFuKuanFSForm::cardLimit() const
{
    // A sale pays from what the card holds; a return puts back at most what is returned.
    return m_card.returning ? cardDue() : std::min(cardDue(), m_card.balance);
}

std::optional<QString> TFuKuanFSForm::cardRefusal(double typed) const
{
    // The balance is tested first, so an amount exceeding both gets the balance message. The 1e-6
    // tolerance lets an amount exactly equal to the balance pass despite binary rounding.
    if (!m_card.returning && typed > m_card.balance + 1e-6)
        return QStringLiteral("会员卡付款金额不能超过卡内余额%1元").arg(TextFormat::amountText(m_card.balance));
    if (typed > cardDue() + 1e-6)
        return QStringLiteral("会员卡付款%1元超过应付金额%2元")
            .arg(TextFormat::amountText(typed), TextFormat::amountText(cardDue()));
    return std::nullopt;
}

void TFuKuanFSForm::onConfirm()
{
    // The amounts are typed to the fen; the total may carry binary noise.
    if (sum() + 1e-6 >= m_saleTotal) {
        accept();
        return;
    }
    // Short of the total, the dialog stays open. Paying more than the total is accepted, since the
    // test is only >=.
    MessageBox::info(this, QStringLiteral("付款金额不够"));
}
