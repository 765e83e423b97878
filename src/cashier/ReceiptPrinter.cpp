#include "cashier/ReceiptPrinter.h"

#include "data/Parameters.h"
#include "members/CardLedger.h"

namespace ReceiptPrinter {

Kind kind(const QSqlDatabase& db)
{
    const QString value = Parameters::value(Parameters::ReceiptPrinter, 1, db).toString();
    if (value == QLatin1String("pos58"))
        return Kind::Text;
    if (value == QStringLiteral("普通打印机"))
        return Kind::Report;
    return Kind::None;
}

QByteArray textReceipt(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& printedAt)
{
    const QString shopName = Parameters::value(Parameters::ShopName, 1, db).toString();
    const bool drawer = Parameters::value(Parameters::CashDrawer, 1, db).toString() == Parameters::yes();
    const std::optional<MemberCard> card = CardLedger(db).read(sale.cardNo);
    const double points = card ? card->points : 0;
    return ReceiptText::build(ReceiptText::fromSale(sale, shopName, points, drawer, printedAt));
}

PrinterPort::Result printText(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& printedAt, QString* error)
{
    return PrinterPort::send(textReceipt(sale, db, printedAt), error);
}

} // namespace ReceiptPrinter
