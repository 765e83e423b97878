#include "common/forms/MessageBox.h"

#include <QMessageBox>

namespace {
bool g_scripted = false;
QList<bool> g_answers;
QList<MessageBox::Shown> g_shown;

QString infoCaption() { return QStringLiteral("提示"); }
} // namespace

void MessageBox::info(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        g_shown.append({infoCaption(), text});
        return;
    }
    QMessageBox::information(parent, infoCaption(), text, QMessageBox::Ok);
}

void MessageBox::error(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        g_shown.append({infoCaption(), text});
        return;
    }
    QMessageBox::critical(parent, infoCaption(), text, QMessageBox::Ok);
}

bool MessageBox::ask(QWidget* parent, const QString& text)
{
    return question(parent, QStringLiteral("询问"), text);
}

bool MessageBox::confirm(QWidget* parent, const QString& text)
{
    return question(parent, QStringLiteral("确认"), text);
}

bool MessageBox::question(QWidget* parent, const QString& caption, const QString& text)
{
    if (g_scripted) {
        g_shown.append({caption, text});
        return g_answers.isEmpty() ? false : g_answers.takeFirst();
    }
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void MessageBox::setScripted(bool on)
{
    g_scripted = on;
    g_answers.clear();
    g_shown.clear();
}

void MessageBox::queueAnswer(bool yes)
{
    g_answers.append(yes);
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    QList<Shown> out;
    out.swap(g_shown);
    return out;
}

QString MessageBox::lastText()
{
    return g_shown.isEmpty() ? QString() : g_shown.last().text;
}
