#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// What goes on a price tag, and how many of each: for goods chosen in the catalogue, or for
// the pieces a purchase slip received.
struct PriceTag
{
    QString goodsNo;
    QString goodsName;
    QString size;   // the model name; empty for goods without models
    QString colour; // the colour name
    QString barcode;
    double price = 0;
    std::optional<double> memberPrice; // when the goods has a member discount below 100
};

struct TagLine
{
    PriceTag tag;
    int count = 1;
};

// The tag's size and what it shows, kept for this till in retail-pos.ini ([tags]).
struct TagLayout
{
    double widthMm = 40;
    double heightMm = 30;
    bool showShopName = true;
    bool showMemberPrice = true;

    static TagLayout load();
    void save() const;
    // The label sizes tag printers commonly take, width × height in mm.
    static QList<QPair<int, int>> commonSizes();
};

namespace PriceTags {

QString shopName(const QSqlDatabase& db); // DNSZ_TAB.MC

// One line per model row of the goods (size and colour), or one for goods without models,
// each count tags. Nothing when no goods has that number. Throws DbError.
QList<TagLine> forGoods(const QSqlDatabase& db, const QString& goodsNo, int count = 1);

// The lines of a purchase slip: one tag per piece received (count = the quantity of each model row,
// or of the line for goods without models), or `count` of each when given. A return slip,
// and lines that brought nothing in, have no tags. Throws UserError for an unknown slip.
QList<TagLine> forSlip(const QSqlDatabase& db, const QString& slipNo, std::optional<int> count = std::nullopt);

// Every tag of the lines, each as often as its count says.
QList<PriceTag> expand(const QList<TagLine>& lines);

} // namespace PriceTags
