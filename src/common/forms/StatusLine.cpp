/*
 * Puts a green note label at the bottom of a widget's top-level window and clears it after six
 * seconds. show finds the label by its object name among the window's direct children, or makes
 * one, then sets the text and restarts the label's single-shot timer. text reads the same label
 * back.
 */
#include "common/forms/StatusLine.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {

const char* const lineName = "StatusLine";
constexpr int shownMs = 6000;

QLabel* findLine(const QWidget* window)
{
    // Direct children only, so a label with the same name deeper inside the window is not taken
    // for the line.
    return window->findChild<QLabel*>(QString::fromLatin1(lineName), Qt::FindDirectChildrenOnly);
}

QLabel* makeLine(QWidget* window)
{
    auto* line = new QLabel(window);
    line->setObjectName(QString::fromLatin1(lineName));
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 100, 0));
    line->setPalette(palette);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->statusBar()->addWidget(line, 1);
    else if (auto* box = qobject_cast<QBoxLayout*>(window->layout()))
        box->addWidget(line);
    else
        line->setGeometry(8, window->height() - 24, window->width() - 16, 20); // no layout to join
    // A fresh timer per note: the latest note lasts its full time.
    auto* timer = new QTimer(line);
    timer->setObjectName(QStringLiteral("StatusLineTimer"));
    timer->setSingleShot(true);
    timer->setInterval(shownMs);
    QObject::connect(timer, &QTimer::timeout, line, &QLabel::clear);
    return line;
}

} // namespace

namespace StatusLine {

void show(QWidget* inWindow, const QString& text)
{
    if (!inWindow)
        return;
    QWidget* window = inWindow->window();
    QLabel* line = findLine(window);
    if (!line)
        line = makeLine(window);
    line->setText(text);
    line->show();
    // start() on a running single-shot timer restarts it, so each new note gets the full six
    // seconds.
    if (auto* timer = line->findChild<QTimer*>(QStringLiteral("StatusLineTimer")))
        timer->start();
}

QString text(const QWidget* inWindow)
{
    if (!inWindow)
        return {};
    const QLabel* line = findLine(inWindow->window());
    return line ? line->text() : QString();
}

} // namespace StatusLine
