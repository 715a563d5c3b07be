#pragma once
// The order of a market sorter's rows, largest first. The lists insert a new row before the first row for
// which Compare(new, row) is 0 or less, so a negative result puts the new row higher.
//  Moves (kinds 1 to 4): up + down count, up count, down count, print count; ties by symbol, A first.
//  Top volumes (kind 5): volume, compared as unsigned values; a new row goes above rows of equal volume.
//  Top movers (6 to 10): absolute change, percent change or range; a new row goes above equal values.

#include <cstdint>

#include "protocol/ScannerRecords.h"

// Case-insensitive symbol comparison, the lists' key lookup (0: the same symbol).
int CompareSorterSymbols(const char* a, const char* b);
// The counts of a moves row by kind; 0 for kind 5 and other kinds. In 64 bits: a record's counts come
// from the server until the window counts its ages, and their sum may pass the int range.
int64_t MoveCount(const CMsgMarketSorter& record, int kind);
int CompareMoves(const CMsgMarketSorter& added, const CMsgMarketSorter& other, int kind);
// Above 0 when the row belongs above its predecessor (strictly larger key; ties keep their places).
int CompareMovesForResort(const CMsgMarketSorter& row, const CMsgMarketSorter& above, int kind);
// The value a top-movers kind ranks and shows: change (6, 7), percent change (8, 9), range (10); 0 else.
float TopMoverValue(const CMsgTopMover& record, int kind);
int CompareTopMovers(const CMsgTopMover& added, const CMsgTopMover& other, int kind);
