/*
 * Declares the per-card totals report together with its filter widgets, its list model and the
 * grid. It keeps a guarded pointer to the history window it opens, and the card number, holder and
 * balance cached from the current row, which are passed to that window.
 */
#pragma once

#include "members/forms/MemberFormKit.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class MemberListModel;
class TXiaoFeiLSForm;

// "消费分期统计": deposits and spending per card over a range of whole days.
class TXiaoFeiFQTJForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TXiaoFeiFQTJForm(QWidget* parent = nullptr);

    // The window is not owned. QPointer turns null if it is destroyed.
    void setHistoryWindow(TXiaoFeiLSForm* history) { m_history = history; }
    MemberListModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

    void FormShow() override;
    void onFind();        // 查找
    void onShowHistory(); // 消费历史

private:
    void currentRowChanged();

    QCheckBox* m_byCardNo;
    QLineEdit* m_cardNoEdit;
    QCheckBox* m_byDate;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    MemberListModel* m_model;
    QTableView* m_grid;
    QPointer<TXiaoFeiLSForm> m_history;
    // Filled only by currentRowChanged and read by onShowHistory.
    QString m_cardNo;
    QString m_holder;
    QString m_balance;
};
