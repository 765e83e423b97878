#include "data/BackgroundWriters.h"

#include <map>

namespace BackgroundWriters {

namespace {

std::map<int, std::function<void()>>& writers()
{
    static std::map<int, std::function<void()>> all;
    return all;
}

} // namespace

int add(std::function<void()> stop)
{
    static int next = 0;
    writers().emplace(++next, std::move(stop));
    return next;
}

void remove(int id)
{
    writers().erase(id);
}

void stopAll()
{
    // A copy: a writer may remove itself while stopping.
    const std::map<int, std::function<void()>> all = writers();
    for (const auto& writer : all)
        writer.second();
}

} // namespace BackgroundWriters
