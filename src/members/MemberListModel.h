#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// A read-only list of query rows under fixed captions. Numbers show as amount text, dates
// and times as the program shows them (2009-7-15, 2009-7-15 9:05:07), yes/no as a tick
// text; the edit role gives the stored value, so footers can sum it.
class MemberListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Text, Number, Date, DateTime, YesNo };
    struct Column
    {
        QString caption;
        Kind kind = Kind::Text;
    };

    explicit MemberListModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QVector<QVariantList> rows);
    void clear() { setRows({}); }
    const QVector<QVariantList>& rows() const { return m_rows; }
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString display(const QVariant& value, Kind kind);
    // What a list of these columns answers for a stored value and a role, and for its headings.
    static QVariant cell(const QVariant& value, Kind kind, int role);
    static QVariant heading(const QList<Column>& columns, int section, int role);

private:
    QList<Column> m_columns;
    QVector<QVariantList> m_rows;
};
