#pragma once
// The chart window's overlay and colour texts, and the colour of an overlaid symbol's line.
//
// Overlay texts use "," after the kind and "-" after every count and symbol:
//   overlay text       "OverLay Stocks%,2-IBM-MSFT-"      (kind, count, the symbol list, main first)
//   index names text   "$BKX-$BTK-$COMPQ-"                 (the index set in byte order)
//   index list text    "2-$INDU-1-$SPX-0-"                 (count, then name and overlaid flag)
//   stock labels text  "OverLay Stocks,5-IBM-MSFT-"        (always 5: the stock colour slots)
// Colour settings text: "23-" and 23 slot values each with "-", then bar width, line width, background
// and foreground each with ",". Readers never fail: a missing field reads empty, a missing number 0.

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace charts {

constexpr const char* kOverlayPlain = "OverLay Stocks";
constexpr const char* kOverlayPercent = "OverLay Stocks%";
// A counted index list is taken as counted only with exactly this first field.
constexpr const char* kCountedIndexMark = "18";
constexpr int kIndexTextLimit = 18;
constexpr int kStockLabelCount = 5;

std::string BuildOverlayText(bool overlayOn, const std::string& kind, const std::list<std::string>& symbols);
// Appends the text's symbols to 'symbols' (no emptying, no duplicate test); gives the kind read.
std::string ReadOverlayText(const std::string& text, std::list<std::string>& symbols);

std::string BuildIndexNamesText(const std::set<std::string>& indexSymbols);
std::string BuildIndexListText(const std::set<std::string>& indexSymbols, const std::list<std::string>& symbols);
// Names form or counted form (only when the first field is "18"); the counted form appends the names
// flagged 1 to 'symbols'.
void ReadIndexListText(const std::string& text, std::set<std::string>& indexSymbols, std::list<std::string>& symbols);

std::string BuildOverlayStockLabelsText(bool overlayOn, const std::string& kind, const std::list<std::string>& symbols,
                                        const std::set<std::string>& indexSymbols);

// ---- colours ----
constexpr int kColorSlotCount = 23;
constexpr uint32_t kWhite = 16777215;
// The 23 default slots as decimal texts.
const char* const* ColorDefaults();

struct ColorScheme {
    std::vector<std::string> slots;
    int barWidth = 5;
    int lineWidth = 1;
    uint32_t backColor = 0;
    uint32_t foreColor = kWhite;
};
ColorScheme DefaultColorScheme();
// The slot count held and every held slot re-read as a number, each followed by "-".
std::string BuildColorListText(const std::vector<std::string>& slots);
// The whole text; a scheme holding fewer than 23 slots gets the defaults first.
std::string BuildColorSettingsText(ColorScheme& scheme);

enum class ColorApply {
    Stopped,  // an empty slot value: the slots read so far stay, nothing else changed
    Stored,   // the window keeps the text as its own
    Cleared,  // a count below 23: the defaults are back and the window's own text is cleared
};
struct ColorApplyResult {
    ColorApply outcome = ColorApply::Stored;
    bool slotsRead = false;     // 23 slot values were read (the text becomes the window's colour text)
    bool barWidthSet = false;   // the bar width field was present (pushed to the control)
};
ColorApplyResult ApplyColorSettingsText(const std::string& text, ColorScheme& scheme);

// The colour of a symbol's line: index set position k -> slot k + 5, list position k -> slot k, else the
// next free stock slot; 0 (no colour) where no slot is held.
uint32_t OverlayColorOf(const std::string& symbol, const std::set<std::string>& indexSymbols,
                        const std::list<std::string>& symbols, const std::vector<std::string>& slots);

}  // namespace charts
