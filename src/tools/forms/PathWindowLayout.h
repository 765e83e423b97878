#pragma once

#include <QStringList>

class QLineEdit;
class QPushButton;
class QWidget;

// The layout the backup and restore windows share: a heading with numbered notes, the path
// field with its chooser button ("Button1"), and the start ("Button2") and cancel ("Button3")
// buttons, none of which answers Enter by default.
struct PathWindowButtons
{
    QPushButton* choose;
    QPushButton* start;
    QPushButton* cancel;
};

PathWindowButtons buildPathWindow(QWidget* window, const QString& heading, const QStringList& notes, QLineEdit* path,
                                  const QString& chooseCaption, const QString& startCaption);
