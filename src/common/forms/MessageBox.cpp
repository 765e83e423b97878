#include "common/forms/MessageBox.h"

#include "common/ErrorText.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
bool g_scripted = false;
QList<bool> g_answers;
QList<MessageBox::SaveChoice> g_saveChoices;
QList<MessageBox::Shown> g_shown;

QString infoCaption()
{
    return QStringLiteral("提示");
}
} // namespace

// Qt's own button texts are English unless a translation is installed; the program's
// boxes speak Chinese whatever the machine has.
static int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text, bool question,
                   const QString& details = QString())
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    if (!details.isEmpty())
        box.setInformativeText(details);
    if (question) {
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    return box.exec();
}

void MessageBox::info(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        g_shown.append({infoCaption(), text, QString()});
        return;
    }
    showBox(parent, QMessageBox::Information, infoCaption(), text, false);
}

void MessageBox::info(QWidget* parent, const QString& text, const QString& details)
{
    if (g_scripted) {
        g_shown.append({infoCaption(), text, details});
        return;
    }
    showBox(parent, QMessageBox::Information, infoCaption(), text, false, details);
}

void MessageBox::error(QWidget* parent, const QString& text)
{
    // An engine's own words are never shown alone: a sentence of what to do comes first.
    const ErrorText::Explained explained = ErrorText::explain(text);
    if (g_scripted) {
        g_shown.append({infoCaption(), explained.sentence, explained.detail});
        return;
    }
    showBox(parent, QMessageBox::Critical, infoCaption(), explained.sentence, false, explained.detail);
}

void MessageBox::plain(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        g_shown.append({QString(), text, QString()});
        return;
    }
    showBox(parent, QMessageBox::NoIcon, QString(), text, false);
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
        g_shown.append({caption, text, QString()});
        return g_answers.isEmpty() ? false : g_answers.takeFirst();
    }
    return showBox(parent, QMessageBox::Question, caption, text, true) == QMessageBox::Yes;
}

MessageBox::SaveChoice MessageBox::askToSave(QWidget* parent, const QString& text)
{
    const QString caption = QStringLiteral("询问");
    if (g_scripted) {
        g_shown.append({caption, text, QString()});
        if (!g_saveChoices.isEmpty())
            return g_saveChoices.takeFirst();
        return !g_answers.isEmpty() && g_answers.takeFirst() ? SaveChoice::Save : SaveChoice::Discard;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("保存(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

void MessageBox::setScripted(bool on)
{
    g_scripted = on;
    g_answers.clear();
    g_saveChoices.clear();
    g_shown.clear();
}

void MessageBox::queueAnswer(bool yes)
{
    g_answers.append(yes);
}

void MessageBox::queueSaveChoice(SaveChoice choice)
{
    g_saveChoices.append(choice);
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

QString MessageBox::lastDetails()
{
    return g_shown.isEmpty() ? QString() : g_shown.last().details;
}
