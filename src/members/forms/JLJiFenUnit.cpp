#include "members/forms/JLJiFenUnit.h"

#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"

#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TJLJiFenForm::TJLJiFenForm(QWidget* parent, const char* objectName, const QString& caption, int sign)
    : CardOperationForm(parent, objectName, caption), m_sign(sign)
{
    const bool award = sign > 0;
    m_Edit1 = addShown("Edit1", "卡号：");
    m_Edit2 = addShown("Edit2", "持卡人：");
    m_Edit3 = addShown("Edit3", "卡中积分：");
    m_Edit4 = addTyped("Edit4", award ? "奖励积分：" : "扣减积分：", QStringLiteral("0"));
    m_Edit5 = addTyped("Edit5", award ? "奖励原因：" : "扣减原因：");
    m_Edit6 = addShown("Edit6", award ? "积分合计：" : "扣减后积分：");
    connect(m_Edit4, &QLineEdit::textChanged, this, &TJLJiFenForm::Edit4Change);
}

void TJLJiFenForm::FormShow()
{
    m_Edit1->setText(m_card.cardNo);
    m_Edit2->setText(m_card.holder);
    m_Edit3->setText(m_card.points);
    Edit4Change();
}

void TJLJiFenForm::Edit4Change()
{
    const std::optional<double> points = TextFormat::parseNumber(m_Edit3->text());
    const std::optional<double> typed = TextFormat::parseNumber(m_Edit4->text());
    m_Edit6->setText(points && typed ? TextFormat::amountText(*points + m_sign * *typed) : QString());
}

void TJLJiFenForm::Button1Click()
{
    guard(this, [this] {
        const bool award = m_sign > 0;
        const double points =
            wholeAmount(m_Edit4->text(), award ? QStringLiteral("奖励积分") : QStringLiteral("扣减积分"));
        if (points <= 0)
            throw CardError(QStringLiteral("积分必须大于0"));
        const QString question = award ? QStringLiteral("确定向卡[") + m_Edit1->text() + QStringLiteral("]奖励积分：")
                                       : QStringLiteral("确定给卡[") + m_Edit1->text() + QStringLiteral("]扣减积分：");
        if (!MessageBox::confirm(this, question + TextFormat::amountText(points)))
            return;
        CardDesk(db()).changePoints(m_Edit1->text(), m_sign * points, m_Edit5->text(), operatorName());
        done(m_Edit1->text());
    });
}
