#include "tools/BackupNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace BackupNames {

QString fileName(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".db");
}

std::optional<QDate> dateOf(const QString& fileName)
{
    static const QRegularExpression dated(QStringLiteral("^(\\d{4})(\\d{2,4})\\.db$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dated.match(QFileInfo(fileName).fileName());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const QString rest = m.captured(2);
    // Every way of splitting the rest into a month and a day; padded names split one way only.
    std::optional<QDate> found;
    for (int monthDigits = 1; monthDigits <= 2; ++monthDigits) {
        const int dayDigits = static_cast<int>(rest.size()) - monthDigits;
        if (dayDigits < 1 || dayDigits > 2)
            continue;
        const QString month = rest.left(monthDigits);
        const QString day = rest.mid(monthDigits);
        // A leading zero only ever comes from padding, which pads both parts to four digits.
        const bool padded = rest.size() == 4;
        if (!padded && (month.startsWith(QLatin1Char('0')) || day.startsWith(QLatin1Char('0'))))
            continue;
        const QDate date(year, month.toInt(), day.toInt());
        if (!date.isValid())
            continue;
        if (found && *found != date)
            return std::nullopt;
        found = date;
    }
    return found;
}

} // namespace BackupNames
