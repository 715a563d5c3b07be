#pragma once
// The column filters and sort keys of one index arbitrage list. A filter names a column and the exact
// text an item must show there; filters join by AND, in the order they were first set. At most four sort
// keys, added strictly in order. Not locked itself: the list uses it under its own lock, so a rebuild on
// one thread never sees a half-changed set made on another.

#include <functional>
#include <string>
#include <vector>

class CIndexArbFilterSet {
public:
    static constexpr int kMaxSortColumns = 4;

    // The value of the column's filter; false (value untouched) when there is none.
    bool GetFilter(const std::string& column, std::string& value) const;
    // Replaces the column's value in place, or appends the column.
    void SetFilter(const std::string& column, const std::string& value);
    // False when the column had no filter. Either way the set counts as changed.
    bool RemoveFilter(const std::string& column);
    bool Empty() const { return m_columns.empty(); }
    size_t Count() const { return m_columns.size(); }

    // text(column, known) gives the item's text; a column the item does not know never matches.
    bool Matches(const std::function<std::string(const std::string&, bool&)>& text) const;

    // Set by every filter change; the list's row rebuild reads and clears it.
    bool m_bFilterChanged = false;

    int GetSortColumnCount() const { return static_cast<int>(m_sort.size()); }
    bool AddSortColumn(short index, const std::string& name);
    bool GetSortColumn(short index, std::string& name) const;
    bool RemoveSortColumn(short index);
    void ClearSortColumns() { m_sort.clear(); }

private:
    std::vector<std::string> m_columns;
    std::vector<std::string> m_values;
    std::vector<std::string> m_sort;
};
