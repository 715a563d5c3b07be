#include "platform/ui/grid/CGridRowIndex.h"

#include "platform/ui/grid/CGridCellBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::string CGridRowIndex::NumericKey(LONG key)
{
    std::string s(sizeof key, '\0');
    std::memcpy(s.data(), &key, sizeof key);
    return s;
}

std::string CGridRowIndex::KeyOf(const CGridCellBase& cell, Kind kind)
{
    switch (kind) {
    case kKey:
        return NumericKey(cell.m_key);
    case kKeyText:
        return cell.m_keyText;
    case kText:
        return cell.m_text;
    }
    return {};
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

void CGridRowIndex::Build(Kind kind, int column, const std::vector<CGridCellBase*>& cells)
{
    if (m_indices.empty()) {
        m_seqBase += static_cast<uint32_t>(m_edits.size());
        m_edits.clear();
    }
    ColumnIndex index{kind, column, {}};
    index.entries.reserve(cells.size());
    const uint32_t seq = Seq();
    for (std::size_t r = 0; r < cells.size(); ++r) {
        CGridCellBase* cell = cells[r];
        cell->m_indexed |= kind;
        index.entries.emplace(KeyOf(*cell, kind), Entry{cell, static_cast<int>(r), seq});
    }
    m_indices.push_back(std::move(index));
}

int CGridRowIndex::Resolve(Entry& entry) const
{
    // Most lookups find their entry current: left unwritten, its cache line stays clean.
    if (entry.seq == Seq())
        return entry.pos;
    int pos = entry.pos;
    for (std::size_t i = entry.seq - m_seqBase; i < m_edits.size(); ++i) {
        const int edit = m_edits[i];
        if (edit > 0) {
            if (pos >= edit - 1)
                ++pos;
        } else if (pos > -edit - 1) {
            --pos;  // an erased row's own entries were taken out before its edit was logged
        }
    }
    entry.pos = pos;
    entry.seq = Seq();
    return pos;
}

int CGridRowIndex::Find(Kind kind, int column, std::string_view key, int startRow)
{
    ColumnIndex* index = FindIndex(kind, column);
    if (!index)
        return -1;
    int best = -1;
    auto [first, last] = index->entries.equal_range(key);
    for (auto it = first; it != last; ++it) {
        const int pos = Resolve(it->second);
        if (pos >= startRow && (best < 0 || pos < best))
            best = pos;
    }
    return best;
}

void CGridRowIndex::Log(int edit, int rowCount)
{
    // Lookups replay the log, so it stays short: past a bound that grows with the rows (a rebuild costs
    // a pass over them, a replayed edit almost nothing) the indices are made again instead.
    const std::size_t bound = std::max<std::size_t>(64, static_cast<std::size_t>(10 * std::sqrt(double(rowCount))));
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
    const uint32_t seq = Seq();
    for (ColumnIndex& index : m_indices) {
        if (index.column < 0 || index.column >= static_cast<int>(cells.size()))
            continue;
        CGridCellBase* cell = cells[static_cast<std::size_t>(index.column)];
        cell->m_indexed |= index.kind;
        index.entries.emplace(KeyOf(*cell, index.kind), Entry{cell, at, seq});
    }
}

void CGridRowIndex::RowErasing(int at, const std::vector<CGridCellBase*>& cells, int rowCount)
{
    if (m_indices.empty())
        return;
    for (ColumnIndex& index : m_indices) {
        if (index.column < 0 || index.column >= static_cast<int>(cells.size()))
            continue;
        Take(index, KeyOf(*cells[static_cast<std::size_t>(index.column)], index.kind),
             cells[static_cast<std::size_t>(index.column)], nullptr);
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

bool CGridRowIndex::Take(ColumnIndex& index, const std::string& key, const CGridCellBase* cell, Entry* taken)
{
    auto [first, last] = index.entries.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second.cell != cell)
            continue;
        if (taken)
            *taken = it->second;
        index.entries.erase(it);
        return true;
    }
    return false;
}

void CGridRowIndex::Refile(CGridCellBase* cell, Kind kind, std::string_view oldKey)
{
    const std::string old(oldKey);
    for (ColumnIndex& index : m_indices) {
        Entry entry{};
        if (index.kind != kind || !Take(index, old, cell, &entry))
            continue;
        Resolve(entry);
        index.entries.emplace(KeyOf(*cell, kind), entry);
        return;
    }
    // A cell whose mark outlived its index (the column moved since): nothing is filed under it.
}
