/*
 * run wraps an action and passes any std::exception it throws to show, which picks the message box
 * by the exception's type.
 */
#include "common/forms/ErrorDisplay.h"

#include "common/UserError.h"
#include "common/forms/MessageBox.h"

namespace ErrorDisplay {

void show(QWidget* parent, const std::exception& error)
{
    // Only UserError and its subclasses count as refusals. Other exceptions show what() decoded as
    // UTF-8.
    if (const auto* refusal = dynamic_cast<const UserError*>(&error))
        MessageBox::info(parent, refusal->text());
    else
        MessageBox::error(parent, QString::fromUtf8(error.what()));
}

bool run(QWidget* parent, const std::function<void()>& action)
{
    // Only std::exception is caught; anything else thrown passes on to the caller.
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        show(parent, e);
    }
    return false;
}

} // namespace ErrorDisplay
