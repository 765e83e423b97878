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
struct MemberCard;

// "磁卡修改": the card layout the issue and edit windows share. No behaviour of its own.
class TShouKaForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TShouKaForm(QWidget* parent = nullptr, const char* objectName = "TShouKaForm",
                         const QString& caption = QStringLiteral("磁卡修改"),
                         const QString& heading = QStringLiteral("磁卡资料"));

    // A birthday or period end left at this date means none.
    static QDate noDate() { return QDate(1900, 1, 1); }
    static QDate dateOf(const QDateEdit* picker);

protected:
    // The fields as a card record (numbers checked, each refusal naming its field).
    MemberCard readFields() const;
    void fillFields(const MemberCard& card);

    QLabel* m_heading = nullptr;
    QLineEdit* m_cardNo;         // 卡号
    QComboBox* m_discountMode;   // 优惠方式
    QLineEdit* m_amount;         // 金额
    QLineEdit* m_discount;       // 折扣
    QLineEdit* m_cardFee;        // 卡费
    QComboBox* m_cardType;       // 类型
    QLineEdit* m_holder;         // 姓名
    QLineEdit* m_password;       // 密码
    QLineEdit* m_idNumber;       // 证件号
    QLineEdit* m_mobile;         // 手机
    QDateEdit* m_birthday;       // 生日
    QLineEdit* m_phone;          // 电话
    QCheckBox* m_limitedCheck;   // 期限消费
    QDateEdit* m_periodEnd;      // 期限
    QLineEdit* m_settlementTime; // 积分结算时间
    QLineEdit* m_points;         // 积分
    QComboBox* m_level;          // 级别
    QPlainTextEdit* m_remark;    // 备注
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
    QGridLayout* m_grid;
    QWidget* m_extra; // where a derived window adds its own group
};
