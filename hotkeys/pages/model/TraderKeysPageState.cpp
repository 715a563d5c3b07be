/*
 * Keeps the fields, buttons and grid rows of the trader keys page in step with each other, all on
 * one TRADER_KEYS_PAGE_STATE. Selecting a row copies it into the fields; changing an order field
 * runs through the dependent lists and the Bid/Ask rule to a rebuilt key code. Type choices depend
 * on the destination and durations on both, so the lists are filled in that order. Grid row 0 is
 * the header and one empty row follows the last key, which puts the keys on rows 1 to
 * GridRowCount() - 2. OK stores the rows if modified is set.
 */
#include "hotkeys/pages/model/TraderKeysPageState.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "foundation/TypedNumber.h"
#include "hotkeys/KeyText.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/KeyNames.h"

// ---- CPageList ----

void CPageList::ResetContent()
{
    items.clear();
    sel = -1;
}

// Returns the new entry's index, so a caller can attach data in the same expression, as
// FillDurationList does; until then the data is 0.
int CPageList::AddString(const std::string& text)
{
    items.emplace_back(text, 0);
    return GetCount() - 1;
}

// An index out of range, such as the -1 of no selection, gives an empty text.
std::string CPageList::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? items[static_cast<std::size_t>(index)].first : std::string();
}

void CPageList::SetItemData(int index, int data)
{
    if (index >= 0 && index < GetCount())
        items[static_cast<std::size_t>(index)].second = data;
}

int CPageList::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? items[static_cast<std::size_t>(index)].second : -1;
}

// The first entry that begins with the text wins, case ignored: in BUY, SELL, SHORT the text "s"
// gives 1 and "sh" gives 2. An empty text would match the first entry, so it is answered with -1.
int CPageList::FindPrefix(const std::string& text) const
{
    if (text.empty())
        return -1;
    for (int i = 0; i < GetCount(); ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)].first;
        if (item.size() >= text.size() && strncasecmp(item.c_str(), text.c_str(), text.size()) == 0)
            return i;
    }
    return -1;
}

void CPageList::Remove(const std::string& text)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].first == text) {
            // The selection is remembered by its text because erasing shifts the indexes: with
            // SHORT selected at 2, removing SELL moves it to 1. If the selected entry itself goes
            // and no other has its text, sel stays -1.
            const std::string selected = Text();
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            sel = -1;
            for (int j = 0; j < GetCount(); ++j)
                if (items[static_cast<std::size_t>(j)].first == selected)
                    sel = j;
            return;
        }
}

// ---- columns ----

namespace {

constexpr TRADER_KEY_COLUMN_ENTRY kColumns[TKC_COUNT] = {
    {"Name", TKC_NAME},         {"Description", TKC_DESCRIPTION}, {"Shortcut Key", TKC_SHORTCUT},
    {"Key Code", TKC_KEY_CODE}, {"Destination", TKC_DESTINATION}, {"Side", TKC_SIDE},
    {"Type", TKC_TYPE},         {"Duration", TKC_DURATION},       {"Size", TKC_SIZE},
    {"Bid/Ask", TKC_BID_ASK},   {"Big/Small", TKC_BIG_SMALL},     {"Custom", TKC_CUSTOM},
    {"Hidden", TKC_HIDDEN},     {"Half", TKC_HALF},               {"Closeout", TKC_CLOSEOUT},
    {"Box", TKC_BOX},           {"Do Not Route", TKC_DO_NOT_ROUTE},
};

bool EqualNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool IsVenue(const std::string& destination) { return EqualNoCase(destination, "Venue"); }

// Edit buttons and list buttons take turns: a change in the fields turns the list commands off,
// and selecting a grid row or undoing the changes turns them on again.
void EnterEditing(TRADER_KEYS_PAGE_STATE& s)
{
    EnableEditButtons(s, true);
    EnableListButtons(s, false);
}

// With lock set, None is the only one of the three choices left enabled.
void SetBidAskNone(TRADER_KEYS_PAGE_STATE& s, bool lock)
{
    s.bidAsk = TRADER_KEY_BID_ASK_NONE;
    if (lock) {
        s.bidEnabled = s.askEnabled = false;
        s.noneEnabled = true;
    }
}

// May replace the Big/Small choice with Custom, so it has to run after bigSmall is set and before
// the key code is built.
void ApplyPaythru(TRADER_KEYS_PAGE_STATE& s, const std::string& destination)
{
    const PAYTHRU_DISPLAY d = ShowPaythruPrices(destination, s.paythru);
    s.bigPrice = d.big;
    s.smallPrice = d.small;
    s.bigEnabled = s.smallEnabled = d.bigSmallEnabled;
    if (d.forceCustom)
        s.bigSmall = TRADER_KEY_CUSTOM;
}

bool AnyKeyRowSelected(const TRADER_KEYS_PAGE_STATE& s)
{
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        if (s.IsSelected(r))
            return true;
    return false;
}

// Unlike AnyKeyRowSelected, this counts the trailing empty row as well.
bool AnyRowSelected(const TRADER_KEYS_PAGE_STATE& s)
{
    return std::find(s.selected.begin(), s.selected.end(), true) != s.selected.end();
}

// Also true when there are no keys, because the loop then has no row to reject.
bool EveryKeyRowSelected(const TRADER_KEYS_PAGE_STATE& s)
{
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        if (!s.IsSelected(r))
            return false;
    return true;
}

// Can return the trailing empty row, which is why InfoButtonEnabled also tests for a name.
int FirstSelectedRow(const TRADER_KEYS_PAGE_STATE& s)
{
    for (int r = 1; r < s.GridRowCount(); ++r)
        if (s.IsSelected(r))
            return r;
    return -1;
}

bool InfoButtonEnabled(const TRADER_KEYS_PAGE_STATE& s)
{
    const int first = FirstSelectedRow(s);
    return first >= 1 && !s.Row(first).name.empty();
}

// The two vectors grow together; both are indexed by grid row minus one.
void AppendEmptyRow(TRADER_KEYS_PAGE_STATE& s)
{
    s.rows.emplace_back();
    s.selected.push_back(false);
}

}  // namespace

const TRADER_KEY_COLUMN_ENTRY* TraderKeyColumns() { return kColumns; }

// An id without a case of its own lands on Do Not Route, so a new column needs a case here, or
// reading and writing it would hit that cell.
std::string& TraderKeyCell(TRADER_KEY_ROW& row, int columnId)
{
    TRADER_KEY_FIELDS& f = row.fields;
    switch (columnId) {
    case TKC_NAME: return row.name;
    case TKC_DESCRIPTION: return row.description;
    case TKC_SHORTCUT: return row.shortcut;
    case TKC_KEY_CODE: return row.keyCode;
    case TKC_DESTINATION: return f.destination;
    case TKC_SIDE: return f.side;
    case TKC_TYPE: return f.type;
    case TKC_DURATION: return f.duration;
    case TKC_SIZE: return f.size;
    case TKC_BID_ASK: return f.bidAsk;
    case TKC_CUSTOM: return f.custom;
    case TKC_BIG_SMALL: return f.bigSmall;
    case TKC_HIDDEN: return f.hidden;
    case TKC_HALF: return f.half;
    case TKC_CLOSEOUT: return f.closeout;
    case TKC_BOX: return f.box;
    default: return f.doNotRoute;
    }
}

// The cast lets both overloads share one switch; the other one only picks a reference and writes
// nothing.
const std::string& TraderKeyCell(const TRADER_KEY_ROW& row, int columnId)
{
    return TraderKeyCell(const_cast<TRADER_KEY_ROW&>(row), columnId);
}

// ---- start-up ----

void InitTraderKeysPage(TRADER_KEYS_PAGE_STATE& s, const std::map<std::string, std::string>& traderKeys,
                        std::uint32_t maxLotSize, const PAYTHRU_PRICES& paythru)
{
    // A limit below 100 is replaced by 1000; from 100 up it is used as given.
    s.maxSize = maxLotSize < 100 ? 1000 : static_cast<int>(maxLotSize);
    s.paythru = paythru;
    FillDestinationComboVenue(s.destination, false, -1, true);
    s.destination.SetCurSel(-1);
    s.side.ResetContent();
    for (const char* side : {"BUY", "SELL", "SHORT"})
        s.side.AddString(side);
    FillTypeList(s);
    FillDurationList(s);
    ClearFields(s, true, 0);
    // Builds the code a second time because ClearFields builds it before it resets Big/Small,
    // Hidden, Half, Closeout, Box and Do Not Route.
    RefreshKeyCode(s);
    EnableEditButtons(s, false);

    // Starts with the one empty row. The loop fills the last row and appends a new empty one, so
    // three keys end up as four rows.
    s.rows.assign(1, TRADER_KEY_ROW{});
    s.selected.assign(1, false);
    s.sortColumn = TKC_NAME;
    s.sortAscending = true;
    for (const auto& [name, record] : traderKeys) {
        const TRADER_KEY_RECORD r = SplitTraderKeyRecord(record);
        const std::string normalised = NormalizeKeyOrderText(r.keyCode);
        // A stored code that normalising changes marks the page as modified, so OK writes the new
        // form even if the user edits nothing.
        if (normalised != r.keyCode)
            s.modified = true;
        s.rows.back() = FillKeyRow(name, normalised, r.shortcut, r.description);
        AppendEmptyRow(s);
    }
    s.bigPrice = s.smallPrice = "0";
    // Row 1 is the first key, or the empty row when there are none, which blanks the fields.
    LoadRowIntoFields(s, 1);
    UpdateListButtons(s);
}

// ---- fields ----

void LoadRowIntoFields(TRADER_KEYS_PAGE_STATE& s, int row)
{
    // A row outside the grid, such as 0 or -1, is loaded as an empty key.
    static const TRADER_KEY_ROW kEmpty;
    const TRADER_KEY_ROW& r = row >= 1 && row < s.GridRowCount() ? s.Row(row) : kEmpty;
    const TRADER_KEY_FIELDS& f = r.fields;
    s.shortcut = r.shortcut;
    s.leftRight = HasSideModifierPrefix(r.shortcut);
    s.name = r.name;
    s.description = r.description;
    // Shows the stored code as it is. Nothing in this function rebuilds it from the fields, so
    // looking at a key does not alter its code.
    ShowKeyCode(s, r.keyCode);
    s.destination.SelectPrefix(f.destination);
    s.side.SelectPrefix(f.side);
    // Filling a list selects its first entry, so the row's own value is selected after each fill;
    // the duration list in turn needs the type to be selected already.
    FillTypeList(s);
    s.type.SelectPrefix(f.type);
    FillDurationList(s);
    s.duration.SelectPrefix(f.duration);
    EnableOrderFields(s, !f.destination.empty());
    s.size = f.size.empty() ? "0" : f.size;
    s.box = EqualNoCase(f.box, "Yes");
    s.type.enabled = !s.box;
    s.boxEnabled = !IsVenue(f.destination);
    // The choice comes from the row and not from ApplyBidAskRule, so a stored Bid or Ask that
    // differs from the rule's default survives loading.
    if (EqualNoCase(f.bidAsk, "Bid") || EqualNoCase(f.bidAsk, "Ask")) {
        s.bidAsk = EqualNoCase(f.bidAsk, "Bid") ? TRADER_KEY_BID : TRADER_KEY_ASK;
        s.bidEnabled = s.askEnabled = true;
        s.noneEnabled = false;
    } else {
        SetBidAskNone(s, true);
    }
    s.bigSmall = EqualNoCase(f.bigSmall, "Big")     ? TRADER_KEY_BIG
                 : EqualNoCase(f.bigSmall, "Small") ? TRADER_KEY_SMALL
                                                    : TRADER_KEY_CUSTOM;
    ApplyPaythru(s, f.destination);
    s.custom = f.custom.empty() ? "0" : f.custom;
    s.hidden = EqualNoCase(f.hidden, "Yes");
    s.half = EqualNoCase(f.half, "Yes");
    s.closeout = EqualNoCase(f.closeout, "Yes");
    s.doNotRoute = EqualNoCase(f.doNotRoute, "Yes");
    // Has the last word on the type field, now that box and destination are both final.
    UpdateTypeEnabled(s);
}

// The index goes to all the lists. With 0 they show their first entries and a key code is built;
// with -1 they stay unselected, the order fields are disabled and the code is blank.
void ClearFields(TRADER_KEYS_PAGE_STATE& s, bool resetLeftRight, int listIndex)
{
    s.shortcut.clear();
    s.name.clear();
    s.description.clear();
    s.destination.SetCurSel(listIndex);
    s.side.SetCurSel(listIndex);
    ApplyBidAskRule(s, true);
    // Each list is filled before its index is set, because filling selects entry 0 and would undo
    // a -1.
    FillTypeList(s);
    s.type.SetCurSel(listIndex);
    FillDurationList(s);
    s.duration.SetCurSel(listIndex);
    EnableOrderFields(s, listIndex != -1);
    s.size = "0";
    s.custom = "0";
    if (listIndex == -1)
        ShowKeyCode(s, "");
    else
        RefreshKeyCode(s);
    ApplyBidAskRule(s, true);
    s.bigSmall = TRADER_KEY_CUSTOM;
    s.hidden = s.half = s.closeout = false;
    s.boxEnabled = true;
    s.box = false;
    s.doNotRoute = false;
    UpdateTypeEnabled(s);
    if (resetLeftRight)
        s.leftRight = false;
}

// Strips TRADER_KEY_PREFIX only where the text begins with it, so a code with or without the
// prefix can be passed in.
void ShowKeyCode(TRADER_KEYS_PAGE_STATE& s, const std::string& text)
{
    const std::size_t prefix = std::strlen(TRADER_KEY_PREFIX);
    s.keyCodeText = text.compare(0, prefix, TRADER_KEY_PREFIX) == 0 ? text.substr(prefix) : text;
}

// More than a read, since it may rewrite s.custom: "1.5" goes into the code as "1.50" and the
// field then shows "1.50" too. A zero is left as typed.
std::string BuildFieldsKeyCode(TRADER_KEYS_PAGE_STATE& s)
{
    TRADER_KEY_DEFINITION d;
    d.destination = s.destination.Text();
    d.box = s.box;
    d.type = s.type.Text();
    d.side = s.side.Text();
    d.bidAsk = s.bidAsk;
    d.duration = s.duration.Text();
    d.half = s.half;
    d.hidden = s.hidden;
    d.bigSmall = s.bigSmall;
    d.size = s.size;
    d.closeout = s.closeout;
    // The key code carries the Custom field's number, and none for a text the field refuses; a taken
    // offset is written back as the key code writes it (two decimals), a refused text is left as typed
    // so that Save Key still refuses it.
    const FIELD_READING custom = CustomFieldReading(s.custom, s.customMarked);
    char offset[32] = "0";
    if (custom.Taken())
        std::snprintf(offset, sizeof offset, "%.2f", custom.value);
    d.custom = offset;
    d.doNotRoute = s.doNotRoute;
    std::string code = BuildKeyCode(d);
    if (custom.Taken() && custom.value != 0)
        s.custom = d.custom;
    return code;
}

void RefreshKeyCode(TRADER_KEYS_PAGE_STATE& s) { ShowKeyCode(s, BuildFieldsKeyCode(s)); }

// Without Box, BUY gets Ask while SELL and SHORT get Bid; Box swaps the two. A type containing
// "Market" is tested first and forces None whatever the side, and so does an empty or unknown
// side.
void ApplyBidAskRule(TRADER_KEYS_PAGE_STATE& s, bool reset)
{
    if (reset)
        s.bidAsk = TRADER_KEY_BID_ASK_NONE;
    if (s.type.Text().find("Market") != std::string::npos) {
        SetBidAskNone(s, true);
        return;
    }
    const std::string side = s.side.Text();
    if (EqualNoCase(side, "BUY"))
        s.bidAsk = s.box ? TRADER_KEY_BID : TRADER_KEY_ASK;
    else if (EqualNoCase(side, "SELL") || EqualNoCase(side, "SHORT"))
        s.bidAsk = s.box ? TRADER_KEY_ASK : TRADER_KEY_BID;
    else {
        SetBidAskNone(s, true);
        return;
    }
    s.bidEnabled = s.askEnabled = true;
    s.noneEnabled = false;
}

// The earlier type is lost here, since the first entry is selected after the refill; a caller that
// wants another type selects it afterwards. With no destination selected, -1 stands in for its
// data.
void FillTypeList(TRADER_KEYS_PAGE_STATE& s)
{
    const int destination = s.destination.GetCurSel() < 0 ? -1 : s.destination.Data();
    FillOrderTypeCombo(GetAllowedOrderTypes(destination, false, false), s.type, -1);
    s.type.Remove("Stop Limit");
    s.type.Remove("Stop Market");
    if (destination == DEST_VENUE)
        s.type.Remove("Market");
    s.type.SetCurSel(0);
}

// Destination and type must be settled before the call. Type Direct+ or the venue destination
// leaves DAY as the single entry; with no destination the allowed durations are asked for with 0.
void FillDurationList(TRADER_KEYS_PAGE_STATE& s)
{
    const int destination = s.destination.GetCurSel() < 0 ? -1 : s.destination.Data();
    if (EqualNoCase(s.type.Text(), "Direct+") || destination == DEST_VENUE) {
        s.duration.ResetContent();
        s.duration.SetItemData(s.duration.AddString("DAY"), TIF_DAY);
    } else {
        FillTimeInForceCombo(GetAllowedTimeInForces(destination < 0 ? 0 : destination), s.duration, -1);
    }
    s.duration.SetCurSel(0);
}

// Box keeps the type field off even while side and duration are enabled.
void EnableOrderFields(TRADER_KEYS_PAGE_STATE& s, bool enable)
{
    s.side.enabled = enable;
    s.duration.enabled = enable;
    s.type.enabled = enable && !s.box;
}

// The type can be picked only when there is a destination and Box is off.
void UpdateTypeEnabled(TRADER_KEYS_PAGE_STATE& s) { s.type.enabled = !(s.box || s.destination.Text().empty()); }

void EnableEditButtons(TRADER_KEYS_PAGE_STATE& s, bool enable) { s.editButtons = enable; }

void EnableListButtons(TRADER_KEYS_PAGE_STATE& s, bool enable)
{
    if (!enable) {
        s.addEnabled = s.updateEnabled = s.deleteEnabled = s.clearShortcutEnabled = false;
        s.infoEnabled = s.selectAllEnabled = s.deselectAllEnabled = false;
        return;
    }
    s.addEnabled = s.updateEnabled = true;
    // Looks closer than UpdateListButtons does: Delete needs a selected key row, and Clear
    // Shortcut a selected key that has a shortcut.
    s.deleteEnabled = AnyKeyRowSelected(s);
    s.clearShortcutEnabled = false;
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        if (s.IsSelected(r) && !s.Row(r).shortcut.empty())
            s.clearShortcutEnabled = true;
    s.infoEnabled = InfoButtonEnabled(s);
    s.selectAllEnabled = !EveryKeyRowSelected(s);
    s.deselectAllEnabled = AnyRowSelected(s);
}

// Goes by whether any row is selected and leaves Add and Update as they are. More than two grid
// rows means at least one key besides the header and the empty row.
void UpdateListButtons(TRADER_KEYS_PAGE_STATE& s)
{
    s.deleteEnabled = s.clearShortcutEnabled = AnyRowSelected(s);
    s.infoEnabled = InfoButtonEnabled(s);
    s.selectAllEnabled = s.GridRowCount() > 2;
    s.deselectAllEnabled = AnyRowSelected(s);
}

// ---- field changes ----

void OnFieldFocus(TRADER_KEYS_PAGE_STATE& s) { EnterEditing(s); }

void OnDestinationChanged(TRADER_KEYS_PAGE_STATE& s)
{
    EnterEditing(s);
    const std::string d = s.destination.Text();
    const bool venue = IsVenue(d);
    // SHORT is not offered for the venue destination. For the others it is put back only if it is
    // missing, so switching between them does not add it twice.
    if (venue) {
        s.side.Remove("SHORT");
    } else {
        bool hasShort = false;
        for (const auto& item : s.side.items)
            hasShort = hasShort || item.first == "SHORT";
        if (!hasShort)
            s.side.AddString("SHORT");
    }
    s.side.SetCurSel(0);
    ApplyBidAskRule(s, true);
    FillTypeList(s);
    s.type.SelectPrefix(DefaultOrderTypeText(d));
    FillDurationList(s);
    if (venue) {
        s.box = true;
        s.boxEnabled = false;
    } else {
        s.boxEnabled = true;
    }
    EnableOrderFields(s, true);
    // Has to follow EnableOrderFields, which would otherwise switch the duration back on.
    if (venue)
        s.type.enabled = s.duration.enabled = false;
    ApplyPaythru(s, d);
    // Built after the other changes, since side, type, duration, Box and the Big/Small choice all
    // go into the code.
    RefreshKeyCode(s);
    EnableListButtons(s, false);
}

void OnSideChanged(TRADER_KEYS_PAGE_STATE& s)
{
    EnterEditing(s);
    ApplyBidAskRule(s, true);
    RefreshKeyCode(s);
}

void OnTypeChanged(TRADER_KEYS_PAGE_STATE& s)
{
    EnterEditing(s);
    // The type decides which durations exist, so the list is refilled before the key code reads
    // it.
    FillDurationList(s);
    ApplyBidAskRule(s, true);
    RefreshKeyCode(s);
}

void OnDurationChanged(TRADER_KEYS_PAGE_STATE& s)
{
    EnterEditing(s);
    RefreshKeyCode(s);
}

void OnFieldButton(TRADER_KEYS_PAGE_STATE& s, TK_FIELD_BUTTON button)
{
    EnterEditing(s);
    switch (button) {
    case TK_FIELD_BUTTON::LeftRight:
        // The text was captured with the other kind of modifier names, so it is dropped and the
        // focus moves there for a new capture. The shortcut is no part of the key code, so no
        // rebuild is needed.
        s.shortcut.clear();
        s.focus = TK_FOCUS::Shortcut;
        return;
    case TK_FIELD_BUTTON::Box:
        // Switching Box puts the type back to the destination's default and turns the Bid/Ask
        // choice round: for BUY with a type that is not a market one, ticking Box changes Ask to
        // Bid.
        s.type.SelectPrefix(DefaultOrderTypeText(s.destination.Text()));
        UpdateTypeEnabled(s);
        ApplyBidAskRule(s, false);
        RefreshKeyCode(s);
        return;
    case TK_FIELD_BUTTON::Other:
        RefreshKeyCode(s);
        return;
    }
}

void OnSizeStepped(TRADER_KEYS_PAGE_STATE& s)
{
    s.sizeValue = SizeFieldValue(s.size);
    RefreshKeyCode(s);
}

// ---- shortcut capture ----

bool ShortcutKeyDown(TRADER_KEYS_PAGE_STATE& s, unsigned virtualKey, std::uint32_t lParam,
                     const KEY_MODIFIER_STATE& keys)
{
    std::uint16_t flags = 0;
    if (s.leftRight) {
        if (keys.leftShift) flags |= KEYFLAG_LSHIFT;
        if (keys.leftAlt) flags |= KEYFLAG_LALT;
        if (keys.leftCtrl) flags |= KEYFLAG_LCTRL;
        if (keys.rightShift) flags |= KEYFLAG_RSHIFT;
        if (keys.rightAlt) flags |= KEYFLAG_RALT;
        if (keys.rightCtrl) flags |= KEYFLAG_RCTRL;
    } else {
        if (keys.shift) flags |= KEYFLAG_SHIFT;
        if (keys.alt) flags |= KEYFLAG_ALT;
        if (keys.ctrl) flags |= KEYFLAG_CTRL;
    }
    // Narrowing to a signed byte turns codes from 128 up negative, 186 into -70 for example; they
    // still fall outside 16 to 18 and count as ordinary keys.
    const int vk = static_cast<signed char>(virtualKey & 0xFF);
    if (vk < 16 || vk > 18) {
        s.modifierOnly = false;
        s.modifiers = flags;
        s.keyCode = KeyCodeFromLParam(lParam);
    } else {
        // While only modifiers are down, modifiers and keyCode keep the last full key; just the
        // text follows what is held.
        s.modifierOnly = true;
    }
    std::string text = CKeyMap::GetKeyText(0, flags);
    if (!s.modifierOnly)
        text += GetKeyNameText(static_cast<long>(lParam), 16);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and a plain char can hold them.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    s.shortcut = text;
    EnableEditButtons(s, true);
    s.keyCaptured = true;
    return true;
}

bool ShortcutKeyUp(TRADER_KEYS_PAGE_STATE& s, unsigned virtualKey)
{
    // Once an ordinary key has followed the modifier, modifierOnly is false and the release leaves
    // the finished shortcut alone.
    if (virtualKey < 16 || virtualKey > 18 || !s.modifierOnly)
        return false;
    s.modifierOnly = false;
    s.shortcut.clear();
    EnableEditButtons(s, true);
    return true;
}

// ---- numeric filters ----

bool SizeFieldFilter(TRADER_KEYS_PAGE_STATE& s, unsigned w)
{
    s.sizeValue = SizeFieldValue(s.size);
    // The first message after arming saves the value found at that moment, before the character
    // changes it; this is what Escape brings back.
    if (s.sizeUndoArmed) {
        s.sizeUndo = s.sizeValue;
        s.sizeUndoArmed = false;
    }
    if (w == 0 || w == 0xFFFF)
        return false;
    // Enter rewrites the text as a plain number, rebuilds the key code, leaves the field and arms
    // the undo for the next visit.
    if (w == 13) {
        s.size = std::to_string(s.sizeValue);
        RefreshKeyCode(s);
        s.focus = TK_FOCUS::Name;
        s.sizeUndoArmed = true;
        return true;
    }
    if (w == 27) {
        s.size = std::to_string(s.sizeUndo);
        s.focus = TK_FOCUS::Name;
        s.sizeUndoArmed = true;
        return true;
    }
    if (w >= '0' && w <= '9') {
        // The digit counts as appended: 12 and '5' give 125. With a maxSize of 1000, 100 followed
        // by '0' gives 1000 and passes, while '1' gives 1001 and is swallowed. The 64-bit product
        // cannot overflow for an int size.
        const long long v = static_cast<long long>(w - '0') + 10LL * s.sizeValue;
        if (v == 0) {
            s.size = "0";
            return false;
        }
        if (v > 0 && v <= s.maxSize) {
            s.sizeValue = static_cast<int>(v);
            return false;
        }
        return true;
    }
    return false;
}

const NUMBER_FIELD& TraderKeySizeField()
{
    static const NUMBER_FIELD field = SharesField("Size");
    return field;
}

// The key code holds the offset as "%.2f" in four characters at most: 9.99 is the largest.
const NUMBER_FIELD& TraderKeyCustomField()
{
    static const NUMBER_FIELD field{"Custom", NUMBER_RECORD::Float, 2, 0, 9.99};
    return field;
}

// A text the field refuses counts as 0, so the result does not tell it apart from a typed 0.
int SizeFieldValue(const std::string& text)
{
    const TYPED_NUMBER typed = ReadTypedNumber(text, TraderKeySizeField());
    return typed.Taken() ? static_cast<int>(typed.value) : 0;
}

// Keeps the difference between a refused text and a real 0, which CustomFieldValue drops;
// BuildFieldsKeyCode depends on it.
FIELD_READING CustomFieldReading(const std::string& text, bool marked)
{
    return ReadNumberField(text, marked, TraderKeyCustomField());
}

double CustomFieldValue(const std::string& text)
{
    const TYPED_NUMBER typed = ReadTypedNumber(text, TraderKeyCustomField());
    return typed.Taken() ? typed.value : 0;
}

// Returns true to swallow the character. The caret is needed because a digit can land on either
// side of the point.
bool CustomFieldFilter(TRADER_KEYS_PAGE_STATE& s, unsigned w, int caret)
{
    s.customValue = CustomFieldValue(s.custom);
    const std::size_t point = s.custom.find('.');
    const int p = point == std::string::npos ? -1 : static_cast<int>(point);
    const int c = caret;
    // Saved ahead of the early return below, so a backspace as the first key still leaves the old
    // value to restore.
    if (s.customUndoArmed) {
        s.customUndo = static_cast<float>(s.customValue);
        s.customUndoArmed = false;
    }
    if (w == 0 || w == 0xFFFF || w == 8)
        return false;
    // RefreshKeyCode also rewrites an accepted non-zero offset with two decimals, so Enter needs
    // no formatting of its own.
    if (w == 13) {
        RefreshKeyCode(s);
        s.focus = TK_FOCUS::Name;
        s.customUndoArmed = true;
        return true;
    }
    if (w == 27) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(s.customUndo));
        s.custom = text;
        s.focus = TK_FOCUS::Name;
        s.customUndoArmed = true;
        return true;
    }
    // Tested before the punctuation check, which would refuse every point; this way the first one
    // passes and a second is swallowed.
    if (w == '.')
        return p >= 0;
    // The limit of 256 keeps ispunct within the unsigned char range for which it is defined.
    if (w < 256 && std::ispunct(static_cast<int>(w)))
        return true;
    if (w >= '0' && w <= '9') {
        // A lone 0 takes no further digit, so "05" cannot arise; a point can still follow it.
        if (s.custom == "0")
            return true;
        // Builds the text as it would look after the keystroke, with the caret clamped to its
        // length so that the insert position is valid.
        std::string candidate = s.custom;
        candidate.insert(static_cast<std::size_t>(std::clamp(c, 0, static_cast<int>(candidate.size()))), 1,
                         static_cast<char>(w));
        // A digit that would make the value no Custom can hold stays out.
        const bool taken = ReadTypedNumber(candidate, TraderKeyCustomField()).Taken();
        s.customValue = CustomFieldValue(candidate);
        // Four characters at most, or three when the text began with the point. "9.9" plus '9'
        // passes as "9.99", "1.25" plus '3' is one too long, and "1" plus '0' is refused because
        // 10 is above 9.99.
        return !taken || (p == 0 && candidate.size() > 3) || candidate.size() > 4;
    }
    if (w < 256 && (std::isalpha(static_cast<int>(w)) || w == '+' || w == '-'))
        return true;
    return false;
}

bool EnterEscapeElsewhere(TRADER_KEYS_PAGE_STATE& s, unsigned w, bool gridHasFocus)
{
    if (w != 13 && w != 27)
        return false;
    if (gridHasFocus)
        return false;
    // While both undo flags are armed, the key press only disarms them; the next one finds them
    // clear and moves the focus to the grid. If either is already clear, the move happens at once.
    if (!s.sizeUndoArmed || !s.customUndoArmed) {
        EnableListButtons(s, true);
        s.focus = TK_FOCUS::Grid;
    }
    s.sizeUndoArmed = false;
    s.customUndoArmed = false;
    return true;
}

// ---- grid ----

int FindRowByName(const TRADER_KEYS_PAGE_STATE& s, const std::string& text)
{
    // The trailing empty row is left out, so an empty text does not find it. With no match the
    // result is -1.
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        if (strcasecmp(s.Row(r).name.c_str(), text.c_str()) == 0)
            return r;
    return -1;
}

int FindRowByShortcut(const TRADER_KEYS_PAGE_STATE& s, const std::string& text)
{
    // An empty text would find the first key without a shortcut, so only a non-empty one makes a
    // useful search.
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        if (strcasecmp(s.Row(r).shortcut.c_str(), text.c_str()) == 0)
            return r;
    return -1;
}

std::vector<int> SortTraderKeyRows(TRADER_KEYS_PAGE_STATE& s, int columnId, bool ascending)
{
    // Sorts indexes instead of rows, so the old position of a row is still known when newRow is
    // filled.
    std::vector<std::size_t> order(s.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable: equal cells keep their order, and the trailing empty row, already last
    // among the empty cells, stays at the end.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string& x = TraderKeyCell(s.rows[a], columnId);
        const std::string& y = TraderKeyCell(s.rows[b], columnId);
        if (x.empty() || y.empty())
            return !x.empty() && y.empty();  // empty cells after every other, in either direction
        // A byte comparison, so capitals sort before small letters: ascending, "Zeta" comes before
        // "alpha".
        const int c = std::strcmp(x.c_str(), y.c_str());
        return ascending ? c < 0 : c > 0;
    });
    std::vector<TRADER_KEY_ROW> sorted;
    sorted.reserve(s.rows.size());
    // Maps old grid rows to new ones, with -1 for the header. Names B, A and the empty row sort to
    // A, B, empty, which gives -1, 2, 1, 3.
    std::vector<int> newRow(s.rows.size() + 1, -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(s.rows[order[i]]));
        newRow[order[i] + 1] = static_cast<int>(i) + 1;
    }
    s.rows = std::move(sorted);
    // The flags belong to positions and not to keys, so after the move they would mark the wrong
    // rows.
    s.ClearSelection();
    return newRow;
}

void OnHeaderClick(TRADER_KEYS_PAGE_STATE& s, int columnId)
{
    // Clicking the current sort column reverses it; any other column starts ascending.
    s.sortAscending = columnId == s.sortColumn ? !s.sortAscending : true;
    s.sortColumn = columnId;
    SortTraderKeyRows(s, columnId, s.sortAscending);
}

// A row outside the grid is ignored, so the -1 of a failed FindRowByName can be passed in
// directly.
void DeleteKeyRow(TRADER_KEYS_PAGE_STATE& s, int row)
{
    if (row < 1 || row >= s.GridRowCount())
        return;
    s.rows.erase(s.rows.begin() + (row - 1));
    s.selected.erase(s.selected.begin() + (row - 1));
    // At least one row has to remain, because StoreTraderKeysOnOk cuts off the last one.
    if (s.rows.empty())
        AppendEmptyRow(s);
}

// ---- list commands ----

void OnGridSelChanged(TRADER_KEYS_PAGE_STATE& s, int row)
{
    EnableEditButtons(s, false);
    // Reads s.selected, so the selection flags must be up to date before this function is called.
    EnableListButtons(s, true);
    s.keyCaptured = false;
    if (row >= 1) {
        // Remembered so that OnUndoChanges can reload the row. A row below 1 leaves the fields and
        // the current row as they were.
        s.currentRow = row;
        LoadRowIntoFields(s, row);
        s.addMode = false;
    }
}

void OnAddNewKey(TRADER_KEYS_PAGE_STATE& s)
{
    s.ClearSelection();
    ClearFields(s, true, -1);
    // ClearFields with -1 blanks the code; a new key starts instead with the code built from the
    // empty fields.
    RefreshKeyCode(s);
    s.focus = TK_FOCUS::Name;
    EnableEditButtons(s, true);
    s.addMode = true;
}

void OnUpdateKey(TRADER_KEYS_PAGE_STATE& s)
{
    s.focus = TK_FOCUS::Name;
    EnableEditButtons(s, true);
    s.addMode = false;
}

void OnUndoChanges(TRADER_KEYS_PAGE_STATE& s)
{
    ClearFields(s, true, 0);
    RefreshKeyCode(s);
    EnableEditButtons(s, false);
    EnableListButtons(s, true);
    // Comes after the clearing, so the row's own values replace the blank ones and its stored code
    // is shown again.
    LoadRowIntoFields(s, s.currentRow);
    s.addMode = false;
}

void OnClearFields(TRADER_KEYS_PAGE_STATE& s)
{
    ClearFields(s, true, -1);
    s.focus = TK_FOCUS::Name;
    EnableEditButtons(s, true);
}

void OnSelectAllKeys(TRADER_KEYS_PAGE_STATE& s)
{
    // There is nothing to do only if the keys are all selected and the trailing row is not;
    // otherwise the selection is rebuilt without that row.
    if (EveryKeyRowSelected(s) && !s.IsSelected(s.GridRowCount() - 1))
        return;
    s.ClearSelection();
    if (s.GridRowCount() <= 2)
        return;
    for (int r = 1; r <= s.GridRowCount() - 2; ++r)
        s.selected[static_cast<std::size_t>(r - 1)] = true;
    s.deleteEnabled = s.clearShortcutEnabled = s.infoEnabled = s.deselectAllEnabled = true;
    s.selectAllEnabled = false;
}

void OnDeselectAllKeys(TRADER_KEYS_PAGE_STATE& s)
{
    if (!AnyRowSelected(s))
        return;
    s.ClearSelection();
    s.deleteEnabled = s.clearShortcutEnabled = s.infoEnabled = s.deselectAllEnabled = false;
    s.selectAllEnabled = s.GridRowCount() > 2;
}

void OnDeleteKeys(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt)
{
    const char* caption = "Trader Order Execution Keys: Delete Keys";
    if (!AnyRowSelected(s) || s.GridRowCount() <= 2) {
        prompt.Ask({PAGE_PROMPT_KIND::Notice, caption,
                    s.GridRowCount() <= 2 ? "No Trader Order Execution Keys."
                                          : "No Selected Trader Order execution Keys."});
        return;
    }
    if (!prompt.Ask({PAGE_PROMPT_KIND::Question, caption,
                     "This operation will Delete the Selected Trader Order Execution Keys.\n\n\tAre you sure you "
                     "want to Delete ?"}))
        return;
    // The names are gathered before the first delete because a delete shifts the rows below it.
    // Selected rows without a name, the trailing one among them, are left alone.
    std::vector<std::string> names;
    for (int r = 1; r < s.GridRowCount(); ++r)
        if (s.IsSelected(r) && !s.Row(r).name.empty())
            names.push_back(s.Row(r).name);
    s.ClearSelection();
    for (const std::string& name : names)
        DeleteKeyRow(s, FindRowByName(s, name));
    ClearFields(s, true, -1);
    ShowKeyCode(s, "");
    UpdateListButtons(s);
    s.modified = true;
}

void OnClearShortcutKeys(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt)
{
    const char* caption = "Trader Order Execution Keys: Clear Shortcut Keys";
    if (!AnyRowSelected(s) || s.GridRowCount() <= 2) {
        prompt.Ask({PAGE_PROMPT_KIND::Notice, caption,
                    s.GridRowCount() <= 2 ? "No Trader Order Execution Keys."
                                          : "No Selected Trader Order Execution Keys."});
        return;
    }
    if (!prompt.Ask({PAGE_PROMPT_KIND::Question, caption,
                     "This operation will Clear the Selected Trader Order Execution Shortcut Keys.\n\n\tAre you sure "
                     "you want to Clear ?"}))
        return;
    std::vector<std::string> shortcuts;
    for (int r = 1; r < s.GridRowCount(); ++r)
        if (s.IsSelected(r) && !s.Row(r).shortcut.empty())
            shortcuts.push_back(s.Row(r).shortcut);
    s.ClearSelection();
    for (const std::string& shortcut : shortcuts)
        if (const int r = FindRowByShortcut(s, shortcut); r >= 1)
            s.Row(r).shortcut.clear();
    ClearFields(s, true, 0);
    RefreshKeyCode(s);
    UpdateListButtons(s);
    // The rows are a working copy, so without this flag OK would not carry the cleared shortcuts
    // into the settings.
    s.modified = true;
}

TRADER_KEYS_MENU ContextMenuState(const TRADER_KEYS_PAGE_STATE& s, int contextRow)
{
    TRADER_KEYS_MENU m;
    const bool keyRow = s.IsKeyRow(contextRow);
    if (keyRow) {
        const std::string& name = s.Row(contextRow).name;
        m.infoText = "Info for Key " + BracketText(name);
        m.infoEnabled = !name.empty();
    }
    // Info names the row that was clicked, Update the key whose name is in the field; the two can
    // differ.
    m.updateText = "Update Key " + BracketText(s.name);
    int selectedRows = 0;
    for (int r = 1; r < s.GridRowCount(); ++r)
        selectedRows += s.IsSelected(r) ? 1 : 0;
    const bool contextNamed = keyRow && !s.Row(contextRow).name.empty();
    // A single selected row counts only if the click was on a named key, so clicking the empty
    // last row while it alone is selected offers no Delete or Clear. With two or more rows
    // selected, the place of the click does not matter.
    const bool listEnabled = selectedRows > 0 && !(selectedRows == 1 && !contextNamed);
    m.deleteEnabled = m.clearEnabled = listEnabled;
    m.selectAllEnabled = !EveryKeyRowSelected(s);
    m.deselectAllEnabled = selectedRows > 0;
    return m;
}

bool StoreTraderKeysOnOk(const TRADER_KEYS_PAGE_STATE& s, std::map<std::string, std::string>& traderKeys)
{
    // With nothing changed the map is left untouched, and false tells the caller so.
    if (!s.modified)
        return false;
    // Cuts off the trailing empty row: of four rows, the first three are stored. The range is
    // valid because rows is never left empty after InitTraderKeysPage.
    StoreTraderKeys(std::vector<TRADER_KEY_ROW>(s.rows.begin(), s.rows.end() - 1), traderKeys);
    return true;
}
