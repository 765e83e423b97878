/*
 * Builds a per-card totals report whose filters are an optional card number and an optional day
 * range. onFind runs MemberQueries::periodTotals with the filters that are ticked and fills the
 * list model. FormShow runs onFind once when the window is shown. Moving the current row looks up
 * that card's holder and balance and caches them with its card number. onShowHistory hands that
 * cached card to a history window set from outside through setHistoryWindow and brings the window
 * up. The history button therefore acts on whichever row was last current.
 */
#include "members/forms/XiaoFeiFQTJUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/MemberQueries.h"
#include "members/forms/XiaoFeiLSUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

TXiaoFeiFQTJForm::TXiaoFeiFQTJForm(QWidget* parent)
    : Window(parent, "TXiaoFeiFQTJForm", QStringLiteral("消费分期统计")),
      m_model(new MemberListModel(MemberQueries::periodTotalColumns(), this))
{
    auto* band = titleBand(this, QStringLiteral("消费分期统计"));
    // The rule is appended to the band's existing style, so tick-box captions read white on the
    // title band.
    band->setStyleSheet(band->styleSheet() + QStringLiteral(" #Panel1 QCheckBox { color: white; }"));
    auto* bar = static_cast<QHBoxLayout*>(band->layout());
    m_byCardNo = check(band, "CheckBox1", "卡号");
    m_cardNoEdit = edit(band, "Edit1");
    showWhileTicked(m_byCardNo, m_cardNoEdit);
    m_byDate = check(band, "CheckBox2", "日期", true);
    // The range starts on the first of the month. On the 17th, addDays(1 - 17) goes back 16 days
    // to the 1st.
    m_fromDate = datePicker(band, "DateTimePicker1", Clock::today().addDays(1 - Clock::today().day()));
    m_toDate = datePicker(band, "DateTimePicker2", Clock::today());
    auto* find = button(band, "Button1", "查找");
    for (QWidget* w : std::initializer_list<QWidget*>{m_byCardNo, m_cardNoEdit, m_byDate, m_fromDate})
        bar->addWidget(w);
    bar->addWidget(new QLabel(QStringLiteral("----"), band));
    bar->addWidget(m_toDate);
    bar->addWidget(find);
    bar->addStretch(1);

    m_fromLabel = label(this, "QRLabel2", QStringLiteral("从日期"));
    m_toLabel = label(this, "QRLabel3", QStringLiteral("到日期"));
    auto* report = new QHBoxLayout;
    report->addWidget(m_fromLabel);
    report->addWidget(new QLabel(QStringLiteral("----"), this));
    report->addWidget(m_toLabel);
    report->addStretch(1);
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_model);
    auto* history = button(this, "Button2", "消费历史");
    auto* print = button(this, "Button3", "打印");
    // The print button is created and placed but stays hidden and has no handler.
    print->hide();
    auto* close = button(this, "Button4", "关闭");
    auto* side = new QVBoxLayout;
    side->addWidget(history);
    side->addWidget(print);
    side->addStretch(1);
    side->addWidget(close);
    auto* left = new QVBoxLayout;
    left->addLayout(report);
    left->addWidget(m_grid, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    resize(900, 520);
    connect(find, &QPushButton::clicked, this, &TXiaoFeiFQTJForm::onFind);
    connect(history, &QPushButton::clicked, this, &TXiaoFeiFQTJForm::onShowHistory);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Each change of current row, including the one onFind makes, refreshes the cached card that
    // onShowHistory uses.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TXiaoFeiFQTJForm::currentRowChanged);
}

void TXiaoFeiFQTJForm::FormShow()
{
    onFind();
}

void TXiaoFeiFQTJForm::onFind()
{
    // The report labels show the picked dates even when the date filter is not ticked.
    const DayRange days{m_fromDate->date(), m_toDate->date()};
    m_fromLabel->setText(TextFormat::dateText(days.first));
    m_toLabel->setText(TextFormat::dateText(days.last));
    // An unset optional means no filter on that field, so an unticked card box lists every card.
    std::optional<QString> cardNo;
    if (m_byCardNo->isChecked())
        cardNo = m_cardNoEdit->text();
    std::optional<DayRange> range;
    if (m_byDate->isChecked())
        range = days;
    // The list is cleared outside guard, so a failed query leaves it empty rather than stale.
    m_model->clear();
    guard(this, [&] { m_model->setRows(MemberQueries(db()).periodTotals(cardNo, range)); });
    // Making row 0 current fires currentRowChanged, so the first card is cached without any click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TXiaoFeiFQTJForm::currentRowChanged()
{
    // Column 0 holds the card number. An empty value leaves the cached card as it was.
    const QString cardNo = m_model->value(m_grid->currentIndex().row(), 0).toString();
    if (cardNo.isEmpty())
        return;
    guard(this, [&] {
        // A card refunded since keeps the values read before.
        if (const auto card = MemberQueries(db()).holderAndBalance(cardNo)) {
            m_holder = card->first;
            m_balance = TextFormat::amountText(card->second);
        }
        // The card number is taken even when the lookup finds no card.
        m_cardNo = cardNo;
    });
}

void TXiaoFeiFQTJForm::onShowHistory()
{
    // The pointer is null if no window was set or if it has been destroyed since. Nothing happens
    // until a row has been current.
    if (!m_history || m_cardNo.isEmpty())
        return;
    m_history->setCard(m_cardNo, m_holder, m_balance);
    // A visible widget ignores show(), so hiding it first makes an already open window go through
    // a fresh show.
    m_history->hide();
    m_history->show();
    m_history->raise();
}
