#pragma once

#include "data/PagedRows.h"

#include <QAbstractTableModel>
#include <QList>

// A read-only list under fixed captions over the rows of one statement, read a page at a
// time as they are shown, for lists that grow with the shop (slips, slip lines, counts).
// The columns shown are named by the statement's column names; any column of the statement
// (keys the window needs) is read through value(). Numbers show as amount text (their edit
// role is the number), dates and times as the shop's date text. The sums of the number columns over
// every row come from one query (ColumnRoles::TotalRole, and NetTotalRole with the rows
// named by setNegatedRows counted against them), so a footer never walks the list.
class PagedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Number: a missing or unreadable figure shows 0; Entered: a figure that may not have
    // been entered yet shows blank while null.
    enum class Kind { Text, Number, Entered, Date, DateTime };
    struct Column
    {
        QString key; // the statement's column name
        QString caption;
        Kind kind = Kind::Text;
    };

    explicit PagedListModel(QList<Column> columns, QObject* parent = nullptr);

    // Rows whose column holds the text count against the net sums; set before the rows.
    void setNegatedRows(const QString& key, const QString& text) { m_negated = {key, text}; }
    // Lists the statement's rows. Throws DbError; the list is then empty.
    void setStatement(const QSqlDatabase& db, PagedRows::Statement statement);
    void clear();

    // A cell as stored, by the statement's column name (shown or not).
    QVariant value(int row, const QString& key) const { return m_rows.value(row, key); }
    // Pages read since the rows were set (a measure for tests).
    int pagesRead() const { return m_rows.pagesRead(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isNumber(int section) const;

    QList<Column> m_columns;
    QVector<int> m_sourceColumns; // the statement's column of each shown one, -1 when missing
    PagedRows::CountedAgainst m_negated;
    PagedRows m_rows;
};
