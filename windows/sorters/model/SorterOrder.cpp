/*
 * Orders sorter records with the largest value first. In CompareMoves and CompareTopMovers a
 * negative result puts the added record before the other, a positive one after it, and 0 leaves
 * them equal. CompareMovesForResort answers a different question, whether a row has outgrown the
 * one above, so its 1 must not be read like theirs.
 */
#include "windows/sorters/model/SorterOrder.h"

#include <cmath>
#include <strings.h>

#include "windows/sorters/model/SorterKinds.h"

namespace {

// Descending(7, 3) is -1: the larger value goes first.
template <class T>
int Descending(T added, T other)
{
    // No subtraction: unsigned volumes above 2^31 would change sign.
    return other > added ? 1 : (other < added ? -1 : 0);
}

}  // namespace

int CompareSorterSymbols(const char* a, const char* b)
{
    // The length limit keeps the comparison within a symbol field that has no terminator.
    return ::strncasecmp(a, b, sizeof(CMessage::symbol));
}

int64_t MoveCount(const CMsgMarketSorter& record, int kind)
{
    switch (kind) {
    // Widened before the addition, so the sum is made in 64 bits.
    case kTotalMoves: return static_cast<int64_t>(record.upCount) + record.downCount;
    case kUpMoves: return record.upCount;
    case kDownMoves: return record.downCount;
    case kPrintMoves: return record.printCount;
    default: return 0;
    }
}

int CompareMoves(const CMsgMarketSorter& added, const CMsgMarketSorter& other, int kind)
{
    if (kind == kTopVolumes)
        return Descending(added.volume, other.volume);
    if (kind < kTotalMoves || kind > kPrintMoves)
        return 0;
    const int byCount = Descending(MoveCount(added, kind), MoveCount(other, kind));
    // Equal counts fall back to the symbol, ignoring case; equal volumes above have no such
    // tie-break.
    return byCount != 0 ? byCount : CompareSorterSymbols(added.symbol, other.symbol);
}

// Ties give 0, so equal rows are not reported as out of order.
int CompareMovesForResort(const CMsgMarketSorter& row, const CMsgMarketSorter& above, int kind)
{
    if (kind == kTopVolumes)
        return row.volume > above.volume ? 1 : 0;
    return MoveCount(row, kind) > MoveCount(above, kind) ? 1 : 0;
}

float TopMoverValue(const CMsgTopMover& record, int kind)
{
    switch (kind) {
    case kTopGainers:
    case kTopLosers: return record.change;
    case kTopPercentLosers:
    case kTopPercentGainers: return record.percentChange;
    case kTopRanges: return record.range;
    default: return 0;
    }
}

int CompareTopMovers(const CMsgTopMover& added, const CMsgTopMover& other, int kind)
{
    if (!IsTopMoverKind(kind))
        return 0;
    // Compared without the sign, so a loser at -5 comes before one at -3.
    return Descending(std::fabs(TopMoverValue(added, kind)), std::fabs(TopMoverValue(other, kind)));
}
