#include "common/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace TextFormat {

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString timeText(const QTime& time)
{
    if (!time.isValid())
        return QString();
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString dateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return dateText(value.date()) + QLatin1Char(' ') + timeText(value.time());
}

QString isoDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate fromIsoDate(const QString& text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime fromIsoDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() <= 10)
        return QDateTime(fromIsoDate(t), QTime(0, 0));
    return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString amountText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // never "-0"
    const QString full = QString::number(value, 'g', 15);
    if (!std::isfinite(value))
        return full;
    // Binary noise from subtracting amounts (300 - 295.2 = 4.800000000000011) must not reach
    // a receipt or the change display: take the fewest digits that give back the value to
    // within a millionth of a millionth of it (and never more than 1e-9 off, so large amounts
    // keep every real digit), in plain notation unless 15 digits need an exponent.
    const bool exponent = full.contains(QLatin1Char('e'));
    const double tolerance = std::min(1e-9, std::abs(value) * 1e-12);
    for (int digits = 1; digits < 15; ++digits) {
        const QString text = QString::number(value, 'g', digits);
        if (!exponent && text.contains(QLatin1Char('e')))
            continue;
        if (std::abs(text.toDouble() - value) <= tolerance)
            return text;
    }
    return full;
}

std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) // "nan" and "inf" are read by toDouble, but are no amount
        return std::nullopt;
    return v;
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace TextFormat
