#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// A member card (HY_INFO) as the till and the card operations read it.
struct MemberCard
{
    QString cardNo;     // KH
    QString holder;     // CKR
    QString cardType;   // GKLX
    QString mode;       // YHFS
    QString state;      // ZT
    double balance = 0; // KNJE
    QVariant percent;   // ZK as stored
    double spent = 0;   // LJXF
    double points = 0;  // JF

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
