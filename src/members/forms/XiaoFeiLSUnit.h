#pragma once

#include "members/forms/MemberFormKit.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class MemberListModel;

// "消费记录查询": one card's history rows in a range of whole days, by kind.
class TXiaoFeiLSForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TXiaoFeiLSForm(QWidget* parent = nullptr);

    // What the caller hands over before showing; the main menu hands over nothing.
    void setCard(const QString& cardNo, const QString& holder, const QString& balance);
    void FormShow() override;
    void Button1Click(); // 查找
    void kindClicked(int kind);

    MemberListModel* model() const { return m_model; }

private:
    void list();
    QString selectedKind() const;

    QString m_cardNo;
    QString m_holder;
    QString m_balance;
    QLineEdit* m_Edit1;
    QDateEdit* m_DateTimePicker1;
    QDateEdit* m_DateTimePicker2;
    QButtonGroup* m_kinds;
    QLabel* m_Label1;
    QLabel* m_Label2;
    QLabel* m_Label3;
    QLabel* m_Label4;
    QLabel* m_Label5;
    MemberListModel* m_model;
    QTableView* m_grid;
};
