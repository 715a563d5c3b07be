/*
 * Decides whether an imbalance record may start a row, by running it through a chain of tests that
 * stops at the first refusal. The local hour of the record's time picks between the opening and
 * closing rules, and the share count is compared without its sign. Nothing is stored between
 * calls.
 */
#include "windows/scanners/model/ImbalanceFilter.h"

#include <cmath>
#include <ctime>

#include "protocol/SymbolText.h"

uint32_t AbsoluteShares(int32_t value)
{
    // Negating after the cast to unsigned keeps the lowest int32 value defined, where a signed
    // negation would overflow.
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

bool IsClosingTime(int32_t time)
{
    const std::time_t t = time;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return false;
    return local.tm_hour >= 12;
}

bool PassesImbalanceFilters(const IMBALANCE_CANDIDATE& record, const IMBALANCE_OPTIONS& options,
                            const IMBALANCE_LIMITS& limits)
{
    const char* symbol = record.symbol.c_str();
    if (record.market == 0) {
        // With market 0 the symbol alone picks which switch applies. The preferred switch below is
        // likewise read only for market 0.
        if (IsNasdaqSymbol(symbol) ? !options.showNasdaq : !options.showNyse)
            return false;
        if (IsSymbolWithSuffix(symbol) && !options.showPreferred)
            return false;
    } else if ((record.market == 1 && !options.showNasdaq) || (record.market == 2 && !options.showNyse)) {
        return false;
    }

    const bool closing = IsClosingTime(record.time);
    const uint32_t shares = AbsoluteShares(record.imbalance);
    if (closing) {
        const uint32_t volume = static_cast<uint32_t>(record.volume);
        if (limits.minVolume != 0 && volume < limits.minVolume)
            return false;
        // A volume of 0 skips the percentage test to avoid dividing by zero, but it still fails a
        // minimum volume set above.
        if (limits.minPercent > 0 && record.volume != 0) {
            // The cast makes this a floating division, and fabs treats both sides alike: -5000 of
            // 20000 gives 25.
            const double percent = std::fabs(static_cast<double>(record.imbalance) / record.volume * 100.0);
            if (percent < limits.minPercent)
                return false;
        }
    }

    if (record.close != 0) {
        if (limits.minClose > 0 && record.close < limits.minClose)
            return false;
        if (limits.maxClose > 0 && record.close > limits.maxClose)
            return false;
    }

    const uint32_t minimum = closing ? limits.closingMinimum : limits.openingMinimum;
    if (minimum != 0 && shares < minimum)
        return false;

    // An imbalance of 0 counts as a buy.
    return (options.showBuy && record.imbalance >= 0) || (options.showSell && record.imbalance < 0);
}
