#pragma once

#include "cashier/ReturnLimits.h"

#include <QDialog>
#include <QVector>
#include <optional>

class QTableWidget;

// "按小票退货": the lines of a sale with what is left to return, and how many of each the
// customer brings back, typed in the last column.
class ReturnLinesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReturnLinesDialog(QWidget* parent = nullptr);

    struct Pick
    {
        int index;
        int quantity;
    };
    // The lines chosen (quantity above 0), or nothing when cancelled.
    std::optional<QVector<Pick>> choose(const QString& saleNo, const QVector<ReturnLimits::Line>& lines);

    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};
