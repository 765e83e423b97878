#pragma once

#include "cashier/TillTypes.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The report receipt template bill.fr3 in the shop folder: HTML with placeholders, one
// repeated band for the goods lines, and a page line giving the paper size.
//
//   <!--page width=165 height=114 margin=5-->   paper in millimetres
//   [Date] [Time]                               the moment of printing
//   [收银信息.SYY]                               a field of a data set's first row
//   <!--band 商品记录--> ... <!--/band-->         repeated for every row of the data set
//   [SUM(商品记录.JE)]                           the sum of a field over a data set
//
// Data sets: "商品记录" (the basket lines), "收银信息" (the saved header), "会员记录" (JF of
// the member card), "本店信息" (MC and TEL of this shop's own branch row).
namespace ReceiptTemplate {

using DataSet = QList<QVariantMap>;
using DataSets = QMap<QString, DataSet>;

struct Page
{
    QSizeF sizeMm{165, 114};
    double marginMm = 5;
};

QString fileName(); // "bill.fr3"
// The shop folder of the open shop database: <home> of <home>/database/sydb.db.
QString shopHome(const QSqlDatabase& db);
QString path(const QSqlDatabase& db);

QString defaultTemplate();

// What a shop usually changes, made into a whole template by simpleTemplate.
struct SimpleLayout
{
    QString shopLine = QStringLiteral("[本店信息.MC]");
    QString telephone = QStringLiteral("[本店信息.TEL]");
    QString footer;
    int paperWidthMm = 165;
    int fontSizePt = 10;
    bool showName = true, showPrice = true, showQuantity = true, showAmount = true;
};
QString simpleTemplate(const SimpleLayout& layout);
// The template text; a missing file is first written out with the default template.
QString load(const QString& path);
// Writes the template; false with an error text when the file cannot be written.
bool save(const QString& path, const QString& text, QString* error);

Page page(const QString& templateText);
QString render(const QString& templateText, const DataSets& sets, const QDateTime& now);

DataSets dataSets(const SavedSale& sale, double points, bool hasCard);
// The same with this shop's name and telephone, from its own branch row. Throws DbError.
DataSets dataSets(const SavedSale& sale, double points, bool hasCard, const QSqlDatabase& db);
DataSet shopDataSet(const QSqlDatabase& db);
// A small made-up sale for the designer's live preview.
DataSets sampleDataSets();

} // namespace ReceiptTemplate
