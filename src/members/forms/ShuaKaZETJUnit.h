/*
 * Declares the per-card totals window. It holds the query model behind a filter proxy, plus two
 * optional links set after construction: a history window and an advanced-query callback.
 */
#pragma once

#include "common/forms/GridFilter.h"
#include "members/forms/MemberFormKit.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QTableView;
class MemberListModel;
class TXiaoFeiLSForm;

// "刷卡消费总额统计": deposits and spending per card from the card history.
class TShuaKaZETJForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TShuaKaZETJForm(QWidget* parent = nullptr);

    void setHistoryWindow(TXiaoFeiLSForm* history) { m_history = history; }
    void setAdvanced(AdvancedQuery advanced) { m_advanced = std::move(advanced); }
    MemberListModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

    void FormShow() override;
    void onFind();        // 查找
    void onShowHistory(); // 消费历史

private:
    QCheckBox* m_byCardNo;
    QCheckBox* m_byHolder;
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    MemberListModel* m_model;
    GridFilter* m_filter;
    QTableView* m_grid;
    // QPointer becomes null when the history window is destroyed, so onShowHistory's check then
    // skips it.
    QPointer<TXiaoFeiLSForm> m_history;
    // Empty until setAdvanced is called; until then the advanced button does nothing.
    AdvancedQuery m_advanced;
};
