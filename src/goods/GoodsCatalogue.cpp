#include "goods/GoodsCatalogue.h"

#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "goods/ShangPinGLDMUnit.h"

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

QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

CategoryNode GoodsCatalogue::tree() const
{
    return CategoryTree::load(categories()->database());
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

int GoodsCatalogue::selectCategory(int number)
{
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
    const int branch = ChangeMarks::ownBranch(models()->database());
    const int row = models()->append();
    models()->setValue(row, QStringLiteral("SPBH"), goodsNumber);
    models()->setValue(row, QStringLiteral("QYBH"), branch);
    return row;
}

std::optional<qlonglong> GoodsCatalogue::modelNumber(const QString& name) const
{
    const QVariant v = Sql::scalar(models()->database(),
                                   QStringLiteral("SELECT BH FROM XH_TAB WHERE MC = ? ORDER BY rowid LIMIT 1"), {name});
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

void GoodsCatalogue::setModelName(int row, const QString& name)
{
    const std::optional<qlonglong> number = modelNumber(name);
    if (number)
        models()->setValue(row, QStringLiteral("XHBH"), *number);
    models()->setValue(row, QStringLiteral("XHMC"), name);
}

int GoodsCatalogue::pendingNewGoods() const
{
    for (int r = 0; r < goods()->rowCount(); ++r) {
        if (goods()->isNew(r))
            return r;
    }
    return -1;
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
    return TextFormat::amountText(*discount * *price / 100);
}

} // namespace PriceDisplay
