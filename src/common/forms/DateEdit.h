#pragma once

#include <QDateEdit>

// A date picker that also takes a whole date typed over it. Qt's own picker edits one part
// at a time and treats "-" as a jump to the next part, so "2025-3-10" typed over the field
// lands in the wrong parts. Here typing that starts at the year collects the text as typed
// and reads it on Enter or on leaving the field: "2025-3-10", "2025/3/10", "20250310", a
// year alone or a year and a month (the other parts kept), a month and a day (the year
// kept). Anything else puts the previous date back. Clicks, arrows and the calendar work
// as before.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);
    DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date that typed text means, with the parts it leaves out taken from `current`;
    // null when the text is not a date.
    static QDate typedDate(const QString& text, const QDate& current);

    bool isTyping() const { return m_typing; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void startTyping();
    void finishTyping();
    void cancelTyping();

    bool m_typing = false;
    bool m_tracking = true;
    QDate m_before;
    QString m_typed;
};
