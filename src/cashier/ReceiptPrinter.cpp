/*
 * Reads and stores the receipt printer parameter and builds text receipts. The saved sale, shop
 * name, drawer setting and the member card's current points go into ReceiptText, and PrinterPort
 * sends the resulting bytes.
 */
#include "cashier/ReceiptPrinter.h"

#include "common/Gbk.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/Parameters.h"
#include "members/CardLedger.h"

namespace ReceiptPrinter {

Kind kind(const QSqlDatabase& db)
{
    const QString value = Parameters::value(Parameters::ReceiptPrinter, 1, db).toString();
    // Exact match only. Every other value, including "epson220(210)" from kindTexts, gives None.
    if (value == QLatin1String("pos58"))
        return Kind::Text;
    if (value == QStringLiteral("普通打印机"))
        return Kind::Report;
    return Kind::None;
}

QByteArray textReceipt(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& reprintedAt)
{
    const QString shopName = Parameters::value(Parameters::ShopName, 1, db).toString();
    // The drawer setting is read only for a first print; a reprint skips it.
    const bool drawer = !reprintedAt.isValid() &&
                        Parameters::value(Parameters::CashDrawer, 1, db).toString() == Parameters::yes();
    // With no card, or a card the ledger cannot find, the receipt shows 0 points.
    const std::optional<MemberCard> card = CardLedger(db).read(sale.cardNo);
    const double points = card ? card->points : 0;
    ReceiptText::Input input = ReceiptText::fromSale(sale, shopName, points, drawer);
    // Set after fromSale so the reprint time is carried into the text.
    input.reprintedAt = reprintedAt;
    return ReceiptText::build(input);
}

PrinterPort::Result printText(const SavedSale& sale, const QSqlDatabase& db, QString* error,
                              const QDateTime& reprintedAt)
{
    return PrinterPort::send(textReceipt(sale, db, reprintedAt), error);
}

QStringList kindTexts()
{
    return {QStringLiteral("pos58"), QStringLiteral("epson220(210)"), QStringLiteral("普通打印机")};
}

QString kindText(const QSqlDatabase& db)
{
    return Parameters::value(Parameters::ReceiptPrinter, 1, db).toString();
}

void setKindText(const QSqlDatabase& db, const QString& kind)
{
    // Updates VALUE1 of parameter row 5 through ChangeMarks rather than a plain UPDATE.
    ChangeMarks::update(db, QStringLiteral("PARAMS_TAB"), QStringLiteral("VALUE1 = ?"), QStringLiteral("P_ID = 5"),
                        {kind});
}

QByteArray testReceipt(const QSqlDatabase& db, const QDateTime& printedAt, bool drawer)
{
    const QString shopName = Parameters::value(Parameters::ShopName, 1, db).toString();
    // CRLF line ends, plus three empty lines so the text clears the printer's tear-off edge.
    const QString text = QStringLiteral("打印测试\r\n%1\r\n%2\r\n能看清这几行中文，小票打印机就已接好。\r\n\r\n\r\n")
                             .arg(shopName, TextFormat::dateTimeText(printedAt));
    QByteArray bytes = Gbk::encode(text);
    // The drawer kick goes after the text, so the drawer opens once the lines are out.
    if (drawer)
        bytes += PrinterPort::drawerKick();
    return bytes;
}

} // namespace ReceiptPrinter
