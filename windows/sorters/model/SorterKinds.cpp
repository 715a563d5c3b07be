/*
 * Gives each market sorter kind its title, caption, starting font height and value colour. The
 * group tests are range checks on the kind's number, so the enum's order matters.
 */
#include "windows/sorters/model/SorterKinds.h"

#include <cstdio>

bool IsTopMoverKind(int kind)
{
    return kind >= kTopGainers && kind <= kTopRanges;
}

bool ShowsSplitAgeBars(int kind)
{
    return kind >= kTotalMoves && kind <= kDownMoves;
}

const char* SorterTitle(int kind)
{
    static const char* const kTitles[] = {"Total Moves", "Up Moves",           "Down Moves",          "Print Moves",
                                          "Top Volumes", "Top Gainers",        "Top Losers",          "Top Percent Losers",
                                          "Top Percent Gainers", "Top Ranges"};
    if (kind < kTotalMoves || kind > kTopRanges)
        return "Market Sorter";
    // The titles start at kind 1, hence the index less one; the range check above keeps it inside
    // the table.
    return kTitles[kind - 1];
}

std::string SorterCaption(int kind, int32_t timeSpan)
{
    const char* title = SorterTitle(kind);
    if (timeSpan <= 0)
        return title;
    char text[96];
    // Tested first, or the day span would read as 61 minutes. Kind 6 with a span of 5 gives "Top
    // Gainers - 5 min".
    if (timeSpan == kSorterDaySpan)
        std::snprintf(text, sizeof(text), "%s - DAY", title);
    else
        std::snprintf(text, sizeof(text), "%s - %d min", title, static_cast<int>(timeSpan));
    return text;
}

int SorterDefaultFontHeight(int kind)
{
    if (IsTopMoverKind(kind))
        return 24;
    return kind == kTopVolumes ? 18 : 20;
}

COLORREF SorterValueColor(int kind)
{
    return kind == kTopLosers || kind == kTopPercentLosers ? kSorterRed : kSorterGreen;
}
