#pragma once

#include <QHash>
#include <QWidget>

class QAbstractItemModel;
class QTableView;
class QTableWidget;

// A table view with a footer row under it: per column a fixed text ("合计：") or the sum
// of the column over the listed rows. The footer follows the view's column widths and
// horizontal scrolling, and recomputes whenever the model's rows change.
class FooterGrid : public QWidget
{
    Q_OBJECT

public:
    explicit FooterGrid(QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }

    void setFooterText(int column, const QString& text);
    // The column's numbers (edit role) are summed; shown as amount text.
    void setFooterSum(int column);
    void clearFooter();
    // Rows whose column reads text (returns, say) count against the sums; column -1: none.
    void setNegatedRows(int column, const QString& text);

    // Each new result widens the columns to their headings and the rows shown (up to a
    // limit), so that slip numbers and amounts show whole rather than cut to "…".
    void setColumnsFitContents(bool fit);
    void fitColumnsToContents();

    QString footerText(int column) const;
    double footerSum(int column) const;

public Q_SLOTS:
    void refreshFooter();

private:
    void syncWidths();

    enum class Kind { Text, Sum };
    struct Cell
    {
        Kind kind = Kind::Text;
        QString text;
    };

    QTableView* m_view;
    QTableWidget* m_footer;
    QWidget* m_spacer; // under the view's row header, so the columns line up
    QAbstractItemModel* m_model = nullptr;
    QHash<int, Cell> m_cells;
    int m_negatedColumn = -1;
    bool m_fitColumns = false;
    QString m_negatedText;
    QList<QMetaObject::Connection> m_modelConnections;
};
