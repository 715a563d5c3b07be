#include "windows/sorters/model/COrderTierTyping.h"

bool COrderTierTyping::OnChar(uint32_t ch)
{
    if (ch == 8) {
        if (m_value == 0)
            return false;
        m_value /= 10;
        return true;
    }
    if (ch == 13 || ch == 27) {
        m_value = 0;
        return true;
    }
    if (ch < '0' || ch > '9')
        return false;
    const int candidate = m_value * 10 + static_cast<int>(ch - '0');
    if (candidate < kMin || candidate > kMax)
        return false;
    m_value = candidate;
    return true;
}
