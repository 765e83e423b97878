#include "cashier/ReceiptPrinter.h"

#include "data/Parameters.h"
#include "data/Sql.h"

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

QByteArray textReceipt(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& reprintedAt)
{
    const QString shopName = Parameters::value(Parameters::ShopName, 1, db).toString();
    const bool drawer = !reprintedAt.isValid() &&
                        Parameters::value(Parameters::CashDrawer, 1, db).toString() == Parameters::yes();
    const double points =
        Sql::scalar(db, QStringLiteral("SELECT JF FROM HY_INFO WHERE KH = ?"), {sale.cardNo}).toDouble();
    ReceiptText::Input input = ReceiptText::fromSale(sale, shopName, points, drawer);
    input.reprintedAt = reprintedAt;
    return ReceiptText::build(input);
}

PrinterPort::Result printText(const SavedSale& sale, const QSqlDatabase& db, QString* error,
                              const QDateTime& reprintedAt)
{
    return PrinterPort::send(textReceipt(sale, db, reprintedAt), error);
}

} // namespace ReceiptPrinter
