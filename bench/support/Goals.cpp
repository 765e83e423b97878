/*
 * Collects benchmark figures in one process-wide list and prints them as a single table at the
 * end. atMost appends a figure; report prints each one with "met" or "MISSED" and returns 1 only
 * when a Ratio figure missed.
 */
#include "support/Goals.h"

#include <cstdio>
#include <vector>

namespace {

struct Figure
{
    std::string name;
    double value;
    double goal;
    std::string unit;
    Goals::Kind kind;
};

// A function-local static, built on first use.
std::vector<Figure>& figures()
{
    static std::vector<Figure> all;
    return all;
}

} // namespace

void Goals::atMost(const std::string& figure, double value, double goal, const std::string& unit, Kind kind)
{
    figures().push_back({figure, value, goal, unit, kind});
}

int Goals::report(const char* program)
{
    // With nothing recorded, report prints nothing and returns 0.
    if (figures().empty())
        return 0;
    bool ratioMissed = false;
    std::printf("\n%s goals\n", program);
    for (const Figure& f : figures()) {
        // A value equal to its goal counts as met.
        const bool met = f.value <= f.goal;
        ratioMissed = ratioMissed || (!met && f.kind == Kind::Ratio);
        std::printf("  %-52s %10.3f %-2s goal <= %8.3f %-2s  %s\n", f.name.c_str(), f.value, f.unit.c_str(), f.goal,
                    f.unit.c_str(), met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return ratioMissed ? 1 : 0;
}
