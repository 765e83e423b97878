#pragma once

#include <string>

// Each benchmark states its goals beside its figures: a figure is recorded with the most it
// may be, and at the end of the run every figure is printed with its goal and "met" or
// "missed". A ratio goal missed makes the program exit non-zero, so scripts/bench.sh fails.
namespace Goals {

enum class Kind { Ratio, Time };

// value and goal in the same unit ("ms", "x").
void atMost(const std::string& figure, double value, double goal, const std::string& unit, Kind kind);
inline void ratioAtMost(const std::string& figure, double value, double goal)
{
    atMost(figure, value, goal, "x", Kind::Ratio);
}
inline void millisecondsAtMost(const std::string& figure, double value, double goal)
{
    atMost(figure, value, goal, "ms", Kind::Time);
}

// Prints the table; 1 when a ratio goal was missed, else 0.
int report(const char* program);

} // namespace Goals
