/*
 * Hands out cells from page-aligned mapped blocks and takes them back through the smart pointer's
 * deleter. New prefers a returned cell, then carves the last block, then maps a larger one. The
 * lock covers the lists and counts, while cells are built and destroyed outside it.
 */
#include "platform/ui/grid/CGridCellPool.h"

#include "platform/ui/grid/CGridCellBase.h"

#include <algorithm>
#include <cassert>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A cell given back stays unreadable until it is made again, so that the address checker still
// catches a window reading a cell of a row that has gone.
#define CP_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CP_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CP_POOL_POISON(p, n) ((void)(p), (void)(n))
#define CP_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Cells sit at multiples of their size from a page start, so their alignment must stay an ordinary
// one.
static_assert(alignof(CGridCellBase) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void CGridCellPool::Deleter::operator()(CGridCellBase* cell) const
{
    if (!cell)
        return;
    if (pool)
        pool->Release(cell);
    else
        delete cell;
}

namespace {
constexpr std::size_t kFirstBlockBytes = 4096;
constexpr std::size_t kLastBlockBytes = 256 * 1024;
}  // namespace

CGridCellPool::~CGridCellPool()
{
    assert(m_held == 0);
    for (const Block& block : m_blocks) {
        CP_POOL_UNPOISON(block.bytes, block.size);
        munmap(block.bytes, block.size);
    }
}

CGridCellPool::Block CGridCellPool::Map(std::size_t cells)
{
    const std::size_t page = 4096;
    // Rounded up to whole pages: 32 cells of 128 bytes fill exactly 4096, 33 take 8192.
    const std::size_t size = (cells * sizeof(CGridCellBase) + page - 1) / page * page;
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (bytes == MAP_FAILED)
        throw std::bad_alloc();
    return Block{static_cast<std::byte*>(bytes), size};
}

CGridCellPool::Ptr CGridCellPool::New(CGridModel* grid)
{
    void* place = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_free.empty()) {
            place = m_free.back();
            m_free.pop_back();
        } else {
            if (m_usedInLast == m_lastCells) {
                // Blocks run 4096, 8192, 16384 bytes and so on, then stay at 262144.
                const std::size_t bytes =
                    m_blocks.empty() ? kFirstBlockBytes : std::min(2 * m_blocks.back().size, kLastBlockBytes);
                // Room is made before mapping, so that push_back cannot throw and lose a fresh
                // block.
                m_blocks.reserve(m_blocks.size() + 1);
                m_blocks.push_back(Map(bytes / sizeof(CGridCellBase)));
                m_lastCells = bytes / sizeof(CGridCellBase);
                m_usedInLast = 0;
            }
            place = m_blocks.back().bytes + m_usedInLast++ * sizeof(CGridCellBase);
        }
        ++m_held;
    }
    CP_POOL_UNPOISON(place, sizeof(CGridCellBase));
    return Ptr(new (place) CGridCellBase(grid), Deleter{this});
}

void CGridCellPool::Release(CGridCellBase* cell)
{
    cell->~CGridCellBase();
    // Must come before the cell enters the free list: from then on another thread may take it and
    // unpoison it.
    CP_POOL_POISON(cell, sizeof(CGridCellBase));
    std::lock_guard<std::mutex> hold(m_lock);
    m_free.push_back(cell);
    --m_held;
}

std::size_t CGridCellPool::CellsHeld() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_held;
}
