#pragma once

#include "members/MemberListModel.h"
#include "members/MemberQueries.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QVector>
#include <optional>

// The member list over the database: a search reads only how many cards it finds and their
// footer sums (for the whole list the running figures kept beside the cards); the rows
// themselves are read a page at a time, in SQL, when they are shown, so opening the list or
// searching costs the same with 50 cards or 50,000. The columns are those of
// MemberQueries::memberColumns; the footer sums of 卡内金额, 累积消费 and 积分 are given as
// ColumnRoles::TotalRole. The same search again, with nothing written to the database in
// between, keeps what was read and does not reset the model. A page read after cards were
// written shows the cards now at its place, starting after the last card of the page before
// it when that was read, so none is skipped or shown twice; rows past the cards left (some
// deleted since the search) read empty.
class CardListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int pageSize = 200;

    explicit CardListModel(QList<MemberListModel::Column> columns, QObject* parent = nullptr);

    // Lists the cards the search finds (a reset of the model, unless it is the list already
    // held with nothing written since). Throws DbError; the list is then empty.
    void search(const QSqlDatabase& db, const MemberSearch& search);
    void clear();

    // The stored value of a cell (null for a card deleted since the search).
    QVariant value(int row, int column) const;
    // How many pages have been read since the last search (a measure for tests).
    int pagesRead() const { return m_pagesRead; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QVariantList* row(int row) const;
    void readPage(int page) const;
    void forget();

    QList<MemberListModel::Column> m_columns;
    QSqlDatabase m_db;
    std::optional<MemberSearch> m_search; // what the list holds, while it is valid
    QPair<qint64, qint64> m_stamp;
    MemberTotals m_totals;
    // Pages read so far, by page number (kept for a while only), and the row id each page
    // ended on (kept), where the page after it starts.
    mutable QHash<int, QVector<QVariantList>> m_pages;
    mutable QMap<int, qint64> m_pageEnds;
    mutable int m_pagesRead = 0;
};
