#pragma once
// The rows of the dispersion window: kept in ascending order of start, one row per start, at most
// kMaxRows (the latest starts are dropped first). Interface thread only.

#include <cstddef>
#include <vector>

#include "windows/baskets/model/Dispersion.h"

class CDispersionRows {
public:
    static constexpr size_t kMaxRows = 50;

    // Inserts in start order; false (nothing changes) when a row with that start is held already. A row
    // that takes the count past the limit drops the last one (which may be the new row itself).
    bool Add(const Dispersion& row);
    // Removes the row at that position; false when there is none.
    bool RemoveAt(size_t index);
    void Clear() { m_rows.clear(); }

    // The sum of every row's percentage.
    double TotalPercentage() const;
    const std::vector<Dispersion>& Rows() const { return m_rows; }
    size_t Count() const { return m_rows.size(); }

private:
    std::vector<Dispersion> m_rows;
};
