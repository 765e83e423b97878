#include "members/forms/XiuGaiKaUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace MemberFormKit;

TXiuGaiKaForm::TXiuGaiKaForm(QWidget* parent)
    : TShouKaForm(parent, "XiuGaiKaForm", QStringLiteral("磁卡售卡"), QStringLiteral("磁卡资料----售卡"))
{
    m_Button1->setText(QStringLiteral("售卡"));
    m_ComboBox1->setCurrentText(QStringLiteral("会员折扣"));
    m_Edit12->setPlaceholderText(QString());
    auto* group = new QGroupBox(QStringLiteral("售卡提成"), m_extra);
    group->setObjectName(QStringLiteral("GroupBox2"));
    m_ComboBox3 = list(group, "ComboBox3", {});
    m_Edit15 = edit(group, "Edit15", QStringLiteral("按比例提成"), true);
    m_Edit15->setStyleSheet(QStringLiteral("QLineEdit { color: red; background-color: #e0e0e0; }"));
    m_Edit16 = edit(group, "Edit16");
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("提成员工"), group));
    row->addWidget(m_ComboBox3, 1);
    row->addWidget(new QLabel(QStringLiteral("提成方式"), group));
    row->addWidget(m_Edit15, 1);
    row->addWidget(new QLabel(QStringLiteral("提成金额"), group));
    row->addWidget(m_Edit16, 1);
    auto* extra = new QHBoxLayout(m_extra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->addWidget(group);
    // The commission group sits above the buttons, and is reached before them.
    setTabOrder(m_Memo1, m_ComboBox3);
    setTabOrder(m_ComboBox3, m_Edit15);
    setTabOrder(m_Edit15, m_Edit16);
    setTabOrder(m_Edit16, m_Button1);
    setTabOrder(m_Button1, m_Button2);
    enterMovesFocus({m_ComboBox3, m_Edit16});

    connect(m_ComboBox2, &QComboBox::currentIndexChanged, this, &TXiuGaiKaForm::ComboBox2Change);
    connect(m_ComboBox4, &QComboBox::currentIndexChanged, this, &TXiuGaiKaForm::ComboBox4Change);
    connect(m_Edit3, &QLineEdit::textEdited, this, &TXiuGaiKaForm::recomputeCommission);
    connect(m_Button1, &QPushButton::clicked, this, &TXiuGaiKaForm::Button1Click);
    FormCreate();
}

void TXiuGaiKaForm::FormCreate()
{
    guard(this, [this] {
        const CardDesk desk(db());
        if (const std::optional<CardFee> fee = desk.fee(m_ComboBox2->currentText())) {
            m_Edit5->setText(TextFormat::amountText(fee->fee));
            m_Edit15->setText(fee->issueMode);
            m_rate = fee->issueRate;
            if (fee->issueMode == CardVocabulary::fixedCommission())
                m_Edit16->setText(TextFormat::amountText(fee->issueRate));
        }
        m_ComboBox3->clear();
        m_ComboBox3->addItems(desk.staffNames());
        m_ComboBox3->setCurrentIndex(-1);
    });
    m_Edit12->setText(TextFormat::dateTimeText(Clock::now()));
}

void TXiuGaiKaForm::FormShow()
{
    // Staff taken on since start-up are offered too; the entries typed last time stay.
    guard(this, [this] {
        const QString chosen = m_ComboBox3->currentText();
        m_ComboBox3->clear();
        m_ComboBox3->addItems(CardDesk(db()).staffNames());
        m_ComboBox3->setCurrentIndex(m_ComboBox3->findText(chosen));
    });
}

void TXiuGaiKaForm::recomputeCommission()
{
    if (m_Edit15->text() != CardVocabulary::proportionalCommission())
        return;
    // A half-typed amount leaves the commission as it was until the amount reads.
    const std::optional<double> amount = TextFormat::parseNumber(m_Edit3->text());
    if (amount)
        m_Edit16->setText(TextFormat::amountText(CardDesk::issueCommission(m_rate, *amount)));
}

void TXiuGaiKaForm::ComboBox2Change()
{
    const QString type = m_ComboBox2->currentText();
    guard(this, [&] {
        const CardDesk desk(db());
        const std::optional<CardFee> fee = desk.fee(type);
        m_Edit5->setText(TextFormat::amountText(fee ? fee->fee : 0));
        m_Edit15->setText(fee ? fee->issueMode : CardVocabulary::noCommission());
        m_rate = fee ? fee->issueRate : 0;
        if (fee && fee->issueMode == CardVocabulary::fixedCommission())
            m_Edit16->setText(TextFormat::amountText(fee->issueRate));
        else if (fee && fee->issueMode == CardVocabulary::proportionalCommission())
            m_Edit16->setText(TextFormat::amountText(
                CardDesk::issueCommission(m_rate, wholeAmount(m_Edit3->text(), QStringLiteral("金额")))));
        if (type == CardVocabulary::upgradeCard()) {
            m_ComboBox4->blockSignals(true);
            m_ComboBox4->clear();
            m_ComboBox4->addItems(desk.levelNames());
            m_ComboBox4->setCurrentIndex(m_ComboBox4->count() > 0 ? 0 : -1);
            m_ComboBox4->blockSignals(false);
            m_ComboBox4->setEnabled(true);
            ComboBox4Change();
        } else {
            m_ComboBox4->setEnabled(false);
            m_ComboBox4->setCurrentIndex(-1);
            setReadOnly(m_Edit4, false);
        }
    });
}

void TXiuGaiKaForm::ComboBox4Change()
{
    if (!m_ComboBox4->isEnabled() && m_ComboBox2->currentText() != CardVocabulary::upgradeCard())
        return;
    guard(this, [this] {
        if (const std::optional<double> zk = CardDesk(db()).levelDiscount(m_ComboBox4->currentText()))
            m_Edit4->setText(TextFormat::amountText(*zk));
        setReadOnly(m_Edit4, true);
    });
}

void TXiuGaiKaForm::Button1Click()
{
    guard(this, [this] {
        CardRecord card = readFields();
        card.balance = wholeAmount(m_Edit3->text(), QStringLiteral("金额"));
        card.fee = TextFormat::parseNumber(m_Edit5->text()).value_or(0);
        const QDateTime shown = QDateTime::fromString(m_Edit12->text(), QStringLiteral("yyyy-M-d H:mm:ss"));
        card.settlement = shown.isValid() ? shown : Clock::now();
        if (card.type == CardVocabulary::upgradeCard() && card.level.isEmpty())
            throw CardError(QStringLiteral("请先在升级卡设置中设置级别"));
        Commission commission;
        commission.staffName = m_ComboBox3->currentText();
        commission.mode = m_Edit15->text();
        if (!commission.staffName.isEmpty())
            commission.amount = typedNumber(m_Edit16->text(), QStringLiteral("提成金额"));
        CardDesk(db()).issue(card, commission, operatorName());
        const QString cardNo = card.cardNo;
        close();
        Q_EMIT cardIssued(cardNo);
    });
}
