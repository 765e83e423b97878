/*
 * The dialog shows the held sales in a read-only table with one row per sale, in the order of the
 * vector given, with the first row preselected. "确定", Enter or a double-click accepts it. The
 * static choose builds the dialog on the stack, runs it, and maps the current row back to that
 * sale's receipt number.
 */
#include "cashier/forms/HeldSalesDialog.h"

#include "cashier/Till.h"
#include "common/TextFormat.h"
#include "common/forms/DialogButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

HeldSalesDialog::HeldSalesDialog(const QVector<HeldSale>& held, QWidget* parent)
    : QDialog(parent), m_held(held), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("HeldSalesDialog"));
    setWindowTitle(QStringLiteral("交易弹出"));
    m_table->setObjectName(QStringLiteral("HeldSalesGrid"));
    m_table->setColumnCount(7);
    m_table->setHorizontalHeaderLabels({QStringLiteral("单据号"), QStringLiteral("挂起时间"), QStringLiteral("收银员"),
                                        QStringLiteral("会员卡号"), QStringLiteral("类别"), QStringLiteral("数量"),
                                        QStringLiteral("金额")});
    // Rows follow the order of held, and the seven cells of each row follow the header order, so
    // row n always describes held.at(n).
    m_table->setRowCount(static_cast<int>(held.size()));
    for (int row = 0; row < held.size(); ++row) {
        const HeldSale& sale = held.at(row);
        const QStringList cells = {sale.receiptNo,
                                   sale.heldAt.toString(QStringLiteral("yyyy-M-d H:mm:ss")),
                                   sale.operatorName,
                                   sale.cardNo,
                                   Till::modeText(sale.mode),
                                   QString::number(sale.quantity),
                                   TextFormat::amountText(sale.total)};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // Cells cannot be edited and a click selects a whole single row, so currentRow names exactly
    // one sale.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // Preselecting row 0 lets Enter pick the first sale without a click. An empty list leaves no
    // row selected.
    if (!held.isEmpty())
        m_table->selectRow(0);

    DialogButtons buttons(this);
    // The list has no field of its own: Enter picks the row.
    buttons.ok->setDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click sets the current row before it accepts, so choose reads the row that was
    // clicked.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons.row);
    resize(640, 320);
}

std::optional<QString> HeldSalesDialog::choose(const QVector<HeldSale>& held, QWidget* parent)
{
    HeldSalesDialog dialog(held, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int row = dialog.m_table->currentRow();
    // The current row is -1 when the list is empty, and then nothing is returned even after OK.
    if (row < 0 || row >= held.size())
        return std::nullopt;
    return held.at(row).receiptNo;
}
