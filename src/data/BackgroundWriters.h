#pragma once

#include <functional>

// Work that writes the shop database from a thread of its own (a replication pass) registers
// how to stop it, so that what must see the database still (the copy made at exit) can stop
// them all first. Used from the user-interface thread only.
namespace BackgroundWriters {

// stop refuses further work and returns once none is running.
int add(std::function<void()> stop);
void remove(int id);
void stopAll();

} // namespace BackgroundWriters
