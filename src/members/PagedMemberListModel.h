#pragma once

#include "data/PagedRows.h"
#include "members/MemberListModel.h"

#include <QAbstractTableModel>

// A read-only list of one query's rows under fixed captions, shown as MemberListModel shows
// its rows, but read a page at a time as the rows are shown (PagedRows): a card with years of
// history opens as quickly as a new one.
class PagedMemberListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int pageSize = PagedRows::pageSize;

    explicit PagedMemberListModel(QList<MemberListModel::Column> columns, QObject* parent = nullptr);

    // Lists the statement's rows (a reset of the model). Throws DbError; the list is then empty.
    void open(const QSqlDatabase& db, PagedRows::Statement statement);
    void clear();

    QVariant value(int row, int column) const { return m_rows.at(row, column); }
    // Pages read since the last opening (a measure for tests).
    int pagesRead() const { return m_rows.pagesRead(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<MemberListModel::Column> m_columns;
    PagedRows m_rows;
};
