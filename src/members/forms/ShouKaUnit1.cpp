#include "members/forms/ShouKaUnit1.h"

#include "members/CardDesk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace MemberFormKit;

TShouKaForm1::TShouKaForm1(QWidget* parent)
    : TShouKaForm(parent, "ShouKaForm1", QStringLiteral("磁卡修改"), QStringLiteral("磁卡资料（修改）"))
{
    for (QLineEdit* e : {m_Edit1, m_Edit3, m_Edit5, m_Edit12, m_Edit13})
        setReadOnly(e, true);
    m_ComboBox4->setEnabled(false);
    // The stored password is never shown; an empty field keeps it.
    m_MaskEdit1->setPlaceholderText(QStringLiteral("不修改请留空"));
    m_Memo1->setReadOnly(true);
    disconnect(m_Button2, nullptr, this, nullptr);
    connect(m_Button1, &QPushButton::clicked, this, &TShouKaForm1::Button1Click);
    connect(m_Button2, &QPushButton::clicked, this, &TShouKaForm1::Button2Click);
}

void TShouKaForm1::FormShow()
{
    guard(this, [this] {
        if (const std::optional<CardRecord> card = CardDesk(db()).load(m_cardNo))
            fillFields(*card);
    });
}

void TShouKaForm1::Button1Click()
{
    guard(this, [this] {
        CardRecord card = readFields();
        card.cardNo = m_Edit1->text();
        if (card.cardNo.isEmpty())
            throw CardError(QStringLiteral("请先在会员管理中选择一张卡"));
        CardDesk(db()).edit(card);
        close();
        Q_EMIT cardChanged(card.cardNo);
    });
}

void TShouKaForm1::Button2Click()
{
    close();
}
