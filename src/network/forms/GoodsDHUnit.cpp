/*
 * Window for pulling goods from other branches. A server search fills the upper grid with each
 * branch's stock of matching goods. Selected rows are staged with one quantity from TDHSumForm,
 * and the lower grid mirrors the staged rows that GoodsTransfer keeps until save sends them.
 * GoodsTransfer is created on first use on the shop database. The server client is asked for anew
 * from the owner's ClientSource before each server call, and network errors are turned into
 * UserError inside the ErrorDisplay calls that catch them.
 */
#include "network/forms/GoodsDHUnit.h"

#include "common/TextFormat.h"
#include "common/UserError.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "network/forms/DHSumUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

namespace {

// Read-only grid with whole-row, multi-row selection. It is created without a parent and becomes
// the window's child once the window's layout adds it.
QTableWidget* grid(const char* name, const QStringList& captions)
{
    auto* table = new QTableWidget(0, static_cast<int>(captions.size()));
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QPushButton* button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    table->setItem(row, column, new QTableWidgetItem(text));
}

// Each selected row is reported once; the set sorts the rows ascending, so rows picked as 4 then 1
// come back as 1, 4.
QList<int> selectedRows(const QTableWidget* table)
{
    std::set<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.insert(index.row());
    return QList<int>(rows.begin(), rows.end());
}

} // namespace

TGoodsDHForm::TGoodsDHForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TGoodsDHForm"));
    setWindowTitle(QStringLiteral("商品调货"));
    m_goodsNumber = new QLineEdit;
    m_goodsNumber->setObjectName(QStringLiteral("Edit1"));
    // The minimum-stock filter starts at 1 and is passed as text to the search.
    m_minimumStock = new QLineEdit(QStringLiteral("1"));
    m_minimumStock->setObjectName(QStringLiteral("Edit2"));
    auto* search = button("Button1", QStringLiteral("查询"));
    auto* band = new QHBoxLayout;
    band->addWidget(new QLabel(QStringLiteral("商品编号:")));
    band->addWidget(m_goodsNumber);
    band->addWidget(new QLabel(QStringLiteral("商品数量>=")));
    band->addWidget(m_minimumStock);
    band->addWidget(search);

    m_foundGrid = grid("DBGrid1", {QStringLiteral("分店"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                   QStringLiteral("库存")});
    m_stagedGrid = grid("DBGrid2", {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量")});
    auto* add = button("Button2", QStringLiteral("加入"));
    auto* remove = button("Button3", QStringLiteral("删除"));
    auto* removeAll = button("Button4", QStringLiteral("全部删除"));
    auto* save = button("Button5", QStringLiteral("保存"));
    auto* quit = button("Button6", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, removeAll, save, quit})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(m_foundGrid, 3);
    layout->addLayout(buttons);
    layout->addWidget(m_stagedGrid, 2);
    resize(640, 520);

    // One quantity dialog, parented to this window, is reused for every staging.
    m_quantityDialog = new TDHSumForm(this);
    connect(search, &QPushButton::clicked, this, &TGoodsDHForm::onSearch);
    // Enter in the number field searches, as a scanner ends the number with it.
    connect(m_goodsNumber, &QLineEdit::returnPressed, this, &TGoodsDHForm::onSearch);
    connect(add, &QPushButton::clicked, this, &TGoodsDHForm::onStage);
    connect(remove, &QPushButton::clicked, this, &TGoodsDHForm::onRemoveStaged);
    connect(removeAll, &QPushButton::clicked, this, &TGoodsDHForm::onRemoveAllStaged);
    connect(save, &QPushButton::clicked, this, &TGoodsDHForm::onSave);
    connect(quit, &QPushButton::clicked, this, &TGoodsDHForm::onQuit);
}

TGoodsDHForm::~TGoodsDHForm() = default;

// Created on first use rather than in the constructor, on Sql::db().
GoodsTransfer& TGoodsDHForm::transfer()
{
    if (!m_transfer)
        m_transfer = std::make_unique<GoodsTransfer>(Sql::db());
    return *m_transfer;
}

std::optional<ServerClient> TGoodsDHForm::client()
{
    // An unset source counts as disconnected. The message is shown here, so callers only need to
    // return on nothing.
    std::optional<ServerClient> c = m_client ? m_client() : std::nullopt;
    if (!c)
        MessageBox::info(this, QStringLiteral("需要连接到网络才能进行商品调货!"));
    return c;
}

void TGoodsDHForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A transfer sent before whose answer never came (the program ended, or the list was
    // left) is settled first, so its goods arrive here once.
    if (transfer().hasPending()) {
        if (const std::optional<ServerClient> c = client()) {
            ErrorDisplay::run(this, [&] {
                try {
                    transfer().settlePending(*c);
                } catch (const NetworkError& e) {
                    // The network failure becomes a UserError with the same text before
                    // ErrorDisplay sees it.
                    throw UserError(e.text());
                }
            });
        }
    }
    // The staged list is redrawn on every show, even when no client was available to settle a
    // pending transfer.
    ErrorDisplay::run(this, [this] { showStaged(); });
}

void TGoodsDHForm::showStaged()
{
    const QList<GoodsTransfer::Staged> rows = transfer().staged();
    m_stagedGrid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        setCell(m_stagedGrid, i, 0, rows.at(i).goodsNo);
        setCell(m_stagedGrid, i, 1, rows.at(i).name);
        setCell(m_stagedGrid, i, 2, TextFormat::amountText(rows.at(i).quantity));
        // The GoodsTransfer row id is kept on the first cell, so removal names staged rows rather
        // than grid positions.
        m_stagedGrid->item(i, 0)->setData(Qt::UserRole, rows.at(i).rowId);
    }
}

void TGoodsDHForm::onSearch()
{
    const std::optional<ServerClient> c = client();
    if (!c)
        return;
    ErrorDisplay::run(this, [&] {
        bool more = false;
        // more reports that the server's list was cut short. m_found keeps the full rows so
        // staging can pass on columns the grid does not show.
        m_found = GoodsTransfer::search(*c, m_goodsNumber->text(), m_minimumStock->text(), &more);
        m_foundGrid->setRowCount(static_cast<int>(m_found.size()));
        for (int i = 0; i < m_found.size(); ++i) {
            const QVariantMap& row = m_found.at(i);
            setCell(m_foundGrid, i, 0, row.value(QStringLiteral("QYMC")).toString());
            setCell(m_foundGrid, i, 1, row.value(QStringLiteral("BH")).toString());
            setCell(m_foundGrid, i, 2, row.value(QStringLiteral("MC")).toString());
            setCell(m_foundGrid, i, 3, TextFormat::amountText(row.value(QStringLiteral("KC")).toDouble()));
        }
        if (more)
            MessageBox::info(this, QStringLiteral("只列出了前%1条，请输入商品编码缩小查找范围").arg(m_found.size()));
    });
}

void TGoodsDHForm::onStage()
{
    // Grid rows match m_found positions one to one, since the grid is filled from it in order and
    // sorting is never turned on.
    const QList<int> rows = selectedRows(m_foundGrid);
    if (rows.isEmpty())
        return;
    // The dialog is asked for only after the selection check, so an empty selection shows nothing,
    // and a cancel stages nothing.
    const std::optional<int> quantity = m_quantityDialog->run();
    if (!quantity)
        return;
    QList<QVariantMap> sources;
    for (int row : rows)
        sources << m_found.value(row);
    ErrorDisplay::run(this, [&] {
        // stage returns how many sources it took; the rest are reported, so 5 picked with 3 staged
        // reports 2.
        const int staged = transfer().stage(sources, *quantity);
        showStaged();
        // This shop's own rows and rows without stock are no source of a transfer.
        if (staged < sources.size())
            MessageBox::info(this, QStringLiteral("有%1行没有加入：本店的商品和没有库存的商品不能调货")
                                       .arg(sources.size() - staged));
    });
}

void TGoodsDHForm::onRemoveStaged()
{
    // Ids come from the UserRole data set in showStaged; with nothing selected an empty list is
    // sent.
    QList<qint64> ids;
    for (int row : selectedRows(m_stagedGrid))
        ids << m_stagedGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
    ErrorDisplay::run(this, [&] {
        transfer().unstage(ids);
        showStaged();
    });
}

void TGoodsDHForm::onRemoveAllStaged()
{
    ErrorDisplay::run(this, [&] {
        transfer().unstageAll();
        showStaged();
    });
}

void TGoodsDHForm::onSave()
{
    const std::optional<ServerClient> c = client();
    if (!c)
        return;
    // saved is the result of ErrorDisplay::run and only decides whether the success message
    // appears.
    const bool saved = ErrorDisplay::run(this, [&] {
        try {
            transfer().save(*c);
        } catch (const NetworkError& e) {
            throw UserError(e.text());
        }
    });
    // Redrawn whether or not the save went through, so the grid matches what GoodsTransfer now
    // holds.
    showStaged();
    if (saved)
        MessageBox::info(this, QStringLiteral("调货完成"));
}

void TGoodsDHForm::onQuit()
{
    // Leaving discards every staged row; the window then closes.
    ErrorDisplay::run(this, [&] { transfer().unstageAll(); });
    close();
}
