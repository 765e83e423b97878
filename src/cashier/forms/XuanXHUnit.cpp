/*
 * The model chooser lists ModelRow entries as model, colour and stock, and keeps a copy in m_rows.
 * onCurrentRowChanged copies the current row into the public ModelNo, ModelName, ColourNo and
 * ColourName fields. choose sets the label and rows, runs the dialog modally, and returns the
 * current row index only when the dialog is accepted and the index lies inside m_rows.
 */
#include "cashier/forms/XuanXHUnit.h"

#include "common/TextFormat.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
using TextFormat::text;
} // namespace

TXuanXHForm::TXuanXHForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TXuanXHForm"));
    setWindowTitle(QStringLiteral("请选择商品型号"));
    setModal(true);

    m_goodsName = new QLabel(QStringLiteral("商品名称："), this);
    m_goodsName->setObjectName(QStringLiteral("Label1"));
    auto* hint = new QLabel(QStringLiteral("请选择本次销售的商品类型"), this);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setStyleSheet(QStringLiteral("color: teal;"));

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("商品型号"), QStringLiteral("色标"), QStringLiteral("数量")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Enter accepts with the row under the cursor, the same as OK.
    EnterKey::onEnter(m_grid, [this] { accept(); });
    // The public fields follow every cursor move, so after exec() they hold the accepted row.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TXuanXHForm::onCurrentRowChanged);

    const DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_goodsName);
    layout->addWidget(hint);
    layout->addWidget(m_grid);
    layout->addLayout(buttons.row);
    resize(420, 300);
}

void TXuanXHForm::setRows(const QVector<ModelRow>& rows)
{
    m_rows = rows;
    // The previous list's items go before the row count changes, so a shorter list leaves no old
    // cells behind.
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(rows.at(r).modelName));
        m_grid->setItem(r, 1, new QTableWidgetItem(rows.at(r).colourName));
        m_grid->setItem(r, 2, new QTableWidgetItem(TextFormat::amountText(rows.at(r).stock)));
    }
    // The first row is made current so that Enter accepts at once without moving the cursor.
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
    // Called directly because no change signal fires when the list is empty or the cursor stays on
    // cell 0,0, and the fields would otherwise keep the previous list's texts.
    onCurrentRowChanged();
}

std::optional<int> TXuanXHForm::choose(const QString& label, const QVector<ModelRow>& rows)
{
    if (!label.isEmpty())
        m_goodsName->setText(label);
    setRows(rows);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const int row = m_grid->currentRow();
    // A row outside m_rows, such as -1 for an empty grid, counts as no choice.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return row;
}

void TXuanXHForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->setFocus();
}

void TXuanXHForm::onCurrentRowChanged()
{
    const int row = m_grid->currentRow();
    // With no valid row, all four fields are emptied instead of keeping stale texts.
    if (row < 0 || row >= m_rows.size()) {
        ModelNo.clear();
        ModelName.clear();
        ColourNo.clear();
        ColourName.clear();
        return;
    }
    const ModelRow& m = m_rows.at(row);
    // The numbers pass through TextFormat::text, while the names are taken as they are.
    ModelNo = text(m.modelNo);
    ModelName = m.modelName;
    ColourNo = text(m.colourNo);
    ColourName = m.colourName;
}
