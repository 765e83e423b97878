/*
 * Shows the program's message and question boxes with Chinese captions and buttons, or, in
 * scripted mode, records them and replies from queues instead. Every text passes through bound,
 * which shortens overlong text and details and keeps the uncut whole for a 保存全文 button. Simple
 * messages and questions use QMessageBox; messages with details or cut text use a custom dialog
 * with a scrolling details field. setScripted clears the queues and the record, queueAnswer and
 * queueSaveChoice supply later replies, and takeShown, lastText and lastDetails read what was
 * recorded.
 */
#include "common/forms/MessageBox.h"

#include "common/ErrorText.h"
#include "common/MessageText.h"
#include "common/forms/FileChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// While true, the public calls record each box in g_shown and show nothing; questions take their
// replies from g_answers and g_saveChoices in order.
bool g_scripted = false;
QList<bool> g_answers;
QList<MessageBox::SaveChoice> g_saveChoices;
QList<MessageBox::Shown> g_shown;

QString infoCaption()
{
    return QStringLiteral("提示");
}
} // namespace

namespace {

// What a box shows: the text and details bounded, and the whole of them when that left
// something out.
struct Bounded
{
    QString text;
    QString details;
    QString fullText;
};

Bounded bound(const QString& text, const QString& details, const QString& fullText = QString())
{
    Bounded b{text, details, fullText};
    const bool cutText = MessageText::needsBounding(text, MessageText::MaxTextLines);
    const bool cutDetails = MessageText::needsBounding(details, MessageText::MaxDetailLines);
    if (cutText)
        b.text = MessageText::bounded(text, MessageText::MaxTextLines);
    if (cutDetails)
        b.details = MessageText::bounded(details, MessageText::MaxDetailLines);
    // fullText is built only when something was cut and the caller gave none; it joins the uncut
    // text and details with a blank line, or is the text alone when there are no details.
    if ((cutText || cutDetails) && b.fullText.isEmpty())
        b.fullText = details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
    return b;
}

void saveFullText(QWidget* parent, const QString& fullText)
{
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存全文"),
                                                      FileChooser::startPath(QStringLiteral("提示.txt")),
                                                      QStringLiteral("文本文件 (*.txt)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(fullText.toUtf8());
        if (file.commit())
            return;
    }
    QMessageBox::warning(parent, infoCaption(), QStringLiteral("无法保存文件：%1").arg(file.errorString()));
}

// A box with particulars: the message on top, the particulars in a scrolling field whose
// height is held to part of the screen, so the box and its 确定 always fit.
void showDetailsBox(QWidget* parent, QStyle::StandardPixmap iconKind, const QString& caption, const Bounded& b)
{
    // The dialog lives on the stack and exec blocks until it closes, so the lambda below may
    // capture box and b by reference.
    QDialog box(parent);
    box.setObjectName(QStringLiteral("MessageBoxWithDetails"));
    box.setWindowTitle(caption);
    const QRect screen =
        (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    auto* icon = new QLabel(&box);
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(iconKind, nullptr, &box).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(b.text, &box);
    text->setObjectName(QStringLiteral("MessageText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(top);
    if (!b.details.isEmpty()) {
        auto* details = new QPlainTextEdit(b.details, &box);
        details->setObjectName(QStringLiteral("MessageDetails"));
        details->setReadOnly(true);
        // Details are capped at half the available screen height; with the box itself capped at
        // the screen size, the buttons stay reachable.
        details->setMaximumHeight(screen.height() / 2);
        layout->addWidget(details, 1);
    }
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    if (!b.fullText.isEmpty()) {
        QPushButton* save = buttons->addButton(QStringLiteral("保存全文…"), QDialogButtonBox::ActionRole);
        save->setObjectName(QStringLiteral("SaveFullText"));
        QObject::connect(save, &QPushButton::clicked, &box, [&box, &b] { saveFullText(&box, b.fullText); });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.setMaximumSize(screen.size());
    // Width is 560 pixels unless the screen is narrower; height is the layout's own hint, held
    // within the screen.
    box.resize(std::min(560, screen.width()), std::min(box.sizeHint().height(), screen.height()));
    box.exec();
}

} // namespace

// Qt's own button texts are English unless a translation is installed; the program's
// boxes speak Chinese whatever the machine has.
static int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text, bool question,
                   const QString& details = QString())
{
    const Bounded b = bound(text, details);
    // Questions always use QMessageBox; other messages switch to the details dialog when there are
    // details or when bounding cut something, and then report Ok.
    if (!question && (!b.details.isEmpty() || !b.fullText.isEmpty())) {
        showDetailsBox(parent,
                       icon == QMessageBox::Critical ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation,
                       caption, b);
        return QMessageBox::Ok;
    }
    QMessageBox box(icon, caption, b.text, QMessageBox::NoButton, parent);
    if (question) {
        // The buttons keep the Yes and No roles, so exec still returns QMessageBox::Yes or No;
        // only their text is replaced, with &Y and &N as shortcuts.
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    return box.exec();
}

static void record(const QString& caption, const QString& text, const QString& details = QString(),
                   const QString& fullText = QString())
{
    // Recorded with the same bounding a shown box would get, so a test sees the text a user would
    // see.
    const Bounded b = bound(text, details, fullText);
    g_shown.append({caption, b.text, b.details, b.fullText});
}

void MessageBox::info(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        record(infoCaption(), text);
        return;
    }
    showBox(parent, QMessageBox::Information, infoCaption(), text, false);
}

void MessageBox::info(QWidget* parent, const QString& text, const QString& details)
{
    if (g_scripted) {
        record(infoCaption(), text, details);
        return;
    }
    showBox(parent, QMessageBox::Information, infoCaption(), text, false, details);
}

void MessageBox::info(QWidget* parent, const QString& text, const QString& details, const QString& fullText)
{
    if (g_scripted) {
        record(infoCaption(), text, details, fullText);
        return;
    }
    // Always uses the details dialog, even when nothing was cut, so the 保存全文 button appears
    // whenever fullText is given.
    showDetailsBox(parent, QStyle::SP_MessageBoxInformation, infoCaption(), bound(text, details, fullText));
}

void MessageBox::error(QWidget* parent, const QString& text)
{
    // An engine's own words are never shown alone: a sentence of what to do comes first.
    const ErrorText::Explained explained = ErrorText::explain(text);
    // Scripted or not, the explanation is what gets recorded or shown: its sentence as the text
    // and its detail as the particulars.
    if (g_scripted) {
        record(infoCaption(), explained.sentence, explained.detail);
        return;
    }
    showBox(parent, QMessageBox::Critical, infoCaption(), explained.sentence, false, explained.detail);
}

void MessageBox::plain(QWidget* parent, const QString& text)
{
    if (g_scripted) {
        record(QString(), text);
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
        record(caption, text);
        // With no queued answer, a scripted question gets No.
        return g_answers.isEmpty() ? false : g_answers.takeFirst();
    }
    return showBox(parent, QMessageBox::Question, caption, text, true) == QMessageBox::Yes;
}

MessageBox::SaveChoice MessageBox::askToSave(QWidget* parent, const QString& text)
{
    const QString caption = QStringLiteral("询问");
    if (g_scripted) {
        record(caption, text);
        if (!g_saveChoices.isEmpty())
            return g_saveChoices.takeFirst();
        // A queued SaveChoice comes first; otherwise a queued true means Save, and false or an
        // empty queue means Discard, never Cancel.
        return !g_answers.isEmpty() && g_answers.takeFirst() ? SaveChoice::Save : SaveChoice::Discard;
    }
    QMessageBox box(QMessageBox::Question, caption, bound(text, QString()).text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("保存(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape maps to the cancel button; any close without save or discard yields Cancel.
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
    // Switching either way also clears the queues and the record, so leftovers from one run cannot
    // answer the next.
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
    // Swapping hands over the record and leaves it empty, so each recorded box is returned only
    // once.
    out.swap(g_shown);
    return out;
}

QString MessageBox::lastText()
{
    // Reads without removing; empty when nothing has been recorded since the last clear.
    return g_shown.isEmpty() ? QString() : g_shown.last().text;
}

QString MessageBox::lastDetails()
{
    return g_shown.isEmpty() ? QString() : g_shown.last().details;
}
