#pragma once

#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <functional>
#include <optional>

class QTableView;

// Narrows the rows a grid shows by conditions on its columns, without asking the
// database again: a grid shows the filter, the filter shows its source model. A column
// of numbers compares as numbers, any other as text. Footer sums, printing and export of
// the grid follow the rows that are shown.
class GridFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum class Op { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual, Contains };
    struct Condition
    {
        int column = -1;
        Op op = Op::Equal;
        QString value;
    };

    explicit GridFilter(QAbstractItemModel* source, QObject* parent = nullptr);

    static QStringList operatorTexts(); // "=", "<>", ">", ">=", "<", "<=", "包含"
    static std::optional<Op> operatorOf(const QString& text);
    static QString operatorText(Op op);

    bool isNumericColumn(int column) const;
    QString columnCaption(int column) const;
    QString describe(const Condition& condition) const; // "余额 >= 100"
    // A refusal text when the condition cannot be used (a non-number for a column of numbers).
    QString refusal(const Condition& condition) const;

    const QList<Condition>& conditions() const { return m_conditions; }
    // Shows the source's rows that meet all conditions (none: every row).
    void setConditions(const QList<Condition>& conditions);
    // Narrows the rows shown now by more conditions.
    void addConditions(const QList<Condition>& conditions);
    void clearConditions() { setConditions({}); }

    // Shows the same source rows as leader (a grid beside it over a model with the same rows).
    void follow(GridFilter* leader);

    bool acceptsSourceRow(int sourceRow) const;
    // The source row behind a row of a view over this filter; -1 for none.
    int sourceRow(int row) const;

    // The filter behind a grid, or nullptr.
    static GridFilter* of(const QTableView* view);

    // The source's column sums hold only while every source row is shown.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool meets(int sourceRow, const Condition& condition) const;
    void refilter();

    QList<Condition> m_conditions;
    QPointer<GridFilter> m_leader;
};

// Opens the advanced query for a grid (a view over a GridFilter).
using AdvancedQuery = std::function<void(QTableView* grid)>;
