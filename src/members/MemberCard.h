#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// A member card (HY_INFO): the one shape in which the till, the settlement, the receipt and
// the membership desk read a card (CardLedger::read) and the issue and edit windows fill one.
struct MemberCard
{
    QString cardNo;        // KH
    QString holder;        // CKR
    QString cardType;      // GKLX
    QString mode;          // YHFS
    QString state;         // ZT
    double balance = 0;    // KNJE
    QVariant percent = 100; // ZK as stored
    double spent = 0;      // LJXF
    double points = 0;     // JF
    double fee = 0;        // KF
    QString idNumber;      // ZJH
    QDate birthday;        // GKSR
    bool limited = false;  // QXXF: usable only up to periodEnd
    QDate periodEnd;       // DQRQ (null: none or not a date)
    QString periodEndText; // DQRQ as stored, for a message about a date that is not one
    QDateTime settlement;  // JFJSSJ
    QString level;         // JB
    QString remark;        // BZ
    QString mobile;        // SJ
    QString phone;         // GKDH
    QString password;      // typed at issue or edit; never read back from storage

    static QString memberPriceMode() { return QStringLiteral("使用会员价"); }
    static QString memberDiscountMode() { return QStringLiteral("会员折扣"); }
};

// The kinds of card-history rows (HYXFJL_TAB.XFLX).
namespace CardHistoryKind {
inline QString spending()
{
    return QStringLiteral("消费记录");
}
inline QString deposit()
{
    return QStringLiteral("存款记录");
}
inline QString points()
{
    return QStringLiteral("有关积分");
}
inline QString cashReward()
{
    return QStringLiteral("现金奖励");
}
// Money paid back when a card is taken back; it also closes that issue of the card number,
// whose rows stay but no longer count for a card issued again under the same number.
inline QString refund()
{
    return QStringLiteral("退卡");
}
// Balance and points moved between two cards.
inline QString transfer()
{
    return QStringLiteral("过户");
}
// The card set back to "正常" after being disabled.
inline QString reinstated()
{
    return QStringLiteral("恢复正常");
}
} // namespace CardHistoryKind

// One card-history row (HYXFJL_TAB).
struct CardHistoryRow
{
    QString cardNo;       // KH
    QString kind;         // XFLX, one of CardHistoryKind
    QString receiptNo;    // DJH
    QString note;         // XFSM
    double amount = 0;    // XFJE
    double deposit = 0;   // CKJE
    double balance = 0;   // JCJE: the balance after the event
    QString operatorName; // CZY
    QDateTime when;       // XFRQ; null: the clock's now
};
