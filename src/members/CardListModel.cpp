#include "members/CardListModel.h"

#include "common/ColumnRoles.h"
#include "data/DbError.h"

#include <QDebug>

namespace {

// Pages kept in memory; scrolling through a long list does not keep all of it.
constexpr int pagesKept = 64;

bool sameSearch(const MemberSearch& a, const MemberSearch& b)
{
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
    try {
        const MemberQueries queries(db);
        stamp = queries.changeStamp();
        // The same list with nothing written since: the views keep their rows, mapping and
        // place, so showing the window again costs the same with 50 cards or 50,000.
        if (m_search && sameSearch(*m_search, search) && stamp == m_stamp &&
            m_db.connectionName() == db.connectionName()) {
            m_pagesRead = 0;
            return;
        }
    } catch (...) {
        clear();
        throw;
    }
    beginResetModel();
    try {
        const MemberQueries queries(db);
        m_search.reset();
        m_pages.clear();
        m_db = db;
        m_ids = queries.memberIds(search);
        m_totals = queries.memberTotals(search);
        m_search = search;
        m_stamp = stamp;
        m_pagesRead = 0;
    } catch (...) {
        m_search.reset();
        m_ids.clear();
        m_totals = {};
        m_pages.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void CardListModel::clear()
{
    beginResetModel();
    m_search.reset();
    m_ids.clear();
    m_totals = {};
    m_pages.clear();
    endResetModel();
}

void CardListModel::readPage(int page) const
{
    if (m_pages.size() >= pagesKept)
        m_pages.clear();
    const int first = page * pageSize;
    const QVector<qint64> ids = m_ids.mid(first, pageSize);
    QHash<qint64, QVariantList>& rows = m_pages[page];
    ++m_pagesRead;
    try {
        for (auto& [id, values] : MemberQueries(m_db).membersById(ids))
            rows.insert(id, std::move(values));
    } catch (const DbError& e) {
        // A view asks while painting and cannot be told: the rows stay empty.
        qWarning() << "member list page" << page << e.what();
    }
}

const QVariantList* CardListModel::row(int row) const
{
    if (row < 0 || row >= m_ids.size())
        return nullptr;
    const int page = row / pageSize;
    if (!m_pages.contains(page))
        readPage(page);
    const QHash<qint64, QVariantList>& rows = m_pages[page];
    const auto it = rows.constFind(m_ids.at(row));
    return it == rows.constEnd() ? nullptr : &*it;
}

QVariant CardListModel::value(int r, int column) const
{
    const QVariantList* values = row(r);
    return values && column >= 0 && column < values->size() ? values->at(column) : QVariant();
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int CardListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const MemberListModel::Kind kind = m_columns.at(index.column()).kind;
    switch (role) {
    case Qt::DisplayRole:
        return MemberListModel::display(value(index.row(), index.column()), kind);
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (kind == MemberListModel::Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == ColumnRoles::NumericRole)
        return m_columns.at(section).kind == MemberListModel::Kind::Number;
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
