#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a two-line, 20-column customer pole display. Two command sets cover the
// common displays: the ESC/POS one (clear 0C, cursor 1F 24 column row) and the CD5220 one
// (clear 0C, ESC Q A / ESC Q B then the line's text and CR). Text is GBK: a Chinese
// character takes two columns.
namespace DisplayCommands {

enum class Set { EscPos, Cd5220 };

constexpr int Columns = 20;

// "esc/pos" or "cd5220" as the settings name them; anything else is ESC/POS.
Set fromName(const QString& name);
QString name(Set set);
QStringList names();

QByteArray initialise(Set set); // ESC @
QByteArray clear(Set set);
// Line 1 or 2 filled with the text: cut to the columns at a character boundary, padded with blanks.
QByteArray line(Set set, int row, const QString& text);
// Clears and writes both lines.
QByteArray screen(Set set, const QString& first, const QString& second);

// The text cut to Columns at a character boundary and padded, as GBK bytes.
QByteArray fit(const QString& text);
// A caption on the left and a figure on the right of one line, the caption cut to leave room.
QString spread(const QString& left, const QString& right);

} // namespace DisplayCommands
