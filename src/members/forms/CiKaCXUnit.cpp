/*
 * Runs the read-only card search window. The search bar's conditions go through
 * CardListModel::search into the model, a GridFilter sits in front of it, and the grid shows the
 * filter. Following the current row keeps the chosen card's number, holder and balance text, which
 * the 消费历史 button hands to the history window. The advanced button passes the grid to a callback
 * set from outside. A search runs on each showing and on the find button.
 */
#include "members/forms/CiKaCXUnit.h"

#include "common/forms/MessageBox.h"
#include "members/CardListModel.h"
#include "members/CardVocabulary.h"
#include "members/MemberQueries.h"
#include "members/forms/MemberSearchBar.h"
#include "members/forms/XiaoFeiLSUnit.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

TCiKaCXForm::TCiKaCXForm(QWidget* parent)
    : Window(parent, "TCiKaCXForm", QStringLiteral("磁卡查询")),
      m_bar(new MemberSearchBar(this, QStringLiteral("磁卡查询"), CardVocabulary::querySearchStates(), false)),
      m_model(new CardListModel(MemberQueries::memberColumns(QStringLiteral("期限消费")), this)),
      m_filter(new GridFilter(m_model, this))
{
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_filter);
    auto* history = button(this, "Button1", "消费历史");
    auto* print = button(this, "Button2", "打印");
    // The print button is created but stays hidden.
    print->hide();
    auto* close = button(this, "Button3", "关闭");
    layOutGridWindow(this, m_bar, m_grid, {history, print}, {close});
    resize(1000, 560);
    connect(m_bar->findButton(), &QPushButton::clicked, this, [this] {
        // A new search shows its whole result.
        m_filter->clearConditions();
        search();
    });
    connect(m_bar->advancedButton(), &QPushButton::clicked, this, [this] {
        if (m_advanced)
            m_advanced(m_grid);
    });
    connect(history, &QPushButton::clicked, this, &TCiKaCXForm::historyClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto track = [this] {
        // The grid shows the filter's rows, so its row is mapped back to a model row; the check
        // below treats a negative result as no row.
        const int row = m_filter->sourceRow(m_grid->currentIndex().row());
        const QVariant cardNo = m_model->value(row, MemberQueries::CardNo);
        // With no current row, or a row without a card number, the last chosen card is kept, so
        // 消费历史 still opens on it.
        if (row < 0 || cardNo.isNull())
            return;
        m_cardNo = cardNo.toString();
        m_holder = m_model->value(row, MemberQueries::Holder).toString();
        // The balance is kept as display text in the Number format, the same text the history
        // window receives.
        m_balance =
            MemberListModel::display(m_model->value(row, MemberQueries::Balance), MemberListModel::Kind::Number);
    };
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, track);
    // After every reset, such as a new search, the first row becomes current. track still runs on
    // an empty list, where it leaves the last card as it was.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this, track] {
        if (m_filter->rowCount() > 0)
            m_grid->setCurrentIndex(m_filter->index(0, 0));
        track();
    });
}

void TCiKaCXForm::FormShow()
{
    search();
}

void TCiKaCXForm::search()
{
    // The search reads whatever the bar holds now.
    guard(this, [this] { m_model->search(db(), m_bar->search()); });
}

void TCiKaCXForm::historyClick()
{
    // m_history is a QPointer, so a history window destroyed elsewhere reads as null here and the
    // click does nothing.
    if (!m_history)
        return;
    m_history->setCard(m_cardNo, m_holder, m_balance);
    // Hiding before showing makes an already open history window be shown anew, now with this
    // card.
    m_history->hide();
    m_history->show();
    m_history->raise();
}
