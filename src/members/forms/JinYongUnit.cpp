#include "members/forms/JinYongUnit.h"

#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TJinYongForm::TJinYongForm(QWidget* parent) : CardOperationForm(parent, "JinYongForm", QStringLiteral("磁卡禁用"))
{
    m_Edit1 = addShown("Edit1", "卡号：");
    m_Edit2 = addShown("Edit2", "持卡人：");
    m_Edit3 = addShown("Edit3", "卡中金额：");
    m_ComboBox1 = list(this, "ComboBox1", CardVocabulary::disableReasons());
    addRow("原因：", m_ComboBox1);
}

void TJinYongForm::FormShow()
{
    m_Edit1->setText(m_card.cardNo);
    m_Edit2->setText(m_card.holder);
    m_Edit3->setText(m_card.balance);
}

void TJinYongForm::Button1Click()
{
    guard(this, [this] {
        CardDesk(db()).disable(m_Edit1->text(), m_ComboBox1->currentText());
        done(m_Edit1->text());
    });
}
