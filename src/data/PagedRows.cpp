/*
 * Opening runs the first page and one aggregate query; at reads a missing page on demand and keeps
 * it in a bounded cache. Columns, count and sums stay fixed until the next open or clear.
 */
#include "data/PagedRows.h"

#include "data/DbError.h"
#include "data/Sql.h"

#include <QDebug>
#include <QSqlRecord>

namespace {

// Pages kept in memory: scrolling through a long list does not keep all of it.
constexpr int pagesKept = 64;

} // namespace

void PagedRows::open(const QSqlDatabase& db, Statement statement, const QStringList& sumColumns,
                     const CountedAgainst& against)
{
    clear();
    m_db = db;
    m_statement = std::move(statement);
    try {
        QSqlQuery first = pageQuery(0);
        const QSqlRecord record = first.record();
        for (int c = 0; c < record.count(); ++c)
            m_columns << record.fieldName(c);
        storePage(0, first);
        if (m_columns.isEmpty())
            throw DbError(0, QStringLiteral("PagedRows: the statement gave no columns"));
        // Count and sums in one pass over the whole result. Only names the result has reach
        // the statement text, and those are the statement's own.
        QStringList sums;
        for (const QString& column : sumColumns) {
            if (m_columns.contains(column))
                sums << column;
        }
        const bool net = m_columns.contains(against.column);
        QString sql = QStringLiteral("SELECT COUNT(*)");
        QVariantList binds;
        for (const QString& column : std::as_const(sums)) {
            sql += QStringLiteral(", SUM(R.%1)").arg(column);
            if (net) {
                // Matched rows turn negative in the net sum: amounts 10 and 5 with the second
                // matched sum to 15 and net to 5.
                sql += QStringLiteral(", SUM(CASE WHEN R.%1 = ? THEN -R.%2 ELSE R.%2 END)").arg(against.column, column);
                binds << against.value;
            }
        }
        sql += QStringLiteral(" FROM (") + m_statement.sql + QStringLiteral(") R");
        // The select list's placeholders come before the inner statement's, so their binds go
        // first.
        QSqlQuery q = Sql::exec(m_db, sql, binds + m_statement.binds);
        if (q.next()) {
            m_size = q.value(0).toInt();
            // With two sum columns and net sums the row reads count, sum, net, sum, net, so column
            // i's sum sits at 1 + 2i.
            const int step = net ? 2 : 1;
            for (int i = 0; i < sums.size(); ++i) {
                m_sums.insert(sums.at(i), q.value(1 + i * step).toDouble());
                if (net)
                    m_netSums.insert(sums.at(i), q.value(2 + i * step).toDouble());
            }
        }
    } catch (...) {
        // Any failure leaves the rows empty before the exception goes on.
        clear();
        throw;
    }
}

void PagedRows::clear()
{
    m_columns.clear();
    m_size = 0;
    m_sums.clear();
    m_netSums.clear();
    m_pages.clear();
    m_pagesRead = 0;
}

QSqlQuery PagedRows::pageQuery(int page) const
{
    QVariantList binds = m_statement.binds;
    // Page 3 at 200 rows reads LIMIT 200 OFFSET 600.
    binds << m_pageSize << page * m_pageSize;
    return Sql::exec(m_db, m_statement.sql + QStringLiteral(" LIMIT ? OFFSET ?"), binds);
}

void PagedRows::storePage(int page, QSqlQuery& q) const
{
    // At 64 pages every held page is dropped, not just the oldest; each is read again when asked
    // for.
    if (m_pages.size() >= pagesKept)
        m_pages.clear();
    const int width = static_cast<int>(m_columns.size());
    QVector<QVariant> cells;
    cells.reserve(m_pageSize * width);
    while (q.next()) {
        for (int c = 0; c < width; ++c)
            cells.append(q.value(c));
    }
    m_pages.insert(page, std::move(cells));
    ++m_pagesRead;
}

QVariant PagedRows::at(int row, int column) const
{
    const int width = static_cast<int>(m_columns.size());
    if (row < 0 || row >= m_size || column < 0 || column >= width)
        return {};
    const int page = row / m_pageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        try {
            QSqlQuery q = pageQuery(page);
            storePage(page, q);
        } catch (const DbError& e) {
            // A view asks while painting and cannot be told: the rows read as empty.
            qWarning() << "paged rows: page" << page << e.what();
            // The empty page stays held, so painting does not query again; its rows read null
            // until the next opening.
            m_pages.insert(page, {});
        }
        it = m_pages.constFind(page);
    }
    // Row 205 at 200 rows a page and four columns lies on page 1, at cell 5 * 4 + column.
    const qsizetype at = static_cast<qsizetype>(row % m_pageSize) * width + column;
    // A page cut short by rows deleted since the opening reads null past its end.
    return at < it->size() ? it->at(at) : QVariant();
}
