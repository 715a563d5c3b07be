/*
 * Decides whether the option chain's title carries the stale star. Remember stores, as text, what
 * the chain on screen was built with, and Title compares those texts with the current choice once
 * a change has set the stale flag.
 */
#include "windows/quotes/model/COptionChainTitleMark.h"

void COptionChainTitleMark::Remember(const std::string& orderLetter, int up, int down)
{
    m_order = orderLetter;
    m_up = std::to_string(up);
    m_down = std::to_string(down);
}

void COptionChainTitleMark::OrderChanging(const std::string& previousLetter)
{
    // Only the first change may store its previous value: going from M to S to U keeps M, so
    // choosing M again makes Title find no difference and drop the star.
    if (!m_stale)
        m_order = previousLetter;
    m_stale = true;
}

void COptionChainTitleMark::RangeChanging(int previousUp, int previousDown, bool hasUnderlying)
{
    if (!m_stale && hasUnderlying) {
        m_up = std::to_string(previousUp);
        m_down = std::to_string(previousDown);
    }
    m_stale = true;
}

std::optional<std::string> COptionChainTitleMark::Title(const std::string& underlying, bool refreshOnChange,
                                                        const std::string& orderLetter, int up, int down)
{
    if (underlying.empty() || refreshOnChange)
        return std::nullopt;
    // An empty remembered text means nothing was noted yet and counts as no difference.
    const bool differs = (!m_order.empty() && m_order != orderLetter) ||
                         (!m_up.empty() && m_up != std::to_string(up)) ||
                         (!m_down.empty() && m_down != std::to_string(down));
    if (m_stale && differs)
        return OptionChainTitle(underlying) + " *";
    m_stale = false;
    return OptionChainTitle(underlying);
}

std::string OptionChainTitle(const std::string& underlying) { return "Option Chain - " + underlying; }
