#pragma once

class DataModules;
class QWidget;
class WindowRegistry;

// What a window of the start-up list is built from.
struct StartupContext
{
    DataModules& modules;
    QWidget* mainWindow;            // the parent of every window
    const WindowRegistry& registry; // the windows created before, in start-up order
};

// Registers every window of the start-up list in its order with the registry, which makes
// them hidden, in that order, as the login waits or at the first lookup (an empty entry
// stays empty); once all exist, the windows that work together are connected.
void createStartupWindows(WindowRegistry& registry, const StartupContext& context);
