/*
 * Keeps the last value given and compares each new one with it.
 */
#include "windows/sorters/model/CSorterClock.h"

bool CSorterClock::Tick(int32_t hourMinute)
{
    if (hourMinute == m_value)
        return false;
    const bool started = m_value != 0;
    m_value = hourMinute;
    return started;
}
