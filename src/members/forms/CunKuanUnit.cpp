#include "members/forms/CunKuanUnit.h"

#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TCunKuanForm::TCunKuanForm(QWidget* parent) : CardOperationForm(parent, "CunKuanForm", QStringLiteral("存款"))
{
    m_form->addRow(new QLabel(QStringLiteral("存款充值"), this));
    m_Edit1 = addShown("Edit1", "卡号：");
    m_Edit2 = addShown("Edit2", "持卡人：");
    m_Edit3 = addShown("Edit3", "卡中金额：");
    m_Edit4 = addTyped("Edit4", "存款金额：", QStringLiteral("0"));
    m_Edit5 = addShown("Edit5", "总计金额：");
    m_form->addRow(new QLabel(QStringLiteral("充值提成"), this));
    m_ComboBox1 = list(this, "ComboBox1", {});
    addRow("提成员工", m_ComboBox1);
    m_Edit6 = addShown("Edit6", "提成方式");
    m_Edit6->setText(QStringLiteral("按比例提成"));
    m_Edit6->setStyleSheet(QStringLiteral("QLineEdit { color: red; background-color: #e0e0e0; }"));
    m_Edit7 = addShown("Edit7", "提成金额");
    connect(m_Edit4, &QLineEdit::textChanged, this, &TCunKuanForm::Edit4Change);
}

void TCunKuanForm::FormShow()
{
    m_Edit1->setText(m_card.cardNo);
    guard(this, [this] {
        const CardDesk desk(db());
        const std::optional<CardRecord> card = desk.load(m_card.cardNo);
        m_Edit2->setText(card ? card->holder : QString());
        m_balance = card ? card->balance : 0;
        m_Edit3->setText(TextFormat::amountText(m_balance));
        const std::optional<CardFee> fee = card ? desk.fee(card->type) : std::nullopt;
        m_Edit6->setText(fee ? fee->depositMode : CardVocabulary::noCommission());
        m_rate = fee ? fee->depositRate : 0;
        const bool proportional = m_Edit6->text() == CardVocabulary::proportionalCommission();
        if (!proportional)
            m_Edit7->setText(TextFormat::amountText(fee ? fee->depositRate : 0));
        // Only a commission "不固定" is typed by the person.
        setReadOnly(m_Edit7, m_Edit6->text() != CardVocabulary::freeCommission());
        m_ComboBox1->clear();
        m_ComboBox1->addItems(desk.staffNames());
        m_ComboBox1->setCurrentIndex(-1);
    });
    Edit4Change();
}

void TCunKuanForm::Edit4Change()
{
    const std::optional<double> amount = TextFormat::parseNumber(m_Edit4->text());
    if (!amount) {
        m_Edit5->clear();
        return;
    }
    if (m_Edit6->text() == CardVocabulary::proportionalCommission())
        m_Edit7->setText(TextFormat::amountText(CardDesk::depositCommission(m_rate, *amount)));
    m_Edit5->setText(TextFormat::amountText(m_balance + *amount));
}

void TCunKuanForm::Button1Click()
{
    guard(this, [this] {
        const double amount = wholeAmount(m_Edit4->text(), QStringLiteral("存款金额"));
        Commission commission;
        commission.staffName = m_ComboBox1->currentText();
        commission.mode = m_Edit6->text();
        if (!commission.staffName.isEmpty())
            commission.amount = typedNumber(m_Edit7->text(), QStringLiteral("提成金额"));
        CardDesk(db()).deposit(m_Edit1->text(), amount, commission, operatorName());
        done(m_Edit1->text());
    });
}
