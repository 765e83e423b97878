/*
 * A frameless modal dialog that asks how much one payment method pays. askAmount fills the method
 * label, the due and paid figures and a proposed amount, then runs exec. It returns m_amount only
 * when onConfirm has parsed the input as a number of zero or more and accepted. showEvent puts the
 * cursor in the input with its text selected.
 */
#include "cashier/forms/SYZFUnit.h"

#include "cashier/TillInput.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSYZFForm::TSYZFForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("TSYZFForm"));
    setModal(true);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    m_due = new QLineEdit(panel);
    m_due->setObjectName(QStringLiteral("Edit1"));
    m_paid = new QLineEdit(panel);
    m_paid->setObjectName(QStringLiteral("Edit2"));
    // Due and paid are display only; with no focus, Tab and Enter stay on the amount input.
    for (QLineEdit* e : {m_due, m_paid}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("color: red;"));
    }
    m_method = new QLabel(QStringLiteral("现金支付："), panel);
    m_method->setObjectName(QStringLiteral("Label3"));
    m_input = new QLineEdit(panel);
    m_input->setObjectName(QStringLiteral("Edit3"));
    // Enter and the OK button both go through onConfirm, so both apply the same checks.
    EnterKey::onEnter(m_input, [this] { onConfirm(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("应付金额："), panel), 0, 0);
    grid->addWidget(m_due, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("已付金额："), panel), 1, 0);
    grid->addWidget(m_paid, 1, 1);
    grid->addWidget(m_method, 2, 0);
    grid->addWidget(m_input, 2, 1);

    const DialogButtons buttons(panel);
    connect(buttons.ok, &QPushButton::clicked, this, &TSYZFForm::onConfirm);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* inner = new QVBoxLayout(panel);
    inner->addLayout(grid);
    inner->addLayout(buttons.row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

std::optional<double> TSYZFForm::askAmount(const QString& method, const QString& due, const QString& paid,
                                           const QString& proposed)
{
    m_method->setText(method);
    m_due->setText(due);
    m_paid->setText(paid);
    m_input->setText(proposed);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // m_amount is set only by onConfirm right before accept, so an accepted run returns the amount
    // typed in this showing.
    return m_amount;
}

void TSYZFForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_input->setFocus();
    // With the text selected, the first key typed replaces the proposed amount instead of adding
    // to it.
    m_input->selectAll();
}

void TSYZFForm::onConfirm()
{
    const std::optional<double> amount = TillInput::number(m_input->text());
    if (!amount) {
        MessageBox::info(this, TillInput::badAmount(m_input->text()));
        return;
    }
    // Zero passes; only a negative amount is refused, and the dialog stays open for another try.
    if (*amount < 0) {
        MessageBox::info(this, QStringLiteral("付款金额不能为负数，请重新输入"));
        return;
    }
    m_amount = *amount;
    accept();
}
