#pragma once

#include "goods/PriceTags.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// "打印价签": the tags to print, gathered from goods (by number or barcode, all their sizes
// and colours) or from a purchase slip's lines, each with its count; printed, previewed or
// written to PDF in the tag layout of this till. Goods without a barcode can be given an
// in-store one here.
class PriceTagForm : public QDialog
{
    Q_OBJECT

public:
    explicit PriceTagForm(QWidget* parent = nullptr);

    void addGoods(const QString& code);
    void addSlip(const QString& slipNo);
    // The lines as they stand, with the counts typed in the list.
    QList<TagLine> lines() const;

    void onAddGoods();    // 添加
    void onAddSlip();     // 按货单添加
    void onGiveBarcode(); // 生成店内码
    void onRemove();      // 删除
    void onSettings();    // 设置
    void onPreview();     // 预览
    void onPrint();       // 打印
    void onExportPdf();   // 导出PDF
    // Writes the tags to path; false (and a message) when there is nothing or it failed.
    bool exportPdf(const QString& path);

private:
    void append(const QList<TagLine>& lines);
    void refresh();
    // The tags to print; asks before printing tags that have no barcode. Empty: stop.
    QList<PriceTag> tagsToPrint();
    // Everything a preview, a print or a PDF needs; nothing when there is nothing to print
    // or the shop's name cannot be read (the message is shown).
    struct TagJob
    {
        QList<PriceTag> tags;
        TagLayout layout;
        QString shop;
    };
    std::optional<TagJob> prepareJob();

    QList<TagLine> m_lines;
    QLineEdit* m_code;
    QLineEdit* m_slip;
    QCheckBox* m_perPiece;
    QSpinBox* m_count;
    QTableWidget* m_table;
};
