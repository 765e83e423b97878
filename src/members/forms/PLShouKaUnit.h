#pragma once

#include "members/forms/MemberFormKit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "批量售卡": issues a numbered range of cards at once, all or none.
class TPLShouKaForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TPLShouKaForm(QWidget* parent = nullptr);

    void ComboBox1Change();
    void ComboBox2Change();
    void Button1Click();

    // Ranges above this many cards ask first.
    static constexpr int confirmAbove = 1000;

Q_SIGNALS:
    void cardsIssued(int count);

private:
    QLineEdit* m_Edit1; // 卡号前缀
    QLineEdit* m_Edit2; // 序号长度
    QLineEdit* m_Edit3; // 序号从
    QLineEdit* m_Edit4; // 到
    QLineEdit* m_Edit5; // 预存金额
    QLineEdit* m_Edit6; // 折扣
    QComboBox* m_ComboBox1;
    QLineEdit* m_Edit7; // 初始密码
    QLineEdit* m_Edit8; // 单位名称
    QCheckBox* m_CheckBox1;
    QDateEdit* m_DateTimePicker1;
    QLineEdit* m_Edit9; // 可消费次数
    QComboBox* m_ComboBox2;
    QPlainTextEdit* m_Memo1;
};
