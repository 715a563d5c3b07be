#pragma once
// The arithmetic of the price-aggregated lists: one row per bucket with the number of quotes, their
// total size and their size-weighted average price, in single precision. Only quotes of 100 shares or
// more at a positive price count.

#include "windows/level2/model/Level2Row.h"

bool IsCountingQuote(int size, float price);
// A quote joins a row (a row with count 0 takes the quote's price and size).
void AggAddQuote(LEVEL2_AGG_ROW& row, int size, float price);
// A quote of a rebuild joins the row being built (the first quote keeps the row's starting values).
void AggBuildQuote(LEVEL2_AGG_ROW& row, int size, float price);
// A quote leaves a row; false when the row must go (its last quote, or under 100 shares left).
bool AggRemoveQuote(LEVEL2_AGG_ROW& row, int size, float price);
// A quote of the row changed its size by change shares; false when the row must go.
bool AggChangeSize(LEVEL2_AGG_ROW& row, int change, float price);
