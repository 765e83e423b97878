#include "cashier/ReceiptText.h"

#include "cashier/Gbk.h"
#include "common/PrinterPort.h"
#include "common/TextFormat.h"

namespace ReceiptText {

namespace {

const QByteArray CrLf("\r\n");

void put(QByteArray& line, int fromByte, const QByteArray& field)
{
    for (int i = 0; i < field.size(); ++i) {
        const int at = fromByte - 1 + i;
        if (at >= LineWidth)
            break;
        line[at] = field.at(i);
    }
}

// The name as far as it fits before the price, cut between characters: a lone first byte
// of a Chinese character, or bytes of the name left behind a short price, would print as
// garbage beside the price (and may swallow its first digit).
QByteArray nameField(const QString& name)
{
    const QByteArray bytes = Gbk::encode(name);
    constexpr int room = 16 - 6;
    int end = 0;
    while (end < bytes.size()) {
        const int width = static_cast<unsigned char>(bytes.at(end)) >= 0x81 ? 2 : 1;
        if (end + width > room)
            break;
        end += width;
    }
    return bytes.left(end);
}

QString fixed2(double value)
{
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

} // namespace

QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            continue;
        out += c;
    }
    return out;
}

Input fromSale(const SavedSale& sale, const QString& shopName, double points, bool drawerKick,
               const QDateTime& printedAt)
{
    Input in;
    in.shopName = shopName;
    in.printedAt = printedAt;
    for (const BasketLine& l : sale.lines)
        in.lines.append({l.name, l.price, double(l.quantity), l.amount});
    in.total = sale.total;
    in.quantitySum = sale.quantitySum();
    in.cardNo = sale.cardNo;
    in.points = points;
    in.drawerKick = drawerKick;
    return in;
}

QByteArray goodsLine(int number, const Line& line)
{
    QByteArray out(LineWidth, ' ');
    put(out, 1, QByteArray::number(number));
    put(out, 6, nameField(printable(line.name)));
    put(out, 16, Gbk::encode(TextFormat::amountText(line.price)));
    put(out, 24, Gbk::encode(TextFormat::amountText(line.quantity)));
    put(out, 30, Gbk::encode(TextFormat::amountText(line.amount)));
    return out;
}

QByteArray build(const Input& in)
{
    QByteArray out;
    auto writeln = [&out](const QByteArray& bytes) {
        out += bytes;
        out += CrLf;
    };
    writeln(QByteArray());
    writeln(QByteArray());
    writeln(QByteArray(13, ' ') + Gbk::encode(printable(in.shopName)));
    writeln(Gbk::encode(QStringLiteral("日期：") + TextFormat::dateText(in.printedAt.date()) +
                        TextFormat::timeText(in.printedAt.time())));
    writeln(QByteArray(LineWidth, '-'));
    writeln(Gbk::encode(QStringLiteral("序号 商品      单价    数量  金额")));
    for (int i = 0; i < in.lines.size(); ++i)
        writeln(goodsLine(i + 1, in.lines.at(i)));
    writeln(QByteArray(LineWidth, '-'));
    writeln(Gbk::encode(QStringLiteral("合计：") + fixed2(in.total) + QStringLiteral("          数量：") +
                        fixed2(in.quantitySum)));
    writeln(Gbk::encode(QStringLiteral("卡号：") + printable(in.cardNo) + QStringLiteral("          积分：") +
                        fixed2(in.points)));
    if (in.drawerKick)
        out += PrinterPort::drawerKick();
    writeln(QByteArray());
    writeln(QByteArray());
    return out;
}

} // namespace ReceiptText
