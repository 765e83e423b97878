#pragma once

#include "members/forms/MemberFormKit.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class MemberListModel;

// "会员消费时段消费排名": members ranked by their till receipts in a range of whole days,
// the biggest first, with the sales lines of the chosen member.
class THYXFSDPMForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit THYXFSDPMForm(QWidget* parent = nullptr);

    MemberListModel* ranking() const { return m_ranking; }
    MemberListModel* lines() const { return m_lines; }
    QTableView* grid() const { return m_rankingGrid; }

    void FormShow() override;
    void onQuery(); // 查询

private:
    void currentRowChanged();

    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QRadioButton* m_byTopCount;
    QRadioButton* m_byMinimum;
    QComboBox* m_topMeasure;
    QComboBox* m_minimumMeasure;
    QLineEdit* m_topCount; // 前 N 名
    QLineEdit* m_minimum;  // >=
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QLabel* m_printedLabel;
    MemberListModel* m_ranking;
    MemberListModel* m_lines;
    QTableView* m_rankingGrid;
    QTableView* m_linesGrid;
};
