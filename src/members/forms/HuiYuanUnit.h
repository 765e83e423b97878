#pragma once

#include "common/forms/GridFilter.h"
#include "members/MemberQueries.h"
#include "members/forms/MemberFormKit.h"

#include <QPointer>
#include <functional>

class CardOperationForm;
class FooterGrid;
class MemberSearchBar;
class QPushButton;
class CardListModel;
class TPLShouKaForm;
class TShouKaForm1;
class TXiaoFeiLSForm;
class TXiuGaiKaForm;

// "会员管理": the list of cards with its totals and every card operation. Buttons carry
// the right they need as their Tag; the main window enables them at login.
class THuiYuanForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit THuiYuanForm(QWidget* parent = nullptr);

    struct Windows
    {
        QPointer<TXiuGaiKaForm> issue;
        QPointer<TShouKaForm1> edit;
        QPointer<CardOperationForm> deposit;
        QPointer<CardOperationForm> disable;
        QPointer<CardOperationForm> transfer;
        QPointer<CardOperationForm> reward;
        QPointer<TPLShouKaForm> batch;
        QPointer<CardOperationForm> award;
        QPointer<CardOperationForm> deduct;
        QPointer<CardOperationForm> password;
        QPointer<TXiaoFeiLSForm> history;
        AdvancedQuery advanced;
    };
    void setWindows(const Windows& windows);

    const CurrentCard& currentCard() const { return m_card; }
    CardListModel* model() const { return m_model; }
    FooterGrid* grid() const { return m_grid; }

    void FormShow() override;
    void search();         // 查找(&F)
    void onIssueCard();    // 售卡
    void onEditCard();     // 修改
    void onDeposit();      // 存款
    void onReturnCard();   // 退卡
    void onChangePassword(); // 修改密码
    void onDisableCard();  // 禁用
    void onTransfer();     // 过户
    void onCashReward();   // 现金奖励
    void onBatchIssue();   // 批量售卡
    void onAwardPoints();  // 奖励积分
    void onDeductPoints(); // 扣减积分
    void onShowHistory();  // 消费历史

private:
    void list(const MemberSearch& search);
    void currentRowChanged();
    bool haveCard();
    void open(CardOperationForm* window);
    void refresh();

    MemberSearchBar* m_bar;
    CardListModel* m_model;
    GridFilter* m_filter;
    FooterGrid* m_grid;
    MemberSearch m_lastSearch;
    CurrentCard m_card;
    Windows m_windows;
};
