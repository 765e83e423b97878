#pragma once

#include "members/forms/MemberFormKit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct CardRecord;

// "磁卡修改": the card layout the issue and edit windows share. No behaviour of its own.
class TShouKaForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TShouKaForm(QWidget* parent = nullptr, const char* objectName = "ShouKaForm",
                         const QString& caption = QStringLiteral("磁卡修改"),
                         const QString& heading = QStringLiteral("磁卡资料"));

    // A birthday or period end left at this date means none.
    static QDate noDate() { return QDate(1900, 1, 1); }
    static QDate dateOf(const QDateEdit* picker);

protected:
    // The fields as a card record (numbers checked, each refusal naming its field).
    CardRecord readFields() const;
    void fillFields(const CardRecord& card);

    QLabel* m_heading = nullptr;
    QLineEdit* m_Edit1;           // 卡号
    QComboBox* m_ComboBox1;       // 优惠方式
    QLineEdit* m_Edit3;           // 金额
    QLineEdit* m_Edit4;           // 折扣
    QLineEdit* m_Edit5;           // 卡费
    QComboBox* m_ComboBox2;       // 类型
    QLineEdit* m_Edit2;           // 姓名
    QLineEdit* m_MaskEdit1;       // 密码
    QLineEdit* m_Edit7;           // 证件号
    QLineEdit* m_Edit8;           // 手机
    QDateEdit* m_DateTimePicker1; // 生日
    QLineEdit* m_Edit10;          // 电话
    QCheckBox* m_CheckBox1;       // 期限消费
    QDateEdit* m_DateTimePicker2; // 期限
    QLineEdit* m_Edit12;          // 积分结算时间
    QLineEdit* m_Edit13;          // 积分
    QComboBox* m_ComboBox4;       // 级别
    QPlainTextEdit* m_Memo1;      // 备注
    QPushButton* m_Button1;
    QPushButton* m_Button2;
    QGridLayout* m_grid;
    QWidget* m_extra; // where a derived window adds its own group
};
