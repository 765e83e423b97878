/*
 * The system initialisation window. It has one checkbox per entry of boxes, and their item bits
 * are combined into the mask that Housekeeping::initialise empties tables by. A row of buttons
 * below exports goods, zeroes stock, settles stock and closes the window. Each command that
 * changes data emits dataChanged only when it succeeded.
 */
#include "tools/forms/XTCSHUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "goods/GoodsExporter.h"
#include "tools/Housekeeping.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One initialisation item: its checkbox caption, an optional note shown beside it, and its Item
// bit.
struct Box
{
    const char* caption;
    const char* note;
    int item;
};

// Table order is checkbox order, so CheckBox1 is the first entry. onInitialise reads boxes[i] for
// the i-th checkbox, so the two must stay aligned.
const Box boxes[] = {
    {"商品零售记录", nullptr, Housekeeping::RetailRecords},
    {"商品资料", "（商品、分类和零售记录将一起删除）", Housekeeping::Goods},
    {"会员消费记录", nullptr, Housekeeping::MemberHistory},
    {"会员卡资料", "（会员以及会员消费记录将一起删除）", Housekeeping::MemberCards},
    {"进货单记录", nullptr, Housekeeping::Slips},
    {"盘点单记录", nullptr, Housekeeping::Stocktaking},
    {"售卡提成记录", nullptr, Housekeeping::CardCommissions},
};

} // namespace

TXTCSHForm::TXTCSHForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TXTCSHForm"));
    setWindowTitle(QStringLiteral("系统初始化"));

    auto* layout = new QVBoxLayout(this);
    auto* attention = new QLabel(QStringLiteral("注意："), this);
    attention->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(attention);
    layout->addWidget(new QLabel(QStringLiteral("资料初始化后将不可恢复，请先备份数据后在进行操作初始化"), this));

    auto* group = new QGroupBox(QStringLiteral("选择初始化项目"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const Box& b : boxes) {
        auto* box = new QCheckBox(QString::fromUtf8(b.caption), group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(row + 1));
        grid->addWidget(box, row, 0);
        // A note goes in column 1 of the same row. Rows without a note leave that cell empty.
        if (b.note)
            grid->addWidget(new QLabel(QString::fromUtf8(b.note), group), row, 1);
        m_boxes << box;
        ++row;
    }
    auto* start = new QPushButton(QStringLiteral("开始初始化"), group);
    start->setObjectName(QStringLiteral("Button1"));
    // The start button sits in the row after the last checkbox, right-aligned in the note column.
    grid->addWidget(start, row, 1, Qt::AlignRight);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    QList<QPushButton*> all{start};
    // Start is already Button1, so the row below numbers from 2: export is Button2, zero Button3,
    // settle Button4 and close Button5.
    int n = 2;
    for (const char* caption : {"导出商品数据", "库存数清零", "库存数整理", "关闭"}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QStringLiteral("Button%1").arg(n++));
        buttons->addWidget(b);
        all << b;
    }
    layout->addLayout(buttons);
    for (QPushButton* b : all)
        b->setAutoDefault(false);

    m_chooser = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出商品数据"),
                                            FileChooser::startPath(QStringLiteral("商品数据.xlsx")),
                                            QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    };
    // The indexes follow the order buttons were put into all: start first, then the four captions
    // in loop order.
    connect(all.at(0), &QPushButton::clicked, this, &TXTCSHForm::onInitialise);
    connect(all.at(1), &QPushButton::clicked, this, &TXTCSHForm::onExportGoods);
    connect(all.at(2), &QPushButton::clicked, this, &TXTCSHForm::onZeroStock);
    connect(all.at(3), &QPushButton::clicked, this, &TXTCSHForm::onSettleStock);
    connect(all.at(4), &QPushButton::clicked, this, &TXTCSHForm::onQuit);
}

void TXTCSHForm::onInitialise()
{
    int items = 0;
    // For example, checking 商品零售记录 and 会员卡资料 gives 0x01 | 0x08 = 0x09.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->isChecked())
            items |= boxes[i].item;
    }
    // The question comes first. With nothing checked the method returns after it, so initialise
    // never runs on an empty mask.
    if (!MessageBox::ask(this, QStringLiteral("确定开始初始化数据吗？")) || items == 0)
        return;
    // Nothing more is said; a failure shows its error and takes the whole initialisation back.
    if (ErrorDisplay::run(this, [&] { Housekeeping::initialise(Sql::db(), items); }))
        Q_EMIT dataChanged();
}

void TXTCSHForm::onExportGoods()
{
    QString path = m_chooser ? m_chooser(this) : QString();
    if (path.isEmpty())
        return;
    // A name without a suffix gets .xlsx, so D:/goods becomes D:/goods.xlsx. An existing suffix is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    // This is set inside the lambda and read only when the export succeeded.
    int written = 0;
    const bool ok = ErrorDisplay::run(this, [&] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        written = GoodsExporter::exportFile(path, Sql::db());
    });
    if (ok)
        MessageBox::info(this, QStringLiteral("商品数据导出完成，共%1种商品").arg(written));
}

void TXTCSHForm::onZeroStock()
{
    if (!MessageBox::ask(this, QStringLiteral("确定将所有商品及型号的库存数清零吗？")))
        return;
    // dataChanged is emitted only after a successful zeroing.
    if (ErrorDisplay::run(this, [] { Housekeeping::zeroStock(Sql::db()); })) {
        Q_EMIT dataChanged();
        MessageBox::info(this, QStringLiteral("库存数清零成功"));
    }
}

void TXTCSHForm::onSettleStock()
{
    // It rewrites stock figures, so a stray click must not: asked as "库存数清零" is.
    if (!MessageBox::ask(this, QStringLiteral("确定将有型号的商品的库存数改为其各型号库存之和吗？")))
        return;
    // This holds the count of goods whose stock changed, as returned by settleStock.
    int changed = 0;
    if (ErrorDisplay::run(this, [&] { changed = Housekeeping::settleStock(Sql::db()); })) {
        Q_EMIT dataChanged();
        MessageBox::info(this, QStringLiteral("库存数整理完成，共有%1种商品的库存数改为其型号库存之和").arg(changed));
    }
}

void TXTCSHForm::onQuit()
{
    reject();
}
