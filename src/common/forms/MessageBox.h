#pragma once

#include <QList>
#include <QString>

class QWidget;

// The program's message boxes: "提示" (information, OK), "询问" (question, Yes/No) and
// "确认" (confirmation, Yes/No). Every box shows a bounded text (MessageText) and fits the
// screen; when something had to be left out, "保存全文…" writes all of it to a file. Tests switch on the scripted mode: nothing is shown,
// each box is recorded, and questions take the next queued answer (default: No).
class MessageBox
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        QString details;  // the smaller text under it, if any
        QString fullText; // what "保存全文…" writes, when the box had to leave some out
    };

    static void info(QWidget* parent, const QString& text); // "提示"
    // "提示" whose message stays short, with the particulars in smaller text below it.
    static void info(QWidget* parent, const QString& text, const QString& details);
    // The same, where details is already a short list and fullText the complete one, which
    // the box offers to save to a file.
    static void info(QWidget* parent, const QString& text, const QString& details, const QString& fullText);
    static bool ask(QWidget* parent, const QString& text);     // "询问"; true on Yes
    static bool confirm(QWidget* parent, const QString& text); // "确认"; true on Yes
    static void error(QWidget* parent, const QString& text);   // the default error handler
    static void plain(QWidget* parent, const QString& text);   // no caption, OK

    // "询问" before typed data would be dropped: 保存 / 不保存 / 取消.
    enum class SaveChoice { Save, Discard, Cancel };
    static SaveChoice askToSave(QWidget* parent, const QString& text);

    // Test seam.
    static void setScripted(bool on);
    static void queueAnswer(bool yes);
    // The next askToSave answer; without one it takes a queued yes/no (Save/Discard).
    static void queueSaveChoice(SaveChoice choice);
    static QList<Shown> takeShown();
    static QString lastText();
    static QString lastDetails();

private:
    static bool question(QWidget* parent, const QString& caption, const QString& text);
};
