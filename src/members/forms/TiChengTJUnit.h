/*
 * Declares a query window that holds four tick boxes, each followed by the combo boxes or the date
 * and time editors declared after it, plus two labels and a list model shown in a table view.
 * model() hands that model to callers, and FormShow and onQuery are its entry points.
 */
#pragma once

#include "members/forms/MemberFormKit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QTimeEdit;
class MemberListModel;

// "提成查询统计": the staff commissions of card issues and deposits.
class TTiChengTJForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TTiChengTJForm(QWidget* parent = nullptr);

    MemberListModel* model() const { return m_model; }

    void FormShow() override;
    void onQuery(); // 查询

private:
    QCheckBox* m_byOperator;
    QComboBox* m_operator;
    QCheckBox* m_byStaff;
    QComboBox* m_staff;
    QCheckBox* m_byTime;
    QDateEdit* m_fromDate;
    QTimeEdit* m_fromTime;
    QDateEdit* m_toDate;
    QTimeEdit* m_toTime;
    QCheckBox* m_byKind;
    QComboBox* m_kind;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    MemberListModel* m_model;
    QTableView* m_grid;
};
