#pragma once
// Rows of a grid window found by their key (the symbol) without walking the grid: a hash from key to
// row index, kept in step by its owner (a row added, every row moved by a sort, all rows cleared).
// Not locked: the owner holds its window lock around every use.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CRowKeyIndex {
public:
    // The row of the key, or -1.
    int Find(std::string_view key) const;
    void Set(const std::string& key, int row);
    void Clear() { m_rows.clear(); }
    // After rows moved: keysByRow[i] is the key now at row i ("" for a row without one).
    void Rebuild(const std::vector<std::string>& keysByRow);
    size_t Size() const { return m_rows.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_rows;
};
