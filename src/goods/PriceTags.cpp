/*
 * Builds price tag lines from the goods table. goodsFacts reads a goods' name, barcode, retail
 * price and member price once, and tagOf combines that with a model's size and colour. forGoods
 * and forSlip pair each tag with how many to print, and expand repeats each tag by its count.
 * TagLayout keeps the tag size and the fields shown in local settings under the tags/ group. load
 * falls back to the default size when the stored one is out of range.
 */
#include "goods/PriceTags.h"

#include "common/LocalSettings.h"
#include "common/StoredNumber.h"
#include "common/UserError.h"
#include "data/Sql.h"
#include "goods/SlipService.h"

namespace {

struct GoodsFacts
{
    QString name;
    QString barcode;
    double price = 0;
    std::optional<double> memberPrice;
};

// Gives nothing when no goods has the number. LIMIT 1 reads a single row even if the number is
// held twice.
std::optional<GoodsFacts> goodsFacts(const QSqlDatabase& db, const QString& goodsNo)
{
    QSqlQuery q =
        Sql::exec(db, QStringLiteral("SELECT MC, TXM, LSJ, HYZK FROM SP_INFO WHERE BH = ? LIMIT 1"), {goodsNo});
    if (!q.next())
        return std::nullopt;
    GoodsFacts g;
    g.name = q.value(0).toString();
    // Surrounding spaces are trimmed from the barcode, while the name is kept as stored.
    g.barcode = q.value(1).toString().trimmed();
    g.price = StoredNumber::read(q.value(2), 0.0).value_or(0);
    // A missing discount reads as 100. For example, LSJ 80 and HYZK 90 give a member price of 72,
    // while HYZK 0 or 100 gives none.
    const double discount = StoredNumber::read(q.value(3), 100.0).value_or(100);
    // 100 (or nothing) is full price: a member price equal to the price says nothing.
    if (discount > 0 && discount < 100)
        g.memberPrice = discount * g.price / 100;
    return g;
}

PriceTag tagOf(const QString& goodsNo, const GoodsFacts& g, const QString& size, const QString& colour)
{
    return PriceTag{goodsNo, g.name, size, colour, g.barcode, g.price, g.memberPrice};
}

const QString Group = QStringLiteral("tags/");

} // namespace

TagLayout TagLayout::load()
{
    TagLayout l;
    // Each value falls back to the struct's default when its key is absent.
    l.widthMm = LocalSettings::value(Group + QStringLiteral("widthMm"), l.widthMm).toDouble();
    l.heightMm = LocalSettings::value(Group + QStringLiteral("heightMm"), l.heightMm).toDouble();
    l.showShopName = LocalSettings::value(Group + QStringLiteral("showShopName"), l.showShopName).toBool();
    l.showMemberPrice = LocalSettings::value(Group + QStringLiteral("showMemberPrice"), l.showMemberPrice).toBool();
    // A hand-edited file with a size no label has falls back to the usual one.
    if (l.widthMm < 15 || l.widthMm > 200 || l.heightMm < 10 || l.heightMm > 200) {
        l.widthMm = TagLayout().widthMm;
        l.heightMm = TagLayout().heightMm;
    }
    return l;
}

void TagLayout::save() const
{
    LocalSettings::setValue(Group + QStringLiteral("widthMm"), widthMm);
    LocalSettings::setValue(Group + QStringLiteral("heightMm"), heightMm);
    LocalSettings::setValue(Group + QStringLiteral("showShopName"), showShopName);
    LocalSettings::setValue(Group + QStringLiteral("showMemberPrice"), showMemberPrice);
}

QList<QPair<int, int>> TagLayout::commonSizes()
{
    return {{40, 30}, {50, 30}, {60, 40}, {40, 60}, {30, 20}};
}

namespace PriceTags {

QString shopName(const QSqlDatabase& db)
{
    // With no row in DNSZ_TAB the invalid result gives an empty string.
    return Sql::scalar(db, QStringLiteral("SELECT MC FROM DNSZ_TAB LIMIT 1")).toString();
}

QList<TagLine> forGoods(const QSqlDatabase& db, const QString& goodsNo, int count)
{
    const std::optional<GoodsFacts> g = goodsFacts(db, goodsNo);
    if (!g)
        return {};
    QList<TagLine> lines;
    QSqlQuery q =
        Sql::exec(db, QStringLiteral("SELECT XHMC, SBMC FROM XHKCMX_TAB WHERE SPBH = ? ORDER BY rowid"), {goodsNo});
    while (q.next())
        lines << TagLine{tagOf(goodsNo, *g, q.value(0).toString(), q.value(1).toString()), count};
    // A goods without model rows still gets one tag, with size and colour left empty.
    if (lines.isEmpty())
        lines << TagLine{tagOf(goodsNo, *g, QString(), QString()), count};
    return lines;
}

QList<TagLine> forSlip(const QSqlDatabase& db, const QString& slipNo, std::optional<int> count)
{
    // The slip number is trimmed for every lookup, so a number with surrounding spaces still
    // matches.
    const QVariant kind = Sql::scalar(db, QStringLiteral("SELECT DJLB FROM JTH_TAB WHERE DJH = ?"), {slipNo.trimmed()});
    if (!kind.isValid())
        throw UserError(QStringLiteral("货单“%1”不存在").arg(slipNo.trimmed()));
    QList<TagLine> lines;
    // Goods sent back need no tags.
    if (kind.toString() == SlipKind::giveBack())
        return lines;
    QSqlQuery line = Sql::exec(
        db, QStringLiteral("SELECT HH, SPBH, SL FROM JTHMX_TAB WHERE DJH = ? ORDER BY HH, rowid"), {slipNo.trimmed()});
    while (line.next()) {
        const QString goodsNo = line.value(1).toString();
        const std::optional<GoodsFacts> g = goodsFacts(db, goodsNo);
        // A line whose goods number is no longer in SP_INFO gets no tag instead of failing the
        // whole slip.
        if (!g)
            continue;
        // HH IS ? matches the line's number even when it is null, which = would not.
        QSqlQuery models = Sql::exec(db,
                                     QStringLiteral("SELECT XHMC, SBMC, SL FROM JTHXHMX_TAB WHERE DJH = ? AND SPBH = ? "
                                                    "AND HH IS ? ORDER BY rowid"),
                                     {slipNo.trimmed(), goodsNo, line.value(0)});
        bool hasModels = false;
        while (models.next()) {
            // A model row with zero pieces still marks the line as having models, so the line's
            // own quantity is not tagged in its place.
            hasModels = true;
            const int pieces = models.value(2).toInt();
            if (pieces > 0)
                lines << TagLine{tagOf(goodsNo, *g, models.value(0).toString(), models.value(1).toString()),
                                 count.value_or(pieces)};
        }
        const int pieces = line.value(2).toInt();
        if (!hasModels && pieces > 0)
            lines << TagLine{tagOf(goodsNo, *g, QString(), QString()), count.value_or(pieces)};
    }
    return lines;
}

// Each tag is repeated count times, and a count of 0 or less adds none. For example, lines with
// counts 2 and 1 give 3 tags.
QList<PriceTag> expand(const QList<TagLine>& lines)
{
    QList<PriceTag> tags;
    for (const TagLine& l : lines)
        for (int i = 0; i < l.count; ++i)
            tags << l.tag;
    return tags;
}

} // namespace PriceTags
