#include "common/forms/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

bool isDateCharacter(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') ||
           c == QChar(0x5E74) /* 年 */ || c == QChar(0x6708) /* 月 */ || c == QChar(0x65E5) /* 日 */;
}

bool plainKey(const QKeyEvent* event)
{
    return !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// The day kept from another month, moved back to the month's last day when it has fewer.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

QDate DateEdit::typedDate(const QString& text, const QDate& current)
{
    QString t = text.trimmed();
    t.replace(QRegularExpression(QStringLiteral("[/.年月]")), QStringLiteral("-"));
    t.remove(QChar(0x65E5)); // 日
    if (t.endsWith(QLatin1Char('-')))
        t.chop(1);
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})(?:-(\\d{1,2})(?:-(\\d{1,2}))?)?$"));
    static const QRegularExpression monthDay(QStringLiteral("^(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = packed.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = yearFirst.match(t); m.hasMatch()) {
        const int year = m.captured(1).toInt();
        if (m.captured(2).isEmpty())
            return current.isValid() ? clampedDate(year, current.month(), current.day()) : QDate();
        const int month = m.captured(2).toInt();
        if (m.captured(3).isEmpty())
            return current.isValid() ? clampedDate(year, month, current.day()) : QDate();
        return QDate(year, month, m.captured(3).toInt());
    }
    if (const auto m = monthDay.match(t); m.hasMatch() && current.isValid())
        return QDate(current.year(), m.captured(1).toInt(), m.captured(2).toInt());
    return {};
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool dateKey = plainKey(event) && text.size() == 1 && isDateCharacter(text.at(0));
    QLineEdit* edit = lineEdit();
    // Typing a digit over the year (or over the whole field) starts a whole date.
    if (!m_typing && dateKey && text.at(0).isDigit() && edit->hasSelectedText() && edit->selectionStart() == 0)
        startTyping();
    if (m_typing) {
        if (dateKey) {
            m_typed += text;
            edit->setText(m_typed);
            return;
        }
        if (event->key() == Qt::Key_Backspace && plainKey(event)) {
            m_typed.chop(1);
            edit->setText(m_typed);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            cancelTyping();
            return;
        }
        finishTyping(); // Enter, Tab, arrows: the typed date first, then the key as usual
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    if (m_typing)
        finishTyping();
    QDateEdit::focusOutEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event)
{
    if (m_typing)
        finishTyping();
    QDateEdit::mousePressEvent(event);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    // Text being typed is read when it is finished.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::startTyping()
{
    m_typing = true;
    m_before = date();
    // The value follows the text only once it is read, not at every key.
    m_tracking = keyboardTracking();
    setKeyboardTracking(false);
    m_typed.clear();
}

void DateEdit::finishTyping()
{
    const QDate typed = typedDate(m_typed, m_before);
    m_typing = false;
    setKeyboardTracking(m_tracking);
    const QDate wanted = typed.isValid() ? typed : m_before;
    setDate(wanted);
    // setDate leaves the text alone when the date did not change.
    lineEdit()->setText(textFromDateTime(QDateTime(date(), QTime(0, 0))));
}

void DateEdit::cancelTyping()
{
    m_typed.clear(); // nothing typed: the previous date comes back
    finishTyping();
}
