#pragma once

#include <QString>

class QWidget;

// A window's status line: a brief note that a save went through ("已保存"), shown at the
// bottom of the window for a few seconds, where it asks for no click.
namespace StatusLine {

// Shows text at the bottom of inWindow's window; the line is added there on first use.
void show(QWidget* inWindow, const QString& text);
// What the window's status line shows now; empty once the note has gone.
QString text(const QWidget* inWindow);

} // namespace StatusLine
