#pragma once

#include <QString>

// "计算器": the program named in this till's settings, otherwise the first of the usual
// desktop calculators found on the PATH. No calculator: nothing happens.
namespace Calculator {

QString program();
// Starts it detached; false when there is none or it could not be started (not reported).
bool start();

} // namespace Calculator
