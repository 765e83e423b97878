/*
 * Fills an HTML receipt template from named data sets. render splits the template at band markers
 * and repeats each band once per row of the set it names; fill replaces bracket placeholders
 * inside and outside bands with escaped values. dataSets turns a saved sale into the 商品记录, 收银信息
 * and 会员记录 sets, adding 本店信息 when given a database, and sampleDataSets supplies fixed data for a
 * preview. The template file sits in the shop home beside the database folder: load writes the
 * default when none exists, save replaces the file whole, and page reads the paper size from a
 * comment.
 */
#include "cashier/ReceiptTemplate.h"

#include "cashier/ReceiptText.h"
#include "cashier/Till.h"
#include "common/TextFormat.h"
#include "data/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace ReceiptTemplate {

namespace {

QString valueText(const QVariant& v)
{
    // A null value prints as empty text, not as a zero.
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Quantities and percents are stored as doubles in dataSets, so they go through the same
        // amount formatting as money.
        return TextFormat::amountText(v.toDouble());
    default:
        return ReceiptText::printable(v.toString()); // no control bytes reach the printer
    }
}

QString field(const DataSets& sets, const QString& set, const QString& name)
{
    // A set that is missing or empty makes the placeholder blank.
    const DataSet rows = sets.value(set);
    if (rows.isEmpty())
        return QString();
    // Outside its band a set gives only its first row's value; a missing field is null and prints
    // empty.
    return valueText(rows.first().value(name));
}

QString sum(const DataSets& sets, const QString& set, const QString& name)
{
    double total = 0;
    // Adds the field over every row of the set. Non-numeric values add 0, and an empty set prints
    // the amount text of 0.
    for (const QVariantMap& row : sets.value(set))
        total += row.value(name).toDouble();
    return TextFormat::amountText(total);
}

// Replaces the placeholders of one piece of text; row gives the band's current row.
QString fill(const QString& text, const DataSets& sets, const QDateTime& now, const QString& bandSet = QString(),
             const QVariantMap& row = QVariantMap())
{
    // Matches [Date], [Time], [Set.Field] and [SUM(Set.Field)]. Group 1 is the SUM( prefix, group
    // 2 the set name (no dots, brackets or parentheses) and group 3 the field. For example,
    // "[SUM(商品记录.JE)]" gives isSum with set 商品记录 and field JE.
    static const QRegularExpression placeholder(
        QStringLiteral("\\[(SUM\\()?([^\\[\\]().]+)(?:\\.([^\\[\\]()]+))?\\)?\\]"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const bool isSum = !m.captured(1).isEmpty();
        const QString first = m.captured(2).trimmed();
        const QString second = m.captured(3).trimmed();
        QString value;
        if (second.isEmpty()) {
            if (first == QLatin1String("Date"))
                value = TextFormat::dateText(now.date());
            else if (first == QLatin1String("Time"))
                value = TextFormat::timeText(now.time());
            else {
                // A single word other than Date or Time, e.g. "[abc]", is copied literally and
                // never escaped, so template text that merely uses brackets survives.
                out += m.captured(0); // not ours: left as written
                continue;
            }
        } else if (isSum) {
            // A SUM always covers the whole set, even inside that set's own band.
            value = sum(sets, first, second);
        } else if (!bandSet.isEmpty() && first == bandSet) {
            // Inside a band its own set reads the current row; any other set still gives its first
            // row.
            value = valueText(row.value(second));
        } else {
            value = field(sets, first, second);
        }
        // Only the inserted value is HTML-escaped, since the surrounding template text is already
        // HTML.
        out += value.toHtmlEscaped();
    }
    out += text.mid(last);
    return out;
}

} // namespace

QString fileName()
{
    return QStringLiteral("bill.fr3");
}

QString shopHome(const QSqlDatabase& db)
{
    const QFileInfo file(db.databaseName());
    QDir folder = file.absoluteDir(); // <home>/database
    // The database file is expected in <home>/database, so the parent of its folder is the shop
    // home.
    folder.cdUp();
    return folder.absolutePath();
}

QString path(const QSqlDatabase& db)
{
    return QDir(shopHome(db)).filePath(fileName());
}

QString defaultTemplate()
{
    // The first line is the page comment that page() reads. The band markers enclose the row
    // repeated for each 商品记录 line.
    return QStringLiteral(R"(<!--page width=165 height=114 margin=5-->
<html>
<body style="font-size:10pt">
<p align="center"><b>[本店信息.MC]</b> [收银信息.LB]</p>
<p>单号:[收银信息.DJH]&nbsp;&nbsp;&nbsp;日期:[收银信息.SYSJ]&nbsp;&nbsp;&nbsp;收银员:[收银信息.SYY]</p>
<hr/>
<table width="100%" cellspacing="0" cellpadding="1">
<tr><th align="left">商品</th><th align="right">单价</th><th align="right">数量</th><th align="right">金额</th></tr>
<!--band 商品记录-->
<tr><td>[商品记录.MC]</td><td align="right">[商品记录.DJ]</td><td align="right">[商品记录.SL]</td><td align="right">[商品记录.JE]</td></tr>
<!--/band-->
</table>
<hr/>
<p>合计:[SUM(商品记录.JE)]&nbsp;&nbsp;&nbsp;数量:[SUM(商品记录.SL)]</p>
<p>[收银信息.FKFS]&nbsp;&nbsp;&nbsp;实收:[收银信息.SKJE]&nbsp;&nbsp;&nbsp;找零:[收银信息.ZLJE]</p>
<p>卡号:[收银信息.HYKH]&nbsp;&nbsp;&nbsp;余额:[收银信息.YE]&nbsp;&nbsp;&nbsp;积分:[会员记录.JF]</p>
<p>电话：[本店信息.TEL]</p>
<p>&nbsp;</p>
<p>[收银信息.SYY]</p>
</body>
</html>
)");
}

QString simpleTemplate(const SimpleLayout& layout)
{
    // Typed texts are escaped; the placeholders in them still work, as [ and ] pass through.
    const int width = qBound(40, layout.paperWidthMm, 300);
    const int font = qBound(5, layout.fontSizePt, 30);
    struct Column
    {
        bool shown;
        const char* caption;
        const char* field;
        bool right;
    };
    // Columns appear in this fixed order; a hidden column is left out of both the header row and
    // the band row.
    const Column columns[] = {{layout.showName, "商品", "MC", false},
                              {layout.showPrice, "单价", "DJ", true},
                              {layout.showQuantity, "数量", "SL", true},
                              {layout.showAmount, "金额", "JE", true}};
    QString head;
    QString band;
    for (const Column& c : columns) {
        if (!c.shown)
            continue;
        // Header cells always get an explicit alignment, but band cells only get one when
        // right-aligned.
        const QString align = c.right ? QStringLiteral(" align=\"right\"") : QStringLiteral(" align=\"left\"");
        head += QStringLiteral("<th%1>%2</th>").arg(align, QString::fromUtf8(c.caption));
        band += QStringLiteral("<td%1>[商品记录.%2]</td>")
                    .arg(c.right ? QStringLiteral(" align=\"right\"") : QString(), QString::fromLatin1(c.field));
    }
    QString html = QStringLiteral("<!--page width=%1 height=114 margin=5-->\n<html>\n<body style=\"font-size:%2pt\">\n")
                       .arg(width)
                       .arg(font);
    if (!layout.shopLine.trimmed().isEmpty())
        html += QStringLiteral("<p align=\"center\"><b>%1</b></p>\n").arg(layout.shopLine.toHtmlEscaped());
    html += QStringLiteral("<p>日期:[Date] [Time]</p>\n<hr/>\n");
    // With all four columns hidden there is no table at all, yet the totals line below is still
    // written.
    if (!head.isEmpty()) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">\n<tr>") + head +
                QStringLiteral("</tr>\n<!--band 商品记录-->\n<tr>") + band +
                QStringLiteral("</tr>\n<!--/band-->\n</table>\n<hr/>\n");
    }
    html += QStringLiteral("<p>合计:[SUM(商品记录.JE)]&nbsp;&nbsp;&nbsp;数量:[SUM(商品记录.SL)]&nbsp;&nbsp;&nbsp;"
                           "积分:[会员记录.JF]</p>\n");
    if (!layout.telephone.trimmed().isEmpty())
        html += QStringLiteral("<p>电话：%1</p>\n").arg(layout.telephone.toHtmlEscaped());
    if (!layout.footer.trimmed().isEmpty())
        html += QStringLiteral("<p>%1</p>\n").arg(layout.footer.toHtmlEscaped());
    html += QStringLiteral("<p>[收银信息.SYY]</p>\n</body>\n</html>\n");
    return html;
}

// A missing file gets the default written out, and the default is returned even when that save
// fails. An existing file that cannot be opened gives empty text.
QString load(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        QString ignored;
        save(path, defaultTemplate(), &ignored);
        return defaultTemplate();
    }
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool save(const QString& path, const QString& text, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old template in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存报表文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

Page page(const QString& templateText)
{
    Page p;
    // Only the first page comment counts; without one the Page defaults stay.
    static const QRegularExpression line(QStringLiteral("<!--\\s*page([^>]*)-->"));
    const QRegularExpressionMatch m = line.match(templateText);
    if (!m.hasMatch())
        return p;
    const QString attrs = m.captured(1);
    auto number = [&attrs](const char* name, double fallback) {
        // A value must be digits and dots and read as a positive number. For example, "width=80
        // height=0" sets the width to 80 and keeps the default height.
        const QRegularExpression re(QStringLiteral("%1\\s*=\\s*([0-9.]+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch a = re.match(attrs);
        bool ok = false;
        const double v = a.hasMatch() ? a.captured(1).toDouble(&ok) : 0;
        return ok && v > 0 ? v : fallback;
    };
    p.sizeMm = QSizeF(number("width", p.sizeMm.width()), number("height", p.sizeMm.height()));
    p.marginMm = number("margin", p.marginMm);
    return p;
}

QString render(const QString& templateText, const DataSets& sets, const QDateTime& now)
{
    // The lazy match ends each band at the next /band marker, so bands cannot nest. The set name
    // is the text after "band", with the spaces around it trimmed.
    static const QRegularExpression band(QStringLiteral("<!--\\s*band\\s+([^>]*?)\\s*-->(.*?)<!--\\s*/band\\s*-->"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = band.globalMatch(templateText);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between bands is filled with no band set, so set fields there take each set's first
        // row.
        out += fill(templateText.mid(last, m.capturedStart() - last), sets, now);
        last = m.capturedEnd();
        const QString set = m.captured(1);
        // A band whose set is missing or empty produces nothing.
        for (const QVariantMap& row : sets.value(set))
            out += fill(m.captured(2), sets, now, set, row);
    }
    out += fill(templateText.mid(last), sets, now);
    return out;
}

DataSets dataSets(const SavedSale& sale, double points, bool hasCard)
{
    DataSets sets;
    DataSet lines;
    for (const BasketLine& l : sale.lines) {
        QVariantMap row;
        row[QStringLiteral("DJH")] = sale.receiptNo;
        row[QStringLiteral("BH")] = l.goodsNo;
        row[QStringLiteral("TXM")] = l.barcode;
        row[QStringLiteral("MC")] = l.name;
        row[QStringLiteral("XHMC")] = l.modelName;
        row[QStringLiteral("SBMC")] = l.colourName;
        row[QStringLiteral("DJ")] = l.price;
        // Quantity and percent go in as doubles so SUM adds them and valueText formats them like
        // amounts.
        row[QStringLiteral("SL")] = double(l.quantity);
        row[QStringLiteral("ZK")] = double(l.percent);
        row[QStringLiteral("JE")] = l.amount;
        row[QStringLiteral("DWMC")] = l.unitName;
        row[QStringLiteral("RQ")] = TextFormat::dateTimeText(l.rungUp);
        lines.append(row);
    }
    sets.insert(QStringLiteral("商品记录"), lines);

    QVariantMap header;
    header[QStringLiteral("DJH")] = sale.receiptNo;
    header[QStringLiteral("LB")] = Till::modeText(sale.mode);
    header[QStringLiteral("SYSJ")] = TextFormat::dateTimeText(sale.savedAt);
    header[QStringLiteral("JYJE")] = sale.total;
    header[QStringLiteral("ZK")] = double(sale.percent);
    header[QStringLiteral("SKJE")] = sale.tendered;
    header[QStringLiteral("ZLJE")] = sale.change;
    header[QStringLiteral("HYKH")] = sale.cardNo;
    header[QStringLiteral("SYY")] = sale.cashier;
    header[QStringLiteral("DGY")] = sale.assistant;
    header[QStringLiteral("XJ")] = sale.payment.cash;
    header[QStringLiteral("HYK")] = sale.payment.cardPay;
    header[QStringLiteral("XFQ")] = sale.payment.voucher;
    header[QStringLiteral("MD")] = sale.payment.free;
    header[QStringLiteral("YHK")] = sale.payment.bankCard;
    header[QStringLiteral("HYKXJ")] = sale.payment.memberCash;
    // The methods used, as the text receipt lists them, and the card's balance after the sale.
    QStringList methods;
    // Each method used becomes "name:amount", and the methods are joined by two blanks.
    for (const auto& method : ReceiptText::paymentsOf(sale.payment))
        methods << method.first + QStringLiteral(":") + TextFormat::amountText(method.second);
    header[QStringLiteral("FKFS")] = methods.join(QStringLiteral("  "));
    // Without a card the balance is empty text rather than 0; with a card it is a double and
    // prints as an amount.
    header[QStringLiteral("YE")] = sale.cardNo.isEmpty() ? QVariant(QString()) : QVariant(sale.balanceAfter);
    sets.insert(QStringLiteral("收银信息"), {header});

    DataSet member;
    // Without a card the member set has no rows, so [会员记录.JF] prints empty.
    if (hasCard)
        member.append({{QStringLiteral("JF"), points}});
    sets.insert(QStringLiteral("会员记录"), member);
    return sets;
}

DataSet shopDataSet(const QSqlDatabase& db)
{
    // The branch row carries the telephone; DNSZ_TAB's own name stands in when the branch
    // list does not know this shop.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT COALESCE(q.MC, d.MC), COALESCE(q.TEL, '') FROM DNSZ_TAB d "
                                               "LEFT JOIN QY_TAB q ON q.BH = d.QYBH LIMIT 1"));
    // With no shop row the set is empty, and its placeholders print blank.
    if (!q.next())
        return {};
    return {{{QStringLiteral("MC"), q.value(0).toString()}, {QStringLiteral("TEL"), q.value(1).toString()}}};
}

DataSets dataSets(const SavedSale& sale, double points, bool hasCard, const QSqlDatabase& db)
{
    // The three sale sets come first; the shop set is then added from the database.
    DataSets sets = dataSets(sale, points, hasCard);
    sets.insert(QStringLiteral("本店信息"), shopDataSet(db));
    return sets;
}

DataSets sampleDataSets()
{
    SavedSale sale;
    sale.receiptNo = QStringLiteral("S2009-7-15-1");
    sale.savedAt = QDateTime(QDate(2009, 7, 15), QTime(10, 30, 0));
    sale.cashier = QStringLiteral("收银员");
    sale.cardNo = QStringLiteral("800001");
    BasketLine a;
    a.goodsNo = QStringLiteral("1001");
    a.name = QStringLiteral("纯棉圆领T恤");
    a.quantity = 2;
    a.price = 69;
    a.amount = 138;
    BasketLine b;
    b.goodsNo = QStringLiteral("1009");
    b.name = QStringLiteral("直筒牛仔裤");
    b.quantity = 1;
    b.price = 199;
    b.percent = 90;
    b.amount = 179.1;
    // The sample figures agree: 2×69 = 138, 199×90/100 = 179.1, the total is 317.1 and the change
    // is 320−317.1 = 2.9.
    sale.lines = {a, b};
    sale.total = 317.1;
    sale.tendered = 320;
    sale.change = 2.9;
    // hasCard is true, so the member set has a row and the sample shows points.
    DataSets sets = dataSets(sale, 31.71, true);
    // Fixed shop details stand in for the database lookup, so the preview needs no database.
    sets.insert(QStringLiteral("本店信息"), {{{QStringLiteral("MC"), QStringLiteral("示例服装店")},
                                              {QStringLiteral("TEL"), QStringLiteral("0571-86001234")}}});
    return sets;
}

} // namespace ReceiptTemplate
