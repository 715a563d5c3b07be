#pragma once
// The pure rules of the Prints window and the INET tape: which feeds a symbol's prints come from, which
// live trades pass, size scaling, the header label positions and the tape's column shares.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CColorMap;
struct WINDOW_SETTINGS;

// Feeds the prints windows name.
constexpr int32_t kFeedNasdaq = 1;
constexpr int32_t kFeedListed = 2;
constexpr int32_t kFeedArca = 8;
constexpr int32_t kFeedBats = 9;
constexpr int32_t kFeedNyob = 11;
constexpr int32_t kFeedInet = 31;
constexpr int32_t kFeedIndex = 45;

struct PRINTS_SOURCES {
    bool inet = true;
    bool exchange = false;
    bool bats = false;
};

// The primary-market feed of a symbol: 45 for "$" symbols, 1 for NASDAQ symbols, else 2.
int32_t PrintsPrimaryFeed(const std::string& symbol);
// The feeds a rebuild walks, in order: INET, primary, BATS (each when switched on).
std::vector<int32_t> PrintsRebuildFeeds(const std::string& symbol, const PRINTS_SOURCES& sources);
// Whether a live trade of a feed passes the window's filter (ARCA passes here and is dropped when added).
bool PrintsLiveAccepts(int32_t feed, const PRINTS_SOURCES& sources, bool nasdaqSymbol);
// Whether a trade of a feed becomes a row at all.
inline bool PrintsFeedShown(int32_t feed) { return feed != kFeedArca; }

// size x factor, computed in 64 bits and clamped to the 32-bit range.
int32_t ScaleSize(int64_t size, int64_t factor);

// The symbol as the settings field keeps it: at most 31 characters.
std::string PrintsSettingsSymbol(const std::string& symbol);

// Layout of the Prints window.
constexpr int kPrintsTop = 27;
constexpr int kPrintsMargin = 2;
inline float PrintsFontRatio(bool thirdColumn) { return thirdColumn ? 0.33f : 0.4962f; }
inline int PrintsFontColumns(bool thirdColumn) { return thirdColumn ? 3 : 2; }
// The list's width in a client cx wide: all but a thousandth of it, and no further than the right edge
// from its left margin (at the whole 0.999 share its scroll bar's edge lay a pixel outside the window).
inline int PrintsListWidth(int cx) { return std::max(0, std::min(static_cast<int>(cx * 0.999), cx - kPrintsMargin)); }
// Its height in a client cy high under titles h high: down to the margin above the bottom edge (cy - 29,
// the height for titles of no height, put the scroll bar's down arrow h - 2 pixels under the edge).
inline int PrintsListHeight(int cy, int h) { return std::max(0, cy - kPrintsTop - h - kPrintsMargin); }

struct PRINTS_LABEL_X {
    int trade = kPrintsMargin;
    int size = 0;
    int third = -1;  // -1: label hidden
};
// w0..w2 the list's column widths, sb its scroll-bar width; the texts' measured widths.
PRINTS_LABEL_X PrintsLabelPositions(int w0, int w1, int w2, int sb, bool thirdColumn, int sizeTextWidth,
                                    int sizeSampleWidth, int thirdTextWidth);

// The INET tape's columns.
struct TAPE_COLUMN {
    const char* caption;
    float share;
    int type;      // cell type of the table list
    int decimals;
};
constexpr TAPE_COLUMN kTapeColumns[3] = {{"Symbol", 0.355f, 3, 0}, {"Price", 0.376f, 2, 2}, {"Size", 0.269f, 0, 0}};
constexpr int kTapeRowLimit = 50;
constexpr float kTapeSymbolShare = 0.315f;

// The defaults of a prints window's record (Prints, INET executions): "Haettenschweiler" 20 when no font
// is stored, and colour item 27 of the scheme (null: black) when no background is.
void ApplyPrintsWindowDefaults(WINDOW_SETTINGS& settings, const CColorMap* colors);
