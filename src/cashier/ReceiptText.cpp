/*
 * Builds the byte-exact text receipt: fromSale gathers a settled sale into an Input, build writes
 * the header, one block per goods line from goodsLines, the totals, payments and card block, each
 * line GBK-encoded and ended with CRLF. Names are wrapped with wrap and charWidth so a two-byte
 * GBK character is never split, and figures are right-aligned by right into columns that add up to
 * LineWidth. Every free text passes through printable first, so stored text cannot inject printer
 * commands.
 */
#include "cashier/ReceiptText.h"

#include "common/Gbk.h"
#include "common/PrinterPort.h"
#include "common/TextFormat.h"

namespace ReceiptText {

namespace {

const QByteArray CrLf("\r\n");
constexpr int NameColumn = 5; // bytes before the name: the number and its blanks
// 5 + 10 + 7 + 11 makes 33, exactly LineWidth, when every figure fits its column.
constexpr int PriceWidth = 10, QuantityWidth = 7, AmountWidth = 11;

int charWidth(const QByteArray& bytes, int at)
{
    // A byte from 0x81 up opens a two-byte GBK character, but only when a second byte follows; a
    // lone lead byte at the end counts as one.
    return static_cast<unsigned char>(bytes.at(at)) >= 0x81 && at + 1 < bytes.size() ? 2 : 1;
}

// The text in pieces of at most `room` bytes, split between characters.
QVector<QByteArray> wrap(const QByteArray& bytes, int room)
{
    QVector<QByteArray> pieces;
    int start = 0;
    while (start < bytes.size()) {
        int end = start;
        // Adds whole characters while the piece stays within room; with room 28, a name of 15
        // two-byte characters (30 bytes) gives pieces of 28 and 2 bytes.
        while (end < bytes.size() && end + charWidth(bytes, end) - start <= room)
            end += charWidth(bytes, end);
        pieces.append(bytes.mid(start, end - start));
        start = end;
    }
    // An empty name still yields one empty piece, so the sequence number line is printed.
    if (pieces.isEmpty())
        pieces.append(QByteArray());
    return pieces;
}

// Right-aligned in the width, with at least one blank before it when it is wider.
QByteArray right(const QByteArray& field, int width)
{
    // A price of 11 bytes in a width of 10 comes out as 12 bytes, widening the line instead of
    // dropping digits.
    if (field.size() >= width)
        return ' ' + field;
    return QByteArray(width - field.size(), ' ') + field;
}

QString fixed2(double value)
{
    // Maps -0.0 to 0.0 so that "-0.00" is never printed.
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

QByteArray figureLine(const QByteArray& price, const QByteArray& quantity, const QByteArray& amount)
{
    return QByteArray(NameColumn, ' ') + right(price, PriceWidth) + right(quantity, QuantityWidth) +
           right(amount, AmountWidth);
}

QByteArray labelled(const QString& label, double value)
{
    return Gbk::encode(label + fixed2(value));
}

} // namespace

QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Drops every character of category Cc, plus the Unicode line and paragraph separators;
        // all other characters are kept.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            continue;
        out += c;
    }
    return out;
}

QVector<QPair<QString, double>> paymentsOf(const Payment& payment)
{
    QVector<QPair<QString, double>> used;
    // Member cash is shown together with cash; the order here is the order printed.
    const QPair<QString, double> all[] = {{QStringLiteral("现金"), payment.cash + payment.memberCash},
                                          {QStringLiteral("代金券"), payment.voucher},
                                          {QStringLiteral("银行卡"), payment.bankCard},
                                          {QStringLiteral("会员卡"), payment.cardPay},
                                          {QStringLiteral("免单"), payment.free}};
    for (const auto& method : all) {
        // Methods with a zero amount are left out.
        if (method.second != 0)
            used.append(method);
    }
    return used;
}

Input fromSale(const SavedSale& sale, const QString& shopName, double points, bool drawerKick)
{
    Input in;
    in.shopName = shopName;
    in.receiptNo = sale.receiptNo;
    in.isReturn = sale.mode == SaleMode::Return;
    in.savedAt = sale.savedAt;
    in.cashier = sale.cashier;
    for (const BasketLine& l : sale.lines) {
        QString model = l.modelName;
        if (!l.colourName.isEmpty())
            model += (model.isEmpty() ? QString() : QStringLiteral(" ")) + l.colourName;
        in.lines.append({l.name, l.price, double(l.quantity), l.amount, model});
    }
    in.total = sale.total;
    in.quantitySum = sale.quantitySum();
    in.payments = paymentsOf(sale.payment);
    in.tendered = sale.tendered;
    in.change = sale.change;
    in.cardNo = sale.cardNo;
    // A balance is only set for a card sale, so build prints no balance line for walk-ins.
    if (!sale.cardNo.isEmpty())
        in.balance = sale.balanceAfter;
    in.points = points;
    in.drawerKick = drawerKick;
    return in;
}

QVector<QByteArray> goodsLines(int number, const Line& line)
{
    QString name = printable(line.name);
    const QString model = printable(line.model);
    if (!model.isEmpty())
        name += QLatin1Char(' ') + model;
    QVector<QByteArray> out;
    const QVector<QByteArray> pieces = wrap(Gbk::encode(name), LineWidth - NameColumn);
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray head =
            i == 0 ? QByteArray::number(number).leftJustified(NameColumn - 1, ' ') + ' ' : QByteArray(NameColumn, ' ');
        out.append(head + pieces.at(i));
    }
    out.append(figureLine(fixed2(line.price).toLatin1(), TextFormat::amountText(line.quantity).toLatin1(),
                          fixed2(line.amount).toLatin1()));
    return out;
}

QByteArray build(const Input& in)
{
    QByteArray out;
    auto writeln = [&out](const QByteArray& bytes) {
        out += bytes;
        out += CrLf;
    };
    const QByteArray rule(LineWidth, '-');
    // Two blank lines before and after feed the paper past the print head.
    writeln(QByteArray());
    writeln(QByteArray());
    writeln(QByteArray(13, ' ') + Gbk::encode(printable(in.shopName)));
    if (in.isReturn)
        writeln(QByteArray(13, ' ') + Gbk::encode(QStringLiteral("退货")));
    // reprintedAt is only valid on a reprint, so a first print has no reprint line.
    if (in.reprintedAt.isValid())
        writeln(Gbk::encode(QStringLiteral("重打：") + TextFormat::dateTimeText(in.reprintedAt)));
    writeln(Gbk::encode(QStringLiteral("单号：") + printable(in.receiptNo)));
    writeln(Gbk::encode(QStringLiteral("日期：") + TextFormat::dateTimeText(in.savedAt)));
    writeln(Gbk::encode(QStringLiteral("收银员：") + printable(in.cashier)));
    writeln(rule);
    writeln(Gbk::encode(QStringLiteral("序号 商品")));
    writeln(figureLine(Gbk::encode(QStringLiteral("单价")), Gbk::encode(QStringLiteral("数量")),
                       Gbk::encode(QStringLiteral("金额"))));
    for (int i = 0; i < in.lines.size(); ++i) {
        for (const QByteArray& l : goodsLines(i + 1, in.lines.at(i)))
            writeln(l);
    }
    writeln(rule);
    writeln(Gbk::encode((in.isReturn ? QStringLiteral("退货合计：") : QStringLiteral("合计：")) + fixed2(in.total) +
                        QStringLiteral("    数量：") + TextFormat::amountText(in.quantitySum)));
    for (const auto& method : in.payments)
        writeln(labelled((in.isReturn ? QStringLiteral("退") : QString()) + method.first + QStringLiteral("："),
                         method.second));
    if (in.isReturn) {
        writeln(labelled(QStringLiteral("实退："), in.total)); // what goes back is what the lines are worth
    } else {
        writeln(labelled(QStringLiteral("实收："), in.tendered));
        writeln(labelled(QStringLiteral("找零："), in.change));
    }
    if (!in.cardNo.isEmpty()) {
        writeln(Gbk::encode(QStringLiteral("卡号：") + printable(in.cardNo)));
        if (in.balance)
            writeln(labelled(QStringLiteral("余额："), *in.balance));
        writeln(labelled(QStringLiteral("积分："), in.points));
    }
    // The drawer kick bytes go after the last text line but before the closing blank lines.
    if (in.drawerKick)
        out += PrinterPort::drawerKick();
    writeln(QByteArray());
    writeln(QByteArray());
    return out;
}

} // namespace ReceiptText
