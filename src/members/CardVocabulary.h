#pragma once

#include <QString>
#include <QStringList>

// The fixed words of the membership desk: card types, discount modes, card states and
// commission modes, in the order the windows list them.
namespace CardVocabulary {

inline QString storedDiscountCard()
{
    return QStringLiteral("储折卡");
}
inline QString storedValueCard()
{
    return QStringLiteral("储值卡");
}
inline QString countingCard()
{
    return QStringLiteral("计次卡");
}
inline QString accumulatingCard()
{
    return QStringLiteral("累积卡");
}
inline QString upgradeCard()
{
    return QStringLiteral("升级卡");
}
inline QString discountCard()
{
    return QStringLiteral("折扣卡");
}

// The issue and edit windows' order.
inline QStringList cardTypes()
{
    return {storedDiscountCard(), storedValueCard(), countingCard(), accumulatingCard(), upgradeCard(), discountCard()};
}
// The batch window's order.
inline QStringList batchCardTypes()
{
    return {storedValueCard(), accumulatingCard(), discountCard(), countingCard(), storedDiscountCard(), upgradeCard()};
}
// Only these hold money that can be put on them.
inline bool takesDeposits(const QString& type)
{
    return type == storedDiscountCard() || type == storedValueCard();
}

inline QStringList discountModes()
{
    return {QStringLiteral("不优惠"), QStringLiteral("使用会员价"), QStringLiteral("会员折扣")};
}

inline QString normalState()
{
    return QStringLiteral("正常");
}
// What the disable window writes.
inline QStringList disableReasons()
{
    return {QStringLiteral("挂失"), QStringLiteral("作废"), QStringLiteral("暂时禁用"), QStringLiteral("其他原因")};
}
// The search lists of the member window and of the card query window.
inline QStringList memberSearchStates()
{
    return {normalState(),          QStringLiteral("已挂失"),   QStringLiteral("已作废"),
            QStringLiteral("暂时"), QStringLiteral("暂时禁用"), QStringLiteral("其他原因")};
}
inline QStringList querySearchStates()
{
    return {normalState(), QStringLiteral("已挂失"), QStringLiteral("已作废"), QStringLiteral("暂时禁用"),
            QStringLiteral("其他原因")};
}
// The state a search entry stands for: the lists name states as a person says them
// ("已挂失"), the disable window stores the reason itself ("挂失").
inline QString storedState(const QString& listed)
{
    if (listed == QStringLiteral("已挂失"))
        return QStringLiteral("挂失");
    if (listed == QStringLiteral("已作废"))
        return QStringLiteral("作废");
    if (listed == QStringLiteral("暂时"))
        return QStringLiteral("暂时禁用");
    return listed;
}

inline QString noCommission()
{
    return QStringLiteral("不提成");
}
inline QString proportionalCommission()
{
    return QStringLiteral("按比例提成");
}
inline QString fixedCommission()
{
    return QStringLiteral("固定提成");
}
inline QString freeCommission()
{
    return QStringLiteral("不固定");
}
inline QStringList commissionModes()
{
    return {noCommission(), proportionalCommission(), fixedCommission(), freeCommission()};
}

inline QString issueCommission()
{
    return QStringLiteral("售卡");
}
inline QString depositCommission()
{
    return QStringLiteral("充值");
}

} // namespace CardVocabulary
