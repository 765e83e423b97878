/*
 * Builds the shared backup and restore layout on window. It is a column of labels, then a row with
 * the path field and its chooser, then start and cancel pushed right by a stretch. The caller
 * connects the returned buttons.
 */
#include "tools/forms/PathWindowLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PathWindowButtons buildPathWindow(QWidget* window, const QString& heading, const QStringList& notes, QLineEdit* path,
                                  const QString& chooseCaption, const QString& startCaption)
{
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(heading, window));
    for (const QString& line : notes)
        layout->addWidget(new QLabel(line, window));
    auto* pathRow = new QHBoxLayout;
    // Room for a whole folder or file path, such as /media/usb/备份/20090715.db.
    path->setMinimumWidth(path->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
    // With stretch 1 the field takes the spare width and the button keeps its size.
    pathRow->addWidget(path, 1);
    auto* choose = new QPushButton(chooseCaption, window);
    choose->setObjectName(QStringLiteral("Button1"));
    pathRow->addWidget(choose);
    layout->addLayout(pathRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* start = new QPushButton(startCaption, window);
    start->setObjectName(QStringLiteral("Button2"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), window);
    cancel->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    for (QPushButton* b : {choose, start, cancel})
        b->setAutoDefault(false);
    return {choose, start, cancel};
}
