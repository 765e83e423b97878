#pragma once

#include "app/forms/ShiftDialogs.h"

#include <functional>

class TJiaoBanForm;
class TMainForm;
class WindowRegistry;

// The shift follows the operator on duty: it starts at login, is closed with the drawer
// counted and its report shown at the handover, and ends uncounted when the program ends
// without one.
namespace ShiftWiring {

struct Prompts
{
    std::function<std::optional<ShiftCount>(QWidget*)> count = &ShiftCountDialog::ask;
    std::function<void(const Shift&, QWidget*)> report = &ShiftReportDialog::present;
};

void wire(TJiaoBanForm* handover, TMainForm* main, Prompts prompts = {});
void wire(const WindowRegistry& registry, QWidget* mainWindow);

} // namespace ShiftWiring
