#pragma once

class QWidget;

// "操作说明" and "系统帮助": the short Chinese help that ships inside the program.
namespace HelpWindow {

void show(QWidget* parent);

} // namespace HelpWindow
