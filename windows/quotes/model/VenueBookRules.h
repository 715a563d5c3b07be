#pragma once
// The pure rules of the ECN book and the NYSE open book: the venues with their feeds, entitlements and
// commands, size scaling, the venue switches with their memories (NASDAQ/listed swap, NYOB exclusivity,
// choices set aside for want of an entitlement), titles, column order and the layout arithmetic.

#include <array>
#include <cstdint>
#include <list>
#include <string>

struct WINDOW_SETTINGS;

// Venues in fill order.
enum ECN_VENUE { kVenueArca = 0, kVenueBats, kVenueInet, kVenueEdga, kVenueEdgx, kVenueNyob, kVenueCount };
constexpr int kOtherVenues = 5;   // every venue but NYOB

struct ECN_VENUE_INFO {
    const char* name;
    int32_t feed;
    int entitlement;   // the session's entitlement flag index
    unsigned command;  // menu command that flips it
};
constexpr ECN_VENUE_INFO kEcnVenues[kVenueCount] = {
    {"ARCA", 8, 5, 32916}, {"BATS", 9, 4, 32918}, {"INET", 31, 3, 32915},
    {"EDGA", 76, 6, 33437}, {"EDGX", 55, 7, 33415}, {"NYOB", 11, 0, 33086},
};
// The venue of a feed, or -1.
int EcnVenueOfFeed(int32_t feed);
// The venue of a menu command, or -1.
int EcnVenueOfCommand(unsigned command);

// Book sizes: x100 with NYOB, x100 more with size x 100 (64-bit, clamped).
int32_t EcnBookSize(int32_t size, bool nyob, bool sizeX100);
// Prints: ARCA never; under 100 shares dropped without size x 100.
bool EcnPrintShown(int32_t feed, int32_t shares, bool sizeX100);
int32_t EcnPrintSize(int32_t shares, bool sizeX100);
// The NYSE open book: x100, or x10,000 with size x 100.
int32_t OpenBookSize(int32_t size, bool sizeX100);

// The open book's row limit: 200 while the session is before the open, else 100; a later link lowers a
// limit above 100 to 100.
inline int OpenBookRowLimit(bool preOpen) { return preOpen ? 200 : 100; }
inline int OpenBookLinkLimit(int current, bool preOpen) { return !preOpen && current > 100 ? 100 : current; }

// Titles.
std::string EcnBookTitle(bool nyob, const std::string& symbol);
std::string OpenBookTitle(const std::string& symbol);

// The venue switches of one ECN book window with what they remember.
class ECN_VENUE_SWITCHES {
public:
    // From the settings words, then the entitlements (by venue), then NYOB's exclusivity.
    void Load(const WINDOW_SETTINGS& s, const std::array<bool, kVenueCount>& entitled);
    // What closing writes: the venue words of the kind shown now, and NYOB.
    void Store(WINDOW_SETTINGS& s) const;

    bool On(int venue) const { return m_on[venue] != 0; }
    bool Nyob() const { return m_on[kVenueNyob] != 0; }
    bool NotEntitled(int venue) const { return venue < kOtherVenues && m_notEntitled[venue]; }
    int Remembered(int venue) const { return venue < kOtherVenues ? m_remembered[venue] : 0; }
    int PreNyob(int venue) const { return venue < kOtherVenues ? m_preNyob[venue] : 0; }
    // The switch is on and the session holds the entitlement.
    bool Shown(int venue, const std::array<bool, kVenueCount>& entitled) const { return On(venue) && entitled[venue]; }

    // A new symbol: each kind (NASDAQ, listed) keeps its own five switches; NYOB is kept aside while a
    // NASDAQ symbol is shown. True when NYOB was switched off (the lists reload their colours).
    bool OnSymbolKind(bool wasNasdaq, bool isNasdaq);
    // Flips one of the five venues.
    void Toggle(int venue);
    // Flips NYOB: on clears the five and keeps them; off brings back exactly what it cleared.
    void ToggleNyob();

    // The menu's check mark and enabled state of a venue item (NYOB included).
    bool MenuChecked(int venue, bool entitled) const;
    bool MenuEnabled(int venue, bool entitled, bool nasdaqSymbol) const;

private:
    int m_on[kVenueCount] = {};
    int m_other[kOtherVenues] = {};
    int m_nyobMemo = 0;
    int m_preNyob[kOtherVenues] = {};
    bool m_notEntitled[kOtherVenues] = {};
    int m_remembered[kOtherVenues] = {};
};

// Column order: display positions of the venue, price and size columns.
using COLUMN_ORDER = std::array<int, 3>;
// "%d," for each bid entry then each ask entry.
std::string FormatColumnOrder(const COLUMN_ORDER& bid, const COLUMN_ORDER& ask);
// The first three numbers into the bid order, the next three into the ask order; false (orders kept)
// when the text is empty, holds no "," or a number is not a position 0..2 used once.
bool ParseColumnOrder(const std::string& text, COLUMN_ORDER& bid, COLUMN_ORDER& ask);
// The three header texts in display order.
std::array<std::string, 3> ColumnHeaderTexts(const COLUMN_ORDER& order, const std::string& venue,
                                             const std::string& price, const std::string& size);

// Layout. t is the scroll bar's thickness.
struct BOOK_WIDTHS {
    int bid = 0, ask = 0, prints = 0;
};
BOOK_WIDTHS VenueBookWidths(int cx, int t, bool showPrints);
// The font fit's reference width and target fraction for one book list.
struct BOOK_FONT_FIT {
    int reference = 0;
    float target = 0;
};
BOOK_FONT_FIT VenueBookFontFit(int cx, bool showPrints, bool showVenue);
constexpr int kBookSymbolBarHeight = 29;
// Header label x positions over a list at left (column widths by position, text widths by position);
// the right-aligned one moves left by rightInset (the ask list's scroll bar).
std::array<int, 3> BookLabelX(int left, const std::array<int, 3>& widths, const std::array<int, 3>& textWidths,
                              int rightInset);

// The size x 100 option in the settings' string list: its first string "1" or "0".
bool SizeX100FromList(const std::list<std::string>& list, bool fallback);
void StoreSizeX100(std::list<std::string>& list, bool on);
