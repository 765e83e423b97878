/*
 * Shows the member list as a table model whose rows are loaded a page at a time. search holds the
 * search, its totals and a change stamp, and resets the model only when these differ. row() reads
 * missing pages through MemberQueries::memberPage, continuing from the last row id of an earlier
 * page that was read. data and headerData format cells and headings through MemberListModel. No
 * row can be read until a search has succeeded.
 */
#include "members/CardListModel.h"

#include "common/ColumnRoles.h"
#include "data/DbError.h"

#include <QDebug>

namespace {

// Pages kept in memory; scrolling through a long list does not keep all of it.
constexpr int pagesKept = 64;

bool sameSearch(const MemberSearch& a, const MemberSearch& b)
{
    // Two searches count as the same when card number, holder and state all match.
    return a.cardNo == b.cardNo && a.holder == b.holder && a.state == b.state;
}

} // namespace

CardListModel::CardListModel(QList<MemberListModel::Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void CardListModel::search(const QSqlDatabase& db, const MemberSearch& search)
{
    QPair<qint64, qint64> stamp;
    // The stamp is read before any reset; if that fails, the list is cleared and the error passed
    // on.
    try {
        const MemberQueries queries(db);
        stamp = queries.changeStamp();
        // The same list with nothing written since: the views keep their rows, mapping and
        // place.
        if (m_search && sameSearch(*m_search, search) && stamp == m_stamp &&
            m_db.connectionName() == db.connectionName()) {
            // The counter restarts even when the list is kept, so it counts only reads after this
            // search.
            m_pagesRead = 0;
            return;
        }
    } catch (...) {
        clear();
        throw;
    }
    beginResetModel();
    try {
        forget();
        m_db = db;
        m_totals = MemberQueries(db).memberTotals(search);
        m_search = search;
        m_stamp = stamp;
    } catch (...) {
        forget();
        endResetModel();
        throw;
    }
    endResetModel();
}

void CardListModel::clear()
{
    beginResetModel();
    forget();
    endResetModel();
}

void CardListModel::forget()
{
    m_search.reset();
    m_totals = {};
    m_pages.clear();
    // Page end ids belong to one search, so they go too.
    m_pageEnds.clear();
    m_pagesRead = 0;
}

void CardListModel::readPage(int page) const
{
    // At the limit, every cached page is dropped at once; the page ends stay, so later reads can
    // still start from them.
    if (m_pages.size() >= pagesKept)
        m_pages.clear();
    // From the end of the nearest page before it that was read, else from the first row.
    std::optional<qint64> after;
    // Example: page 5 asked for with ends known for pages 0 and 2. lowerBound lands past key 2,
    // stepping back gives key 2, and the read starts after that id and skips (5-2-1)*200 = 400
    // rows. With no earlier end known, it skips 1000 rows from the start.
    int skip = page * pageSize;
    auto known = m_pageEnds.lowerBound(page);
    if (known != m_pageEnds.begin()) {
        --known;
        after = known.value();
        skip = (page - known.key() - 1) * pageSize;
    }
    // The entry is made before the read, so a failed read leaves an empty page that is not asked
    // for again while it stays cached.
    QVector<QVariantList>& rows = m_pages[page];
    ++m_pagesRead;
    try {
        const auto read = MemberQueries(m_db).memberPage(*m_search, after, skip, pageSize);
        rows.reserve(read.size());
        for (const auto& [id, values] : read)
            rows << values;
        // Only a full page records where the next one starts.
        if (read.size() == pageSize)
            m_pageEnds.insert(page, read.last().first);
    } catch (const DbError& e) {
        // A view asks while painting and cannot be told: the rows stay empty.
        qWarning() << "member list page" << page << e.what();
    }
}

const QVariantList* CardListModel::row(int row) const
{
    // Rows outside the counted cards, or any row before a search, give nothing.
    if (row < 0 || row >= m_totals.cards || !m_search)
        return nullptr;
    const int page = row / pageSize;
    if (!m_pages.contains(page))
        readPage(page);
    const QVector<QVariantList>& rows = m_pages[page];
    const int at = row % pageSize;
    // A page shorter than expected, because cards were deleted since the search, gives nothing for
    // its missing rows.
    return at < rows.size() ? &rows.at(at) : nullptr;
}

QVariant CardListModel::value(int r, int column) const
{
    const QVariantList* values = row(r);
    return values && column >= 0 && column < values->size() ? values->at(column) : QVariant();
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_totals.cards;
}

int CardListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    // Other roles are not served from the cells.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    return MemberListModel::cell(value(index.row(), index.column()), m_columns.at(index.column()).kind, role);
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == ColumnRoles::NumericRole)
        return MemberListModel::heading(m_columns, section, role);
    // Footer sums exist only for the balance, spending and points columns, chosen by MemberQueries
    // column index.
    if (role == ColumnRoles::TotalRole) {
        switch (section) {
        case MemberQueries::Balance:
            return m_totals.balance;
        case MemberQueries::Spent:
            return m_totals.spent;
        case MemberQueries::Points:
            return m_totals.points;
        default:
            return {};
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
