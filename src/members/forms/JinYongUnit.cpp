/*
 * A disable window: it shows the current card, and confirming passes the reason chosen from
 * CardVocabulary's list to CardDesk::disable; a second button asks, then reinstates the card. Both
 * actions run inside guard, so a failure is shown and skips done.
 */
#include "members/forms/JinYongUnit.h"

#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include "common/forms/MessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TJinYongForm::TJinYongForm(QWidget* parent) : CardOperationForm(parent, "TJinYongForm", QStringLiteral("磁卡禁用"))
{
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_balance = addShown("Edit3", "卡中金额：");
    // The reason's text is passed as it stands, so the list's wording is what is written.
    m_reason = list(this, "ComboBox1", CardVocabulary::disableReasons());
    addRow("原因：", m_reason);
    // Only reachable through the disable button, which needs the disable right.
    m_reinstate = button(this, "Button3", "恢复正常");
    addRow("", m_reinstate);
    connect(m_reinstate, &QPushButton::clicked, this, &TJinYongForm::onReinstate);
}

void TJinYongForm::FormShow()
{
    m_cardNo->setText(m_card.cardNo);
    m_holder->setText(m_card.holder);
    m_balance->setText(m_card.balance);
}

void TJinYongForm::onReinstate()
{
    guard(this, [this] {
        // A "no" leaves the card as it is and the window open.
        if (!MessageBox::ask(this, QStringLiteral("确定将卡号[") + m_cardNo->text() + QStringLiteral("]恢复为正常吗？")))
            return;
        CardDesk(db()).reinstate(m_cardNo->text(), operatorName());
        done(m_cardNo->text());
    });
}

void TJinYongForm::onConfirm()
{
    guard(this, [this] {
        // Disabling writes the current reason without asking first.
        CardDesk(db()).disable(m_cardNo->text(), m_reason->currentText());
        done(m_cardNo->text());
    });
}
