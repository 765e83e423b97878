/*
 * Builds one card's history window. It has a card number, a day range and six kind buttons, lists
 * the rows through a paged model, and keeps side labels with the holder, balance and deposit and
 * spending counts. setCard stores the card a caller hands over, and FormShow writes it into the
 * edit and the labels, then lists. list re-reads the holder and balance only when the typed number
 * differs from the stored one. It then counts the card's deposits and spendings and opens the
 * statement for the range and kind. The find button and every kind button except "其他条件" call list.
 */
#include "members/forms/XiaoFeiLSUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/MemberCard.h"
#include "members/MemberQueries.h"
#include "members/PagedMemberListModel.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

namespace {
// A caption's index is its button id (0 to 5), and ids 1 to 4 also index the caption used as the
// kind filter.
const char* const kindCaptions[] = {"全部记录", "消费记录", "存款记录", "有关积分", "现金奖励", "其他条件"};
}

TXiaoFeiLSForm::TXiaoFeiLSForm(QWidget* parent)
    : Window(parent, "TXiaoFeiLSForm", QStringLiteral("消费记录查询")),
      m_model(new PagedMemberListModel(MemberQueries::historyColumns(), this))
{
    auto* band = titleBand(this, QStringLiteral("消费记录"));
    auto* bandLayout = static_cast<QHBoxLayout*>(band->layout());
    m_cardNoEdit = edit(band, "Edit1");
    m_fromDate = datePicker(band, "DateTimePicker1", Clock::today().addMonths(-1));
    m_toDate = datePicker(band, "DateTimePicker2", Clock::today());
    auto* find = button(band, "Button1", "查找");
    bandLayout->addSpacing(20);
    bandLayout->addWidget(new QLabel(QStringLiteral("卡号:"), band));
    bandLayout->addWidget(m_cardNoEdit);
    bandLayout->addWidget(new QLabel(QStringLiteral("消费日期:"), band));
    bandLayout->addWidget(m_fromDate);
    bandLayout->addWidget(new QLabel(QStringLiteral("----"), band));
    bandLayout->addWidget(m_toDate);
    bandLayout->addWidget(find);
    bandLayout->addStretch(1);

    auto* group = new QGroupBox(QStringLiteral("显示"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* groupLayout = new QVBoxLayout(group);
    m_kinds = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : kindCaptions) {
        auto* radio = new QRadioButton(QString::fromUtf8(caption), group);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(id + 1));
        // Ids are numbered from 0 in caption order, and object names from RadioButton1.
        m_kinds->addButton(radio, id++);
        groupLayout->addWidget(radio);
    }
    // "全部记录" is ticked at start, which means no kind filter.
    m_kinds->button(0)->setChecked(true);
    m_cardNoLabel = label(this, "Label1", QStringLiteral("卡号:"));
    m_holderLabel = label(this, "Label2", QStringLiteral("持卡人:"));
    m_balanceLabel = label(this, "Label3", QStringLiteral("余额:"));
    m_depositCountLabel = label(this, "Label4", QStringLiteral("存款次数:"));
    m_spendingCountLabel = label(this, "Label5", QStringLiteral("消费次数:"));
    // Printing these lists has no function: the two print buttons stay hidden.
    auto* printHistory = button(this, "Button2", "打印消费记录");
    auto* printStatement = button(this, "Button3", "打印历史帐单");
    printHistory->hide();
    printStatement->hide();
    auto* close = button(this, "Button4", "关闭");
    auto* side = new QVBoxLayout;
    side->addWidget(group);
    for (QLabel* l : {m_cardNoLabel, m_holderLabel, m_balanceLabel, m_depositCountLabel, m_spendingCountLabel})
        side->addWidget(l);
    side->addStretch(1);
    side->addWidget(printHistory);
    side->addWidget(printStatement);
    side->addWidget(close);

    m_grid = MemberFormKit::grid(this, "DBGrid1", m_model);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    resize(900, 480);

    connect(find, &QPushButton::clicked, this, &TXiaoFeiLSForm::onFind);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_kinds, &QButtonGroup::idClicked, this, &TXiaoFeiLSForm::kindClicked);
}

void TXiaoFeiLSForm::setCard(const QString& cardNo, const QString& holder, const QString& balance)
{
    // Only stored here; the edit and the labels change on the next FormShow.
    m_cardNo = cardNo;
    m_holder = holder;
    m_balance = balance;
}

void TXiaoFeiLSForm::FormShow()
{
    m_cardNoEdit->setText(m_cardNo);
    m_cardNoLabel->setText(QStringLiteral("卡号:") + m_cardNo);
    m_holderLabel->setText(QStringLiteral("持卡人:") + m_holder);
    m_balanceLabel->setText(QStringLiteral("余额:") + m_balance);
    // The labels already match m_cardNo, so list skips its lookup unless the edit is changed.
    list();
}

QString TXiaoFeiLSForm::selectedKind() const
{
    const int id = m_kinds->checkedId();
    // Ids 0 ("全部记录") and 5 ("其他条件") give an empty kind, and ids 1 to 4 give their caption. Id 2,
    // for example, passes "存款记录".
    return id >= 1 && id <= 4 ? QString::fromUtf8(kindCaptions[id]) : QString();
}

void TXiaoFeiLSForm::list()
{
    // The number is trimmed before it is compared with the stored card and used in the queries.
    const QString cardNo = m_cardNoEdit->text().trimmed();
    guard(this, [&] {
        // Cleared inside guard, so a failure that follows leaves an empty list.
        m_model->clear();
        const MemberQueries queries(db());
        // A number the user did not change keeps the holder and balance handed over by setCard.
        if (cardNo != m_cardNo) {
            // A card number typed here: the labels follow it.
            const auto card = queries.holderAndBalance(cardNo);
            m_cardNo = cardNo;
            // An unknown card blanks the holder and the balance but is still listed and counted.
            m_holder = card ? card->first : QString();
            m_balance = card ? TextFormat::amountText(card->second) : QString();
            m_cardNoLabel->setText(QStringLiteral("卡号:") + m_cardNo);
            m_holderLabel->setText(QStringLiteral("持卡人:") + m_holder);
            m_balanceLabel->setText(QStringLiteral("余额:") + m_balance);
        }
        // The counts take no day range or kind, so they cover the card's whole history.
        const HistoryCounts counts = queries.historyCounts(cardNo);
        m_depositCountLabel->setText(QStringLiteral("存款次数:") + QString::number(counts.deposits));
        m_spendingCountLabel->setText(QStringLiteral("消费次数:") + QString::number(counts.spendings));
        // The day range goes in as whole days, from the first picker to the second.
        m_model->open(db(),
                      MemberQueries::historyStatement(cardNo, {m_fromDate->date(), m_toDate->date()}, selectedKind()));
    });
}

void TXiaoFeiLSForm::onFind()
{
    list();
}

void TXiaoFeiLSForm::kindClicked(int kind)
{
    // "其他条件" lists nothing by itself; "查找" then lists every kind.
    if (kind != 5)
        list();
}
