/*
 * Finds a grid row by its key through a hash, without building a string for the lookup.
 */
#include "windows/common/model/CRowKeyIndex.h"

int CRowKeyIndex::Find(std::string_view key) const
{
    const auto it = m_rows.find(key);
    return it == m_rows.end() ? -1 : it->second;
}

void CRowKeyIndex::Set(const std::string& key, int row) { m_rows[key] = row; }

void CRowKeyIndex::Rebuild(const std::vector<std::string>& keysByRow)
{
    m_rows.clear();
    // A key listed twice keeps its first row, while Set overwrites.
    for (size_t i = 0; i < keysByRow.size(); ++i)
        if (!keysByRow[i].empty())
            m_rows.emplace(keysByRow[i], static_cast<int>(i));
}
