/*
 * Turns a snapshot of the chart's state into what its context menu shows, and maps command ids
 * back to their meaning. The marks and the entry texts depend on the arguments alone, so nothing
 * is kept between two showings of the menu. The texts built for removal take consecutive ids from
 * kCmdRemoveAll, and the range test for those ids uses the same limit that caps the list.
 */
#include "windows/charts/model/ChartMenuRules.h"

#include "windows/charts/model/IndicatorTable.h"

namespace charts {

std::vector<std::pair<int, bool>> PlainItemChecks(const ChartMenuInput& in)
{
    return {{33069, in.settingsBarShown},      {33147, in.showVolume},   {33180, in.volumeColorsProperty},
            {33179, in.xGridProperty},         {33256, in.displayInfo},  {33298, in.priceView},
            {33297, in.regionalPrints},        {33307, in.pinned},       {33310, in.daySeparatorProperty},
            {33312, in.realTimeLabelProperty}};
}

MenuMark SubmenuItemMark(ChartSubmenu submenu, int position, const std::string& text, const ChartMenuInput& in)
{
    MenuMark m;
    switch (submenu) {
    case ChartSubmenu::Interval:
        m.checked = text == in.intervalText;
        break;
    case ChartSubmenu::BarStyle:
        m.checked = text == in.styleText;
        m.enabled = !in.overlayOn || text == in.styleText;
        break;
    case ChartSubmenu::Indicator:
        // A position beyond the stored checks counts as unchecked, so a short or empty vector is
        // never indexed out of range.
        m.checked = position >= 0 && position < static_cast<int>(in.indicatorChecks.size()) &&
                    in.indicatorChecks[static_cast<size_t>(position)];
        if (in.overlayOn)
            m.enabled = position != 3 && position != 4 && position != 7 && position != 9 && position != 10;
        if (!in.hasBars)
            m.enabled = false;
        break;
    case ChartSubmenu::MarketTime:
        // In overlay mode position 0 is checked whatever the mode, and it alone stays enabled.
        m.checked = position == in.marketTimeMode || (in.overlayOn && position == 0);
        m.enabled = !in.overlayOn || position == 0;
        break;
    default:
        break;
    }
    return m;
}

bool IsIndexCommand(int command)
{
    return (command >= 33130 && command <= 33144) || (command >= 33208 && command <= 33210);
}

bool IsRemoveCommand(int command) { return command >= kCmdRemoveAll && command < kCmdRemoveAll + kRemoveEntryLimit; }

std::vector<std::string> RemoveMenuTexts(bool overlayOn, const std::list<std::string>& symbols,
                                         const std::map<long, int>& kindCounts)
{
    std::vector<std::string> texts{"RemoveAll"};
    auto full = [&] { return static_cast<int>(texts.size()) >= kRemoveEntryLimit; };
    // The size test also keeps std::next from stepping past the end of an empty list.
    if (overlayOn && symbols.size() > 1)
        for (auto it = std::next(symbols.begin()); it != symbols.end() && !full(); ++it)
            texts.push_back(*it);
    // Kinds follow in ascending code. A zero count or a kind without a display name is passed over
    // without using up an id, so {0: 2, 19: 1} adds "Simple Moving Average{2}" and "MACD{1}".
    for (const auto& [kind, count] : kindCounts) {
        if (full())
            break;
        const std::string name = IndicatorDisplayName(static_cast<int>(kind));
        if (count > 0 && !name.empty())
            texts.push_back(name + "{" + std::to_string(count) + "}");
    }
    return texts;
}

bool LineStudyOfCommand(int command, bool& isTrendLine, int& code)
{
    // Code 2 is not in the list, so the code is not simply the offset: 33165 has offset 2 and
    // gives 3.
    static const int kCodes[] = {0, 1, 3, 4, 5, 6, 7, 8, 9};  // 33163 "Ellipse" ... 33171 "Tirone Levels"
    isTrendLine = command == 33162;
    // Code 0 is also the result for 33163, so a caller has to look at the return value and
    // isTrendLine before using it.
    code = 0;
    if (isTrendLine)
        return true;
    if (command < 33163 || command > 33171)
        return false;
    code = kCodes[command - 33163];
    return true;
}

}  // namespace charts
