#pragma once

#include "goods/CategoryTree.h"
#include "goods/SizeColourModels.h"

#include <QStringList>
#include <QVariant>
#include <optional>

class TShangPinGLDM;
class TableObject;

// How a save of the catalogue went: written, nothing to write, or refused with the
// message the window shows. Engine failures other than a duplicate number are thrown.
struct CatalogueSave
{
    enum Status { Saved, Unchanged, Refused };
    Status status = Unchanged;
    QString message;

    bool saved() const { return status == Saved; }
    bool refused() const { return status == Refused; }
    static CatalogueSave refuse(const QString& text) { return {Refused, text}; }
};

// What the goods catalogue window reads and writes, over the goods data module's table
// objects (numbering, defaults, change marks and tombstones come from them). Every
// look-up goes by key through a filtered select, never by walking a whole table.
class GoodsCatalogue
{
public:
    explicit GoodsCatalogue(TShangPinGLDM* dm);

    TableObject* categories() const;
    TableObject* goods() const;
    TableObject* models() const;

    // Throws DbError.
    // The categories filed directly under parent (-1: the root), their own sub-categories
    // and goods through these two as they are opened.
    QList<CategoryNode> categoriesUnder(int parent) const;
    // The goods filed under a category, in stored order: at most limit after the first offset.
    QList<GoodsEntry> goodsOfCategory(int category, int offset, int limit) const;
    QStringList categoryNames() const; // SPFL_TAB.LM, stored order
    QStringList unitNames() const;     // DW_TAB.MC
    QStringList modelNames() const;    // XH_TAB.MC
    QStringList colourNames() const;   // SB_TAB.MC
    QString shopName() const;          // DNSZ_TAB.MC, for printed headings

    // Loads the one category / goods row; returns its row in the table object or -1.
    int selectCategory(int number);
    int selectGoods(const QString& number);
    // Loads the model stock rows of a goods (SPBH compared as text).
    void selectModels(const QString& goodsNumber);

    // A new, unsaved category under parentNumber (-1: the root). Returns its row.
    int addCategory(int parentNumber);
    // A new, unsaved goods in the category. Returns its row.
    int addGoods(int categoryNumber, const QString& categoryName);
    // A new, unsaved model stock row of the goods. Returns its row.
    int addModelRow(const QString& goodsNumber);
    // The model column of a model row takes the typed name; the model number follows
    // the first model of that name and stays as it was when there is none. A name holding
    // control characters is refused (UserError) and changes nothing.
    // Each model row of a goods keeps a model number of its own: a size already held in
    // another colour gets a free number instead of the dictionary's.
    void setModelName(int row, const QString& name);
    // The colour column likewise: the colour number follows the first colour of that name.
    void setColourName(int row, const QString& name);
    // Every size × colour combination the goods lacks becomes a saved model row (the model
    // rows typed and not saved are saved first); the goods' model rows are read again.
    // Returns how many were created. Throws UserError or DbError.
    int createSizeColourModels(const QString& goodsNumber, const QList<SizeColourModels::Entry>& sizes,
                               const QList<SizeColourModels::Entry>& colours);
    // Stock of the goods that none of its model rows holds (what it had before it had models).
    double stockOutsideModels(const QString& goodsNumber) const;
    std::optional<qlonglong> modelNumber(const QString& name) const;

    // The row of the goods table that holds a new, unsaved goods, or -1.
    int pendingNewGoods() const;

    // Save rules. A category is filed under parentNumber (-1: the root) as it is saved.
    CatalogueSave saveCategory(int row, int parentNumber);
    // A new goods is filed under its category: none (the root) refuses it, and so do an
    // empty or an existing number. A goods begun elsewhere takes the category it is saved
    // in; one begun in a category keeps the category it was begun in.
    CatalogueSave saveNewGoods(int row, std::optional<int> categoryNumber, const QString& categoryName);
    // An existing goods whose edits were applied to the row.
    CatalogueSave saveGoods(int row);
    // Every model stock row typed and not saved, all or none.
    CatalogueSave saveModels();

private:
    CatalogueSave postGoods(int row);
    TShangPinGLDM* m_dm;
};

// The price displays beside the discounts: discount × price / 100 in the shortest
// general form (80 and 150 give "120", 95 and 99 give "94.05"). Nothing when either text
// is empty or not a number: the display then keeps what it shows.
namespace PriceDisplay {
std::optional<QString> compute(const QString& discountText, const QString& priceText);
}
