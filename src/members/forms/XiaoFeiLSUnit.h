#pragma once

#include "members/forms/MemberFormKit.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class PagedMemberListModel;

// "消费记录查询": one card's history rows in a range of whole days, by kind, read a page at a
// time as they are shown.
class TXiaoFeiLSForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TXiaoFeiLSForm(QWidget* parent = nullptr);

    // What the caller hands over before showing; the main menu hands over nothing.
    void setCard(const QString& cardNo, const QString& holder, const QString& balance);
    void FormShow() override;
    void onFind(); // 查找
    void kindClicked(int kind);

    PagedMemberListModel* model() const { return m_model; }

private:
    void list();
    QString selectedKind() const;

    QString m_cardNo;
    QString m_holder;
    QString m_balance;
    QLineEdit* m_cardNoEdit;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QButtonGroup* m_kinds;
    QLabel* m_cardNoLabel;
    QLabel* m_holderLabel;
    QLabel* m_balanceLabel;
    QLabel* m_depositCountLabel;
    QLabel* m_spendingCountLabel;
    PagedMemberListModel* m_model;
    QTableView* m_grid;
};
