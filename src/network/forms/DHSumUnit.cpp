/*
 * Dialog that asks for a transfer quantity. run() resets the field to 1, selects it so typing
 * replaces it, and blocks in exec(). onConfirm, wired to 确定, accepts only once the text parses as
 * a positive integer, and stores it for run() to return.
 */
#include "network/forms/DHSumUnit.h"
#include "network/forms/PromptLayout.h"

#include "common/forms/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

TDHSumForm::TDHSumForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDHSumForm"));
    const PromptLayout parts =
        PromptLayout::build(this, QStringLiteral("输入调货数量"), QStringLiteral("请输入调货数量:"));
    m_quantityField = parts.field;
    connect(parts.ok, &QPushButton::clicked, this, &TDHSumForm::onConfirm);
}

std::optional<int> TDHSumForm::run()
{
    m_quantityField->setText(QStringLiteral("1"));
    m_quantityField->selectAll();
    m_quantityField->setFocus();
    m_quantity = 1;
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_quantity;
}

void TDHSumForm::onConfirm()
{
    bool ok = false;
    // Surrounding spaces are trimmed. "0" and "-3" fail the check below, and "2.5" fails toInt
    // itself.
    const int quantity = m_quantityField->text().trimmed().toInt(&ok);
    // A quantity that is not a positive whole number is refused; the dialog stays open.
    if (!ok || quantity <= 0) {
        MessageBox::info(this, QStringLiteral("调货数量必须是正整数"));
        m_quantityField->selectAll();
        m_quantityField->setFocus();
        return;
    }
    m_quantity = quantity;
    accept();
}
