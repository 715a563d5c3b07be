#pragma once
// A book price in whole cents, as the Level 2 tests compare rows.

#include <cmath>

namespace level2test {

inline int Cents(float price) { return static_cast<int>(std::lround(price * 100.0f)); }

}  // namespace level2test
