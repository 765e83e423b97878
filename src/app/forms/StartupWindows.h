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

// Creates every window of the start-up list, hidden and in its order, into the registry
// (an entry not built yet stays empty), then connects the windows that work together.
void createStartupWindows(WindowRegistry& registry, const StartupContext& context);
