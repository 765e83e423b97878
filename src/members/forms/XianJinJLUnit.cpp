#include "members/forms/XianJinJLUnit.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"

#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TXianJinJLForm::TXianJinJLForm(QWidget* parent) : CardOperationForm(parent, "XianJinJLForm", QStringLiteral("现金奖励"))
{
    m_Edit1 = addShown("Edit1", "卡号：");
    m_Edit2 = addShown("Edit2", "持卡人：");
    m_Edit3 = addShown("Edit3", "卡中金额：");
    m_Edit4 = addTyped("Edit4", "奖励金额：", QStringLiteral("0"));
    m_Edit5 = addShown("Edit5", "总计金额：");
    connect(m_Edit4, &QLineEdit::textChanged, this, &TXianJinJLForm::Edit4Change);
}

void TXianJinJLForm::FormShow()
{
    m_Edit1->setText(m_card.cardNo);
    m_Edit2->setText(m_card.holder);
    m_Edit3->setText(m_card.balance);
    Edit4Change();
}

void TXianJinJLForm::Edit4Change()
{
    const std::optional<double> balance = TextFormat::parseNumber(m_Edit3->text());
    const std::optional<double> reward = TextFormat::parseNumber(m_Edit4->text());
    m_Edit5->setText(balance && reward ? TextFormat::amountText(*balance + *reward) : QString());
}

void TXianJinJLForm::Button1Click()
{
    guard(this, [this] {
        const double reward = wholeAmount(m_Edit4->text(), QStringLiteral("奖励金额"));
        if (reward <= 0)
            throw CardError(QStringLiteral("奖励金额必须大于0"));
        if (!MessageBox::confirm(this, QStringLiteral("确定向卡[") + m_Edit1->text() + QStringLiteral("]奖励现金：") +
                                           TextFormat::amountText(reward) + QStringLiteral("元")))
            return;
        CardDesk(db()).cashReward(m_Edit1->text(), reward, operatorName());
        done(m_Edit1->text());
    });
}
