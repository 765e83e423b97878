/*
 * Shows each line of a sale with its paid unit price, quantity sold and quantity left to return,
 * and turns what the cashier types in the last column into picks of row index and quantity. The
 * constructor builds the table and buttons once. choose refills the rows for one sale and reruns
 * the dialog until every typed quantity is a whole number of zero or more, or the cashier cancels.
 */
#include "cashier/forms/ReturnLinesDialog.h"

#include "cashier/TillInput.h"
#include "common/TextFormat.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The order of these columns matches the header labels and the texts list in choose; Columns is
// their count, 7.
enum Column { Name, Model, Colour, Paid, Sold, Left, Quantity, Columns };
}

ReturnLinesDialog::ReturnLinesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReturnLinesDialog"));
    setWindowTitle(QStringLiteral("按小票退货"));
    setModal(true);
    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("型号"), QStringLiteral("色标"),
                                       QStringLiteral("实付单价"), QStringLiteral("售出"), QStringLiteral("可退"),
                                       QStringLiteral("退货数量")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Any trigger starts an edit, but only the Quantity cells take one, because choose clears the
    // editable flag on every other cell.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("在“退货数量”一栏输入退回的件数，按回车确定："), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.row);
    resize(720, 360);
}

std::optional<QVector<ReturnLinesDialog::Pick>> ReturnLinesDialog::choose(const QString& saleNo,
                                                                          const QVector<ReturnLimits::Line>& lines)
{
    setWindowTitle(QStringLiteral("按小票退货：") + saleNo);
    m_grid->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const ReturnLimits::Line& l = lines.at(r);
        // The paid unit price is rounded to cents before formatting, e.g. 33.3349 → 3333.49 → 3333
        // → 33.33. A negative left() is shown as 0.
        const QStringList texts = {l.sold.name,
                                   l.sold.modelName,
                                   l.sold.colourName,
                                   TextFormat::amountText(std::round(l.unitPaid() * 100) / 100),
                                   QString::number(l.soldQuantity),
                                   QString::number(std::max(0, l.left())),
                                   QStringLiteral("0")};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (c != Quantity)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->setFocus();
    // An empty sale leaves no cell to put the cursor on.
    if (!lines.isEmpty())
        m_grid->setCurrentCell(0, Quantity);
    // A rejected entry breaks the scan, and the dialog shows again with the bad cell current;
    // cancelling at any round returns nullopt.
    while (exec() == QDialog::Accepted) {
        QVector<Pick> picks;
        bool valid = true;
        for (int r = 0; r < m_grid->rowCount() && valid; ++r) {
            const QString typed = m_grid->item(r, Quantity)->text().trimmed();
            // A blank cell counts as 0, so it is neither refused nor picked.
            const std::optional<int> quantity = TillInput::wholeNumber(typed.isEmpty() ? QStringLiteral("0") : typed);
            if (!quantity || *quantity < 0) {
                MessageBox::info(this, TillInput::badQuantity(typed));
                m_grid->setCurrentCell(r, Quantity);
                valid = false;
            } else if (*quantity > 0) {
                picks.append({r, *quantity});
            }
        }
        if (valid)
            return picks;
    }
    return std::nullopt;
}
