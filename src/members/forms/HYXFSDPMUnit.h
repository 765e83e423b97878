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
    QTableView* grid() const { return m_grid1; }

    void FormShow() override;
    void Button1Click(); // 查询

private:
    void currentRowChanged();

    QDateEdit* m_DateTimePicker1;
    QDateEdit* m_DateTimePicker2;
    QRadioButton* m_RadioButton1;
    QRadioButton* m_RadioButton2;
    QComboBox* m_ComboBox1;
    QComboBox* m_ComboBox2;
    QLineEdit* m_Edit1; // 前 N 名
    QLineEdit* m_Edit2; // >=
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QLabel* m_printedLabel;
    MemberListModel* m_ranking;
    MemberListModel* m_lines;
    QTableView* m_grid1;
    QTableView* m_grid2;
};
