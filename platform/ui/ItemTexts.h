#pragma once
// Item lookups and text searches shared by the list box and the combo box over their item vectors (items with a `text`
// member). Comparisons ignore case, as the controls' finds and sorted inserts do.

#include <cctype>
#include <cstddef>
#include <string>

namespace ItemTexts {

inline std::string Lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The item at index, or null when the index is outside the items.
template <class Items>
auto* At(Items& items, int index)
{
    return index < 0 || index >= static_cast<int>(items.size()) ? nullptr : &items[static_cast<std::size_t>(index)];
}

// The index of the first item after startAfter (wrapping round; -1 searches from the top) whose text
// begins with (prefix) or equals (exact) the text; -1 when none does.
template <class Items>
int Find(const Items& items, int startAfter, const std::string& text, bool exact)
{
    const int n = static_cast<int>(items.size());
    const std::string key = Lower(text);
    for (int k = 1; k <= n; ++k) {
        const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
        const std::string item = Lower(items[static_cast<std::size_t>(i)].text);
        if (exact ? item == key : item.compare(0, key.size(), key) == 0)
            return i;
    }
    return -1;
}

// Where a sorted control inserts the text: after every item that sorts at or before it.
template <class Items>
int SortedIndex(const Items& items, const std::string& text)
{
    const std::string key = Lower(text);
    int index = 0;
    while (index < static_cast<int>(items.size()) && Lower(items[static_cast<std::size_t>(index)].text) <= key)
        ++index;
    return index;
}

}  // namespace ItemTexts
