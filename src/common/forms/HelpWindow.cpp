/*
 * Shows one help dialog whose HTML comes from the program's resources, building it on first use
 * and again after it has been closed.
 */
#include "common/forms/HelpWindow.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace HelpWindow {

void show(QWidget* parent)
{
    // One help window, brought forward when asked for again.
    static QPointer<QDialog> window;
    // WA_DeleteOnClose deletes the dialog when it closes and the QPointer then reads null, so the
    // next call builds a fresh one, parented to that call's widget; if the resource cannot be
    // opened, the browser stays empty.
    if (!window) {
        window = new QDialog(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(QStringLiteral("操作说明"));
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("HelpText"));
        QFile file(QStringLiteral(":/help/help.html"));
        if (file.open(QIODevice::ReadOnly))
            text->setHtml(QString::fromUtf8(file.readAll()));
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(text);
        window->resize(640, 560);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace HelpWindow
