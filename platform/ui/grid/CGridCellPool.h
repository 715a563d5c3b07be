#pragma once
// Keeps one grid's cells in blocks of many. A blotter adds a row of a dozen cells for every fill on a
// network thread; allocated one by one, each cell was a trip to that thread's heap, which grows a
// page at a time, and the allocator became most of a fill's cost. Blocks double in size up to a
// bound and come from the system with their pages already in place (one call, rather than a fault
// per page as rows fill them). Cells given back are reused.
//
// Any thread; the pool's own lock makes it safe whatever lock the caller holds. A cell keeps its
// address until it is given back. The pool must outlive every cell it made (the model declares it
// before its rows).

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class CGridCellBase;
class CGridModel;

class CGridCellPool {
public:
    struct Deleter {
        CGridCellPool* pool = nullptr;
        void operator()(CGridCellBase* cell) const;
    };
    using Ptr = std::unique_ptr<CGridCellBase, Deleter>;

    CGridCellPool() = default;
    CGridCellPool(const CGridCellPool&) = delete;
    CGridCellPool& operator=(const CGridCellPool&) = delete;
    ~CGridCellPool();

    Ptr New(CGridModel* grid);
    std::size_t CellsHeld() const;  // made and not yet given back

private:
    void Release(CGridCellBase* cell);

    struct Block {
        std::byte* bytes;
        std::size_t size;  // bytes
    };
    static Block Map(std::size_t cells);

    mutable std::mutex m_lock;
    std::vector<Block> m_blocks;
    std::size_t m_lastCells = 0;   // cells the last block holds
    std::size_t m_usedInLast = 0;  // of them carved
    std::vector<CGridCellBase*> m_free;
    std::size_t m_held = 0;
};
