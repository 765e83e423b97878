/*
 * Edits an existing card using the shared layout. The constructor locks the number, money, points,
 * level and remark, and routes save and cancel to its own slots. setCardNo must be called before
 * FormShow, which loads that card through CardDesk and fills the fields. onSave reads the editable
 * fields, writes them with CardDesk::edit, closes the window and emits cardChanged.
 */
#include "members/forms/ShouKaUnit1.h"

#include "members/CardDesk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace MemberFormKit;

TShouKaForm1::TShouKaForm1(QWidget* parent)
    : TShouKaForm(parent, "TShouKaForm1", QStringLiteral("磁卡修改"), QStringLiteral("磁卡资料（修改）"))
{
    for (QLineEdit* e : {m_cardNo, m_amount, m_cardFee, m_settlementTime, m_points})
        setReadOnly(e, true);
    m_level->setEnabled(false);
    // The stored password is never shown; an empty field keeps it.
    m_password->setPlaceholderText(QStringLiteral("不修改请留空"));
    m_remark->setReadOnly(true);
    // The base constructor's cancel-to-close link is removed first, so cancel runs only onCancel.
    disconnect(m_cancelButton, nullptr, this, nullptr);
    connect(m_confirmButton, &QPushButton::clicked, this, &TShouKaForm1::onSave);
    connect(m_cancelButton, &QPushButton::clicked, this, &TShouKaForm1::onCancel);
}

void TShouKaForm1::FormShow()
{
    guard(this, [this] {
        // If no card is found, the fields keep what they showed before.
        if (const std::optional<MemberCard> card = CardDesk(db()).load(m_editedCardNo))
            fillFields(*card);
    });
}

void TShouKaForm1::onSave()
{
    guard(this, [this] {
        MemberCard card = readFields();
        // The number comes from the locked field rather than from readFields. An empty field is
        // refused before any write.
        card.cardNo = m_cardNo->text();
        if (card.cardNo.isEmpty())
            throw CardError(QStringLiteral("请先在会员管理中选择一张卡"));
        CardDesk(db()).edit(card);
        // The window closes before cardChanged is emitted, so receivers see it already hidden.
        close();
        Q_EMIT cardChanged(card.cardNo);
    });
}

void TShouKaForm1::onCancel()
{
    close();
}
