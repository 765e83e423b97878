/*
 * Runs the member management window: a searchable card list with a totals footer, beside a column
 * of buttons that act on the chosen card. The current row is copied into m_card as display text,
 * and each card window receives it through setCard or setCardNo before it is shown. setWindows
 * wires in those windows, and their change signals repeat the last search while this window is
 * visible. Buttons with a nonzero Tag start disabled.
 */
#include "members/forms/HuiYuanUnit.h"

#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"
#include "members/CardListModel.h"
#include "members/CardVocabulary.h"
#include "members/forms/CardOperationForm.h"
#include "members/forms/MemberSearchBar.h"
#include "members/forms/PLShouKaUnit.h"
#include "members/forms/ShouKaUnit1.h"
#include "members/forms/XiaoFeiLSUnit.h"
#include "members/forms/XiuGaiKaUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

namespace {

// One side button: its object name, its caption, the Tag stored for rights (0 for none), and its
// slot (null for none).
struct ButtonDef
{
    const char* name;
    const char* caption;
    int tag;
    void (THuiYuanForm::*handler)();
};

// The order here is the order down the side column, which is why Button15 and Button16 sit among
// lower numbers.
const ButtonDef buttonDefs[] = {
    {"Button1", "售卡", 3, &THuiYuanForm::onIssueCard},
    {"Button2", "修改", 4, &THuiYuanForm::onEditCard},
    {"Button3", "存款", 5, &THuiYuanForm::onDeposit},
    {"Button4", "退卡", 6, &THuiYuanForm::onReturnCard},
    {"Button5", "禁用", 7, &THuiYuanForm::onDisableCard},
    {"Button6", "过户", 8, &THuiYuanForm::onTransfer},
    {"Button7", "现金奖励", 9, &THuiYuanForm::onCashReward},
    {"Button8", "批量售卡", 10, &THuiYuanForm::onBatchIssue},
    {"Button9", "奖励积分", 11, &THuiYuanForm::onAwardPoints},
    {"Button15", "扣减积分", 12, &THuiYuanForm::onDeductPoints},
    {"Button10", "消费历史", 15, &THuiYuanForm::onShowHistory},
    // Setting or removing a card's password is a change of the card.
    {"Button16", "修改密码", 4, &THuiYuanForm::onChangePassword},
    {"Button11", "打印", 0, nullptr},
    {"Button12", "关闭", 0, nullptr},
};

// Formats one model value as display text of the given kind.
QString cell(const CardListModel* model, int row, int column, MemberListModel::Kind kind)
{
    return MemberListModel::display(model->value(row, column), kind);
}

} // namespace

THuiYuanForm::THuiYuanForm(QWidget* parent)
    : Window(parent, "THuiYuanForm", QStringLiteral("会员管理")),
      m_bar(new MemberSearchBar(this, QStringLiteral("磁卡管理"), CardVocabulary::memberSearchStates(), true)),
      m_model(new CardListModel(MemberQueries::memberColumns(), this)), m_filter(new GridFilter(m_model, this)),
      m_grid(new FooterGrid(this))
{
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_filter);
    QTableView* view = m_grid->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    // The footer shows 合计 under the card number and sums the balance, spent and points columns.
    m_grid->setFooterText(MemberQueries::CardNo, QStringLiteral("合计"));
    m_grid->setFooterSum(MemberQueries::Balance);
    m_grid->setFooterSum(MemberQueries::Spent);
    m_grid->setFooterSum(MemberQueries::Points);

    auto* side = new QVBoxLayout;
    for (const ButtonDef& def : buttonDefs) {
        QPushButton* b = button(this, def.name, def.caption);
        if (def.tag != 0) {
            // The main window's rights decide; until a login nobody may.
            b->setProperty("Tag", def.tag);
            b->setEnabled(false);
        }
        // Of the buttons without a slot, only Button12 (关闭) is connected; Button11 gets no
        // connection.
        if (def.handler)
            connect(b, &QPushButton::clicked, this, def.handler);
        else if (QLatin1String(def.name) == QLatin1String("Button12"))
            connect(b, &QPushButton::clicked, this, &QWidget::close);
        side->addWidget(b);
    }
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
    resize(1000, 600);

    connect(m_bar->findButton(), &QPushButton::clicked, this, [this] {
        // A new search shows its whole result.
        m_filter->clearConditions();
        search();
    });
    connect(m_bar->advancedButton(), &QPushButton::clicked, this, [this] {
        if (m_windows.advanced)
            m_windows.advanced(m_grid->view());
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &THuiYuanForm::currentRowChanged);
    // After every reset the first row becomes current, and currentRowChanged runs even on an empty
    // list, where it keeps the previous card.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this, view] {
        if (m_filter->rowCount() > 0)
            view->setCurrentIndex(m_filter->index(0, 0));
        currentRowChanged();
    });
}

void THuiYuanForm::setWindows(const Windows& windows)
{
    // Null window pointers are skipped. Every window that can change a card is tied to refresh,
    // each through its own signal.
    m_windows = windows;
    auto refreshOn = [this](CardOperationForm* w) {
        if (w)
            connect(w, &CardOperationForm::cardChanged, this, &THuiYuanForm::refresh);
    };
    for (CardOperationForm* w : {windows.deposit.data(), windows.disable.data(), windows.transfer.data(),
                                 windows.reward.data(), windows.award.data(), windows.deduct.data(),
                                 windows.password.data()})
        refreshOn(w);
    if (windows.issue)
        connect(windows.issue, &TXiuGaiKaForm::cardIssued, this, &THuiYuanForm::refresh);
    if (windows.edit)
        connect(windows.edit, &TShouKaForm1::cardChanged, this, &THuiYuanForm::refresh);
    if (windows.batch)
        connect(windows.batch, &TPLShouKaForm::cardsIssued, this, &THuiYuanForm::refresh);
}

void THuiYuanForm::FormShow()
{
    // Showing repeats the search last run from the bar, not whatever the bar holds now.
    list(m_lastSearch);
}

void THuiYuanForm::search()
{
    // Stored so that refresh, showing and a refund repeat these same conditions.
    m_lastSearch = m_bar->search();
    list(m_lastSearch);
}

void THuiYuanForm::refresh()
{
    // A hidden window does not query; FormShow lists again on its next showing.
    if (isVisible())
        list(m_lastSearch);
}

void THuiYuanForm::list(const MemberSearch& search)
{
    // A failed search leaves an empty list, not the rows of an earlier one.
    guard(this, [&] { m_model->search(db(), search); });
}

void THuiYuanForm::currentRowChanged()
{
    // The view shows the filter, so the row is mapped back to a model row before reading values.
    const int row = m_filter->sourceRow(m_grid->view()->currentIndex().row());
    using K = MemberListModel::Kind;
    const QVariant cardNo = m_model->value(row, MemberQueries::CardNo);
    // An empty list, or a row with no card number, keeps the previous m_card.
    if (row < 0 || cardNo.isNull())
        return;
    m_card.cardNo = cardNo.toString();
    m_card.type = cell(m_model, row, MemberQueries::Type, K::Text);
    m_card.balance = cell(m_model, row, MemberQueries::Balance, K::Number);
    m_card.fee = cell(m_model, row, MemberQueries::Fee, K::Number);
    m_card.holder = cell(m_model, row, MemberQueries::Holder, K::Text);
    m_card.points = cell(m_model, row, MemberQueries::Points, K::Number);
    // Empty numeric text becomes "0", so the card windows always get a number; the transfer
    // window's zero check, for example, sees "0" rather than blank text.
    if (m_card.balance.isEmpty())
        m_card.balance = QStringLiteral("0");
    if (m_card.points.isEmpty())
        m_card.points = QStringLiteral("0");
    if (m_card.fee.isEmpty())
        m_card.fee = QStringLiteral("0");
}

// Returns whether a card is chosen, and tells the person to pick one when none is.
bool THuiYuanForm::haveCard()
{
    if (!m_card.cardNo.isEmpty())
        return true;
    MessageBox::info(this, QStringLiteral("请先在列表中选择一张卡"));
    return false;
}

void THuiYuanForm::open(CardOperationForm* window)
{
    // The null check comes first, so an unset window does nothing and shows no message.
    if (!window || !haveCard())
        return;
    window->setCard(m_card);
    // Hiding before showing makes an open window be shown anew with the new card, which is then
    // raised and activated.
    window->hide();
    window->show();
    window->raise();
    window->activateWindow();
}

void THuiYuanForm::onIssueCard()
{
    // Issuing a card needs no chosen card.
    if (m_windows.issue) {
        m_windows.issue->show();
        m_windows.issue->raise();
    }
}

void THuiYuanForm::onEditCard()
{
    if (!m_windows.edit || !haveCard())
        return;
    // The edit window receives only the card number and reads the rest itself.
    m_windows.edit->setCardNo(m_card.cardNo);
    m_windows.edit->hide();
    m_windows.edit->show();
    m_windows.edit->raise();
}

void THuiYuanForm::onDeposit()
{
    if (!haveCard())
        return;
    // The card type's text decides whether the card takes deposits.
    if (!CardVocabulary::takesDeposits(m_card.type)) {
        MessageBox::plain(this, m_card.type + QStringLiteral("不能充值"));
        return;
    }
    open(m_windows.deposit);
}

void THuiYuanForm::onReturnCard()
{
    if (!haveCard())
        return;
    // The question names what the card holds now, not what the list showed when it was read.
    std::optional<MemberCard> stored;
    // guard returns false when the lambda throws, such as for a card no longer stored, and the
    // method then stops.
    if (!guard(this, [this, &stored] {
            stored = CardDesk(db()).load(m_card.cardNo);
            if (!stored)
                throw CardError(QStringLiteral("卡号：") + m_card.cardNo + QStringLiteral("不存在"));
        }))
        return;
    if (!MessageBox::ask(this, QStringLiteral("该卡[") + m_card.cardNo + QStringLiteral("]") +
                                   QStringLiteral("还有余额：") + TextFormat::amountText(stored->balance) +
                                   QStringLiteral("元") + QStringLiteral("，卡费：") +
                                   TextFormat::amountText(stored->fee) + QStringLiteral("元")))
        return;
    // The refund is the stored balance named in the question. On success m_card is cleared before
    // the list is read again, and the reset then makes the first row current, which refills m_card
    // if any row remains.
    if (guard(this, [this, &stored] { CardDesk(db()).refund(m_card.cardNo, stored->balance, operatorName()); })) {
        m_card = CurrentCard();
        list(m_lastSearch);
    }
}

void THuiYuanForm::onChangePassword()
{
    // Like the other card windows, this one opens only on a chosen card.
    open(m_windows.password);
}

void THuiYuanForm::onDisableCard()
{
    open(m_windows.disable);
}

void THuiYuanForm::onTransfer()
{
    open(m_windows.transfer);
}

void THuiYuanForm::onCashReward()
{
    open(m_windows.reward);
}

void THuiYuanForm::onBatchIssue()
{
    if (m_windows.batch) {
        m_windows.batch->show();
        m_windows.batch->raise();
    }
}

void THuiYuanForm::onAwardPoints()
{
    open(m_windows.award);
}

void THuiYuanForm::onDeductPoints()
{
    open(m_windows.deduct);
}

void THuiYuanForm::onShowHistory()
{
    if (!m_windows.history || !haveCard())
        return;
    // The history window receives the number, holder and balance as display text.
    m_windows.history->setCard(m_card.cardNo, m_card.holder, m_card.balance);
    m_windows.history->hide();
    m_windows.history->show();
    m_windows.history->raise();
}
