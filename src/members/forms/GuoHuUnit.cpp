#include "members/forms/GuoHuUnit.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"

#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TGuoHuForm::TGuoHuForm(QWidget* parent) : CardOperationForm(parent, "GuoHuForm", QStringLiteral("磁卡过户"))
{
    m_Edit1 = addShown("Edit1", "卡号：");
    m_Edit2 = addShown("Edit2", "持卡人：");
    m_Edit3 = addShown("Edit3", "卡中金额：");
    m_Edit4 = addShown("Edit4", "卡中积分：");
    m_Edit5 = addTyped("Edit5", "转到新卡号：");
}

void TGuoHuForm::FormShow()
{
    m_Edit1->setText(m_card.cardNo);
    m_Edit2->setText(m_card.holder);
    m_Edit3->setText(m_card.balance);
    m_Edit4->setText(m_card.points);
    m_Edit5->clear();
    m_Edit5->setFocus();
}

void TGuoHuForm::Button1Click()
{
    const QString from = m_Edit1->text();
    const QString to = m_Edit5->text().trimmed();
    guard(this, [&] {
        if (from == to)
            throw CardError(QStringLiteral("两个卡号是一样的，不能过户"));
        if (TextFormat::parseNumber(m_Edit3->text()).value_or(0) == 0 &&
            TextFormat::parseNumber(m_Edit4->text()).value_or(0) == 0)
            throw CardError(QStringLiteral("卡内金额和积分都为0，不能过户"));
        if (!MessageBox::ask(this, QStringLiteral("确定将卡号[") + from + QStringLiteral("]里的金额：") +
                                       m_Edit3->text() + QStringLiteral("过户到卡号[") + to +
                                       QStringLiteral("]中吗？")))
            return;
        CardDesk(db()).transfer(from, to);
        done(from);
    });
}
