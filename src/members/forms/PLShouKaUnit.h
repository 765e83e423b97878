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

    void onCardTypeChanged();
    void onLevelChanged();
    void onIssue();

    // Ranges above this many cards ask first.
    static constexpr int confirmAbove = 1000;

Q_SIGNALS:
    void cardsIssued(int count);

private:
    QLineEdit* m_prefix;       // 卡号前缀
    QLineEdit* m_numberLength; // 序号长度
    QLineEdit* m_fromNumber;   // 序号从
    QLineEdit* m_toNumber;     // 到
    QLineEdit* m_amount;       // 预存金额
    QLineEdit* m_discount;     // 折扣
    QComboBox* m_cardType;
    QLineEdit* m_password; // 初始密码
    QLineEdit* m_company;  // 单位名称
    QCheckBox* m_limitedCheck;
    QDateEdit* m_periodEnd;
    QLineEdit* m_uses; // 可消费次数
    QComboBox* m_level;
    QPlainTextEdit* m_remark;
};
