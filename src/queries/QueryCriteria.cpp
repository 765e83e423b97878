/*
 * Converts query criteria to and from JSON and builds date ranges from pickers. Each fromJson
 * starts from a default-constructed struct and takes a key only when it is present with the right
 * type, so a sender may leave keys out. Enum values travel as integers, and out-of-range ones fall
 * back to a fixed choice.
 */
#include "queries/QueryCriteria.h"

#include "common/TextFormat.h"

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

DateRange DateRange::wholeDays(const QDate& from, const QDate& to)
{
    // The range runs from the first day's 00:00:00 to the last day's 23:59:59.
    return between(from, QTime(0, 0), to, QTime(23, 59, 59));
}

DateRange DateRange::between(const QDate& fromDate, const QTime& fromTime, const QDate& toDate, const QTime& toTime)
{
    // Stored times have whole seconds: the last second of the "to" minute is included.
    const QTime upper = toTime.isValid() ? QTime(toTime.hour(), toTime.minute(), toTime.second()) : QTime(23, 59, 59);
    // An invalid from time starts at midnight. The upper time loses its milliseconds, so
    // 18:30:45.500 becomes 18:30:45, and an invalid one becomes 23:59:59.
    return DateRange{QDateTime(fromDate, fromTime.isValid() ? fromTime : QTime(0, 0)), QDateTime(toDate, upper)};
}

QString DateRange::fromText() const
{
    return TextFormat::isoDateTime(from);
}

QString DateRange::toText() const
{
    return TextFormat::isoDateTime(to);
}

QJsonObject DateRange::toJson() const
{
    return {{key("from"), fromText()}, {key("to"), toText()}};
}

DateRange DateRange::fromJson(const QJsonObject& json)
{
    return DateRange{TextFormat::fromIsoDateTime(json.value(key("from")).toString()),
                     TextFormat::fromIsoDateTime(json.value(key("to")).toString())};
}

QJsonObject SalesTotalsCriteria::toJson() const
{
    return {{key("range"), range.toJson()}, {key("kind"), kind}, {key("branch"), branch}};
}

SalesTotalsCriteria SalesTotalsCriteria::fromJson(const QJsonObject& json)
{
    SalesTotalsCriteria c;
    c.range = DateRange::fromJson(json.value(key("range")).toObject());
    // toString(c.kind) keeps the default kind when the key is missing or is not a string. A
    // missing branch means every branch.
    c.kind = json.value(key("kind")).toString(c.kind);
    c.branch = json.value(key("branch")).toInt(AllBranches);
    return c;
}

QJsonObject SalesLinesCriteria::toJson() const
{
    return {{key("range"), range.toJson()},
            {key("kind"), kind},
            {key("branch"), branch},
            {key("category"), category},
            {key("goodsNumber"), goodsNumber}};
}

SalesLinesCriteria SalesLinesCriteria::fromJson(const QJsonObject& json)
{
    SalesLinesCriteria c;
    c.range = DateRange::fromJson(json.value(key("range")).toObject());
    c.kind = json.value(key("kind")).toString(c.kind);
    c.branch = json.value(key("branch")).toInt(AllBranches);
    // A missing category or goods number reads as empty, which addGoodsFilter in SalesQueries
    // treats as no filter.
    c.category = json.value(key("category")).toString();
    c.goodsNumber = json.value(key("goodsNumber")).toString();
    return c;
}

QString RankingCriteria::orderName(RankingOrder order)
{
    switch (order) {
    case RankingOrder::Quantity:
        return QStringLiteral("销售数量");
    case RankingOrder::Amount:
        return QStringLiteral("销售金额");
    case RankingOrder::Stock:
        return QStringLiteral("库存");
    case RankingOrder::Sold:
        return QStringLiteral("已销售");
    }
    // Reached only for a value outside the four enumerators, which would take a cast; the heading
    // then lacks the order name.
    return {};
}

// For order Amount and top 5, this joins to 商品销售金额前5名.
QString RankingCriteria::heading() const
{
    // 商品 + 销售数量 + 前10名; the stock figures read "商品库存前10名".
    return QStringLiteral("商品") + orderName(order) + QStringLiteral("前") + QString::number(top) +
           QStringLiteral("名");
}

QJsonObject RankingCriteria::toJson() const
{
    return {{key("range"), range.toJson()},
            {key("order"), static_cast<int>(order)},
            {key("top"), top},
            {key("branch"), branch}};
}

RankingCriteria RankingCriteria::fromJson(const QJsonObject& json)
{
    RankingCriteria c;
    c.range = DateRange::fromJson(json.value(key("range")).toObject());
    const int order = json.value(key("order")).toInt(0);
    // An integer outside 0 to 3 becomes Quantity instead of an unnamed enum value. top is not
    // clamped here; the ranking query binds at least 1.
    c.order = order >= 0 && order <= 3 ? static_cast<RankingOrder>(order) : RankingOrder::Quantity;
    c.top = json.value(key("top")).toInt(10);
    c.branch = json.value(key("branch")).toInt(AllBranches);
    return c;
}

QJsonObject StockCriteria::toJson() const
{
    return {{key("condition"), static_cast<int>(condition)}, {key("quantity"), quantity}, {key("branch"), branch}};
}

StockCriteria StockCriteria::fromJson(const QJsonObject& json)
{
    StockCriteria c;
    // A missing condition reads as 3, which is BelowAlarm and the struct's default; out-of-range
    // values fall back to it too.
    const int condition = json.value(key("condition")).toInt(3);
    c.condition =
        condition >= 0 && condition <= 3 ? static_cast<StockCondition>(condition) : StockCondition::BelowAlarm;
    c.quantity = json.value(key("quantity")).toDouble(1);
    c.branch = json.value(key("branch")).toInt(AllBranches);
    return c;
}
