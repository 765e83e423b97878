#pragma once

#include "data/TableObject.h"
#include "goods/CategoryTree.h"

#include <QObject>
#include <QVector>

// What the goods lookup window reads: the category tree, the goods listed under a category
// or a goods number, and the model stock rows of one goods (editable in place).
struct GoodsListRow
{
    QString number;   // BH
    QString name;     // MC
    double stock = 0; // KC
    QString spec;     // GG
    double sold = 0;  // YSC
};

class TShangPinCXDM : public QObject
{
    Q_OBJECT

public:
    explicit TShangPinCXDM(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"));

    TableObject* TB_XHKCMX() const { return m_models; }

    CategoryNode loadTree() const; // the categories; their goods through goodsOfCategory
    QVector<GoodsListRow> goodsOfCategory(int category) const;
    // The goods a number or barcode stands for, by the till's own rule (GoodsCode).
    QVector<GoodsListRow> goodsByCode(const QString& code) const;
    enum class SearchBy { Any, Number, Name, Barcode };
    // Goods whose number or barcode begins with the text, whose name holds it, or whose name's
    // pinyin initials hold it ("cs" finds 衬衫); exact numbers and barcodes come first. Numbers
    // and names match whatever their case. One query over the stored initials (SP_INFO.PYM).
    QVector<GoodsListRow> search(const QString& text, SearchBy by = SearchBy::Any) const;
    // Restricts TB_XHKCMX to the model rows of the goods.
    void showModelsOf(const QString& goodsNumber);
    // Writes an edit typed in the model grid. A stock figure is a correction through the
    // stock ledger, so the goods' stock moves with its model's. Throws DbError; then the
    // row keeps its edits.
    void postModelRow(int row);

private:
    QVector<GoodsListRow> list(const QString& where, const QVariantList& binds,
                               const QString& order = QStringLiteral("rowid")) const;

    QString m_connection;
    TableObject* m_models;
};
