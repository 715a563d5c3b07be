#pragma once
// The option chain's stale mark: with "Refresh on Change" off, a change of order or range does not
// rebuild the chain, and the title carries " *" while what is chosen differs from what the chain on
// screen was built with.

#include <optional>
#include <string>

class COptionChainTitleMark {
public:
    // The chain on screen was built with these.
    void Remember(const std::string& orderLetter, int up, int down);
    // A change while refresh on change is off; the previous value is noted the first time only.
    void OrderChanging(const std::string& previousLetter);
    void RangeChanging(int previousUp, int previousDown, bool hasUnderlying);
    // The title for the current choice, or none when it is left as it is (no underlying, or refresh on
    // change on). Clears the stale flag when nothing differs any more.
    std::optional<std::string> Title(const std::string& underlying, bool refreshOnChange,
                                     const std::string& orderLetter, int up, int down);
    void Clear() { m_stale = false; }
    bool IsStale() const { return m_stale; }

private:
    std::string m_order;
    std::string m_up;
    std::string m_down;
    bool m_stale = false;
};

// "Option Chain - %s".
std::string OptionChainTitle(const std::string& underlying);
