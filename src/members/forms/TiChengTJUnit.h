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
    void Button1Click(); // 查询

private:
    QCheckBox* m_CheckBox1;
    QComboBox* m_ComboBox1; // operators
    QCheckBox* m_CheckBox2;
    QComboBox* m_ComboBox2; // staff
    QCheckBox* m_CheckBox3;
    QDateEdit* m_DateTimePicker1;
    QTimeEdit* m_DateTimePicker2;
    QDateEdit* m_DateTimePicker3;
    QTimeEdit* m_DateTimePicker4;
    QCheckBox* m_CheckBox4;
    QComboBox* m_ComboBox3; // kind
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    MemberListModel* m_model;
    QTableView* m_grid;
};
