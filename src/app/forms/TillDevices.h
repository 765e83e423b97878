#pragma once

class WindowRegistry;

namespace TillDevices {

// The customer display, when the settings switch it on, follows the till from now to the
// end of the program (the setting takes effect at the next start).
void attachCustomerDisplay(const WindowRegistry& registry);

} // namespace TillDevices
