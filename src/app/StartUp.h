#pragma once

#include <functional>

class QWidget;

// retail-pos from its command line to the end of its event loop: options, the shop
// database, the login shell, and the rest of the program loaded once the login is on screen
// (or when a command needs it).
namespace StartUp {

// Sees the login dialog once it exists, before it is shown (the start-up benchmark watches
// it reach the screen).
using LoginObserver = std::function<void(QWidget* login)>;

int run(int argc, char** argv, const LoginObserver& observeLogin = {});

} // namespace StartUp
