#pragma once

#include "data/PagedRows.h"
#include "members/MemberListModel.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>

// A search of the member list: each criterion that is set must match exactly.
struct MemberSearch
{
    std::optional<QString> cardNo;
    std::optional<QString> holder;
    std::optional<QString> state; // as the search list names it ("已挂失" finds "挂失")
};

// Whole days: from the start of the first to the end of the last.
struct DayRange
{
    QDate first;
    QDate last;
};

// The ranking's choices.
struct RankingQuery
{
    enum class Measure { Spending, Points, Returns };
    enum class Threshold { SpendingAmount, PeriodPoints, ReturnAmount };
    DayRange days;
    bool top = true; // the "前 N 名" choice, else the ">=" one
    Measure measure = Measure::Spending;
    int count = 10; // N
    Threshold threshold = Threshold::SpendingAmount;
    double minimum = 0;
};

struct CommissionQuery
{
    std::optional<QString> operatorName;
    std::optional<QString> staffName; // matched through the staff member's job number
    std::optional<QDateTime> from;    // both ends included, to the second
    std::optional<QDateTime> to;
    std::optional<QString> kind; // "售卡" or "充值"
};

// How many cards a member list holds, and its footer sums: 卡内金额, 累积消费, 积分 over every
// matching card.
struct MemberTotals
{
    int cards = 0;
    double balance = 0;
    double spent = 0;
    double points = 0;
};

struct HistoryCounts
{
    int deposits = 0;
    int spendings = 0;
};

// Everything the member windows and member statistics read. Rows come back in the column
// order of the matching column list below. Throws DbError and, for a setting that cannot
// be used, CardError.
class MemberQueries
{
public:
    explicit MemberQueries(const QSqlDatabase& db) : m_db(db) {}

    // Member list: 状态 卡号 售出日期 持卡人 卡内金额 累积消费 积分 顾客类型 级别 折扣 卡费
    // 限期消费 到期日期 顾客生日 手机 顾客电话 最近消费日期.
    static QList<MemberListModel::Column> memberColumns(const QString& limitedCaption = QStringLiteral("限期消费"));
    enum MemberColumn { State, CardNo, Issued, Holder, Balance, Spent, Points, Type, Level, Discount, Fee };
    QVector<QVariantList> members(const MemberSearch& search) const;
    // The same search for a list that reads only the rows it shows. Its count and footer
    // sums: for the whole list the running figures kept beside the cards (CardSums), for a
    // search one query over the cards it finds.
    MemberTotals memberTotals(const MemberSearch& search) const;
    // A page of it in list order, each row with its row id: the rows after the row id after
    // (none: from the first), skipping skip of them, at most count.
    QVector<QPair<qint64, QVariantList>> memberPage(const MemberSearch& search, std::optional<qint64> after, int skip,
                                                    int count) const;
    // Whether the search lists every card.
    static bool isWholeList(const MemberSearch& search);
    // Differs whenever anything was written to the database since it was last read, on this
    // connection or another: a list read before may be kept while it is the same.
    QPair<qint64, qint64> changeStamp() const;

    // Card history: 消费日期 单据号 消费说明 消费金额 存款金额 结存金额 操作员.
    static QList<MemberListModel::Column> historyColumns();
    // kind empty: every kind. The statement is the same list for a model that reads it a page
    // at a time.
    QVector<QVariantList> history(const QString& cardNo, const DayRange& days, const QString& kind = {}) const;
    static PagedRows::Statement historyStatement(const QString& cardNo, const DayRange& days, const QString& kind = {});
    HistoryCounts historyCounts(const QString& cardNo) const;

    // Card totals: 卡号 持卡人 卡类型 余额 消费类型 消费次数 存款次数 消费金额 存款金额.
    static QList<MemberListModel::Column> cardTotalColumns();
    QVector<QVariantList> cardTotals(const std::optional<QString>& cardNo, const std::optional<QString>& holder) const;

    // Period totals: 卡号 消费类型 消费次数 存款次数 消费金额 存款金额 结存金额.
    static QList<MemberListModel::Column> periodTotalColumns();
    QVector<QVariantList> periodTotals(const std::optional<QString>& cardNo, const std::optional<DayRange>& days) const;
    // Holder and balance of a card, for the history window.
    std::optional<std::pair<QString, double>> holderAndBalance(const QString& cardNo) const;

    // Ranking: 卡号 卡类型 持卡人 卡折扣 余额 积分 交易类别 次数 金额; biggest first.
    static QList<MemberListModel::Column> rankingColumns();
    QVector<QVariantList> ranking(const RankingQuery& query) const;
    // The card's sales lines: 商品名称 单价 折扣 金额 日期 单据号.
    static QList<MemberListModel::Column> rankingLineColumns();
    QVector<QVariantList> rankingLines(const QString& cardNo) const;

    // Commissions: 工号 卡号 类型 提成方式 提成 充值金额 提成时间 收银员.
    static QList<MemberListModel::Column> commissionColumns();
    QVector<QVariantList> commissions(const CommissionQuery& query) const;

    // Birthdays: 卡号 顾客姓名 顾客生日 类型 售卡时间 状态.
    static QList<MemberListModel::Column> birthdayColumns();
    // Under parameter 11: holders whose birthday fell on one of the last N days up to today,
    // across the start of a month or a year. Nothing when the reminder is off.
    QVector<QVariantList> birthdays(const QDate& today) const;
    // The month-day texts ("02-28") of the window that ends today.
    static QStringList birthdayDays(const QDate& today, int days);

    QStringList operatorNames() const;

private:
    QSqlQuery run(const QString& sql, const QVariantList& binds) const;
    QVector<QVariantList> rows(const QString& sql, const QVariantList& binds, int columns) const;
    QSqlDatabase m_db;
};
