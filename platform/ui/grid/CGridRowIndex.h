#pragma once
// Finds a grid row by a cell's key, key text or text without walking the rows, so that a window that
// looks up its row for every message pays the same at the 20th and the 20,000th row.
//
// An index for a (kind, column) is made on its first lookup and then kept in step with the grid: a cell
// write re-files that cell; a row inserted or erased is logged, and a lookup replays the log on the few
// positions it reads. After many logged edits, or a change that reorders rows or columns (a sort, a move,
// a column added or removed), every index is dropped and made again when next asked for.
//
// The grid owns it and calls it with its own lock held. Cells of an indexed column carry the kind's bit
// in CGridCellBase::m_indexed, so a write to any other cell costs one test.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CGridCellBase;

class CGridRowIndex {
public:
    enum Kind : uint8_t { kKey = 1, kKeyText = 2, kText = 4 };

    bool Has(Kind kind, int column) const { return FindIndex(kind, column) != nullptr; }
    // Makes the index of one column from its cells, top row first.
    void Build(Kind kind, int column, const std::vector<CGridCellBase*>& cells);
    // First row at or below startRow whose cell in the column holds the key; -1 when none. The index
    // must exist (Has).
    int Find(Kind kind, int column, std::string_view key, int startRow);
    static std::string NumericKey(LONG key);

    // Structure. `cells` is the row's cells by column.
    void RowInserted(int at, const std::vector<CGridCellBase*>& cells, int rowCount);
    void RowErasing(int at, const std::vector<CGridCellBase*>& cells, int rowCount);
    void DropAll();
    bool Empty() const { return m_indices.empty(); }

    // A cell of an indexed column changed its value of `kind`; `oldKey` is the value it had.
    void Refile(CGridCellBase* cell, Kind kind, std::string_view oldKey);
    static std::string KeyOf(const CGridCellBase& cell, Kind kind);

private:
    struct Entry {
        CGridCellBase* cell;
        int pos;       // row as of edit `seq`
        uint32_t seq;
    };
    // Looks keys up by view, so that a lookup makes no string of its key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    struct ColumnIndex {
        Kind kind;
        int column;
        std::unordered_multimap<std::string, Entry, KeyHash, std::equal_to<>> entries;
    };

    ColumnIndex* FindIndex(Kind kind, int column);
    const ColumnIndex* FindIndex(Kind kind, int column) const;
    uint32_t Seq() const { return m_seqBase + static_cast<uint32_t>(m_edits.size()); }
    int Resolve(Entry& entry) const;  // brings the entry's row up to date
    void Log(int edit, int rowCount);
    static bool Take(ColumnIndex& index, const std::string& key, const CGridCellBase* cell, Entry* taken);

    std::vector<ColumnIndex> m_indices;
    // Row edits since the indices were made: +(p + 1) a row inserted at p, -(p + 1) the row at p erased.
    std::vector<int> m_edits;
    uint32_t m_seqBase = 0;
};
