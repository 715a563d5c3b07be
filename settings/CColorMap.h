#pragma once

// The colour of every colour item (`COLOR_TYPE`, see ColorScheme.h) of the settings block and of the
// session's own colour maps. Windows read it while they paint; it is filled by the colour schemes
// and the profile's "Colors" section.

#include <cstdint>
#include <map>

#include "platform/core/WinTypes.h"

class CColorMap {
public:
    using MAP = std::map<int32_t, COLORREF>;

    // FALSE, with the colour untouched, when the item has no entry.
    BOOL Lookup(int32_t item, COLORREF& color) const;
    void SetAt(int32_t item, COLORREF color) { map_[item] = color; }
    void RemoveKey(int32_t item) { map_.erase(item); }
    void RemoveAll() { map_.clear(); }
    int GetCount() const { return static_cast<int>(map_.size()); }
    bool IsEmpty() const { return map_.empty(); }

    MAP::const_iterator begin() const { return map_.begin(); }
    MAP::const_iterator end() const { return map_.end(); }

    friend bool operator==(const CColorMap&, const CColorMap&) = default;

private:
    MAP map_;
};
