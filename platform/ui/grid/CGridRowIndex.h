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
#include <string>
#include <string_view>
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

private:
    // An open-addressed table of 16-byte entries: a lookup reads one or two entries of one cache line
    // and then the key of the cell it names, which the caller reads next anyway. Keys are not copied:
    // every filed cell holds its own, and whoever changes one calls Refile before the next lookup.
    struct Entry {
        CGridCellBase* cell;  // null: a free slot
        int pos;              // row as of edit `seq`
        uint16_t seq;         // low bits of the edit count; an entry is never more edits behind than that
        uint16_t tag;         // hash bits above the slot's, so most other keys are passed without their cell
    };
    static_assert(sizeof(Entry) == 16);
    struct ColumnIndex {
        Kind kind;
        int column;
        std::size_t count = 0;
        std::vector<Entry> table;  // a power of two, at most half full; linear probing
    };

    static std::size_t Hash(std::string_view key);
    static uint16_t Tag(std::size_t hash) { return static_cast<uint16_t>(hash >> 48); }
    // The cell's key of `kind` as bytes (a numeric key through `scratch`).
    static std::string_view KeyView(const CGridCellBase& cell, Kind kind, LONG& scratch);

    ColumnIndex* FindIndex(Kind kind, int column);
    const ColumnIndex* FindIndex(Kind kind, int column) const;
    uint32_t Seq() const { return m_seqBase + static_cast<uint32_t>(m_edits.size()); }
    int Resolve(Entry& entry) const;  // brings the entry's row up to date
    void Log(int edit, int rowCount);
    void Insert(ColumnIndex& index, CGridCellBase* cell, int pos, uint16_t seq);
    // Takes the cell's entry, filed under `key`, out of the table; false when it is not there.
    static bool Take(ColumnIndex& index, std::string_view key, const CGridCellBase* cell, Entry* taken);
    static void Place(ColumnIndex& index, const Entry& entry, std::size_t hash);
    static void Grow(ColumnIndex& index);

    std::vector<ColumnIndex> m_indices;
    // Row edits since the indices were made: +(p + 1) a row inserted at p, -(p + 1) the row at p erased.
    std::vector<int> m_edits;
    uint32_t m_seqBase = 0;
};
