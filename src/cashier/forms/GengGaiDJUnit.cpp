/*
 * The unit-price dialog works like this: askPrice puts the current price text into the field and
 * runs the dialog modally. showEvent focuses the field and selects its text, so typing replaces
 * it. Enter or "确定" both run onConfirm, which accepts only text that TillInput::number parses.
 */
#include "cashier/forms/GengGaiDJUnit.h"

#include "cashier/TillInput.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGengGaiDJForm::TGengGaiDJForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGengGaiDJForm"));
    setWindowTitle(QStringLiteral("零售（修改单价）"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("输入商品的单价"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("Edit1"));
    EnterKey::onEnter(m_price, [this] { onConfirm(); });
    const DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TGengGaiDJForm::onConfirm);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_price);
    layout->addLayout(buttons.row);
}

std::optional<double> TGengGaiDJForm::askPrice(const QString& currentPrice)
{
    m_price->setText(currentPrice);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // m_newPrice is written only in onConfirm just before accept, so an accepted dialog always
    // returns the number just parsed.
    return m_newPrice;
}

void TGengGaiDJForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_price->setFocus();
    // selectAll follows setFocus, so the first keystroke replaces the whole old price.
    m_price->selectAll();
}

void TGengGaiDJForm::onConfirm()
{
    const std::optional<double> price = TillInput::number(m_price->text());
    if (!price) {
        // The dialog stays open, so the cashier can correct the text or cancel.
        MessageBox::info(this, TillInput::badPrice(m_price->text()));
        return;
    }
    m_newPrice = *price;
    accept();
}
