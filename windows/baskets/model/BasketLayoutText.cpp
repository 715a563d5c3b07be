/*
 * Saves the order values of the basket rows into numbered parts of a layout text, restores them,
 * and compares cells with the saved state. Each per-row part is a comma list whose nth item
 * belongs to the nth row with a symbol, so writing and restoring must skip the same rows. Codes
 * are stored as numbers and shown as names. Restoring checks each code and replaces one that does
 * not fit, working from destination to type to duration because each check depends on the earlier
 * result.
 */
#include "windows/baskets/model/BasketLayoutText.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <list>

#include "foundation/TextHelpers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/baskets/model/BasketRowRules.h"
#include "windows/common/model/SettingsSections.h"

namespace basket {

namespace {

// Empty items are kept so that positions stay aligned: "a,,b" gives three items. An empty text
// gives one empty item, not none.
std::vector<std::string> SplitItems(const std::string& text)
{
    std::vector<std::string> items;
    size_t pos = 0;
    while (true) {
        const size_t comma = text.find(',', pos);
        items.push_back(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return items;
}

std::string JoinItems(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out;
}

// Commas separate items in a stored list, so "1,500" must be written as "1500" or it would read
// back as two rows.
std::string WithoutCommasOrZero(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ',')
            out += c;
    return out.empty() ? "0" : out;
}

// Maps 0 to 6 to the option fields in the order of the option parts, so saving and loading share
// one order. The pointer refers into `o`, and `i` is not range-checked.
bool* OptionSlot(PRICE_OPTIONS& o, int i)
{
    bool* slots[7] = {&o.realTime, &o.bidAsk, &o.last, &o.close, &o.open, &o.average, &o.percent};
    return slots[i];
}

int ReadInt(const std::string& text) { return std::atoi(text.c_str()); }

std::string FormatAdjustLimit(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

}  // namespace

std::string GetLayoutPart(const std::string& layout, int n) { return GetSettingsSection(layout, n); }

std::string SetLayoutPart(const std::string& layout, const std::string& text, int n)
{
    return ReplaceSettingsSection(layout, n, text);
}

std::string StoreRowValues(const std::string& layout, const std::vector<ROW_VALUES>& rows,
                           const PRICE_OPTIONS& options, const std::vector<std::string>& tags)
{
    std::vector<std::string> lists[7];
    for (const ROW_VALUES& row : rows) {
        // Rows without a symbol take no position in the lists; RestoreRowValues skips them in the
        // same way.
        if (row.symbol.empty())
            continue;
        // The list index is the offset from kFirstRowPart: sizes go to part 8 and reserves, index
        // 6, to part 14.
        lists[0].push_back(WithoutCommasOrZero(row.size));
        lists[1].push_back(row.adjust.empty() ? "0" : row.adjust);
        lists[2].push_back(std::to_string(SideFromText(row.side)));
        lists[3].push_back(std::to_string(DestinationFromName(row.destination)));
        lists[4].push_back(std::to_string(ParseOrderTypeName(row.type)));
        lists[5].push_back(std::to_string(TimeInForceFromName(row.duration)));
        lists[6].push_back(WithoutCommasOrZero(row.reserve));
    }
    std::string out = layout;
    for (int k = 0; k < 7; ++k)
        out = SetLayoutPart(out, JoinItems(lists[k]), kFirstRowPart + k);
    // OptionSlot needs a modifiable object, so the options are copied first.
    PRICE_OPTIONS o = options;
    for (int k = 0; k < 7; ++k)
        out = SetLayoutPart(out, *OptionSlot(o, k) ? "1" : "0", kFirstOptionPart + k);
    return SetLayoutPart(out, JoinItems(tags), kTagsPart);
}

PRICE_OPTIONS PriceOptionsFromLayout(const std::string& layout)
{
    PRICE_OPTIONS o;
    for (int k = 0; k < 7; ++k)
        *OptionSlot(o, k) = ReadInt(GetLayoutPart(layout, kFirstOptionPart + k)) != 0;
    return o;
}

// Walks the rows once, changing both the rows and the map in place. Within a row the order of
// steps matters: the type is checked against the restored destination, the duration against both,
// and the reserve against the size and the three restored texts.
void RestoreRowValues(const std::string& layout, std::vector<ROW_VALUES>& rows, const RESTORE_DEFAULTS& defaults,
                      std::map<std::string, float>& adjustments)
{
    std::vector<std::string> parts[7];
    bool present[7];
    for (int k = 0; k < 7; ++k) {
        const std::string text = GetLayoutPart(layout, kFirstRowPart + k);
        present[k] = !text.empty();
        if (present[k])
            parts[k] = SplitItems(text);
    }
    // Returns false when the part is empty or the list too short, and the cell then keeps its
    // value. An empty item inside a list does count as present, so an empty size reads as 0.
    auto item = [&](int k, size_t index, std::string& out) {
        if (!present[k] || index >= parts[k].size())
            return false;
        out = parts[k][index];
        return true;
    };
    const int64_t maxLot = defaults.maxLotSize;
    size_t index = 0;
    for (ROW_VALUES& row : rows) {
        if (row.symbol.empty())
            continue;
        // Advances only for rows with a symbol, matching the positions StoreRowValues wrote.
        const size_t i = index++;
        const bool nasdaq = IsNasdaqSymbol(row.symbol.c_str());
        std::string entry;

        // Starts from the cell's own size, so the reserve limit below also works when no size was
        // stored.
        int64_t size = ReadCount(row.size);
        if (item(0, i, entry)) {
            size = std::atoll(entry.c_str());
            // With a maximum of 1000, 5000 becomes 1000 and 50 becomes 100. The lower bound is
            // applied last, so it wins over a maximum below 100.
            if (size != 0)
                size = std::max<int64_t>(std::min<int64_t>(size, maxLot), 100);
            row.size = CountText(size);
        }
        if (item(1, i, entry)) {
            // An in-range value keeps its stored text, while 250 becomes 100 with the text
            // "100.00". Text that holds no number reads as 0 and shows "0".
            double value = std::atof(entry.c_str());
            std::string text = entry;
            if (value > 100) {
                value = 100;
                text = FormatAdjustLimit(100);
            } else if (value < -100) {
                value = -100;
                text = FormatAdjustLimit(-100);
            } else if (value == 0) {
                text = "0";
            }
            adjustments[row.symbol] = static_cast<float>(value);
            row.adjust = text;
        }
        if (item(2, i, entry)) {
            int side = ReadInt(entry);
            if (side < 1 || side > 3)
                side = 1;
            row.side = GetPositionSideName(side);
        }
        // Read from the cell even when nothing is stored, because the type and duration checks
        // need a destination.
        int destination = DestinationFromName(row.destination);
        if (item(3, i, entry)) {
            destination = ReadInt(entry);
            if (!IsValidDestination(destination)) {
                // An unset callback yields -1, which is meant to fail the next check and lead to
                // DEST_INET. The configured route is checked just like the stored one.
                destination = defaults.route ? defaults.route(nasdaq) : -1;
                if (!IsValidDestination(destination))
                    destination = DEST_INET;
            }
            row.destination = GetDestinationName(destination);
        }
        int type = ParseOrderTypeName(row.type);
        if (item(4, i, entry)) {
            type = ReadInt(entry);
            // A type can be valid by itself and still not fit the destination, so both tests are
            // applied to the stored code and again to the default.
            if (!IsValidOrderType(type) || !IsOrderTypeValidForDestination(type, destination)) {
                type = defaults.orderType ? defaults.orderType(nasdaq, destination) : -1;
                if (!IsValidOrderType(type) || !IsOrderTypeValidForDestination(type, destination))
                    type = ORDER_TYPE_LIMIT;
            }
            row.type = GetOrderTypeComboText(type);
        }
        if (item(5, i, entry)) {
            // An empty item becomes -1 because atoi would turn it into 0, which could pass for a
            // stored code.
            int duration = entry.empty() ? -1 : ReadInt(entry);
            auto fits = [&](int tif) { return IsValidTimeInForce(tif) && IsTimeInForceValidForOrder(tif, destination, type); };
            if (!fits(duration)) {
                duration = defaults.duration;
                if (!fits(duration))
                    duration = TIF_DAY;
            }
            row.duration = GetTimeInForceName(duration);
        }
        if (item(6, i, entry)) {
            int64_t reserve = std::atoll(entry.c_str());
            if (reserve != 0) {
                // A damaged text gives no negative reserve either.
                reserve = std::clamp<int64_t>(reserve, 0, std::max<int64_t>(size, 0));
                // This reads the texts written into the row above, so the reserve has to come
                // after side, destination and type.
                if (!AllowsReserve(row.side, row.destination, row.type))
                    reserve = 0;
            }
            row.reserve = CountText(reserve);
        }
    }
}

std::string NormaliseRowParts(const std::string& layout)
{
    std::string out = layout;
    // Writing each part back with its own text changes no value, but makes SetLayoutPart create
    // the parts that are absent.
    for (int n = kFirstRowPart; n < kTagsPart; ++n)
        out = SetLayoutPart(out, GetLayoutPart(out, n), n);
    return out;
}

std::vector<std::string> RestoreSentTags(std::string& layout)
{
    const std::string part = GetLayoutPart(layout, kTagsPart);
    if (part.empty())
        return {};
    const std::vector<std::string> items = SplitItems(part);
    std::list<std::string> tags(items.begin(), items.end());
    // The list is trimmed in place, and the layout is rewritten only when the call reports a
    // change; otherwise the caller's text stays untouched.
    if (TrimTimeStampedList(tags)) {
        const std::vector<std::string> kept(tags.begin(), tags.end());
        layout = SetLayoutPart(layout, JoinItems(kept), kTagsPart);
        return kept;
    }
    return items;
}

std::map<std::string, float> LoadAdjustmentMap(const std::vector<std::string>& savedSymbols, const std::string& part9)
{
    std::map<std::string, float> map;
    if (savedSymbols.empty())
        return map;
    const std::vector<std::string> items = SplitItems(part9);
    // Driven by the symbols, so surplus items are ignored. With symbols A and B and the part
    // "0.5", A gets 0.5 and B gets 0.
    for (size_t i = 0; i < savedSymbols.size(); ++i)
        map[savedSymbols[i]] = i < items.size() ? static_cast<float>(std::atof(items[i].c_str())) : 0.0f;
    return map;
}

bool SymbolsMatchSaved(const std::vector<std::string>& savedSymbols, int symbolRows,
                       const std::function<bool(const std::string&)>& hasRow)
{
    if (savedSymbols.empty())
        return true;
    // The lookup below only goes from saved symbols to rows; the equal count is what catches an
    // extra row in the window.
    if (static_cast<int>(savedSymbols.size()) != symbolRows)
        return false;
    return std::all_of(savedSymbols.begin(), savedSymbols.end(), [&](const std::string& s) { return hasRow(s); });
}

int FindSavedSymbol(const std::vector<std::string>& savedSymbols, const std::string& symbol)
{
    const auto it = std::find(savedSymbols.begin(), savedSymbols.end(), symbol);
    return it == savedSymbols.end() ? -1 : static_cast<int>(it - savedSymbols.begin());
}

// Finds the stored item for the column and row, brings it to the form the cell shows, and
// compares. Whatever cannot be looked up counts as different, including a row beyond the end of a
// shorter list.
bool DiffersFromSaved(const std::string& layout, const std::vector<std::string>& savedSymbols, int index,
                      int columnId, const std::string& value)
{
    if (savedSymbols.empty() || index < 0 || index > static_cast<int>(savedSymbols.size()))
        return true;
    int part = 0;
    // Stays null for columns stored as plain text; the coded columns set it to the function that
    // turns a code into its shown name.
    std::string (*name)(int) = nullptr;
    switch (columnId) {
    case kColSide:
        part = 10;
        name = [](int code) { return std::string(GetPositionSideName(code)); };
        break;
    case kColDestination:
        part = 11;
        name = GetDestinationName;
        break;
    case kColType:
        part = 12;
        name = GetOrderTypeComboText;
        break;
    case kColDuration:
        part = 13;
        name = GetTimeInForceName;
        break;
    case kColSize: part = 8; break;
    case kColReserve: part = 14; break;
    case kColPriceAdjust: part = 9; break;
    default: return true;
    }
    const std::vector<std::string> items = SplitItems(GetLayoutPart(layout, part));
    if (static_cast<size_t>(index) >= items.size())
        return true;
    const std::string& item = items[static_cast<size_t>(index)];
    // Both sides are normalised, so "1500" equals "1,500" and an empty cell equals "0".
    if (columnId == kColSize || columnId == kColReserve)
        // Stored without thousands separators, shown with them.
        return WithoutCommasOrZero(item) != WithoutCommasOrZero(value);
    const std::string saved = name ? name(ReadInt(item)) : item;
    return strcasecmp(saved.c_str(), value.c_str()) != 0;
}

}  // namespace basket
