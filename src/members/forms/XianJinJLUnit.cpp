/*
 * Builds the cash-reward window on CardOperationForm out of five fields, of which only the reward
 * amount is typed. FormShow copies the card's number, holder and balance from m_card into the
 * fields and works out the total. Each edit of the reward works out the total again. onConfirm
 * checks the reward and asks the user to confirm it. It then records the reward through CardDesk
 * and hands the card number to done.
 */
#include "members/forms/XianJinJLUnit.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"

#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TXianJinJLForm::TXianJinJLForm(QWidget* parent) : CardOperationForm(parent, "TXianJinJLForm", QStringLiteral("现金奖励"))
{
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_balance = addShown("Edit3", "卡中金额：");
    // The reward starts at "0", so the total shows the plain balance until something is typed.
    m_rewardAmount = addTyped("Edit4", "奖励金额：", QStringLiteral("0"));
    m_totalAmount = addShown("Edit5", "总计金额：");
    connect(m_rewardAmount, &QLineEdit::textChanged, this, &TXianJinJLForm::onRewardAmountChanged);
}

void TXianJinJLForm::FormShow()
{
    m_cardNo->setText(m_card.cardNo);
    m_holder->setText(m_card.holder);
    m_balance->setText(m_card.balance);
    onRewardAmountChanged();
}

void TXianJinJLForm::onRewardAmountChanged()
{
    // Both texts must parse, or the total goes blank. A balance of 100 with a reward of 20 shows
    // 120, while a reward of "2x" shows nothing.
    const std::optional<double> balance = TextFormat::parseNumber(m_balance->text());
    const std::optional<double> reward = TextFormat::parseNumber(m_rewardAmount->text());
    m_totalAmount->setText(balance && reward ? TextFormat::amountText(*balance + *reward) : QString());
}

void TXianJinJLForm::onConfirm()
{
    guard(this, [this] {
        // Whatever is thrown inside guard, this read and the CardError below included, stops the
        // confirm before anything is written.
        const double reward = wholeAmount(m_rewardAmount->text(), QStringLiteral("奖励金额"));
        if (reward <= 0)
            throw CardError(QStringLiteral("奖励金额必须大于0"));
        // Declining the question returns with the card untouched and the window still open.
        if (!MessageBox::confirm(this, QStringLiteral("确定向卡[") + m_cardNo->text() + QStringLiteral("]奖励现金：") +
                                           TextFormat::amountText(reward) + QStringLiteral("元")))
            return;
        CardDesk(db()).cashReward(m_cardNo->text(), reward, operatorName());
        // done runs only after cashReward returns; a throw from cashReward skips it.
        done(m_cardNo->text());
    });
}
