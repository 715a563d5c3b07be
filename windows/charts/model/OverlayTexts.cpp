/*
 * Builds and reads the short texts in which a chart keeps its overlaid symbols, index symbols and
 * colours, and picks the line colour of a symbol. The builders join fields with the two separators
 * and the readers take them apart again through Field, which turns a missing field into an empty
 * string. Slot colours stay decimal texts in the scheme and become numbers when a list is built or
 * a colour is looked up. OverlayColorOf depends on the order of the index set and of the symbol
 * list, so changing either can change the colours of other symbols.
 */
#include "windows/charts/model/OverlayTexts.h"

#include <strings.h>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"

namespace charts {

namespace {

constexpr const char* kList = ",";
constexpr const char* kItem = "-";

// Needs a text for every slot: a shorter list would leave null pointers at the end, and
// DefaultColorScheme makes a std::string from each element.
const char* const kColorDefaultTexts[kColorSlotCount] = {
    "255",      "37632",    "16711680", "65535",   "8453888", "16777088", "16744448", "12615935",
    "65408",    "16776960", "16711935", "4227327", "16744576", "8388863", "16711808", "12632256",
    "8421504",  "32768",    "8388736",  "12615808", "4227072", "2124031", "3329330"};

// The next field, empty when the text has run out.
std::string Field(CParser& parser, const char* delimiters)
{
    const char* f = parser.NextToken(delimiters);
    return f ? std::string(f) : std::string();
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first, because strncasecmp over the length of a alone would let "IBM"
    // match "IBMX".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

uint32_t SlotColor(const std::vector<std::string>& slots, size_t slot)
{
    return slot < slots.size() ? static_cast<uint32_t>(ReadLong(slots[slot])) : 0;
}

}  // namespace

std::string BuildOverlayText(bool overlayOn, const std::string& kind, const std::list<std::string>& symbols)
{
    if (!overlayOn)
        return {};
    // One symbol IBM under the kind "OverLay Stocks" gives "OverLay Stocks,1-IBM-".
    std::string text = kind + kList + std::to_string(symbols.size()) + kItem;
    for (const std::string& s : symbols)
        text += s + kItem;
    return text;
}

std::string ReadOverlayText(const std::string& text, std::list<std::string>& symbols)
{
    CParser parser(text.c_str(), 1);
    std::string kind = Field(parser, kList);
    const long count = ReadLong(Field(parser, kItem));
    // The count limits the loop and an empty item ends it early, so "OverLay Stocks,5-IBM-MSFT-"
    // adds two symbols.
    for (long i = 0; i < count; ++i) {
        std::string item = Field(parser, kItem);
        if (item.empty())
            break;
        symbols.push_back(std::move(item));
    }
    return kind;
}

std::string BuildIndexNamesText(const std::set<std::string>& indexSymbols)
{
    std::string text;
    for (const std::string& s : indexSymbols)
        text += s + kItem;
    return text;
}

std::string BuildIndexListText(const std::set<std::string>& indexSymbols, const std::list<std::string>& symbols)
{
    std::string text = std::to_string(indexSymbols.size()) + kItem;
    for (const std::string& s : indexSymbols) {
        bool listed = false;
        // Case counts in this comparison, unlike in OverlayColorOf.
        for (const std::string& o : symbols)
            listed = listed || o == s;
        text += s + kItem + (listed ? "1" : "0") + kItem;
    }
    return text;
}

void ReadIndexListText(const std::string& text, std::set<std::string>& indexSymbols, std::list<std::string>& symbols)
{
    CParser parser(text.c_str(), 1);
    std::string first = Field(parser, kItem);
    // The first field decides the form. In the names form it is already the first name, so it is
    // moved into the loop instead of being read again.
    if (first != kCountedIndexMark) {
        std::string name = std::move(first);
        for (int read = 0; !name.empty() && read < kIndexTextLimit; ++read) {
            indexSymbols.insert(name);
            name = Field(parser, kItem);
        }
        return;
    }
    // Reads name and flag pairs: "18-$INDU-1-$SPX-0-" puts both names into the set and appends
    // $INDU to the list. A name whose flag is missing is dropped. Repeated names merge in the set
    // but are repeated in the list.
    for (int i = 0; i < kIndexTextLimit; ++i) {
        const std::string name = Field(parser, kItem);
        if (name.empty())
            return;
        const std::string flag = Field(parser, kItem);
        if (flag.empty())
            return;
        if (flag == "1")
            symbols.push_back(name);
        indexSymbols.insert(name);
    }
}

std::string BuildOverlayStockLabelsText(bool overlayOn, const std::string& kind, const std::list<std::string>& symbols,
                                        const std::set<std::string>& indexSymbols)
{
    if (!overlayOn)
        return {};
    std::string text = kind + kList + std::to_string(kStockLabelCount) + kItem;
    // Symbols that are also index symbols are left out, while the count before them stays 5: IBM
    // and $SPX, with $SPX in the index set, give "5-IBM-" after the kind.
    for (const std::string& s : symbols)
        if (indexSymbols.count(s) == 0)
            text += s + kItem;
    return text;
}

const char* const* ColorDefaults() { return kColorDefaultTexts; }

ColorScheme DefaultColorScheme()
{
    // Widths, background and foreground come from the struct's own initialisers; only the slots
    // need filling.
    ColorScheme scheme;
    scheme.slots.assign(std::begin(kColorDefaultTexts), std::end(kColorDefaultTexts));
    return scheme;
}

std::string BuildColorListText(const std::vector<std::string>& slots)
{
    std::string text = std::to_string(slots.size()) + kItem;
    // Passing each slot through a number normalises it, so "0255" is written as "255".
    for (const std::string& s : slots)
        text += std::to_string(ReadLong(s)) + kItem;
    return text;
}

std::string BuildColorSettingsText(ColorScheme& scheme)
{
    // Replaces the caller's whole scheme, widths and both window colours included, and not just
    // the missing slots.
    if (static_cast<int>(scheme.slots.size()) < kColorSlotCount)
        scheme = DefaultColorScheme();
    return BuildColorListText(scheme.slots) + std::to_string(scheme.barWidth) + kList +
           std::to_string(scheme.lineWidth) + kList + std::to_string(static_cast<long>(scheme.backColor)) + kList +
           std::to_string(static_cast<long>(scheme.foreColor)) + kList;
}

ColorApplyResult ApplyColorSettingsText(const std::string& text, ColorScheme& scheme)
{
    ColorApplyResult result;
    CParser parser(text.c_str(), 1);
    const long n = ReadLong(Field(parser, kItem));
    // Slots are read for a count of exactly 23. They are cleared first, so a stop at an empty
    // value leaves a partly filled list in the scheme.
    if (n > 0 && n == kColorSlotCount) {
        scheme.slots.clear();
        for (long i = 0; i < n; ++i) {
            std::string value = Field(parser, kItem);
            if (value.empty()) {
                result.outcome = ColorApply::Stopped;
                return result;
            }
            scheme.slots.push_back(std::move(value));
        }
        result.slotsRead = true;
    }
    const std::string bar = Field(parser, kList);
    const std::string line = Field(parser, kList);
    const std::string back = Field(parser, kList);
    const std::string fore = Field(parser, kList);
    // An empty field keeps the scheme's present value.
    if (!bar.empty()) {
        scheme.barWidth = ReadInt(bar);
        result.barWidthSet = true;
    }
    if (!line.empty())
        scheme.lineWidth = ReadInt(line);
    if (!back.empty())
        scheme.backColor = static_cast<uint32_t>(ReadLong(back));
    if (!fore.empty())
        scheme.foreColor = static_cast<uint32_t>(ReadLong(fore));
    // A low count, which includes an empty text read as 0, resets the whole scheme and so discards
    // the widths and colours taken just above.
    if (n < kColorSlotCount) {
        scheme = DefaultColorScheme();
        result.outcome = ColorApply::Cleared;
    } else {
        result.outcome = ColorApply::Stored;
    }
    return result;
}

uint32_t OverlayColorOf(const std::string& symbol, const std::set<std::string>& indexSymbols,
                        const std::list<std::string>& symbols, const std::vector<std::string>& slots)
{
    size_t k = 0;
    // The index set is searched first, so a symbol held in both takes its index colour. The third
    // index name in set order (k = 2) uses slot 7.
    for (const std::string& s : indexSymbols) {
        if (SameNoCase(s, symbol))
            return SlotColor(slots, k + 5);
        ++k;
    }
    k = 0;
    for (const std::string& s : symbols) {
        if (SameNoCase(s, symbol))
            return SlotColor(slots, k);
        ++k;
    }
    // An unlisted symbol gets the slot after the listed ones: with two symbols in the list that is
    // slot 2. An empty list gives 0.
    if (!symbols.empty() && symbols.size() < slots.size())
        return SlotColor(slots, symbols.size());
    return 0;
}

}  // namespace charts
