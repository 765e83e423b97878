#pragma once

#include "data/PagedRows.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>

// The catalogue's goods list (QR_SP_INFO): the goods directly in one category, or one
// goods, read-only, with four computed columns: stock value at retail and at purchase
// price, and the member and promotion prices. The rows are read a page at a time as they
// are shown, in the order they were entered (the category's index gives it without a sort);
// the footer sums of every numeric column come from one query over the whole list
// (ColumnRoles::TotalRole).
class GoodsListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Number,         // 商品编号 BH
        Barcode,        // 条形码 TXM
        CategoryName,   // 类别 LBMC
        Name,           // 商品名称 MC
        RetailPrice,    // 零售价 LSJ
        Size,           // 商品规格 GG
        Stock,          // 库存 KC
        Sold,           // 已售出 YSC
        StockValue,     // 合计金额 = KC × LSJ
        UnitName,       // 单位 DWMC
        PurchasePrice,  // 进货价 JHJ
        PurchaseValue,  // 进货价合计 = KC × JHJ
        MemberPrice,    // 会员价 = LSJ × HYZK / 100
        PromotionPrice, // 促销价 = LSJ × CXZK / 100
        ColumnCount
    };

    explicit GoodsListModel(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"));

    // Throws DbError.
    void showCategory(int categoryNumber);
    void showGoods(const QString& goodsNumber);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QStringList captions();
    // The value of a cell: text for text columns, a number for the others.
    QVariant value(int row, int column) const;
    // The sum of a numeric column over every listed goods (0 for a text column).
    double sum(int column) const;
    // Pages of rows read since the list was last filled (a measure for tests).
    int pagesRead() const { return m_rows.pagesRead(); }

    // The listed goods for printing: a heading (title, then the shop and the print time),
    // then a table over the full width of the page, one line per goods.
    QString toHtml(const QString& title, const QString& shop, const QDateTime& printedAt) const;

private:
    void load(const QString& where, const QVariant& bind);
    static bool isNumeric(int column);

    QString m_connection;
    PagedRows m_rows;
};
