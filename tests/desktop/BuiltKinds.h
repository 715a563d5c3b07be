#pragma once
// Every kind of tool window this program builds, by window-type id, and the stored layout that opens one
// of each at its default size (no stored rectangle). The dialogs that need an order, a story or a running
// basket to show (replace, go flat, the news story, the dummy trades, the single order ticket) are left out.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

inline const std::vector<int>& BuiltKinds()
{
    static const std::vector<int> kinds = {129, 130, 131, 132, 134, 135, 137, 138, 139, 140, 141, 142, 164,
                                           165, 170, 231, 237, 254, 271, 280, 282, 291, 292, 297, 312, 319,
                                           323, 452, 474, 1023, 1024, 1026, 1029, 1030, 1032, 1035, 1038, 1039};
    return kinds;
}

// The stored layout of the kinds from `first` up to `end` in BuiltKinds() (all of them by default).
inline std::vector<std::string> LayoutOfEveryKind(size_t first = 0, size_t end = static_cast<size_t>(-1))
{
    std::vector<std::string> lines;
    int n = 0;
    end = end < BuiltKinds().size() ? end : BuiltKinds().size();
    for (size_t i = first; i < end; ++i) {
        const int kind = BuiltKinds()[i];
        char section[64];
        std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", ++n);
        lines.push_back(section + std::string("Window ID=") + std::to_string(kind));
    }
    return lines;
}
