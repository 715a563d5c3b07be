/*
 * Reads and rewrites tagged sections inside one settings string, and converts column layouts and
 * colour lists to and from comma-separated text. The section getter and setter locate their place
 * through the same search, so an index means the same section for both. The list parsers share one
 * comma splitter and tolerate short input by leaving defaults in place.
 */
#include "windows/blotters/model/TraderPageSettings.h"

#include <cstdlib>

std::string TraderPageTag(int pageType)
{
    switch (pageType) {
    case kTraderPageExecutions: return "~";
    case kTraderPageOrders: return ";";
    case kTraderPagePositions: return "|";
    case kTraderPageCancels: return "<";
    case kTraderPageAll: return ">";
    case kTraderPageLocates: return "!";
    default: return "";
    }
}

int TraderPageTimerMs(int pageType)
{
    // An unknown page type gets the slower period as well.
    return pageType == kTraderPageOrders || pageType == kTraderPagePositions || pageType == kTraderPageAll ? 100
                                                                                                             : 1000;
}

namespace {

std::size_t SectionStart(const std::string& text, const std::string& tag, int k)
{
    std::size_t p = 0;
    for (int i = 0; i <= k; ++i) {
        const std::size_t found = text.find(tag, p);
        // With "a;b;c;" and tag ";", k = 0 returns 2, the start of "b", and k = 1 returns 4. At k
        // = 3 the fourth search fails and the result is 0, the start of "a".
        p = found == std::string::npos ? 0 : found + tag.size();
    }
    return p;
}

}  // namespace

std::string GetSettingSection(const std::string& text, const std::string& tag, int k)
{
    if (tag.empty())
        return "";
    const std::size_t p = SectionStart(text, tag, k);
    const std::size_t end = text.find(tag, p);
    if (end == std::string::npos)
        return "";
    return text.substr(p, end - p);
}

void SetSettingSection(std::string& text, const std::string& tag, const std::string& value, int k)
{
    if (tag.empty())
        return;
    const std::size_t p = SectionStart(text, tag, k);
    const std::size_t end = text.find(tag, p);
    // Without a closing tag nothing is removed and `value` is inserted at the start position.
    // Otherwise "a;b;c;" with k = 0 and "x;" becomes "a;x;c;"; a value lacking the tag would merge
    // with the section after it.
    const std::size_t after = end == std::string::npos ? p : end + tag.size();
    text = text.substr(0, p) + value + text.substr(after);
}

int SectionInt(const std::string& section)
{
    return std::atoi(section.c_str());
}

namespace {

std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The `<=` lets a trailing comma produce a last empty part, and makes an empty text yield one
    // empty part.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::pair<std::string, int>> ParseColumnLayout(const std::string& layout, int count)
{
    const std::vector<std::string> parts = SplitCommas(layout);
    std::vector<std::pair<std::string, int>> columns;
    for (int j = 0; j < count; ++j) {
        const std::size_t n = static_cast<std::size_t>(j) * 2;
        // "A,50,B" with a count of 3 gives (A, 50), (B, 0) and ("", 0).
        std::string name = n < parts.size() ? parts[n] : "";
        int width = n + 1 < parts.size() ? std::atoi(parts[n + 1].c_str()) : 0;
        if (width < 0)
            width = 0;
        columns.emplace_back(std::move(name), width);
    }
    return columns;
}

TraderColorList ParseColorList(const std::string& list)
{
    TraderColorList colors;
    const std::vector<std::string> parts = SplitCommas(list);
    for (std::size_t i = 0; i < colors.size() && i < parts.size(); ++i) {
        // An empty part leaves the colour absent, which differs from a present 0, the result for
        // unreadable text.
        if (!parts[i].empty())
            colors[i] = static_cast<COLORREF>(std::strtol(parts[i].c_str(), nullptr, 10));
    }
    return colors;
}

std::string FormatColorList(const std::array<COLORREF, kTraderColorCount>& colors)
{
    std::string list;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i)
            list += ',';
        // The cast writes values above the int range as negative numbers, which the cast in
        // ParseColorList turns back.
        list += std::to_string(static_cast<int>(colors[i]));
    }
    return list;
}
