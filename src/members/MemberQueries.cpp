/*
 * Builds and runs the parameterised SQL behind the member lists and statistics. Each query method
 * assembles its text and a list of positional binds in step, then hands both to rows, which runs
 * them through run and copies a fixed number of columns per row. run prepares, binds by position
 * and throws DbError when prepare or exec fails. The helpers in the anonymous namespace add shared
 * conditions: whole-day ranges, the card number's current issue, and the member search. members,
 * memberPage and memberTotals all use that member search, so they find the same cards. Each column
 * list gives captions and kinds in the same order as its query's SELECT.
 */
#include "members/MemberQueries.h"

#include "common/TextFormat.h"
#include "data/CardSums.h"
#include "data/DbError.h"
#include "data/Operators.h"
#include "data/Parameters.h"
#include "members/CardLedger.h"
#include "members/CardVocabulary.h"
#include "members/MemberCard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

using K = MemberListModel::Kind;

QString startOf(const QDate& day)
{
    // Midnight at the start of the day, in the ISO date-time text that the range conditions
    // compare the stored column against.
    return TextFormat::isoDateTime(QDateTime(day, QTime(0, 0)));
}

// A chosen range holds both whole days: up to the start of the day after the last.
void addDays(QString& sql, QVariantList& binds, const QString& column, const DayRange& days)
{
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?");
    // Example: first 2009-7-15 and last 2009-7-16 bind the start of the 15th and the start of the
    // 17th, so a time late on the 16th still counts. The two values follow the two placeholders in
    // order.
    binds << startOf(days.first) << startOf(days.last.addDays(1));
}

// Only the rows of the card number's current issue: a number taken back ("退卡") and issued
// again starts afresh, and the rows up to its refund belong to the earlier holder.
void addCurrentIssue(QString& sql, QVariantList& binds, const QString& table)
{
    // The subquery finds the highest rowid of a refund row for the same card number, and only rows
    // above it pass. With no refund, COALESCE gives 0 and every row passes. The table name is
    // pasted in so the condition works with an alias such as A.
    sql += QStringLiteral(" AND ") + table + QStringLiteral(".rowid > COALESCE((SELECT MAX(R.rowid) FROM HYXFJL_TAB R "
                                                            "WHERE R.KH = ") +
           table + QStringLiteral(".KH AND R.XFLX = ?), 0)");
    binds << CardHistoryKind::refund();
}

} // namespace

QSqlQuery MemberQueries::run(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError());
    // The i-th bind fills the i-th placeholder, so every builder appends a bind at the moment it
    // appends its ?; a helper called out of that order would shift every later value.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
    return q;
}

QVector<QVariantList> MemberQueries::rows(const QString& sql, const QVariantList& binds, int columns) const
{
    QSqlQuery q = run(sql, binds);
    QVector<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        // Only the first columns values are copied, in SELECT order, which is the order of the
        // matching column list.
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

QList<MemberListModel::Column> MemberQueries::memberColumns(const QString& limitedCaption)
{
    // Seventeen entries in the order of memberSelect; limitedCaption only renames the yes/no
    // column.
    return {{QStringLiteral("状态"), K::Text},
            {QStringLiteral("卡号"), K::Text},
            {QStringLiteral("售出日期"), K::Date},
            {QStringLiteral("持卡人"), K::Text},
            {QStringLiteral("卡内金额"), K::Number},
            {QStringLiteral("累积消费"), K::Number},
            {QStringLiteral("积分"), K::Number},
            {QStringLiteral("顾客类型"), K::Text},
            {QStringLiteral("级别"), K::Text},
            {QStringLiteral("折扣"), K::Number},
            {QStringLiteral("卡费"), K::Number},
            {limitedCaption, K::YesNo},
            {QStringLiteral("到期日期"), K::Date},
            {QStringLiteral("顾客生日"), K::Date},
            {QStringLiteral("手机"), K::Text},
            {QStringLiteral("顾客电话"), K::Text},
            {QStringLiteral("最近消费日期"), K::DateTime}};
}

namespace {
QString likePattern(QString text, bool anywhere)
{
    // The backslash is escaped first, so the backslashes added for % and _ are not doubled.
    // Example: "5%_1" becomes "5\%\_1%" when anywhere is false, matching texts that begin with
    // 5%_1; anywhere adds a leading % so the text may match at any position.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return (anywhere ? QStringLiteral("%") : QString()) + text + QStringLiteral("%");
}


// The upper end of the texts that begin with prefix, for an index range.
QString afterPrefix(const QString& prefix)
{
    // Appends the highest Unicode code point. Example: "0012" bounds a range holding 0012, 00123
    // and 0012999.
    return prefix + QString::fromUcs4(U"\U0010FFFF");
}

const QString memberSelect = QStringLiteral("SELECT ZT, KH, SCRQ, CKR, KNJE, LJXF, JF, GKLX, JB, ZK, KF, QXXF, DQRQ, "
                                            "GKSR, SJ, GKDH, ZJXFRQ");
// Must equal the count of columns in memberSelect; memberPage reads the rowid at this index, just
// after them.
constexpr int memberColumnCount = 17;

// The member search as a condition on HY_INFO: " WHERE ..." and its values.
QString memberCondition(const MemberSearch& search, QVariantList& binds)
{
    // The always-true start lets every criterion begin with AND.
    QString sql = QStringLiteral(" WHERE 1 = 1");
    // The card number from its beginning; the holder by part of the name or of the mobile
    // or telephone number. Typed % and _ are plain characters.
    if (search.cardNo) {
        const QString typed = search.cardNo->trimmed();
        sql += QStringLiteral(" AND KH LIKE ? ESCAPE '\\'");
        // An empty number finds no card, not every card.
        binds << (typed.isEmpty() ? QString() : likePattern(typed, false));
        // LIKE ignores the case of letters and so cannot use the card number's index; a
        // number without letters is the same range either way, and the range can.
        bool letters = false;
        for (const QChar c : typed)
            letters = letters || c.isLetter();
        // Example: typed "0012" adds KH >= '0012' AND KH < the bound beside the LIKE, so the index
        // narrows the scan while LIKE still decides. Typed "A1" adds no range, because LIKE would
        // also match "a1", which the range would drop.
        if (!typed.isEmpty() && !letters) {
            sql += QStringLiteral(" AND KH >= ? AND KH < ?");
            binds << typed << afterPrefix(typed);
        }
    }
    // A holder of only spaces adds no condition, the same rule isWholeList applies.
    if (search.holder && !search.holder->trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (CKR LIKE ? ESCAPE '\\' OR CAST(SJ AS TEXT) LIKE ? ESCAPE '\\' OR "
                              "GKDH LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(search.holder->trimmed(), true);
        // One pattern, bound once per placeholder. SJ is cast to text so a mobile number stored as
        // a number can still be matched in part.
        binds << pattern << pattern << pattern;
    }
    if (search.state) {
        sql += QStringLiteral(" AND ZT = ?");
        // The state as the search list names it is translated to the stored text before comparing.
        binds << CardVocabulary::storedState(*search.state);
    }
    return sql;
}

} // namespace

QVector<QVariantList> MemberQueries::members(const MemberSearch& search) const
{
    QVariantList binds;
    const QString where = memberCondition(search, binds);
    // Ordered by rowid, the order memberPage pages in, so a full list and a paged one show cards
    // alike.
    return rows(memberSelect + QStringLiteral(" FROM HY_INFO") + where + QStringLiteral(" ORDER BY rowid"), binds,
                memberColumnCount);
}

bool MemberQueries::isWholeList(const MemberSearch& search)
{
    // A cardNo that is set, even blank, is not the whole list, since it narrows the search.
    return !search.cardNo && !search.state && (!search.holder || search.holder->trimmed().isEmpty());
}

MemberTotals MemberQueries::memberTotals(const MemberSearch& search) const
{
    MemberTotals totals;
    if (isWholeList(search)) {
        // The whole list takes the running CardSums figures instead of scanning every card.
        const CardSums::Figures figures = CardSums::read(m_db);
        totals.cards = static_cast<int>(figures.cards);
        totals.balance = figures.balance;
        totals.spent = figures.spent;
        totals.points = figures.points;
        return totals;
    }
    // Summed as the running figures are, so a search and the whole list agree to the cent.
    QVariantList binds;
    const QString where = memberCondition(search, binds);
    QString sql = QStringLiteral("SELECT COUNT(*)");
    for (const char* column : {"KNJE", "LJXF", "JF"})
        sql += QStringLiteral(", SUM(") + CardSums::millionths(QString::fromLatin1(column)) + QLatin1Char(')');
    QSqlQuery q = run(sql + QStringLiteral(" FROM HY_INFO") + where, binds);
    // An aggregate without GROUP BY yields one row; the check only guards against none.
    if (q.next()) {
        totals.cards = q.value(0).toInt();
        totals.balance = CardSums::fromMillionths(q.value(1).toLongLong());
        totals.spent = CardSums::fromMillionths(q.value(2).toLongLong());
        totals.points = CardSums::fromMillionths(q.value(3).toLongLong());
    }
    return totals;
}

QVector<QPair<qint64, QVariantList>> MemberQueries::memberPage(const MemberSearch& search, std::optional<qint64> after,
                                                               int skip, int count) const
{
    QVariantList binds;
    // The rowid is selected after the member columns so each row can carry it back to the caller.
    QString sql = memberSelect + QStringLiteral(", rowid FROM HY_INFO") + memberCondition(search, binds);
    // From a known row on, the page starts at once on the row id's order; only a jump past
    // pages not read yet skips rows.
    if (after) {
        sql += QStringLiteral(" AND rowid > ?");
        binds << *after;
    }
    sql += QStringLiteral(" ORDER BY rowid LIMIT ? OFFSET ?");
    // Example: with pages of 50 and rows read up to row id 812, the next page binds after 812,
    // skip 0, count 50. A jump two pages past the last one read keeps after and skips 100. The
    // LIMIT value precedes the OFFSET value, as their placeholders do.
    binds << count << skip;
    QSqlQuery q = run(sql, binds);
    QVector<QPair<qint64, QVariantList>> out;
    out.reserve(count);
    while (q.next()) {
        QVariantList row;
        row.reserve(memberColumnCount);
        for (int c = 0; c < memberColumnCount; ++c)
            row << q.value(c);
        // The row id is paired with the row so the caller can pass the last one as after.
        out << qMakePair(q.value(memberColumnCount).toLongLong(), row);
    }
    return out;
}

QPair<qint64, qint64> MemberQueries::changeStamp() const
{
    // total_changes counts this connection's writes, data_version moves with any other's.
    QSqlQuery q = run(QStringLiteral("SELECT total_changes(), data_version FROM pragma_data_version"), {});
    if (!q.next())
        return {-1, -1};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

QList<MemberListModel::Column> MemberQueries::historyColumns()
{
    // Seven columns, in the order historyStatement selects them.
    return {{QStringLiteral("消费日期"), K::DateTime}, {QStringLiteral("单据号"), K::Text},
            {QStringLiteral("消费说明"), K::Text},     {QStringLiteral("消费金额"), K::Number},
            {QStringLiteral("存款金额"), K::Number},   {QStringLiteral("结存金额"), K::Number},
            {QStringLiteral("操作员"), K::Text}};
}

PagedRows::Statement MemberQueries::historyStatement(const QString& cardNo, const DayRange& days, const QString& kind)
{
    PagedRows::Statement statement;
    statement.sql = QStringLiteral("SELECT XFRQ, DJH, XFSM, XFJE, CKJE, JCJE, CZY FROM HYXFJL_TAB WHERE KH = ?");
    statement.binds = {cardNo};
    addCurrentIssue(statement.sql, statement.binds, QStringLiteral("HYXFJL_TAB"));
    addDays(statement.sql, statement.binds, QStringLiteral("XFRQ"), days);
    if (!kind.isEmpty()) {
        statement.sql += QStringLiteral(" AND XFLX = ?");
        statement.binds << kind;
    }
    // Binds run card number, refund kind, day bounds, then the optional kind, matching the
    // placeholders. Rows with equal times keep rowid order, so a paged reader sees a stable order.
    statement.sql += QStringLiteral(" ORDER BY XFRQ, rowid");
    return statement;
}

QVector<QVariantList> MemberQueries::history(const QString& cardNo, const DayRange& days, const QString& kind) const
{
    const PagedRows::Statement statement = historyStatement(cardNo, days, kind);
    return rows(statement.sql, statement.binds, 7);
}

HistoryCounts MemberQueries::historyCounts(const QString& cardNo) const
{
    // In SQLite XFLX = ? yields 1 or 0 per row, so SUM counts the matches, and COALESCE turns the
    // NULL of no rows into 0. Binds run deposit, spending, card number, then the refund kind added
    // below.
    QString sql = QStringLiteral("SELECT COALESCE(SUM(XFLX = ?), 0), COALESCE(SUM(XFLX = ?), 0) FROM HYXFJL_TAB "
                                 "WHERE KH = ?");
    QVariantList binds{CardHistoryKind::deposit(), CardHistoryKind::spending(), cardNo};
    addCurrentIssue(sql, binds, QStringLiteral("HYXFJL_TAB"));
    const QVector<QVariantList> r = rows(sql, binds, 2);
    HistoryCounts counts;
    // The aggregate yields one row; the check keeps the counts at zero if none comes back.
    if (!r.isEmpty()) {
        counts.deposits = r.first().at(0).toInt();
        counts.spendings = r.first().at(1).toInt();
    }
    return counts;
}

QList<MemberListModel::Column> MemberQueries::cardTotalColumns()
{
    return {{QStringLiteral("卡号"), K::Text},       {QStringLiteral("持卡人"), K::Text},
            {QStringLiteral("卡类型"), K::Text},     {QStringLiteral("余额"), K::Number},
            {QStringLiteral("消费类型"), K::Text},   {QStringLiteral("消费次数"), K::Number},
            {QStringLiteral("存款次数"), K::Number}, {QStringLiteral("消费金额"), K::Number},
            {QStringLiteral("存款金额"), K::Number}};
}

QVector<QVariantList> MemberQueries::cardTotals(const std::optional<QString>& cardNo,
                                                const std::optional<QString>& holder) const
{
    QString sql = QStringLiteral(
        "SELECT A.KH, B.CKR, B.GKLX, B.KNJE, A.XFLX, COUNT(A.XFJE), COUNT(A.CKJE), SUM(A.XFJE), SUM(A.CKJE) "
        "FROM HYXFJL_TAB A JOIN HY_INFO B ON A.KH = B.KH WHERE A.KH IS NOT NULL AND A.XFLX IN (?, ?)");
    QVariantList binds{CardHistoryKind::deposit(), CardHistoryKind::spending()};
    // The alias is passed so the current-issue condition refers to A.rowid and A.KH.
    addCurrentIssue(sql, binds, QStringLiteral("A"));
    if (cardNo) {
        sql += QStringLiteral(" AND A.KH = ?");
        binds << *cardNo;
    }
    // Card number and holder match exactly; an unset criterion adds nothing.
    if (holder) {
        sql += QStringLiteral(" AND B.CKR = ?");
        binds << *holder;
    }
    sql += QStringLiteral(" GROUP BY A.KH, B.CKR, B.GKLX, B.KNJE, A.XFLX ORDER BY A.KH, A.XFLX");
    return rows(sql, binds, 9);
}

QList<MemberListModel::Column> MemberQueries::periodTotalColumns()
{
    return {{QStringLiteral("卡号"), K::Text},       {QStringLiteral("消费类型"), K::Text},
            {QStringLiteral("消费次数"), K::Number}, {QStringLiteral("存款次数"), K::Number},
            {QStringLiteral("消费金额"), K::Number}, {QStringLiteral("存款金额"), K::Number},
            {QStringLiteral("结存金额"), K::Number}};
}

QVector<QVariantList> MemberQueries::periodTotals(const std::optional<QString>& cardNo,
                                                  const std::optional<DayRange>& days) const
{
    QString sql = QStringLiteral("SELECT KH, XFLX, COUNT(XFJE), COUNT(CKJE), SUM(XFJE), SUM(CKJE), SUM(JCJE) "
                                 "FROM HYXFJL_TAB WHERE KH <> '' AND XFLX IN (?, ?)");
    QVariantList binds{CardHistoryKind::deposit(), CardHistoryKind::spending()};
    addCurrentIssue(sql, binds, QStringLiteral("HYXFJL_TAB"));
    if (cardNo) {
        sql += QStringLiteral(" AND KH = ?");
        binds << *cardNo;
    }
    // Without days the totals cover the card number's whole current issue.
    if (days)
        addDays(sql, binds, QStringLiteral("XFRQ"), *days);
    sql += QStringLiteral(" GROUP BY KH, XFLX ORDER BY KH, XFLX");
    return rows(sql, binds, 7);
}

std::optional<std::pair<QString, double>> MemberQueries::holderAndBalance(const QString& cardNo) const
{
    // A card number that CardLedger cannot find gives nullopt.
    const std::optional<MemberCard> card = CardLedger(m_db).read(cardNo);
    if (!card)
        return std::nullopt;
    return std::make_pair(card->holder, card->balance);
}

QList<MemberListModel::Column> MemberQueries::rankingColumns()
{
    return {{QStringLiteral("卡号"), K::Text},     {QStringLiteral("卡类型"), K::Text},
            {QStringLiteral("持卡人"), K::Text},   {QStringLiteral("卡折扣"), K::Number},
            {QStringLiteral("余额"), K::Number},   {QStringLiteral("积分"), K::Number},
            {QStringLiteral("交易类别"), K::Text}, {QStringLiteral("次数"), K::Number},
            {QStringLiteral("金额"), K::Number}};
}

QVector<QVariantList> MemberQueries::ranking(const RankingQuery& query) const
{
    // The stored LB values for a sale and a return.
    const QString sale = QStringLiteral("销售");
    const QString ret = QStringLiteral("退货");
    QString sql = QStringLiteral("SELECT A.HYKH, B.GKLX, B.CKR, B.ZK, B.KNJE, B.JF, A.LB, COUNT(A.DJH), SUM(A.JYJE) "
                                 "FROM SYJL_TAB A JOIN HY_INFO B ON A.HYKH = B.KH WHERE A.HYKH <> ''");
    QVariantList binds;
    // The days apply to the sale time and are the first binds, matching the first placeholders.
    addDays(sql, binds, QStringLiteral("A.SYSJ"), query.days);
    QString having;
    QString order;
    if (query.top) {
        switch (query.measure) {
        // Spending keeps only sales and ranks by their total.
        case RankingQuery::Measure::Spending:
            sql += QStringLiteral(" AND A.LB = ?");
            binds << sale;
            order = QStringLiteral("SUM(A.JYJE) DESC");
            break;
        // Points keeps every category, so a card can appear once per category; it ranks by the
        // card's current points, then by the total.
        case RankingQuery::Measure::Points:
            order = QStringLiteral("B.JF DESC, SUM(A.JYJE) DESC");
            break;
        // Returns keeps only returns and ranks by size regardless of sign.
        case RankingQuery::Measure::Returns:
            sql += QStringLiteral(" AND A.LB = ?");
            binds << ret;
            order = QStringLiteral("SUM(ABS(A.JYJE)) DESC");
            break;
        }
    } else {
        switch (query.threshold) {
        case RankingQuery::Threshold::SpendingAmount:
            sql += QStringLiteral(" AND A.LB = ?");
            binds << sale;
            having = QStringLiteral(" HAVING SUM(A.JYJE) >= ?");
            order = QStringLiteral("SUM(A.JYJE) DESC");
            break;
        // Compares the card's current points, not points earned within the days.
        case RankingQuery::Threshold::PeriodPoints:
            having = QStringLiteral(" HAVING B.JF >= ?");
            order = QStringLiteral("B.JF DESC");
            break;
        case RankingQuery::Threshold::ReturnAmount:
            sql += QStringLiteral(" AND A.LB = ?");
            binds << ret;
            having = QStringLiteral(" HAVING SUM(ABS(A.JYJE)) >= ?");
            order = QStringLiteral("SUM(ABS(A.JYJE)) DESC");
            break;
        }
    }
    sql += QStringLiteral(" GROUP BY A.HYKH, B.GKLX, B.CKR, B.ZK, B.KNJE, B.JF, A.LB") + having;
    // The HAVING value comes after every WHERE bind and before LIMIT, so it is appended here, and
    // only when a HAVING was added.
    if (!having.isEmpty())
        binds << query.minimum;
    // The card number as the last key fixes the order among ties, so LIMIT picks the same cards
    // each time.
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(", A.HYKH");
    if (query.top) {
        sql += QStringLiteral(" LIMIT ?");
        // A negative count is clamped to 0, giving no rows instead of SQLite's reading of a
        // negative LIMIT as no limit.
        binds << std::max(0, query.count);
    }
    return rows(sql, binds, 9);
}

QList<MemberListModel::Column> MemberQueries::rankingLineColumns()
{
    return {{QStringLiteral("商品名称"), K::Text}, {QStringLiteral("单价"), K::Number},
            {QStringLiteral("折扣"), K::Number},   {QStringLiteral("金额"), K::Number},
            {QStringLiteral("日期"), K::DateTime}, {QStringLiteral("单据号"), K::Text}};
}

QVector<QVariantList> MemberQueries::rankingLines(const QString& cardNo) const
{
    // Lines are joined on both the document number and QYBH. They cover every sale of the card,
    // with no limit of days or category.
    return rows(QStringLiteral("SELECT B.MC, B.DJ, B.ZK, B.JE, B.RQ, B.DJH FROM SYJL_TAB A JOIN SYSPMX_TAB B "
                               "ON A.DJH = B.DJH AND A.QYBH = B.QYBH WHERE A.HYKH = ? ORDER BY B.RQ, B.rowid"),
                {cardNo}, 6);
}

QList<MemberListModel::Column> MemberQueries::commissionColumns()
{
    return {{QStringLiteral("工号"), K::Text},         {QStringLiteral("卡号"), K::Text},
            {QStringLiteral("类型"), K::Text},         {QStringLiteral("提成方式"), K::Text},
            {QStringLiteral("提成"), K::Number},       {QStringLiteral("充值金额"), K::Number},
            {QStringLiteral("提成时间"), K::DateTime}, {QStringLiteral("收银员"), K::Text}};
}

QVector<QVariantList> MemberQueries::commissions(const CommissionQuery& query) const
{
    // The always-true start lets every filter begin with AND.
    QString sql = QStringLiteral("SELECT GH, KH, LX, TIFS, TC, CKJE, TISJ, SYY FROM SKTC_TAB WHERE 1 = 1");
    QVariantList binds;
    if (query.operatorName) {
        sql += QStringLiteral(" AND SYY = ?");
        binds << *query.operatorName;
    }
    if (query.staffName) {
        // Matches any job number whose staff name is the one given.
        sql += QStringLiteral(" AND GH IN (SELECT GH FROM STAFF_TAB WHERE XM = ?)");
        binds << *query.staffName;
    }
    if (query.from) {
        sql += QStringLiteral(" AND TISJ >= ?");
        binds << TextFormat::isoDateTime(*query.from);
    }
    if (query.to) {
        // The last second itself is included.
        sql += QStringLiteral(" AND TISJ < ?");
        // Example: to 2009-7-15 18:00:00 binds a bound below 18:00:01.
        binds << TextFormat::isoDateTime(query.to->addSecs(1));
    }
    if (query.kind) {
        sql += QStringLiteral(" AND LX = ?");
        binds << *query.kind;
    }
    sql += QStringLiteral(" ORDER BY TISJ, rowid");
    return rows(sql, binds, 8);
}

QList<MemberListModel::Column> MemberQueries::birthdayColumns()
{
    return {{QStringLiteral("卡号"), K::Text},     {QStringLiteral("顾客姓名"), K::Text},
            {QStringLiteral("顾客生日"), K::Date}, {QStringLiteral("类型"), K::Text},
            {QStringLiteral("售卡时间"), K::Date}, {QStringLiteral("状态"), K::Text}};
}

QStringList MemberQueries::birthdayDays(const QDate& today, int days)
{
    QStringList out;
    // Example: today 2009-3-1 and days 2 give 02-27, then 02-28 and 02-29, because 2009 is not a
    // leap year, then 03-01. The window is capped at 366 days back.
    for (int back = std::min(days, 366); back >= 0; --back) {
        const QDate d = today.addDays(-back);
        out << d.toString(QStringLiteral("MM-dd"));
        // In a year without 29 February, those born on it celebrate on the 28th.
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year()))
            out << QStringLiteral("02-29");
    }
    // A long window repeats month-days, and 02-29 may be added twice; removeDuplicates keeps the
    // earliest place of each.
    out.removeDuplicates();
    return out;
}

QVector<QVariantList> MemberQueries::birthdays(const QDate& today) const
{
    // The reminder is on only when row 1 of the parameter, trimmed, equals Parameters::yes();
    // anything else gives no rows.
    if (Parameters::value(Parameters::BirthdayReminder, 1, m_db).toString().trimmed() != Parameters::yes())
        return {};
    const QString stored = Parameters::value(Parameters::BirthdayReminder, 2, m_db).toString().trimmed();
    bool ok = false;
    const int days = stored.toInt(&ok);
    // A day count that is not an integer stops with a CardError naming the stored text; a negative
    // one gives nothing.
    if (!ok)
        throw CardError(QStringLiteral("生日提醒的天数“") + stored + QStringLiteral("”不是整数，请在参数设置中改正"));
    if (days < 0)
        return {};
    const QStringList monthDays = birthdayDays(today, days);
    QStringList marks;
    QVariantList binds;
    for (const QString& md : monthDays) {
        // One placeholder per month-day, joined with commas into the IN list.
        marks << QStringLiteral("?");
        binds << md;
    }
    QVector<QVariantList> found =
        rows(QStringLiteral("SELECT KH, CKR, GKSR, GKLX, SCRQ, ZT FROM HY_INFO WHERE GKSR IS NOT NULL AND "
                            "substr(GKSR, 6, 5) IN (") +
                 marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY KH"),
             binds, 6);
    // In the order of the days, across the turn of the year too.
    std::stable_sort(found.begin(), found.end(), [&monthDays](const QVariantList& a, const QVariantList& b) {
        // Sorts by each birthday's place in the window, so a window from 12-30 to 01-02 lists
        // 12-31 before 01-01. Ties keep the card-number order of the query.
        return monthDays.indexOf(a.at(2).toString().mid(5, 5)) < monthDays.indexOf(b.at(2).toString().mid(5, 5));
    });
    return found;
}

QStringList MemberQueries::operatorNames() const
{
    return Operators::names(m_db);
}
