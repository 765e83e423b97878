#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// What a person chose in a query window, as typed values: the query operations bind them,
// and the head-office queries send them to the server as they are (never statement text).

// Both ends included. A date range chosen by days covers both whole days.
struct DateRange
{
    QDateTime from;
    QDateTime to;

    static DateRange wholeDays(const QDate& from, const QDate& to);
    // Time pickers narrow the days: from its date and time up to and including the other's.
    static DateRange between(const QDate& fromDate, const QTime& fromTime, const QDate& toDate, const QTime& toTime);

    QString fromText() const; // as stored: 2009-06-01 00:00:00
    QString toText() const;
    QJsonObject toJson() const;
    static DateRange fromJson(const QJsonObject& json);
};

// Branch value of the branch list: -1 for every branch.
constexpr int AllBranches = -1;

struct SalesTotalsCriteria
{
    DateRange range;
    QString kind = QStringLiteral("销售"); // LB: "销售" or "退货"
    int branch = AllBranches;

    QJsonObject toJson() const;
    static SalesTotalsCriteria fromJson(const QJsonObject& json);
};

struct SalesLinesCriteria
{
    DateRange range;
    QString kind = QStringLiteral("销售");
    int branch = AllBranches;
    QString category;    // LBMC; empty: every category
    QString goodsNumber; // BH; empty: every goods

    QJsonObject toJson() const;
    static SalesLinesCriteria fromJson(const QJsonObject& json);
};

enum class RankingOrder { Quantity, Amount, Stock, Sold };

struct RankingCriteria
{
    DateRange range;
    RankingOrder order = RankingOrder::Quantity;
    int top = 10; // at least 1
    int branch = AllBranches;

    // The report heading: 商品销售数量前10名.
    QString heading() const;
    static QString orderName(RankingOrder order); // 销售数量, 销售金额, 库存, 已销售

    QJsonObject toJson() const;
    static RankingCriteria fromJson(const QJsonObject& json);
};

enum class StockCondition { AtMost, Equal, AtLeast, BelowAlarm };

struct StockCriteria
{
    StockCondition condition = StockCondition::BelowAlarm;
    double quantity = 1; // for AtMost, Equal, AtLeast
    int branch = AllBranches;

    QJsonObject toJson() const;
    static StockCriteria fromJson(const QJsonObject& json);
};

struct ReceiptCriteria
{
    DateRange range;
    QString kind; // empty: sales and returns
};

struct AssistantCriteria
{
    DateRange range;
    QString category;
    QString goodsNumber;
};

struct ProfitCriteria
{
    DateRange range;
    bool perCategory = false; // "汇总"; otherwise per goods ("明细")
    QString category;
    QString goodsNumber;
};
