/*
 * Works out which quotes form a crossed or locked row, how rows rank, and what the cells and the
 * window layout look like. CrossAmount is the shared measure: CompareCrossed ranks by it and
 * CrossLockCells prints it.
 */
#include "windows/scanners/model/CrossLockRules.h"

#include <algorithm>
#include <ctime>

#include "foundation/PriceText.h"
#include "protocol/ScannerRecords.h"

namespace {

std::string PriceCell(float value)
{
    std::string text;
    FormatNumber(static_cast<double>(value), text, true, true, false, 4, true);
    return text.substr(0, 10);
}

// The cross amount is worked out, not a price read back: every decimal is written.
std::string AmountCell(float value)
{
    std::string text;
    FormatNumberFixed(static_cast<double>(value), text, true, true, false, 4, true);
    return text.substr(0, 10);
}

}  // namespace

bool IsCrossedOrLocked(const CMsgCrossed& record)
{
    return record.askPrice <= record.bidPrice;
}

float CrossAmount(const CMsgCrossed& record)
{
    return record.bidPrice - record.askPrice;
}

int CompareCrossed(const CMsgCrossed& added, const CMsgCrossed& listed)
{
    // A new row at bid 10.50, ask 10.25 has 0.25; against a listed 0.50 the result is 1, so it
    // belongs further down.
    const float a = CrossAmount(added);
    const float l = CrossAmount(listed);
    if (l > a)
        return 1;
    if (l < a)
        return -1;
    return 0;
}

std::array<std::string, 5> CrossLockCells(const CMsgCrossed& record)
{
    std::array<std::string, 5> cells;
    const std::time_t when = record.time;
    std::tm local{};
    char buffer[16] = {};
    // localtime_r fills the local tm rather than a shared one; if it fails, the buffer stays
    // zeroed and the time cell is empty.
    if (localtime_r(&when, &local))
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    cells[0] = buffer;
    cells[1] = std::string(record.Symbol()).substr(0, 5);
    cells[2] = PriceCell(record.bidPrice);
    cells[3] = PriceCell(record.askPrice);
    cells[4] = AmountCell(CrossAmount(record));
    return cells;
}

std::array<int, 5> CrossLockColumnWidths(int w)
{
    // For a width of 300, a price column's share is 66, so the minimum of 85 wins; at 510 the
    // share of 112.2 is cut to 112.
    const auto share = [w](double ratio, int least) { return std::max(least, static_cast<int>(w * ratio)); };
    const int price = share(0.22, 85);
    return {share(0.2, 70), share(0.17, 55), price, price, price};
}

CROSS_LOCK_LAYOUT CrossLockLayout(int clientWidth, int clientHeight, bool captionShown)
{
    CROSS_LOCK_LAYOUT out{};
    out.headerTop = captionShown ? 2 : 7;
    // The face depends on the width alone: a window shrunk back shows the face it had at that width.
    out.fontHeight = static_cast<int>(std::max(clientWidth, kCrossLockScaleFromWidth) * 0.05);
    const int top = out.headerTop + out.fontHeight + 3;
    // Leaves 7 pixels at the left, right and bottom. A 410 by 300 client without caption has font
    // height 20 and top 7 + 20 + 3 = 30, so the list runs from (7, 30) to (403, 293).
    out.list = RECT{7, top, 7 + (clientWidth - 14), top + (clientHeight - top - 7)};
    return out;
}
