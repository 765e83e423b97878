/*
 * Collects price tag lines, each a tag with a count, from a single goods code or from a whole slip
 * into m_lines. refresh rebuilds the table from m_lines, and editing a count cell writes back to
 * m_lines only. Preview, print and PDF export share prepareJob, which expands the lines into tags
 * after a check for missing barcodes. It also loads the saved layout and reads the shop name.
 * Generating an in-store barcode updates every line of the same goods.
 */
#include "goods/forms/tags/PriceTagForm.h"

#include "common/TextFormat.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "common/forms/ReportPrinter.h"
#include "data/Sql.h"
#include "goods/Ean13.h"
#include "goods/GoodsCode.h"
#include "goods/forms/FormSupport.h"
#include "goods/forms/tags/PriceTagPainter.h"
#include "goods/forms/tags/TagSettingsDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matches the header labels, and ColumnCount sizes the table.
enum Column { GoodsNo, Name, Size, Colour, Barcode, Price, Count, ColumnCount };

} // namespace

PriceTagForm::PriceTagForm(QWidget* parent)
    : QDialog(parent), m_code(new QLineEdit(this)), m_slip(new QLineEdit(this)),
      m_perPiece(new QCheckBox(QStringLiteral("每件一张"), this)), m_count(new QSpinBox(this)),
      m_table(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("PriceTagForm"));
    setWindowTitle(QStringLiteral("打印价签"));
    m_code->setObjectName(QStringLiteral("tagGoodsCode"));
    m_slip->setObjectName(QStringLiteral("tagSlipNo"));
    m_perPiece->setObjectName(QStringLiteral("tagPerPiece"));
    m_perPiece->setChecked(true);
    m_count->setObjectName(QStringLiteral("tagCount"));
    // The per-slip count applies only when "每件一张" is off. It is then passed to PriceTags::forSlip;
    // otherwise forSlip gets nullopt.
    m_count->setRange(1, 999);
    m_count->setEnabled(false);
    connect(m_perPiece, &QCheckBox::toggled, m_count, [this](bool on) { m_count->setEnabled(!on); });
    connect(m_code, &QLineEdit::returnPressed, this, &PriceTagForm::onAddGoods);
    connect(m_slip, &QLineEdit::returnPressed, this, &PriceTagForm::onAddSlip);

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("编号/条码:"), this), 0, 0);
    entry->addWidget(m_code, 0, 1);
    auto* addGoods = new QPushButton(QStringLiteral("添加"), this);
    entry->addWidget(addGoods, 0, 2);
    entry->addWidget(new QLabel(QStringLiteral("货单号:"), this), 1, 0);
    entry->addWidget(m_slip, 1, 1);
    auto* addSlip = new QPushButton(QStringLiteral("按货单添加"), this);
    entry->addWidget(addSlip, 1, 2);
    entry->addWidget(m_perPiece, 1, 3);
    entry->addWidget(new QLabel(QStringLiteral("每种张数:"), this), 1, 4);
    entry->addWidget(m_count, 1, 5);
    // Without auto-default, Enter in a line edit triggers only its returnPressed handler and does
    // not also click a button.
    for (QPushButton* b : {addGoods, addSlip})
        b->setAutoDefault(false);
    connect(addGoods, &QPushButton::clicked, this, &PriceTagForm::onAddGoods);
    connect(addSlip, &QPushButton::clicked, this, &PriceTagForm::onAddSlip);

    m_table->setObjectName(QStringLiteral("tagLines"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("尺码"),
                                        QStringLiteral("颜色"), QStringLiteral("条形码"), QStringLiteral("零售价"),
                                        QStringLiteral("张数")});
    m_table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only count cells of rows still in m_lines are handled.
        if (item->column() != Count || item->row() >= m_lines.size())
            return;
        bool ok = false;
        const int count = item->text().trimmed().toInt(&ok);
        // Values 0 to 9999 are taken; anything else shows a message and keeps the old count.
        if (ok && count >= 0 && count <= 9999)
            m_lines[item->row()].count = count;
        else
            MessageBox::info(this, QStringLiteral("张数必须是整数：%1").arg(item->text()));
        // The cell is rewritten from m_lines in both cases: " 07" becomes "7", and rejected text
        // reverts. The blocker stops this rewrite from re-entering the handler.
        const QSignalBlocker block(m_table);
        item->setText(QString::number(m_lines.at(item->row()).count));
    });

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> b = FormSupport::addButtons(this, buttons,
                                                          {{"giveBarcode", "生成店内码"},
                                                           {"removeTag", "删除"},
                                                           {"tagSettings", "设置"},
                                                           {"previewTags", "预览"},
                                                           {"printTags", "打印"},
                                                           {"exportTags", "导出PDF"},
                                                           {"closeTags", "关闭"}});
    // addButtons returns the buttons in the order given, so indices 0 to 6 follow that list.
    connect(b.at(0), &QPushButton::clicked, this, &PriceTagForm::onGiveBarcode);
    connect(b.at(1), &QPushButton::clicked, this, &PriceTagForm::onRemove);
    connect(b.at(2), &QPushButton::clicked, this, &PriceTagForm::onSettings);
    connect(b.at(3), &QPushButton::clicked, this, &PriceTagForm::onPreview);
    connect(b.at(4), &QPushButton::clicked, this, &PriceTagForm::onPrint);
    connect(b.at(5), &QPushButton::clicked, this, &PriceTagForm::onExportPdf);
    connect(b.at(6), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(760, 420);
}

void PriceTagForm::append(const QList<TagLine>& lines)
{
    m_lines << lines;
    refresh();
}

void PriceTagForm::addGoods(const QString& code)
{
    ErrorDisplay::run(this, [&] {
        const std::optional<QString> number = GoodsCode::goodsNumber(Sql::db(), code);
        const QList<TagLine> lines = number ? PriceTags::forGoods(Sql::db(), *number) : QList<TagLine>();
        if (lines.isEmpty()) {
            MessageBox::info(this, QStringLiteral("商品不存在，请重新输入"));
            return;
        }
        append(lines);
        m_code->clear();
    });
}

void PriceTagForm::addSlip(const QString& slipNo)
{
    ErrorDisplay::run(this, [&] {
        // Per-piece mode passes nullopt; otherwise the spin box value is the tag count for each
        // kind.
        const QList<TagLine> lines = PriceTags::forSlip(
            Sql::db(), slipNo, m_perPiece->isChecked() ? std::nullopt : std::optional<int>(m_count->value()));
        if (lines.isEmpty()) {
            MessageBox::info(this, QStringLiteral("货单“%1”没有进货的商品").arg(slipNo.trimmed()));
            return;
        }
        append(lines);
        m_slip->clear();
    });
}

QList<TagLine> PriceTagForm::lines() const
{
    return m_lines;
}

void PriceTagForm::onAddGoods()
{
    if (!m_code->text().trimmed().isEmpty())
        addGoods(m_code->text());
}

void PriceTagForm::onAddSlip()
{
    if (!m_slip->text().trimmed().isEmpty())
        addSlip(m_slip->text());
}

void PriceTagForm::refresh()
{
    // Every row is rebuilt from m_lines. Signals are blocked so that setItem does not reach the
    // count-edit handler.
    const QSignalBlocker block(m_table);
    m_table->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const PriceTag& t = m_lines.at(r).tag;
        const QStringList texts{t.goodsNo,
                                t.goodsName,
                                t.size,
                                t.colour,
                                t.barcode,
                                TextFormat::amountText(t.price),
                                QString::number(m_lines.at(r).count)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            // Only the count column stays editable.
            if (c != Count)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
    }
}

void PriceTagForm::onGiveBarcode()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    const QString goodsNo = m_lines.at(row).tag.goodsNo;
    // One barcode is assigned per goods number, and every line of those goods, of any size or
    // colour, receives it.
    ErrorDisplay::run(this, [&] {
        const QString code = Ean13::assign(Sql::db(), goodsNo);
        for (TagLine& l : m_lines) {
            if (l.tag.goodsNo == goodsNo)
                l.tag.barcode = code;
        }
        refresh();
        MessageBox::info(this, QStringLiteral("商品“%1”的店内条码为 %2").arg(goodsNo, code));
    });
}

void PriceTagForm::onRemove()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    // Removes only the current line; other lines of the same goods stay.
    m_lines.removeAt(row);
    refresh();
}

void PriceTagForm::onSettings()
{
    // The layout is saved only when the dialog returns a choice.
    if (const std::optional<TagLayout> chosen = TagSettingsDialog::choose(TagLayout::load(), this))
        chosen->save();
}

QList<PriceTag> PriceTagForm::tagsToPrint()
{
    const QList<PriceTag> tags = PriceTags::expand(m_lines);
    // Expands the lines into individual tags; an empty result ends the job with a message.
    if (tags.isEmpty()) {
        MessageBox::info(this, QStringLiteral("没有要打印的价签"));
        return {};
    }
    QStringList bare;
    for (const TagLine& l : m_lines) {
        // Each goods number with a positive count and no barcode is named once, however many of
        // its lines lack one.
        if (l.count > 0 && l.tag.barcode.isEmpty() && !bare.contains(l.tag.goodsNo))
            bare << l.tag.goodsNo;
    }
    if (!bare.isEmpty() &&
        !MessageBox::ask(this, QStringLiteral("商品%1没有条形码，价签上将没有条码（可先“生成店内码”）。继续打印吗？")
                                   .arg(bare.join(QStringLiteral("、")))))
        return {};
    return tags;
}

std::optional<PriceTagForm::TagJob> PriceTagForm::prepareJob()
{
    TagJob job;
    job.tags = tagsToPrint();
    if (job.tags.isEmpty())
        return std::nullopt;
    // The layout is loaded for each job, so settings saved in the meantime apply.
    job.layout = TagLayout::load();
    // If the shop name cannot be read, the job stops.
    if (!ErrorDisplay::run(this, [&] { job.shop = PriceTags::shopName(Sql::db()); }))
        return std::nullopt;
    return job;
}

void PriceTagForm::onPreview()
{
    const std::optional<TagJob> job = prepareJob();
    if (!job)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("价签预览"));
    ReportPrinter::sizePreview(&preview);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* p) { PriceTagPainter::print(p, job->tags, job->layout, job->shop); });
    preview.exec();
}

void PriceTagForm::onPrint()
{
    const std::optional<TagJob> job = prepareJob();
    if (!job)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PriceTagPainter::print(&printer, job->tags, job->layout, job->shop))
        MessageBox::info(this, QStringLiteral("价签打印失败：打印机无法使用"));
}

// Returns true only when the PDF was written; an empty job or a failed write gives false.
bool PriceTagForm::exportPdf(const QString& path)
{
    const std::optional<TagJob> job = prepareJob();
    if (!job)
        return false;
    if (!PriceTagPainter::writePdf(path, job->tags, job->layout, job->shop)) {
        MessageBox::info(this, QStringLiteral("无法写入文件：%1").arg(path));
        return false;
    }
    return true;
}

void PriceTagForm::onExportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QStringLiteral("价签.pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (!path.isEmpty() && exportPdf(path))
        MessageBox::info(this, QStringLiteral("价签已导出到 %1").arg(path));
}
