#pragma once

#include <QString>

// The 53 operator rights: a right is a number that equals the Tag of the buttons and menu
// entries it unlocks; the caption is what the administration dialog shows and RIGHT_TAB.SM keeps.
namespace Rights {

constexpr int Count = 53;

// Caption of right 1..53; empty for any other number.
QString caption(int right);

} // namespace Rights
