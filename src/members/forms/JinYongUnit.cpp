#include "members/forms/JinYongUnit.h"

#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TJinYongForm::TJinYongForm(QWidget* parent) : CardOperationForm(parent, "JinYongForm", QStringLiteral("磁卡禁用"))
{
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_balance = addShown("Edit3", "卡中金额：");
    m_reason = list(this, "ComboBox1", CardVocabulary::disableReasons());
    addRow("原因：", m_reason);
}

void TJinYongForm::FormShow()
{
    m_cardNo->setText(m_card.cardNo);
    m_holder->setText(m_card.holder);
    m_balance->setText(m_card.balance);
}

void TJinYongForm::onConfirm()
{
    guard(this, [this] {
        CardDesk(db()).disable(m_cardNo->text(), m_reason->currentText());
        done(m_cardNo->text());
    });
}
