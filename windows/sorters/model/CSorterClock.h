#pragma once
// The market sorter's minute clock, advanced on every timer tick. The first value only starts it; each
// later change of minute says that the rows should be checked for expiry.

#include <cstdint>

class CSorterClock {
public:
    // True when the minute changed from an earlier one (the rows are to be expired now).
    bool Tick(int32_t hourMinute);
    int32_t Value() const { return m_value; }

private:
    int32_t m_value = 0;
};
