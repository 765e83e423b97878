/*
 * A points window shared by award and deduct: it shows the current card's number, holder and
 * points, previews the points after the typed amount is applied with m_sign, and on confirm checks
 * the amount, asks, then sends a signed change to CardDesk. Subclasses only pick the sign, object
 * name and caption.
 */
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
    // Any sign above 0 takes the award captions; 0 or below takes the deduct captions.
    const bool award = sign > 0;
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_points = addShown("Edit3", "卡中积分：");
    // The typed field starts at "0", so the first preview equals the card's points.
    m_pointsTyped = addTyped("Edit4", award ? "奖励积分：" : "扣减积分：", QStringLiteral("0"));
    m_reason = addTyped("Edit5", award ? "奖励原因：" : "扣减原因：");
    m_pointsAfter = addShown("Edit6", award ? "积分合计：" : "扣减后积分：");
    connect(m_pointsTyped, &QLineEdit::textChanged, this, &TJLJiFenForm::onPointsTypedChanged);
}

void TJLJiFenForm::FormShow()
{
    m_cardNo->setText(m_card.cardNo);
    m_holder->setText(m_card.holder);
    m_points->setText(m_card.points);
    // The card's points were just replaced, so the preview is recomputed here; textChanged fires
    // only on the typed field.
    onPointsTypedChanged();
}

void TJLJiFenForm::onPointsTypedChanged()
{
    const std::optional<double> points = TextFormat::parseNumber(m_points->text());
    const std::optional<double> typed = TextFormat::parseNumber(m_pointsTyped->text());
    // Example: 120 in the card, 30 typed, sign -1 gives 90. If either text does not parse, the
    // preview is left empty.
    m_pointsAfter->setText(points && typed ? TextFormat::amountText(*points + m_sign * *typed) : QString());
}

void TJLJiFenForm::onConfirm()
{
    guard(this, [this] {
        const bool award = m_sign > 0;
        const double points =
            wholeAmount(m_pointsTyped->text(), award ? QStringLiteral("奖励积分") : QStringLiteral("扣减积分"));
        // The sign carries the direction, so the typed amount itself must be above 0; 0 and
        // negatives are refused.
        if (points <= 0)
            throw CardError(QStringLiteral("积分必须大于0"));
        const QString question = award ? QStringLiteral("确定向卡[") + m_cardNo->text() + QStringLiteral("]奖励积分：")
                                       : QStringLiteral("确定给卡[") + m_cardNo->text() + QStringLiteral("]扣减积分：");
        // Declining returns from the handler with nothing written and the window still open.
        if (!MessageBox::confirm(this, question + TextFormat::amountText(points)))
            return;
        // Example: deducting 30 sends -30.
        CardDesk(db()).changePoints(m_cardNo->text(), m_sign * points, m_reason->text(), operatorName());
        done(m_cardNo->text());
    });
}
