// The sale screen's "交易挂起:F9" and "交易弹出:F5"; the rules are Till's.
#include "cashier/HeldSales.h"
#include "cashier/Till.h"
#include "cashier/forms/HeldSalesDialog.h"
#include "cashier/forms/ShouYinUnit.h"
#include "common/forms/MessageBox.h"

#include <QRadioButton>

// The number is read before holding so the message names the sale that was held. ResetForNextSale
// runs whether or not the hold succeeded.
void TShouYinForm::onHoldTransaction()
{
    try {
        const QString receipt = m_till->receiptNo();
        m_till->holdTransaction();
        MessageBox::info(this, QStringLiteral("交易已挂起，单据号：%1\n按 F5 可弹出").arg(receipt));
    } catch (const std::exception& e) {
        fail(e);
    }
    ResetForNextSale();
}

void TShouYinForm::onRecallTransaction()
{
    try {
        // The held sales are read again through the till's connection on every recall, so the list
        // shows what is stored now.
        const QVector<HeldSale> held = HeldSales(m_till->database().connectionName()).list();
        if (held.isEmpty()) {
            MessageBox::info(this, QStringLiteral("没有挂起的交易"));
            focusCode();
            return;
        }
        const std::optional<QString> receipt = HeldSalesDialog::choose(held, this);
        if (!receipt) {
            focusCode();
            return;
        }
        m_till->recallTransaction(*receipt);
    } catch (const std::exception& e) {
        fail(e);
    }
    // The recalled basket keeps its own mode, as one brought back after a restart does.
    const bool isReturn = m_till->mode() == SaleMode::Return;
    (isReturn ? m_return : m_sale)->setChecked(true);
    // This runs after a failure too, so the mode buttons and totals always follow the till's state
    // at the moment.
    isReturn ? onReturnMode() : onSaleMode();
    showTotals();
    showMember();
    focusCode();
}
