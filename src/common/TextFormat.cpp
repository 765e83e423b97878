#include "common/TextFormat.h"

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
    return QString::number(value, 'g', 15);
}

std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace TextFormat
