/*
 * Attaches a customer display to the sale screen's till when the stored settings enable it; the
 * display is parented to the screen.
 */
#include "app/forms/TillDevices.h"

#include "app/forms/WindowRegistry.h"
#include "cashier/CustomerDisplay.h"
#include "cashier/forms/ShouYinUnit.h"
#include "data/Sql.h"

namespace TillDevices {

void attachCustomerDisplay(const WindowRegistry& registry)
{
    auto* screen = registry.get<TShouYinForm>(QStringLiteral("TShouYinForm"));
    // There is nothing to attach without the sale screen or its till.
    if (!screen || !screen->till())
        return;
    const CustomerDisplay::Settings settings = CustomerDisplay::readSettings(Sql::db());
    if (!settings.enabled)
        return;
    auto* display = new CustomerDisplay(settings, screen);
    display->follow(screen->till());
}

} // namespace TillDevices
