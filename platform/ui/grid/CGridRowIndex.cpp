#include "platform/ui/grid/CGridRowIndex.h"

#include "platform/ui/grid/CGridCellBase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

std::string CGridRowIndex::NumericKey(LONG key)
{
    std::string s(sizeof key, '\0');
    std::memcpy(s.data(), &key, sizeof key);
    return s;
}

std::string_view CGridRowIndex::KeyView(const CGridCellBase& cell, Kind kind, LONG& scratch)
{
    switch (kind) {
    case kKey:
        scratch = cell.m_key;
        return {reinterpret_cast<const char*>(&scratch), sizeof scratch};
    case kKeyText:
        return cell.m_keyText;
    case kText:
        return cell.m_text;
    }
    return {};
}

std::size_t CGridRowIndex::Hash(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

CGridRowIndex::ColumnIndex* CGridRowIndex::FindIndex(Kind kind, int column)
{
    for (ColumnIndex& index : m_indices)
        if (index.kind == kind && index.column == column)
            return &index;
    return nullptr;
}

const CGridRowIndex::ColumnIndex* CGridRowIndex::FindIndex(Kind kind, int column) const
{
    for (const ColumnIndex& index : m_indices)
        if (index.kind == kind && index.column == column)
            return &index;
    return nullptr;
}

void CGridRowIndex::Place(ColumnIndex& index, const Entry& entry, std::size_t hash)
{
    const std::size_t mask = index.table.size() - 1;
    std::size_t i = hash & mask;
    while (index.table[i].cell)
        i = (i + 1) & mask;
    index.table[i] = entry;
    index.table[i].tag = Tag(hash);
    ++index.count;
}

void CGridRowIndex::Grow(ColumnIndex& index)
{
    std::vector<Entry> old(std::max<std::size_t>(16, index.table.size() * 2), Entry{});
    old.swap(index.table);
    index.count = 0;
    LONG scratch = 0;
    for (const Entry& entry : old)
        if (entry.cell)
            Place(index, entry, Hash(KeyView(*entry.cell, index.kind, scratch)));
}

void CGridRowIndex::Insert(ColumnIndex& index, CGridCellBase* cell, int pos, uint16_t seq)
{
    if (2 * (index.count + 1) > index.table.size())
        Grow(index);
    LONG scratch = 0;
    Place(index, Entry{cell, pos, seq, 0}, Hash(KeyView(*cell, index.kind, scratch)));
}

void CGridRowIndex::Build(Kind kind, int column, const std::vector<CGridCellBase*>& cells)
{
    if (m_indices.empty()) {
        m_seqBase += static_cast<uint32_t>(m_edits.size());
        m_edits.clear();
    }
    ColumnIndex index{kind, column, 0, {}};
    index.table.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * cells.size())), Entry{});
    const auto seq = static_cast<uint16_t>(Seq());
    LONG scratch = 0;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        CGridCellBase* cell = cells[r];
        cell->m_indexed |= kind;
        Place(index, Entry{cell, static_cast<int>(r), seq, 0}, Hash(KeyView(*cell, kind, scratch)));
    }
    m_indices.push_back(std::move(index));
}

int CGridRowIndex::Resolve(Entry& entry) const
{
    // Most lookups find their entry current: left unwritten, its cache line stays clean. The log never
    // holds more edits than the entry's bits count, so the difference of the low bits is the number
    // of edits it missed.
    const auto now = static_cast<uint16_t>(Seq());
    if (entry.seq == now)
        return entry.pos;
    int pos = entry.pos;
    const std::size_t missed = static_cast<uint16_t>(now - entry.seq);
    for (std::size_t i = m_edits.size() - missed; i < m_edits.size(); ++i) {
        const int edit = m_edits[i];
        if (edit > 0) {
            if (pos >= edit - 1)
                ++pos;
        } else if (pos > -edit - 1) {
            --pos;  // an erased row's own entries were taken out before its edit was logged
        }
    }
    entry.pos = pos;
    entry.seq = now;
    return pos;
}

int CGridRowIndex::Find(Kind kind, int column, std::string_view key, int startRow)
{
    ColumnIndex* index = FindIndex(kind, column);
    if (!index || index->table.empty())
        return -1;
    const std::size_t hash = Hash(key);
    const uint16_t tag = Tag(hash);
    const std::size_t mask = index->table.size() - 1;
    LONG scratch = 0;
    int best = -1;
    // Rows sharing a key sit in one run of the table, which ends at the first free slot.
    for (std::size_t i = hash & mask; index->table[i].cell; i = (i + 1) & mask) {
        Entry& entry = index->table[i];
        if (entry.tag != tag || KeyView(*entry.cell, kind, scratch) != key)
            continue;
        const int pos = Resolve(entry);
        if (pos >= startRow && (best < 0 || pos < best))
            best = pos;
    }
    return best;
}

void CGridRowIndex::Log(int edit, int rowCount)
{
    // Lookups replay the log, so it stays short: past a bound that grows with the rows (a rebuild costs
    // a pass over them, a replayed edit almost nothing) the indices are made again instead. The bound
    // also keeps every entry within the edits its sequence bits can count.
    const std::size_t bound = std::min<std::size_t>(
        60000, std::max<std::size_t>(64, static_cast<std::size_t>(10 * std::sqrt(double(rowCount)))));
    if (m_edits.size() >= bound) {
        DropAll();
        return;
    }
    m_edits.push_back(edit);
}

void CGridRowIndex::RowInserted(int at, const std::vector<CGridCellBase*>& cells, int rowCount)
{
    if (m_indices.empty())
        return;
    if (at < rowCount - 1)  // a row added at the end moves no other
        Log(at + 1, rowCount);
    const auto seq = static_cast<uint16_t>(Seq());
    for (ColumnIndex& index : m_indices) {
        if (index.column < 0 || index.column >= static_cast<int>(cells.size()))
            continue;
        CGridCellBase* cell = cells[static_cast<std::size_t>(index.column)];
        cell->m_indexed |= index.kind;
        Insert(index, cell, at, seq);
    }
}

void CGridRowIndex::RowErasing(int at, const std::vector<CGridCellBase*>& cells, int rowCount)
{
    if (m_indices.empty())
        return;
    LONG scratch = 0;
    for (ColumnIndex& index : m_indices) {
        if (index.column < 0 || index.column >= static_cast<int>(cells.size()))
            continue;
        const CGridCellBase* cell = cells[static_cast<std::size_t>(index.column)];
        Take(index, KeyView(*cell, index.kind, scratch), cell, nullptr);
    }
    if (at < rowCount - 1)  // the last row's going moves no other
        Log(-(at + 1), rowCount);
}

void CGridRowIndex::DropAll()
{
    m_indices.clear();
    m_seqBase += static_cast<uint32_t>(m_edits.size());
    m_edits.clear();
}

bool CGridRowIndex::Take(ColumnIndex& index, std::string_view key, const CGridCellBase* cell, Entry* taken)
{
    if (index.table.empty())
        return false;
    const std::size_t mask = index.table.size() - 1;
    std::size_t hole = Hash(key) & mask;
    while (index.table[hole].cell != cell) {
        if (!index.table[hole].cell)
            return false;
        hole = (hole + 1) & mask;
    }
    if (taken)
        *taken = index.table[hole];
    // Close the gap: a later entry of the run moves up into it unless that would put it before its
    // own home slot. The other cells' keys are current, so their homes are read from them.
    LONG scratch = 0;
    for (std::size_t j = (hole + 1) & mask; index.table[j].cell; j = (j + 1) & mask) {
        const std::size_t home = Hash(KeyView(*index.table[j].cell, index.kind, scratch)) & mask;
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            index.table[hole] = index.table[j];
            hole = j;
        }
    }
    index.table[hole].cell = nullptr;
    --index.count;
    return true;
}

void CGridRowIndex::Refile(CGridCellBase* cell, Kind kind, std::string_view oldKey)
{
    for (ColumnIndex& index : m_indices) {
        Entry entry{};
        if (index.kind != kind || !Take(index, oldKey, cell, &entry))
            continue;
        const int pos = Resolve(entry);
        Insert(index, cell, pos, entry.seq);
        return;
    }
    // A cell whose mark outlived its index (the column moved since): nothing is filed under it.
}
