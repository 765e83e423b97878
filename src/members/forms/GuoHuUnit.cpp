/*
 * Runs the card transfer window. It shows the values the member window passed for the card and
 * takes a target card number. 确定 refuses a target equal to the source and a card with neither
 * money nor points. It then asks for confirmation, has CardDesk move the card's money and points
 * to the target, and closes.
 */
#include "members/forms/GuoHuUnit.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"

#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TGuoHuForm::TGuoHuForm(QWidget* parent) : CardOperationForm(parent, "TGuoHuForm", QStringLiteral("磁卡过户"))
{
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_balance = addShown("Edit3", "卡中金额：");
    m_points = addShown("Edit4", "卡中积分：");
    m_targetCardNo = addTyped("Edit5", "转到新卡号：");
}

void TGuoHuForm::FormShow()
{
    m_cardNo->setText(m_card.cardNo);
    m_holder->setText(m_card.holder);
    // Balance and points are the member list's display text, not values read again from the
    // database.
    m_balance->setText(m_card.balance);
    m_points->setText(m_card.points);
    m_targetCardNo->clear();
    m_targetCardNo->setFocus();
}

void TGuoHuForm::onConfirm()
{
    const QString from = m_cardNo->text();
    // Only the typed target is trimmed; the source is the number shown.
    const QString to = m_targetCardNo->text().trimmed();
    guard(this, [&] {
        if (from == to)
            throw CardError(QStringLiteral("两个卡号是一样的，不能过户"));
        // Text that does not parse counts as 0, so balance "0" with points "0" is refused.
        if (TextFormat::parseNumber(m_balance->text()).value_or(0) == 0 &&
            TextFormat::parseNumber(m_points->text()).value_or(0) == 0)
            throw CardError(QStringLiteral("卡内金额和积分都为0，不能过户"));
        if (!MessageBox::ask(this, QStringLiteral("确定将卡号[") + from + QStringLiteral("]里的金额：") +
                                       m_balance->text() + QStringLiteral("过户到卡号[") + to +
                                       QStringLiteral("]中吗？")))
            return;
        CardDesk(db()).transfer(from, to, operatorName());
        done(from);
    });
}
