/*
 * Fills combo boxes with order choices and reads or changes their selection. A typical filler
 * empties the box, then adds texts through AddItem, which attaches a numeric code to the item and
 * selects it if it is the wanted one. GetComboSelData and SelectComboItemByData later work on
 * those codes, so the numbers in the tables matter to callers as much as the texts. Some fillers
 * fall back to the first item when nothing matched, while others leave the box unselected.
 */
#include "marketdata/ComboFillers.h"

#include <strings.h>

#include <utility>

#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"

namespace {

using Item = std::pair<const char*, int>;

void Clear(IComboBox& combo)
{
    combo.ResetContent();
    combo.SetCurSel(-1);
}

// Adds one item with its data and selects it when the data is the value to select.
// Returns whether it was selected.
bool AddItem(IComboBox& combo, const std::string& text, int data, int select)
{
    // The data goes to the index the box returns, which need not be the last one if the box sorts
    // its items. A negative index means the text was not added.
    const int index = combo.AddString(text);
    if (index < 0)
        return false;
    combo.SetItemData(index, data);
    if (data == select) {
        combo.SetCurSel(index);
        return true;
    }
    return false;
}

template <std::size_t N>
void FillFixed(IComboBox& combo, const Item (&table)[N], int select)
{
    Clear(combo);
    for (const auto& [text, data] : table)
        AddItem(combo, text, data, select);
}

// Adds the table rows whose code is in allowed, in the order of allowed rather than of the table.
// Codes without a row, or refused by accept, are left out: with kOrderTypes, {2, 1, 99} gives
// "Limit" and then "Market". The result tells whether the wanted code was among those added.
template <std::size_t N>
bool FillFromCodes(const std::vector<int>& allowed, IComboBox& combo, const Item (&table)[N], int select,
                   bool (*accept)(int, const void*) = nullptr, const void* context = nullptr)
{
    Clear(combo);
    bool selected = false;
    for (int code : allowed) {
        for (const auto& [text, data] : table) {
            if (data != code)
                continue;
            if (!accept || accept(code, context))
                selected |= AddItem(combo, text, data, select);
            // The code's row was found, so the search ends even when accept refused it.
            break;
        }
    }
    return selected;
}

// Keeps a selection already made, and leaves an empty box alone.
void SelectFirstWhenNone(IComboBox& combo, bool selected)
{
    if (!selected && combo.GetCount() > 0)
        combo.SetCurSel(0);
}

const Item kOrderTypes[] = {
    {"Market", 1}, {"Limit", 2}, {"Stop Market", 3}, {"Direct+", 14}, {"Hunt Market", 104}, {"Hunt Limit", 105},
};
const Item kTimeInForces[] = {
    {"DAY", TIF_DAY}, {"IOC", TIF_IOC}, {"FOK", TIF_FOK}, {"OPG", TIF_OPG}, {"CLO", TIF_CLO},
};
const Item kDestinations[] = {
    {"INET", 31}, {"ARCA", 8}, {"BATS", 9}, {"EDGX", 55}, {"EDGA", 76},
    {"SUMO", 3},  {"SDOT", 32}, {"HUNT", 36}, {"NITE", 67}, {"CSFB", 68},
};

void FillDestinations(IComboBox& combo, bool isNasdaqSymbol, int select, bool keepSdot, bool venue)
{
    Clear(combo);
    for (const auto& [text, data] : kDestinations) {
        // SDOT is withheld for Nasdaq symbols unless the caller asks to keep it, for instance to
        // show a destination already chosen.
        if (data == DEST_SDOT && isNasdaqSymbol && !keepSdot)
            continue;
        AddItem(combo, text, data, select);
    }
    if (venue)
        AddItem(combo, "Venue", DEST_VENUE, select);
}

}  // namespace

void FillOrderTypeCombo(const std::vector<int>& allowed, IComboBox& combo, int typeToSelect)
{
    SelectFirstWhenNone(combo, FillFromCodes(allowed, combo, kOrderTypes, typeToSelect));
}

// Selects nothing when codeToSelect is not offered, unlike FillTimeInForceComboEx, which then
// takes the first item.
void FillTimeInForceCombo(const std::vector<int>& allowed, IComboBox& combo, int codeToSelect)
{
    FillFromCodes(allowed, combo, kTimeInForces, codeToSelect);
}

void FillTimeInForceComboEx(const std::vector<int>& allowed, int destination, int orderType, IComboBox& combo,
                            int codeToSelect)
{
    // accept is a plain function pointer, so the lambda cannot capture anything. The destination
    // and order type reach it through the context pointer, and this local outlives the call that
    // uses it.
    struct Order { int destination; int type; } order{destination, orderType};
    auto valid = [](int code, const void* context) {
        const auto* o = static_cast<const Order*>(context);
        return IsTimeInForceValidForOrder(code, o->destination, o->type);
    };
    SelectFirstWhenNone(combo, FillFromCodes(allowed, combo, kTimeInForces, codeToSelect, valid, &order));
}

// Items follow the order of allowedNames, and names missing from the table are dropped. Case is
// ignored in the match, but the table's spelling is shown: "arca" appears as "ARCA".
void FillDestinationCombo4(const std::vector<std::string>& allowedNames, IComboBox& combo, int code)
{
    static const Item table[] = {{"INET", 31}, {"ARCA", 8}, {"SOES", 3}, {"BATS", 9}};
    Clear(combo);
    for (const auto& name : allowedNames)
        for (const auto& [text, data] : table)
            if (strcasecmp(name.c_str(), text) == 0) {
                AddItem(combo, text, data, code);
                break;
            }
}

void FillDestinationComboOld(const std::vector<std::string>& allowedNames, IComboBox& combo, int value)
{
    static const char* const table[] = {"INET", "ARCA", "SOES", "Direct+", "DOT", "DESK",
                                        "BATS", "BRASS", "AMEX", "BBSS"};
    Clear(combo);
    for (const auto& name : allowedNames)
        for (const char* text : table)
            if (strcasecmp(name.c_str(), text) == 0) {
                AddItem(combo, text, 1, value);
                break;
            }
}

void FillDestinationCombo(IComboBox& combo, bool isNasdaqSymbol, int destinationToSelect, bool keepSdot)
{
    FillDestinations(combo, isNasdaqSymbol, destinationToSelect, keepSdot, false);
}

void FillDestinationComboVenue(IComboBox& combo, bool isNasdaqSymbol, int destinationToSelect, bool keepSdot)
{
    FillDestinations(combo, isNasdaqSymbol, destinationToSelect, keepSdot, true);
}

void FillEcnCombo(IComboBox& combo, int code)
{
    static const Item table[] = {{"INET", 31}, {"ARCA", 8}, {"BATS", 9}, {"EDGA", 76}, {"EDGX", 55}};
    FillFixed(combo, table, code);
}

void FillOptionExchangeCombo(IComboBox& combo, int code)
{
    static const Item table[] = {{"AMEX", 78}, {"CBOE", 79}, {"PCX", 80}, {"BOX", 81}, {"ISE", 82}, {"PHLX", 83}};
    FillFixed(combo, table, code);
    // No row has code 0, so 0 acts as "no choice yet" and takes the first item. Another unknown
    // code leaves the box unselected.
    if (code == 0 && combo.GetCount() > 0)
        combo.SetCurSel(0);
}

void FillVseTseCombo(IComboBox& combo, int code)
{
    static const Item table[] = {{"VSE", 85}, {"TSE", 77}};
    FillFixed(combo, table, code);
    // As with the option exchanges, 0 selects the first row, here VSE.
    if (code == 0 && combo.GetCount() > 0)
        combo.SetCurSel(0);
}

void FillOrderTypeComboFull(IComboBox& combo, int type)
{
    static const Item table[] = {
        {"Market", 1}, {"Limit", 2}, {"Shave", 101}, {"Hunt Market", 104}, {"Hunt Limit", 105},
        {"Go for It - Market", 106}, {"Go for It - Limit", 107}, {"Stop Market", 3},
        {"Market On Open", 7}, {"Market On Close", 6}, {"Limit On Open", 8},
    };
    FillFixed(combo, table, type);
}

// Leaves the box without a selection; a caller can set one with SelectComboItemByData, where 3
// picks SHORT.
void FillSideCombo(IComboBox& combo)
{
    static const char kSideNames[4][32] = {"BUY", "SELL", "SHORT", "COVER"};
    static const int kSideCodes[4] = {1, 2, 3, 4};
    static const int kSideCount = 4;
    Clear(combo);
    for (int i = 0; i < kSideCount; ++i) {
        const int index = combo.AddString(kSideNames[i]);
        if (index >= 0)
            combo.SetItemData(index, kSideCodes[i]);
    }
    combo.SetCurSel(-1);
}

void FillPriceTypeCombo(IComboBox& combo, bool all)
{
    Clear(combo);
    // The loop counts through the price types from 0, so the constants must stay contiguous and in
    // order. The number serves both to get the name and as the item's data.
    const int last = all ? PRICE_TYPE_UNSPECIFIED : PRICE_TYPE_MOO;
    for (int i = 0; i <= last; ++i) {
        const int index = combo.AddString(GetPriceTypeName(i));
        if (index >= 0)
            combo.SetItemData(index, i);
    }
}

void FillBasketPriceCombo(IComboBox& combo)
{
    // The order of this array is the order in which the items are added.
    static const int order[] = {PRICE_TYPE_AS_PER_BASKET, PRICE_TYPE_BID, PRICE_TYPE_ASK, PRICE_TYPE_LAST,
                                PRICE_TYPE_MIDPOINT, PRICE_TYPE_MARKET};
    Clear(combo);
    for (int type : order) {
        const int index = combo.AddString(GetPriceTypeName(type));
        if (index >= 0)
            combo.SetItemData(index, type);
    }
}

// The data is the lot size shown, except that "ODD LOTS" carries 1. No item is selected.
void FillLotSizeCombo(IComboBox& combo)
{
    static const Item table[] = {{"ODD LOTS", 1}, {"25", 25}, {"50", 50}, {"100", 100}};
    Clear(combo);
    for (const auto& [text, data] : table) {
        const int index = combo.AddString(text);
        if (index >= 0)
            combo.SetItemData(index, data);
    }
}

void FillRouteComboOld(IComboBox& combo, int code)
{
    static const Item table[] = {{"Direct+", 3}, {"INET", 4}, {"ARCA", 5}, {"BBSS", 2},
                                 {"BATS", 6},    {"SUMO", 7}, {"SDOT", 8}};
    for (const auto& [text, data] : table)
        AddItem(combo, text, data, code);
}

// Each entry has the form "text=code". The item shows the text, and its data is the code's
// position in codes plus one: "Main=G1" adds "Main" with 3. Entries without "=" or with a code not
// listed are skipped.
void FillDeskCombo(const std::vector<std::string>& entries, IComboBox& combo, int value)
{
    // Reordering this list changes the item data callers receive, and the loop bound below must
    // match its length.
    static const char* const codes[] = {"LH", "RY", "G1", "2Z", "UU", "2S"};
    Clear(combo);
    for (const auto& entry : entries) {
        const auto eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        // The split is at the first "=", and the rest must equal a listed code exactly, including
        // case.
        const std::string code = entry.substr(eq + 1);
        for (int i = 0; i < 6; ++i)
            if (code == codes[i]) {
                AddItem(combo, entry.substr(0, eq), i + 1, value);
                break;
            }
    }
}

// Selects the first item with this data; when there is none, the selection stays as it was.
void SelectComboItemByData(IComboBox& combo, int value)
{
    for (int i = 0, n = combo.GetCount(); i < n; ++i)
        if (combo.GetItemData(i) == value) {
            combo.SetCurSel(i);
            return;
        }
}

// Compares whole texts without regard to case, and leaves the selection unchanged when none
// matches.
void SelectComboItemByText(IComboBox& combo, const std::string& text)
{
    for (int i = 0, n = combo.GetCount(); i < n; ++i)
        if (strcasecmp(combo.GetLBText(i).c_str(), text.c_str()) == 0) {
            combo.SetCurSel(i);
            return;
        }
}

// Returns 0 both for no selection and for data of -1. A caller cannot tell these from an item
// whose data really is 0, such as the first one of FillPriceTypeCombo.
int GetComboSelData(const IComboBox& combo)
{
    const int sel = combo.GetCurSel();
    if (sel < 0)
        return 0;
    const int data = combo.GetItemData(sel);
    return data == -1 ? 0 : data;
}

// These items get no data of their own, so SelectComboItemByText is the matching way to select
// one.
void FillComboFromStrings(IComboBox& combo, const std::vector<std::string>& texts)
{
    Clear(combo);
    for (const auto& text : texts)
        combo.AddString(text);
}

void SetComboDropHeight(IComboBox& combo, int rows)
{
    const int count = combo.GetCount();
    if (count <= 0)
        return;
    // A row count of zero or less means all items. With 5 items, a window height of 20 and a field
    // height of 16, the new height is 20 + 5 * 16 = 100.
    const int n = (rows > 0 && rows != count) ? rows : count;
    combo.SetWindowHeight(combo.GetWindowHeight() + n * combo.GetSelectionFieldHeight());
}

// Inserts by rebuilding the box: items are copied out, the new one is placed among them with data
// 0, and all are added again. This needs an AddString that appends, since a sorting box would undo
// the position. The selection is not restored here.
int IComboBox::InsertString(int index, const std::string& text)
{
    const int count = GetCount();
    // An index out of range means the end: with 3 items, both -1 and 7 become 3.
    if (index < 0 || index > count)
        index = count;
    std::vector<std::pair<std::string, int>> items;
    // Texts and data must be read out before ResetContent empties the box.
    for (int i = 0; i < count; ++i)
        items.emplace_back(GetLBText(i), GetItemData(i));
    items.insert(items.begin() + index, {text, 0});
    ResetContent();
    for (const auto& [itemText, data] : items)
        SetItemData(AddString(itemText), data);
    return index;
}
