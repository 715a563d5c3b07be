/*
 * Filters live in two parallel vectors, where a column's name and value share one position, so
 * each change must touch both alike. Lookups are linear scans on the exact column name. Filter
 * changes raise a flag that lets the store's conditional row rebuild run; sort key changes leave
 * it alone.
 */
#include "windows/indexarb/model/CIndexArbFilterSet.h"

#include <algorithm>

bool CIndexArbFilterSet::GetFilter(const std::string& column, std::string& value) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == column) {
            value = m_values[i];
            return true;
        }
    return false;
}

void CIndexArbFilterSet::SetFilter(const std::string& column, const std::string& value)
{
    // Raised even when the same value is set again, so the next conditional rebuild still runs.
    m_bFilterChanged = true;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == column) {
            m_values[i] = value;
            return;
        }
    m_columns.push_back(column);
    m_values.push_back(value);
}

bool CIndexArbFilterSet::RemoveFilter(const std::string& column)
{
    m_bFilterChanged = true;
    auto it = std::find(m_columns.begin(), m_columns.end(), column);
    if (it == m_columns.end())
        return false;
    // The position is taken before the erase, which invalidates the iterator.
    const auto index = it - m_columns.begin();
    m_columns.erase(it);
    m_values.erase(m_values.begin() + index);
    return true;
}

bool CIndexArbFilterSet::Matches(const std::function<std::string(const std::string&, bool&)>& text) const
{
    // With no filters the loop does not run and the item passes.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        bool known = false;
        const std::string shown = text(m_columns[i], known);
        if (!known || shown != m_values[i])
            return false;
    }
    return true;
}

bool CIndexArbFilterSet::AddSortColumn(short index, const std::string& name)
{
    // With two keys held only index 2 is accepted; the second test also refuses negative indexes.
    if (index > kMaxSortColumns - 1 || index != GetSortColumnCount())
        return false;
    m_sort.push_back(name);
    return true;
}

bool CIndexArbFilterSet::GetSortColumn(short index, std::string& name) const
{
    if (index < 0 || index >= kMaxSortColumns || index >= GetSortColumnCount())
        return false;
    name = m_sort[static_cast<size_t>(index)];
    return true;
}

bool CIndexArbFilterSet::RemoveSortColumn(short index)
{
    if (index < 0 || index >= GetSortColumnCount())
        return false;
    // Later keys move down one place, so their indexes change.
    m_sort.erase(m_sort.begin() + index);
    return true;
}
