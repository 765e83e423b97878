/*
 * Reads back the slips written by SlipService: headers from JTH_TAB, their lines from JTHMX_TAB
 * and model rows from JTHXHMX_TAB, and lines across slips joined with SP_INFO. Each *Statement
 * function builds the SQL and binds for a criteria set, and its companion runs the same statement
 * in full. readAll then converts the columns it is given, by index in the SELECT, to stored
 * numbers or to date text. A criterion only adds an exact-match condition when it is filled in.
 */
#include "goods/SlipQueries.h"

#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/Sql.h"

#include <QSqlRecord>

namespace {

// When this returns true, no DJLB condition is added, so both slip kinds are listed.
bool allKinds(const QString& kind)
{
    return kind.trimmed().isEmpty() || kind.trimmed() == QStringLiteral("所有");
}

// Appends " AND <column> = ?" for a criterion that was filled in.
void addExact(QString& sql, QVariantList& binds, const char* column, const QString& value)
{
    // A blank value adds nothing. Otherwise the trimmed value is bound, so " H-1 " matches "H-1".
    if (value.trimmed().isEmpty())
        return;
    sql += QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" = ?");
    binds << value.trimmed();
}

// Any value StoredNumber cannot read becomes 0, so a damaged cell shows 0 instead of failing the
// whole query.
QVariant number(const QVariant& v)
{
    return StoredNumber::read(v, 0.0).value_or(0);
}

// Text that is not an ISO date is passed through as it is.
QVariant dateText(const QVariant& v)
{
    const QDate d = TextFormat::fromIsoDate(v.toString());
    return d.isValid() ? QVariant(TextFormat::dateText(d)) : v;
}

// numbers and dates are column indexes into the SELECT list. An index in both lists is treated as
// a number. Every other column is kept unchanged.
QVector<QVariantList> readAll(QSqlQuery& q, const QList<int>& numbers, const QList<int>& dates)
{
    QVector<QVariantList> rows;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i) {
            QVariant v = q.value(i);
            if (numbers.contains(i))
                v = number(v);
            else if (dates.contains(i))
                v = dateText(v);
            row << v;
        }
        rows << row;
    }
    return rows;
}

} // namespace

namespace SlipQueries {

QVector<QVariantList> slips(const QSqlDatabase& db, const SlipCriteria& c)
{
    const PagedRows::Statement statement = slipsStatement(c);
    QSqlQuery q = Sql::exec(db, statement.sql, statement.binds);
    // Column 6 is JE. Columns 3 and 5 are JHRQ and RLSJ.
    return readAll(q, {6}, {3, 5});
}

PagedRows::Statement slipsStatement(const SlipCriteria& c)
{
    QString sql =
        QStringLiteral("SELECT DJH, DJLB, GYS, JHRQ, RLR, RLSJ, JE FROM JTH_TAB WHERE JHRQ >= ? AND JHRQ <= ?");
    // Both bounds are bound as ISO date text and compared with >= and <= against the stored text,
    // so slips on the from and to days are included.
    QVariantList binds = {TextFormat::isoDate(c.from), TextFormat::isoDate(c.to)};
    if (!allKinds(c.kind))
        addExact(sql, binds, "DJLB", c.kind);
    addExact(sql, binds, "GYS", c.supplier);
    // rowid breaks ties within a day by insertion order, which keeps page boundaries stable
    // between reads.
    sql += QStringLiteral(" ORDER BY JHRQ, rowid");
    return {sql, binds};
}

QVector<QVariantList> slipLines(const QSqlDatabase& db, const QString& slipNo)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT SPBH, SPMC, SL, JHJ, JE, HH FROM JTHMX_TAB WHERE DJH = ? "
                                           "ORDER BY HH, rowid"),
                            {slipNo});
    // SL, JHJ and JE are converted. HH (index 5) is left as stored.
    return readAll(q, {2, 3, 4}, {});
}

QVector<QVariantList> lineModels(const QSqlDatabase& db, const QString& slipNo, const QString& goodsNo, int lineNo)
{
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("SELECT XHMC, SBMC, SL FROM JTHXHMX_TAB WHERE DJH = ? AND SPBH = ? AND HH = ? "
                                 "ORDER BY rowid"),
                  {slipNo, goodsNo, lineNo});
    return readAll(q, {2}, {});
}

QVector<QVariantList> lines(const QSqlDatabase& db, const LineCriteria& c)
{
    const PagedRows::Statement statement = linesStatement(c);
    QSqlQuery q = Sql::exec(db, statement.sql, statement.binds);
    // 7, 8 and 9 are SL, JHJ and JE, and 0 is JHRQ, as listed in linesStatement.
    return readAll(q, {7, 8, 9}, {0});
}

PagedRows::Statement linesStatement(const LineCriteria& c)
{
    // These are inner joins, so a line whose goods are no longer in SP_INFO does not appear here,
    // although slipLines still lists it.
    QString sql =
        QStringLiteral("SELECT A.JHRQ AS JHRQ, A.DJLB AS DJLB, C.BH AS BH, C.TXM AS TXM, C.MC AS MC, C.LBMC AS LBMC, "
                       "C.DWMC AS DWMC, B.SL AS SL, B.JHJ AS JHJ, B.JE AS JE, A.DJH AS DJH, B.HH AS HH "
                       "FROM JTH_TAB A JOIN JTHMX_TAB B ON A.DJH = B.DJH JOIN SP_INFO C ON B.SPBH = C.BH "
                       "WHERE A.JHRQ >= ? AND A.JHRQ <= ?");
    QVariantList binds = {TextFormat::isoDate(c.from), TextFormat::isoDate(c.to)};
    addExact(sql, binds, "A.GYS", c.supplier);
    if (!allKinds(c.kind))
        addExact(sql, binds, "A.DJLB", c.kind);
    addExact(sql, binds, "C.LBMC", c.category);
    addExact(sql, binds, "C.BH", c.goodsNo);
    addExact(sql, binds, "C.TXM", c.barcode);
    addExact(sql, binds, "C.MC", c.goodsName);
    // Orders by slip date and slip, then by line number within each slip.
    sql += QStringLiteral(" ORDER BY A.JHRQ, A.rowid, B.HH, B.rowid");
    return {sql, binds};
}

} // namespace SlipQueries
