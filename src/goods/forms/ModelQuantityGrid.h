#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

// The model and colour rows of one goods with a whole quantity each, only the quantity
// editable: what the slip entry and the stocktake show under the goods just scanned. A
// typed quantity that is no whole number (or below zero where that is not allowed) is
// refused through refused() and leaves the row as it was.
class ModelQuantityGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Rule
    {
        QString modelCaption; // the first column's caption
        bool negativeAllowed = true;
        QString refusal; // shown with the typed text for %1
    };

    ModelQuantityGrid(Rule rule, QObject* parent);

    int sum() const;
    // A refusal shows in window; total shows the sum of the quantities as they are typed
    // (the goods' quantity follows its models).
    void attach(QWidget* window, QLineEdit* total);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString& text);

protected:
    virtual int size() const = 0;
    virtual QString modelName(int row) const = 0;
    virtual QString colourName(int row) const = 0;
    virtual int quantity(int row) const = 0;
    virtual void setQuantity(int row, int quantity) = 0;

    void beginRows() { beginResetModel(); }
    void endRows() { endResetModel(); }

private:
    Rule m_rule;
};

// The grid over rows of Row, whose quantity is the member Quantity.
template <class Row, int Row::*Quantity> class ModelQuantityRows : public ModelQuantityGrid
{
public:
    using ModelQuantityGrid::ModelQuantityGrid;

    void setRows(const QList<Row>& rows)
    {
        beginRows();
        m_rows = rows;
        endRows();
    }
    const QList<Row>& rows() const { return m_rows; }

protected:
    int size() const override { return static_cast<int>(m_rows.size()); }
    QString modelName(int row) const override { return m_rows.at(row).modelName; }
    QString colourName(int row) const override { return m_rows.at(row).colourName; }
    int quantity(int row) const override { return m_rows.at(row).*Quantity; }
    void setQuantity(int row, int quantity) override { m_rows[row].*Quantity = quantity; }

private:
    QList<Row> m_rows;
};
