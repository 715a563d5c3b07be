/*
 * Updates a bucket's count, share total and weighted average price from one quote at a time,
 * without rereading the others. The new price is worked out from the old total, so it must be set
 * before total changes.
 */
#include "windows/level2/model/Level2Aggregate.h"

#include <cstdlib>

bool IsCountingQuote(int size, float price) { return size >= 100 && price > 0; }

void AggAddQuote(LEVEL2_AGG_ROW& row, int size, float price)
{
    if (row.count == 0) {
        row.price = price;
        row.total = size;
    } else {
        // 100 shares at 10.00 joined by 300 at 10.40: 10.00 + 0.40 * 300 / 400 = 10.30.
        row.price = row.price + (price - row.price) * static_cast<float>(size) / static_cast<float>(row.total + size);
        row.total += size;
    }
    ++row.count;
}

void AggBuildQuote(LEVEL2_AGG_ROW& row, int size, float price)
{
    if (row.count != 0) {
        row.price = row.price + (price - row.price) * static_cast<float>(size) / static_cast<float>(row.total + size);
        row.total += size;
    }
    ++row.count;
}

bool AggRemoveQuote(LEVEL2_AGG_ROW& row, int size, float price)
{
    // A refusal leaves the row as it was.
    if (row.count == 1 || row.total - size < 100)
        return false;
    row.price = (static_cast<float>(row.total) * row.price - static_cast<float>(size) * price) /
                static_cast<float>(row.total - size);
    row.total -= size;
    --row.count;
    return true;
}

bool AggChangeSize(LEVEL2_AGG_ROW& row, int change, float price)
{
    if (change < 0) {
        const int n = std::abs(change);
        const int d = row.total - n;
        // No shares left means no usable divisor. Unlike in AggRemoveQuote, total is changed even
        // when the result is false.
        if (d >= 1)
            row.price = (static_cast<float>(row.total) * row.price - price * static_cast<float>(n)) / static_cast<float>(d);
        else
            row.price = price;
        row.total += change;
        return row.total >= 100;
    }
    row.price = row.price + (price - row.price) * static_cast<float>(change) / static_cast<float>(change + row.total);
    row.total += change;
    return true;
}
