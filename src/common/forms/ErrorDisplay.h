#pragma once

#include <exception>
#include <functional>

class QWidget;

// The one way a window shows what went wrong: a refusal (UserError) as "提示", anything
// else (a database error, ...) through the default error handler with its own text.
namespace ErrorDisplay {

void show(QWidget* parent, const std::exception& error);

// Runs the action; on an exception shows it and returns false.
bool run(QWidget* parent, const std::function<void()>& action);

} // namespace ErrorDisplay
