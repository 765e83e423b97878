/*
 * Declares the read-only card search window. It lists cards through a CardListModel behind a
 * GridFilter and remembers the current card's number, holder and balance text for the history
 * window. The history window and the advanced callback are set after construction, and either may
 * stay unset.
 */
#pragma once

#include "common/forms/GridFilter.h"
#include "members/forms/MemberFormKit.h"

#include <QPointer>
#include <functional>

class MemberSearchBar;
class QTableView;
class CardListModel;
class TXiaoFeiLSForm;

// "磁卡查询": the member list, read-only, searched on every showing.
class TCiKaCXForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TCiKaCXForm(QWidget* parent = nullptr);

    void setHistoryWindow(TXiaoFeiLSForm* history) { m_history = history; }
    void setAdvanced(AdvancedQuery advanced) { m_advanced = std::move(advanced); }
    CardListModel* model() const { return m_model; }

    void FormShow() override;
    void search();
    void historyClick();

private:
    MemberSearchBar* m_bar;
    CardListModel* m_model;
    GridFilter* m_filter;
    QTableView* m_grid;
    // A QPointer, so a history window destroyed elsewhere is seen as null.
    QPointer<TXiaoFeiLSForm> m_history;
    AdvancedQuery m_advanced;
    QString m_cardNo;
    QString m_balance;
    QString m_holder;
};
