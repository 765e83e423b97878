/*
 * Holds the goods catalogue window's logic over three table objects of the goods data module:
 * categories, goods and model stock rows. Look-ups by number filter and reselect one table object,
 * while the tree and the name lists go straight to SQL through CategoryTree and column. New rows
 * are appended with their parent keys set, then saved through saveCategory, saveNewGoods,
 * saveGoods or saveModels. These report Saved, Unchanged or Refused through CatalogueSave and
 * rethrow other database errors. Both goods saves post through postGoods, which turns a duplicate
 * key into a refusal.
 */
#include "goods/GoodsCatalogue.h"

#include "common/TextFormat.h"
#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/GoodsInitials.h"
#include "data/OperationLog.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "goods/GoodsFields.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/StockLedger.h"

#include <QSet>

#include <algorithm>

GoodsCatalogue::GoodsCatalogue(TShangPinGLDM* dm) : m_dm(dm) {}

TableObject* GoodsCatalogue::categories() const
{
    return m_dm->TB_SPFL();
}

TableObject* GoodsCatalogue::goods() const
{
    return m_dm->TB_SP_INFO();
}

TableObject* GoodsCatalogue::models() const
{
    return m_dm->TB_XHKCMX();
}

namespace {

// Reads the first column of every row as text, in the query's order; no rows give an empty list.
QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

QList<CategoryNode> GoodsCatalogue::categoriesUnder(int parent) const
{
    return CategoryTree::childrenOf(categories()->database(), parent);
}

QList<GoodsEntry> GoodsCatalogue::goodsOfCategory(int category, int offset, int limit) const
{
    return CategoryTree::goodsOf(categories()->database(), category, offset, limit);
}

QStringList GoodsCatalogue::categoryNames() const
{
    return column(categories()->database(), QStringLiteral("SELECT LM FROM SPFL_TAB ORDER BY rowid"));
}

QStringList GoodsCatalogue::unitNames() const
{
    return column(categories()->database(), QStringLiteral("SELECT MC FROM DW_TAB ORDER BY rowid"));
}

QStringList GoodsCatalogue::modelNames() const
{
    return column(categories()->database(), QStringLiteral("SELECT MC FROM XH_TAB ORDER BY rowid"));
}

QString GoodsCatalogue::shopName() const
{
    // An empty DNSZ_TAB gives a null value and so an empty name.
    return Sql::scalar(categories()->database(), QStringLiteral("SELECT MC FROM DNSZ_TAB LIMIT 1")).toString();
}

int GoodsCatalogue::selectCategory(int number)
{
    // With a key filter only matching rows are loaded, so a found category is always row 0; if a
    // number is stored twice, row 0 is the first loaded.
    categories()->setFilter(QStringLiteral("BH = ?"), {number});
    categories()->select();
    return categories()->rowCount() > 0 ? 0 : -1;
}

int GoodsCatalogue::selectGoods(const QString& number)
{
    goods()->setFilter(QStringLiteral("BH = ?"), {number});
    goods()->select();
    return goods()->rowCount() > 0 ? 0 : -1;
}

void GoodsCatalogue::selectModels(const QString& goodsNumber)
{
    models()->setFilter(QStringLiteral("SPBH = ?"), {goodsNumber});
    models()->select();
}

int GoodsCatalogue::addCategory(int parentNumber)
{
    const int row = categories()->append();
    categories()->setValue(row, QStringLiteral("P_BH"), parentNumber);
    return row;
}

int GoodsCatalogue::addGoods(int categoryNumber, const QString& categoryName)
{
    const int row = goods()->append();
    goods()->setValue(row, QStringLiteral("LBBH"), categoryNumber);
    goods()->setValue(row, QStringLiteral("LBMC"), categoryName);
    return row;
}

int GoodsCatalogue::addModelRow(const QString& goodsNumber)
{
    // The branch is read before the append, so a failing read leaves no half-filled row behind.
    const int branch = ChangeMarks::ownBranch(models()->database());
    const int row = models()->append();
    models()->setValue(row, QStringLiteral("SPBH"), goodsNumber);
    models()->setValue(row, QStringLiteral("QYBH"), branch);
    return row;
}

std::optional<qlonglong> GoodsCatalogue::modelNumber(const QString& name) const
{
    // The first model of that name by rowid; no such name (or a null BH) gives nothing.
    const QVariant v = Sql::scalar(models()->database(),
                                   QStringLiteral("SELECT BH FROM XH_TAB WHERE MC = ? ORDER BY rowid LIMIT 1"), {name});
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

void GoodsCatalogue::setModelName(int row, const QString& name)
{
    // The model name is printed on receipts like the goods' name.
    const QString refusal = GoodsFields::controlCharacterRefusal(QStringLiteral("商品型号"), name);
    if (!refusal.isEmpty())
        throw UserError(refusal);
    std::optional<qlonglong> number = modelNumber(name);
    if (number) {
        // The rows on show are all of this goods' model rows, saved or not.
        QSet<qlonglong> others;
        for (int r = 0; r < models()->rowCount(); ++r) {
            const QVariant n = models()->value(r, QStringLiteral("XHBH"));
            if (r != row && !n.isNull())
                others.insert(n.toLongLong());
        }
        if (others.contains(*number)) {
            // Example: the dictionary gives 5 for "XL", other rows already hold 5 and 7, and
            // XH_TAB's highest BH is 6; the highest becomes 7, so this row gets 8.
            qlonglong highest =
                Sql::scalar(models()->database(), QStringLiteral("SELECT COALESCE(MAX(BH), 0) FROM XH_TAB"))
                    .toLongLong();
            for (const qlonglong n : others)
                highest = std::max(highest, n);
            number = highest + 1;
        }
        // A name not in the dictionary leaves XHBH as it was and only changes XHMC.
        models()->setValue(row, QStringLiteral("XHBH"), *number);
    }
    models()->setValue(row, QStringLiteral("XHMC"), name);
}

QStringList GoodsCatalogue::colourNames() const
{
    return column(categories()->database(), QStringLiteral("SELECT MC FROM SB_TAB ORDER BY BH, rowid"));
}

void GoodsCatalogue::setColourName(int row, const QString& name)
{
    const QString refusal = GoodsFields::controlCharacterRefusal(QStringLiteral("色标"), name);
    if (!refusal.isEmpty())
        throw UserError(refusal);
    // Between colours of the same name, the lowest BH wins, then the earliest rowid; no check
    // against the goods' other rows is made here.
    const QVariant number = Sql::scalar(
        models()->database(), QStringLiteral("SELECT BH FROM SB_TAB WHERE MC = ? ORDER BY BH, rowid LIMIT 1"), {name});
    if (!number.isNull())
        models()->setValue(row, QStringLiteral("SBBH"), number);
    models()->setValue(row, QStringLiteral("SBMC"), name);
}

int GoodsCatalogue::createSizeColourModels(const QString& goodsNumber, const QList<SizeColourModels::Entry>& sizes,
                                           const QList<SizeColourModels::Entry>& colours)
{
    // Pending typed rows are posted first, so the database read by the creation already holds
    // them. Selecting again afterwards shows the created rows.
    saveModels();
    const int created = SizeColourModels::create(models()->database(), goodsNumber, sizes, colours);
    selectModels(goodsNumber);
    return created;
}

double GoodsCatalogue::stockOutsideModels(const QString& goodsNumber) const
{
    // The goods' stock minus the sum held by its model rows, with nulls counted as 0: 30 in stock
    // with models holding 12 and 8 gives 10. An unknown goods number gives 0.
    return Sql::scalar(models()->database(),
                       QStringLiteral("SELECT COALESCE(G.KC, 0) - COALESCE((SELECT SUM(M.KC) FROM XHKCMX_TAB M "
                                      "WHERE M.SPBH = G.BH), 0) FROM SP_INFO G WHERE G.BH = ?"),
                       {goodsNumber})
        .toDouble();
}

int GoodsCatalogue::pendingNewGoods() const
{
    // Returns only the first new row found.
    for (int r = 0; r < goods()->rowCount(); ++r) {
        if (goods()->isNew(r))
            return r;
    }
    return -1;
}

CatalogueSave GoodsCatalogue::saveCategory(int row, int parentNumber)
{
    TableObject* table = categories();
    if (row < 0 || row >= table->rowCount())
        return {};
    // P_BH is rewritten only when it differs, so an untouched saved row stays unmodified and comes
    // back Unchanged.
    if (table->value(row, QStringLiteral("P_BH")).toInt() != parentNumber)
        table->setValue(row, QStringLiteral("P_BH"), parentNumber);
    if (!table->isNew(row) && !table->isModified(row))
        return {};
    table->post(row);
    return {CatalogueSave::Saved, QString()};
}

CatalogueSave GoodsCatalogue::saveNewGoods(int row, std::optional<int> categoryNumber, const QString& categoryName)
{
    TableObject* table = goods();
    // A row out of range, or one already saved, gives Unchanged.
    if (row < 0 || row >= table->rowCount() || !table->isNew(row))
        return {};
    if (!categoryNumber)
        return CatalogueSave::refuse(QStringLiteral("不能在根部增加商品"));
    const QString number = table->value(row, QStringLiteral("BH")).toString();
    if (number.trimmed().isEmpty())
        return CatalogueSave::refuse(QStringLiteral("商品编号不能为空"));
    // The tree and the per-category list find goods through LBBH only.
    if (table->value(row, QStringLiteral("LBBH")).toInt() != *categoryNumber)
        table->setValue(row, QStringLiteral("LBBH"), *categoryNumber);
    // The category name is filled only when the row has none.
    if (table->value(row, QStringLiteral("LBMC")).toString().isEmpty())
        table->setValue(row, QStringLiteral("LBMC"), categoryName);

    // The opening stock typed with the goods is received through the stock ledger, in the
    // same transaction as the goods row, which is written with none.
    const QString stock = QStringLiteral("KC");
    const QVariant opening = table->value(row, stock);
    // KC is zeroed before the post so the row goes in with no stock and the ledger adds the
    // opening amount. Every exit that does not save puts the typed value back into the row.
    table->setValue(row, stock, 0.0);
    try {
        Transaction tx(table->database());
        const CatalogueSave saved = postGoods(row);
        // A refusal such as a duplicate number returns before the commit.
        if (!saved.saved()) {
            table->setValue(row, stock, opening);
            return saved;
        }
        // An opening stock of zero writes no ledger entry and no log entry.
        if (opening.toDouble() != 0) {
            // Stock that came with no slip: logged with the goods, like a correction.
            const QString goodsNo = table->value(row, QStringLiteral("BH")).toString();
            StockLedger(table->database()).receive(goodsNo, QVariant(), opening.toDouble());
            // Logged as a stock correction from 0 to the opening amount, with no slip number.
            OperationLog::record(table->database(), {OperationLog::stockCorrection(),
                                                     {},
                                                     goodsNo,
                                                     TextFormat::amountText(0),
                                                     TextFormat::amountText(opening.toDouble())});
        }
        tx.commit();
    } catch (...) {
        table->setValue(row, stock, opening);
        throw;
    }
    // Read again after the commit, so the row shows what the transaction stored instead of the
    // zero that was posted.
    table->reread(row);
    return {CatalogueSave::Saved, QString()};
}

CatalogueSave GoodsCatalogue::saveGoods(int row)
{
    TableObject* table = goods();
    // Only a saved, modified row is posted; new rows go through saveNewGoods.
    if (row < 0 || row >= table->rowCount() || table->isNew(row) || !table->isModified(row))
        return {};
    return postGoods(row);
}

CatalogueSave GoodsCatalogue::postGoods(int row)
{
    try {
        GoodsInitials::complete(goods(), row);
        goods()->post(row);
    } catch (const DbError& e) {
        // Only a key violation becomes a refusal naming the number, e.g. a second "1001" shows
        // 商品编号“1001”已存在; any other engine error propagates.
        if (!e.isKeyViolation())
            throw;
        return CatalogueSave::refuse(
            QStringLiteral("商品编号“%1”已存在").arg(goods()->value(row, QStringLiteral("BH")).toString()));
    }
    return {CatalogueSave::Saved, QString()};
}

CatalogueSave GoodsCatalogue::saveModels()
{
    // Nothing pending gives Unchanged without touching the database.
    if (!models()->hasPendingChanges())
        return {};
    models()->postAll();
    return {CatalogueSave::Saved, QString()};
}

namespace PriceDisplay {

std::optional<QString> compute(const QString& discountText, const QString& priceText)
{
    if (discountText.isEmpty() || priceText.isEmpty())
        return std::nullopt;
    const std::optional<double> discount = TextFormat::parseNumber(discountText);
    const std::optional<double> price = TextFormat::parseNumber(priceText);
    if (!discount || !price)
        return std::nullopt;
    // The discount is a percentage, hence the division by 100: 95 and 99 give 94.05.
    return TextFormat::amountText(*discount * *price / 100);
}

} // namespace PriceDisplay
