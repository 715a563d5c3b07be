/*
 * Keeps the slices sorted by placing each new one with a binary search, so the duplicate test
 * needs to look at a single position.
 */
#include "windows/baskets/model/CDispersionRows.h"

#include <algorithm>

bool CDispersionRows::Add(const Dispersion& row)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row.start,
                                     [](const Dispersion& r, int32_t start) { return r.start < start; });
    if (at != m_rows.end() && at->start == row.start)
        return false;
    m_rows.insert(at, row);
    // With 50 rows held, a start later than all of them is inserted last and popped at once, and
    // the answer is still true.
    if (m_rows.size() > kMaxRows)
        m_rows.pop_back();
    return true;
}

bool CDispersionRows::RemoveAt(size_t index)
{
    if (index >= m_rows.size())
        return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

double CDispersionRows::TotalPercentage() const
{
    double total = 0;
    for (const Dispersion& r : m_rows)
        total += r.percentage;
    return total;
}
