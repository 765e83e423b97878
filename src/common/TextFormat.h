#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// Text forms of dates, times and amounts. Two families:
// - what the user sees and what receipt and slip numbers contain: 2009-7-15, 9:05:07;
// - what the database stores: zero-padded ISO text that sorts and compares correctly.
namespace TextFormat {

QString dateText(const QDate& date);          // 2009-7-15
QString timeText(const QTime& time);          // 9:05:07
QString dateTimeText(const QDateTime& value); // 2009-7-15 9:05:07

QString isoDate(const QDate& date);              // 2009-07-15
QString isoDateTime(const QDateTime& value);     // 2009-07-15 09:05:07
QDate fromIsoDate(const QString& text);          // accepts a date or a date-time text
QDateTime fromIsoDateTime(const QString& text);  // a date alone is midnight at its start

// Shortest decimal text with up to 15 significant digits: 12.5, 100, 0; the binary noise of
// double arithmetic (4.800000000000011) is not shown (4.8).
QString amountText(double value);

// A stored value as text; a null (no value) is the empty text.
QString text(const QVariant& value);

// Reads a number the user typed; surrounding blanks are allowed, nothing else is.
std::optional<double> parseNumber(const QString& text);

} // namespace TextFormat
