/*
 * Holds the arithmetic and state changes behind the ECN book and open book windows, without
 * touching a window itself. The venue switches are loaded from the settings words, changed by menu
 * toggles and symbol changes, and stored back through the same venue-to-word mapping. Several
 * remembered sets stand beside the live one, because NYOB, a missing entitlement and a change of
 * symbol kind can each clear switches that must come back later. The remaining functions are
 * stateless and cover sizes, titles, column order, widths and label positions.
 */
#include "windows/quotes/model/VenueBookRules.h"

#include <algorithm>

#include "settings/WindowSettings.h"
#include "windows/quotes/model/PrintsRules.h"

#include <cstdio>
#include <cstdlib>

int EcnVenueOfFeed(int32_t feed)
{
    for (int v = 0; v < kVenueCount; ++v)
        if (kEcnVenues[v].feed == feed)
            return v;
    return -1;
}

int EcnVenueOfCommand(unsigned command)
{
    for (int v = 0; v < kVenueCount; ++v)
        if (kEcnVenues[v].command == command)
            return v;
    return -1;
}

int32_t EcnBookSize(int32_t size, bool nyob, bool sizeX100)
{
    int64_t factor = 1;
    if (nyob)
        factor *= 100;
    if (sizeX100)
        factor *= 100;
    // The factors multiply: with both options on, a size of 3 is scaled by 10,000 to 30,000.
    return ScaleSize(size, factor);
}

bool EcnPrintShown(int32_t feed, int32_t shares, bool sizeX100)
{
    if (feed == kFeedArca)
        return false;
    return sizeX100 || shares >= 100;
}

int32_t EcnPrintSize(int32_t shares, bool sizeX100) { return sizeX100 ? ScaleSize(shares, 100) : shares; }

int32_t OpenBookSize(int32_t size, bool sizeX100) { return ScaleSize(size, sizeX100 ? 10000 : 100); }

std::string EcnBookTitle(bool nyob, const std::string& symbol)
{
    return (nyob ? "NYOB - " : "ECN Book - ") + symbol;
}

std::string OpenBookTitle(const std::string& symbol) { return "NYSE OpenBook - " + symbol; }

namespace {
// The settings word of each of the five venues and of NYOB.
template <class S>
auto* VenueWord(S& s, int venue)
{
    // The record type is a template parameter so that Load can read through a const record and
    // Store can write through a mutable one with one mapping. INET's switch is kept in
    // changeColors.
    switch (venue) {
    case kVenueArca: return &s.hasArca;
    case kVenueBats: return &s.hasBats;
    case kVenueInet: return &s.changeColors;
    case kVenueEdga: return &s.hasEdga;
    case kVenueEdgx: return &s.hasEdgx;
    default: return &s.hasNyob;
    }
}
}  // namespace

void ECN_VENUE_SWITCHES::Load(const WINDOW_SETTINGS& settings, const std::array<bool, kVenueCount>& entitled)
{
    // The order matters: the words are copied first, the other kind's set and the set kept for
    // NYOB are taken from them, and then switches are cleared. With ARCA and NYOB both stored as 1
    // and entitled, ARCA ends with m_on 0 and m_preNyob 1, so turning NYOB off brings it back.
    for (int v = 0; v < kVenueCount; ++v)
        m_on[v] = *VenueWord(settings, v) ? 1 : 0;
    for (int v = 0; v < kOtherVenues; ++v) {
        m_other[v] = m_on[v];
        m_preNyob[v] = m_on[v];
        m_notEntitled[v] = false;
        m_remembered[v] = 0;
    }
    m_nyobMemo = m_on[kVenueNyob];
    for (int v = 0; v < kOtherVenues; ++v)
        if (!entitled[v]) {
            m_notEntitled[v] = true;
            m_remembered[v] = m_on[v];
            m_on[v] = 0;
        }
    if (!entitled[kVenueNyob])
        m_on[kVenueNyob] = 0;
    if (m_on[kVenueNyob])
        for (int v = 0; v < kOtherVenues; ++v)
            m_on[v] = 0;
}

void ECN_VENUE_SWITCHES::Store(WINDOW_SETTINGS& s) const
{
    for (int v = 0; v < kOtherVenues; ++v) {
        // An unentitled venue keeps the user's choice also while NYOB is on (the set NYOB cleared holds
        // the forced-off switch there).
        int value = m_on[v];
        if (m_notEntitled[v])
            value = m_remembered[v];
        else if (m_on[kVenueNyob])
            value = m_preNyob[v];
        *VenueWord(s, v) = value;
    }
    s.hasNyob = m_on[kVenueNyob];
}

bool ECN_VENUE_SWITCHES::OnSymbolKind(bool wasNasdaq, bool isNasdaq)
{
    if (wasNasdaq == isNasdaq)
        return false;
    // Swapping, not copying, keeps both sets: the switches of the kind being left wait in m_other
    // until a symbol of that kind returns. NYOB has no second set, so its state waits in
    // m_nyobMemo while a NASDAQ symbol is shown.
    for (int v = 0; v < kOtherVenues; ++v)
        std::swap(m_on[v], m_other[v]);
    if (isNasdaq) {
        m_nyobMemo = m_on[kVenueNyob];
        m_on[kVenueNyob] = 0;
        return true;
    }
    m_on[kVenueNyob] = m_nyobMemo;
    return false;
}

void ECN_VENUE_SWITCHES::Toggle(int venue)
{
    if (venue == kVenueNyob) {
        ToggleNyob();
        return;
    }
    if (venue >= 0 && venue < kOtherVenues)
        m_on[venue] = m_on[venue] ? 0 : 1;
}

void ECN_VENUE_SWITCHES::ToggleNyob()
{
    // NYOB flips first, so the loop tests the new state. Turning it on with ARCA 1 and BATS 0
    // keeps 1 and 0 in m_preNyob and clears both.
    m_on[kVenueNyob] = m_on[kVenueNyob] ? 0 : 1;
    for (int v = 0; v < kOtherVenues; ++v) {
        if (m_on[kVenueNyob]) {
            m_preNyob[v] = m_on[v];
            m_on[v] = 0;
        } else {
            m_on[v] = m_preNyob[v];
        }
    }
}

bool ECN_VENUE_SWITCHES::MenuChecked(int venue, bool entitled) const
{
    if (venue == kVenueNyob)
        return Nyob();
    // A venue without entitlement still shows the user's saved choice as a tick, although its
    // switch was forced off. While NYOB is on, the ticks of the others come from the set it
    // cleared.
    if (!entitled)
        return m_notEntitled[venue] && m_remembered[venue] != 0;
    return (Nyob() ? m_preNyob[venue] : m_on[venue]) != 0;
}

bool ECN_VENUE_SWITCHES::MenuEnabled(int venue, bool entitled, bool nasdaqSymbol) const
{
    if (venue == kVenueNyob)
        return entitled && !nasdaqSymbol;
    return entitled && !Nyob();
}

std::string FormatColumnOrder(const COLUMN_ORDER& bid, const COLUMN_ORDER& ask)
{
    std::string text;
    char part[16];
    for (const COLUMN_ORDER* order : {&bid, &ask})
        for (int v : *order) {
            std::snprintf(part, sizeof(part), "%d,", v);
            text += part;
        }
    return text;
}

bool ParseColumnOrder(const std::string& text, COLUMN_ORDER& bid, COLUMN_ORDER& ask)
{
    if (text.empty() || text.find(',') == std::string::npos)
        return false;
    std::vector<int> numbers;
    size_t start = 0;
    while (start < text.size() && numbers.size() < 6) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        // Empty pieces are skipped without counting, so "0,,1,2,2,1,0," still gives six numbers.
        // Reading stops after the sixth, and fewer than six are refused below.
        if (!piece.empty())
            numbers.push_back(std::atoi(piece.c_str()));
        start = end + 1;
    }
    // A position outside 0..2, or one used twice, would leave a column without a place on screen.
    auto valid = [](const COLUMN_ORDER& o) {
        bool used[3] = {};
        for (int v : o) {
            if (v < 0 || v > 2 || used[v])
                return false;
            used[v] = true;
        }
        return true;
    };
    if (numbers.size() < 6)
        return false;
    const COLUMN_ORDER b{numbers[0], numbers[1], numbers[2]}, a{numbers[3], numbers[4], numbers[5]};
    if (!valid(b) || !valid(a))
        return false;
    // The outputs are written after both orders have passed, so a bad ask half can't leave a
    // changed bid order behind.
    bid = b;
    ask = a;
    return true;
}

std::array<std::string, 3> ColumnHeaderTexts(const COLUMN_ORDER& order, const std::string& venue,
                                             const std::string& price, const std::string& size)
{
    std::array<std::string, 3> texts;
    const std::string* byColumn[3] = {&venue, &price, &size};
    for (int c = 0; c < 3; ++c)
        if (order[c] >= 0 && order[c] < 3)
            texts[order[c]] = *byColumn[c];
    return texts;
}

BOOK_WIDTHS VenueBookWidths(int cx, int t, bool showPrints)
{
    BOOK_WIDTHS w;
    if (!showPrints) {
        // The ask list gets the scroll bar's thickness on top: cx 400 and t 16 give 192 and 208,
        // so both keep 192 for their columns. With prints, cx 500 gives 170, 186 and 144.
        w.bid = (cx - t) / 2;
        w.ask = cx - w.bid;
        return w;
    }
    w.bid = static_cast<int>(0.34 * cx);
    w.ask = w.bid + t;
    w.prints = cx - w.bid - w.ask;
    return w;
}

BOOK_FONT_FIT VenueBookFontFit(int cx, bool showPrints, bool showVenue)
{
    const double share = showPrints ? 0.34 : 0.48;
    const double k = showVenue ? 0.415 : 0.475;
    return BOOK_FONT_FIT{static_cast<int>(k * share * cx), showVenue ? 0.7f : 0.9f};
}

std::array<int, 3> BookLabelX(int left, const std::array<int, 3>& widths, const std::array<int, 3>& textWidths,
                              int rightInset)
{
    const int third = left + 1 + widths[0] + widths[1] + widths[2] - textWidths[2] - rightInset;
    // The middle title keeps four pixels clear of the right-aligned one: a venue title wider than its
    // column ran into it ("SizeECN").
    const int middle = std::min(left + 1 + widths[0] + widths[1] / 2 - textWidths[1] / 2, third - textWidths[1] - 4);
    return {left + 1, middle, third};
}

bool SizeX100FromList(const std::list<std::string>& list, bool fallback)
{
    return list.empty() ? fallback : list.front() == "1";
}

void StoreSizeX100(std::list<std::string>& list, bool on)
{
    if (list.empty())
        list.push_back(on ? "1" : "0");
    else
        list.front() = on ? "1" : "0";
}
