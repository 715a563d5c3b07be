// The Trailing Stops window's panels: the details panel (typing, adding, deleting, resetting, showing
// a row), the "Order Details" panel (its lists, Use Trigger Price, attach and remove), keys and spins.
#include "windows/alerts/CTrailingStopsDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "controls/DrawHelpers.h"
#include "hotkeys/CommandType.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/model/TrailingStopText.h"
#include "windows/common/FullHeightKey.h"

namespace {

const char* const kTitle = "Trailing Stops";

// The controls "Show Trailing Stop Details" shows and hides.
constexpr UINT kDetailControls[] = {1000, 1755, 1110, 1111, 2236, 2237, 1740, 1590, 1730, 1591, 1472,
                                    1758, 1759, 1760, 1761, 1054, 1072, 1073, 1745, 2235};

// A code other than 1, 2 or 3 gives an empty string, not null, so ShowAttachedOrder can hand the
// result straight to the side list's search.
const char* SideText(int32_t side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHORT";
    default: return "";
    }
}

}  // namespace

// ---- selection ----

std::vector<std::string> CTrailingStopsDlg::SelectedSymbols() const
{
    // A row counts as selected only when its Symbol cell is selected. The symbols are returned as
    // copies in grid order, from the top down, so callers may write to or delete rows while they
    // walk the list.
    std::vector<std::string> symbols;
    const int column = GetColumnPosition(kSymbol);
    if (column < 0 || m_Grid.GetSelectedCount() == 0)
        return symbols;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // The range only bounds the selection, so each row in it is tested again: with rows 2 and 5
    // selected the range runs from 2 to 5, and rows 3 and 4 are passed over. Starting at 1 keeps
    // the heading row out.
    for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow() && r < GetUsedRows(); ++r)
        if (m_Grid.IsCellSelected(r, column)) {
            std::string symbol = m_Grid.GetItemText(r, column);
            if (!symbol.empty())
                symbols.push_back(std::move(symbol));
        }
    return symbols;
}

// Replaces the selection. Every column of a row is marked, so the Symbol cell that SelectedSymbols
// looks at is included wherever that column stands, and the cells' other state bits are kept.
void CTrailingStopsDlg::SelectRows(const std::vector<int>& rows)
{
    m_Grid.ResetSelectedRange();
    for (int r : rows)
        for (int c = 0; c < kColumnCount; ++c)
            m_Grid.SetItemState(r, c, m_Grid.GetItemState(r, c) | GVIS_SELECTED);
}

// ---- the details panel's values ----

int CTrailingStopsDlg::FollowSource() const
{
    // Last is the fallback as well as a choice: it is the answer when neither Bid nor Ask is
    // checked, which matches how ShowDetails shows a source it does not know.
    return IsDlgButtonChecked(kFollowBid) ? kTrailBid : IsDlgButtonChecked(kFollowAsk) ? kTrailAsk : kTrailLast;
}

int CTrailingStopsDlg::TriggerSource() const
{
    return IsDlgButtonChecked(kTriggerBid) ? kTrailBid : IsDlgButtonChecked(kTriggerAsk) ? kTrailAsk : kTrailLast;
}

// Fills the details controls from the values given and moves the focus to the symbol box. It
// changes no row's record itself; the callers read the record beforehand and pass its values in.
void CTrailingStopsDlg::ShowDetails(const std::string& symbol, float trail, bool autoReset, int follow, int trigger,
                                    bool useTriggerPrice, float offset)
{
    SetDlgItemText(kSymbolEdit, symbol);
    if (CWnd* edit = GetDlgItem(kSymbolEdit))
        edit->SetFocus();
    SetDlgItemText(kTrailEdit, TrailingPriceText(trail, Precision()));
    // The text that was refused has just been replaced, so the next refusal belongs to a new entry
    // and has to be told again.
    m_trailRefusalShown = false;
    // Each group of three ends with one button checked: a value that is neither Bid nor Ask checks
    // Last, so a bad source from a row cannot leave the group empty.
    CheckDlgButton(kFollowLast, follow != kTrailBid && follow != kTrailAsk ? 1 : 0);
    CheckDlgButton(kFollowBid, follow == kTrailBid ? 1 : 0);
    CheckDlgButton(kFollowAsk, follow == kTrailAsk ? 1 : 0);
    CheckDlgButton(kTriggerLast, trigger != kTrailBid && trigger != kTrailAsk ? 1 : 0);
    CheckDlgButton(kTriggerBid, trigger == kTrailBid ? 1 : 0);
    CheckDlgButton(kTriggerAsk, trigger == kTrailAsk ? 1 : 0);
    CheckDlgButton(kAutoReset, autoReset ? 1 : 0);
    CheckDlgButton(kUseTriggerPrice, useTriggerPrice ? 1 : 0);
    SetDlgItemText(kOffsetEdit, TrailingPriceText(offset, Precision()));
    for (UINT id : {kOffsetEdit, kOffsetSpin, kOffsetSpinBig})
        Enable(id, useTriggerPrice);
}

// With the symbol box empty, the handlers that find their row by its text (price options, Use
// Trigger Price, the offset) change no row until a symbol is entered or clicked. OnAdd passes the
// present auto reset choice so that it carries over to the next symbol; deleting and starting a
// new symbol pass false.
void CTrailingStopsDlg::ClearDetails(bool autoReset) { ShowDetails(std::string(), 0, autoReset, 0, 0, false, 0); }

void CTrailingStopsDlg::ShowAttachedOrder(const CMsgOrder& order)
{
    // A blank order's empty side text finds the first entry after "BUY": "SELL".
    if (CComboBox* side = m_order.Combo(kSide))
        side->SelectString(0, SideText(order.side));
    m_order.SelectData(kDestination, order.market);   // by code: a name may stand for two codes
    // The steps run from destination to type to duration because each list is filled from the
    // choices before it. Selecting a type before its list is filled for this destination could
    // miss the entry.
    m_order.FillOrderTypes(order.market, order.orderType);
    m_order.SelectData(kType, order.orderType);
    m_order.SwitchPricesForType(order.orderType);
    m_order.FillDurations(order.market, order.orderType, order.timeInForce);
    m_order.SelectData(kDuration, order.timeInForce);
    SetDlgItemText(kSize, std::to_string(order.quantity));
    // The order stores the displayed size while the panel shows the hidden part: a quantity of
    // 1000 with a display size of 300 shows a reserve of 700. OnAttachOrder reads the form back,
    // so the field must hold the reserve and not the display size.
    SetDlgItemText(kReserve, std::to_string(order.quantity - order.displaySize));
    SetDlgItemText(kLimit, TrailingPriceText(order.price, 4));
    SetDlgItemText(kStop, TrailingPriceText(order.stopPrice, 4));
}

// Puts a default order into the panel and into the order cells of the selected rows as well. The
// lists are filled first, because the texts written to the cells are read back from their
// selections. The side and size cells are written by SelectOrderSide and SetOrderSize.
void CTrailingStopsDlg::ShowDefaultOrder(const std::string& symbol)
{
    FillDefaultOrderLists(IsNasdaqSymbol(symbol.c_str()));
    m_order.SwitchPricesForType(m_order.SelectedOrderType());
    UpdateReserve(true);
    SelectOrderSide(false);
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without session settings the size falls back to 100 shares.
    SetOrderSize(s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100);
    ApplyToSelectedRows(kDestinationCol, m_order.SelectedText(kDestination));
    ApplyToSelectedRows(kTypeCol, m_order.SelectedText(kType));
    ApplyToSelectedRows(kDurationCol, m_order.SelectedText(kDuration));
    for (int id : {kReserveCol, kLimitCol, kStopCol})
        ApplyToSelectedRows(id, "0");
    SetDlgItemText(kLimit, "0");
    SetDlgItemText(kStop, "0");
}

// ---- the rows the panel changes ----

void CTrailingStopsDlg::ApplyToSelectedRows(int columnId, const std::string& text)
{
    // The selection is read and the cells are written under one lock, so no row can be removed
    // under it in between. Only the cells are handled here; a new trail must also reach the row's
    // record and goes through ApplyTrailToSelectedRows.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    for (const std::string& symbol : SelectedSymbols())
        SetStopCellLocked(columnId, symbol, text, m_alertColors.text, m_alertColors.back);
}

void CTrailingStopsDlg::ApplyTrailToSelectedRows(const std::string& text, float trail)
{
    for (const std::string& symbol : SelectedSymbols()) {
        {
            // The lock is held for one row's cell at a time and released before UpdateSymbol,
            // whose check may need the session. Quotes arrive with the session's lock held and
            // then take this one, so asking the session while holding it would reverse the order
            // and could deadlock.
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            const TRAILING_STOP* stop = FindStopLocked(symbol);
            // A trail that reads 0 while it is typed would fire an armed row at once: it keeps its trail.
            if (!stop || !TrailApplies(*stop, trail))
                continue;
            SetStopCellLocked(kPriceDiff, symbol, text, m_alertColors.text, m_alertColors.back);
        }
        // For the Price Diff column only the trail is taken, so false, 0 and 0 merely fill the
        // remaining parameters and leave the row's auto reset and sources alone.
        UpdateSymbol(symbol, kPriceDiff, trail, false, 0, 0);
    }
}

// Also runs when the dialog is confirmed, through OnOK. A refused symbol or trail returns before
// anything is changed, leaving the entry in the panel to be corrected. An empty symbol passes the
// symbol check without a message, and AddSymbol then adds nothing for it.
void CTrailingStopsDlg::OnAdd()
{
    const std::string symbol = Text(kSymbolEdit);
    // A symbol the list file cannot hold would be lost at its next load: refused where it is typed.
    if (const std::string fault = SymbolListFile::SymbolEntryFault(symbol); !symbol.empty() && !fault.empty()) {
        MessageBox(fault, "Trailing Stops", MB_ICONSTOP | MB_OK);
        return;
    }
    double trailValue = 0;
    if (!ReadField(kTrailEdit, trailValue))
        return;
    const float trail = static_cast<float>(trailValue);
    const bool autoReset = IsDlgButtonChecked(kAutoReset) != 0;
    AddSymbol(symbol, trail, autoReset, FollowSource(), TriggerSource(), true);
    ClearDetails(autoReset);
    if (SessionLog())
        SessionLog()->WriteLog("Trailing Stop: Add Symbol - Symbol " + symbol);
}

// Acts on the symbol in the edit box, not on the grid's selection. Column 0 makes UpdateSymbol
// take the auto reset choice and the two sources; the 0 passed as value is not used as a trail.
void CTrailingStopsDlg::OnPriceOptionChanged()
{
    const std::string symbol = Text(kSymbolEdit);
    if (symbol.empty())
        return;
    UpdateSymbol(symbol, 0, 0, IsDlgButtonChecked(kAutoReset) != 0, FollowSource(), TriggerSource());
}

// Restarts the trail of the selected rows. The record and its cells are cleared together under the
// lock, so a quote arriving meanwhile finds either the old state or the cleared one. The rows are
// then checked on the cached prices instead of waiting for the next quote.
void CTrailingStopsDlg::OnReset()
{
    if (m_Grid.GetSelectedCount() == 0)
        return;
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const std::string& symbol : SelectedSymbols()) {
            TRAILING_STOP* stop = FindStopLocked(symbol);
            if (!stop)
                continue;
            stop->fMaxPrice = 0;
            stop->fBasePrice = 0;
            const int row = FindRowLocked(symbol);
            for (int id : {kBasePrice, kMaxPrice, kCurrentDiff})
                WritePriceCellLocked(row, symbol, id, 0, false);
            // The Sent colours go; the Attached ones stay.
            if (!stop->bOrderAttached)
                WriteSymbolCellLocked(symbol, *stop, false);
            symbols.push_back(symbol);
        }
    }
    // This runs after the lock is released because it goes to the session's cache, and the
    // session's lock comes before the window's. Only symbols whose record was found and cleared
    // are in the list.
    for (const std::string& symbol : symbols)
        ShowCachedSymbolData(symbol, "ShowSymbolData()");
}

void CTrailingStopsDlg::OnDeleteSymbol()
{
    if (GetColumnPosition(kSymbol) < 0)
        return;
    if (m_Grid.GetSelectedCount() == 0) {
        MessageBox("Please select a Symbol.", "Trailing Stops -> Delete Symbol", MB_ICONSTOP | MB_OK);
        return;
    }
    std::vector<std::string> deleted;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const std::string& symbol : SelectedSymbols()) {
            // The row is looked up afresh for each symbol because deletions shift the rows below:
            // with rows 2 and 3 selected, deleting row 2 moves the other one up to 2. A result
            // below 1 means the symbol has no data row.
            const int row = FindRowLocked(symbol);
            if (row < 1 || !FindStopLocked(symbol))
                continue;
            // An armed order goes with its row, neither sent nor cancelled.
            m_mapStops.erase(symbol);
            // The record and the grid row go under the same lock, so a check on the network thread
            // never finds one without the other.
            DeleteRowLocked(row);
            deleted.push_back(symbol);
        }
    }
    if (SessionLog())
        for (const std::string& symbol : deleted)
            SessionLog()->WriteLog("Trailing Stop: Delete Symbol - Symbol " + symbol);
    // With the selection dropped and the panel cleared, later typing in the live fields reaches no
    // row until the trader selects again.
    m_Grid.ResetSelectedRange();
    ClearDetails(false);
}

void CTrailingStopsDlg::OnNewSymbol()
{
    // The panel is opened first if it is hidden, so that the trader can see the box the focus goes
    // to.
    if (!m_bShowDetails)
        OnShowDetails();
    if (CWnd* edit = GetDlgItem(kSymbolEdit))
        edit->SetFocus();
    ClearDetails(false);
}

void CTrailingStopsDlg::OnShowDetails()
{
    // The layout first (the list's top follows the collapsed section), then the section comes back.
    FlipDetails(kDetailControls);
    RelayoutDetails();
    ExpandSectionCollapsedByHide();
}

void CTrailingStopsDlg::OnClickList(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (!grid || grid->iRow < 1)
        return;
    OnGridClick(header, result);
    if (!m_bShowDetails)
        return;
    const std::string symbol = RowSymbol(grid->iRow);
    // GetStop fills a copy, so the panel is filled below without holding the window's lock while
    // the network thread goes on updating the row.
    TRAILING_STOP stop;
    if (symbol.empty() || !GetStop(symbol, stop))
        return;
    ShowDetails(symbol, stop.fPriceDiff, stop.bAutoReset, stop.nFollowPrice, stop.nTriggerPrice, stop.bUseTriggerPrice,
                stop.fTriggerOffset);
    // An armed row shows the order stored in its record. A row without one gets the default order,
    // which also rewrites the order cells of the selected rows.
    if (stop.bOrderAttached)
        ShowAttachedOrder(stop.order);
    else
        ShowDefaultOrder(symbol);
}

// ---- the order panel ----

void CTrailingStopsDlg::SetOrderSize(int shares)
{
    // The cells are written here explicitly because text the program puts in the edit is not
    // passed on to the rows; OnLiveEditChange does that only after a typed key.
    const std::string text = std::to_string(shares);
    SetDlgItemText(kSize, text);
    ApplyToSelectedRows(kSizeCol, text);
}

void CTrailingStopsDlg::SelectOrderSide(bool sell)
{
    SelectSideEntry(sell);
    // A list box selection made by the program sends no change notice, so the handler is called
    // directly to bring the Side cells and the reserve in line.
    OnOrderSideChanged();
}

void CTrailingStopsDlg::OnOrderSideChanged()
{
    ApplyToSelectedRows(kSideCol, m_order.SelectedText(kSide));
    UpdateReserve(true);
}

void CTrailingStopsDlg::OnDestinationChanged()
{
    ApplyToSelectedRows(kDestinationCol, m_order.SelectedText(kDestination));
    // The types and durations on offer depend on the destination, so they are refilled before the
    // price inputs are switched; the other way round the inputs would follow the type of the
    // previous destination.
    FillTypesAndDurations(m_order.SelectedData(kDestination));
    // The type the refill selected needs its price inputs as much as a type the trader picks.
    m_order.SwitchPricesForType(m_order.SelectedOrderType());
    UpdateReserve(true);
}

void CTrailingStopsDlg::OnOrderTypeChanged()
{
    const int type = m_order.SelectedOrderType();
    m_order.SwitchPricesForType(type);
    ApplyToSelectedRows(kTypeCol, m_order.SelectedText(kType));
    UpdateReserve(true);
    // The durations depend on the type and are refilled last, for the type read at the start, so
    // every step here works from the same choice.
    FillDurationsForType(type);
}

void CTrailingStopsDlg::OnDurationChanged() { ApplyToSelectedRows(kDurationCol, m_order.SelectedText(kDuration)); }

// Applies to the row named in the symbol box. The offset controls follow the tick even when there
// is no such row. Switching it off only clears the flag: the order keeps the price it last had,
// since only switching it on starts a new sync.
void CTrailingStopsDlg::OnUseTriggerPrice()
{
    const bool on = IsDlgButtonChecked(kUseTriggerPrice) != 0;
    for (UINT id : {kOffsetEdit, kOffsetSpin, kOffsetSpinBig})
        Enable(id, on);
    const std::string symbol = Text(kSymbolEdit);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        stop->bUseTriggerPrice = on;
    }
    if (on)
        SyncOrderPriceToTrigger(symbol);
}

// The offset is added to the trigger price, so a negative one puts the order price below it: a
// trigger of 50.00 with an offset of -0.05 gives 49.95. The new offset is stored first because the
// sync reads it from the record.
void CTrailingStopsDlg::SetTriggerOffset(float offset)
{
    const std::string symbol = Text(kSymbolEdit);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        stop->fTriggerOffset = offset;
    }
    SyncOrderPriceToTrigger(symbol);
}

void CTrailingStopsDlg::SyncOrderPriceToTrigger(const std::string& symbol)
{
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The record is looked up again here because the callers released the lock after their own
        // change. The text is taken out under the lock, and the panel is written once it is
        // released.
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop || !SyncLocked(*stop, symbol, text))
            return;
    }
    ShowSyncedPrice(symbol, text);
}

void CTrailingStopsDlg::ShowSyncedPrice(const std::string& symbol, const std::string& text)
{
    // An update may be shown some time after the check that produced it, when the panel already
    // shows another symbol; its price must not land in that symbol's limit field.
    if (Text(kSymbolEdit) != symbol)
        return;
    SetDlgItemText(kLimit, text);
    const std::vector<std::string> selected = SelectedSymbols();
    if (selected.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    SetStopCellLocked(kLimitCol, selected.front(), text, m_alertColors.text, m_alertColors.back);
}

// The form is read and checked before the lock is taken, and a failed check is shown to the trader
// with nothing changed. The row then keeps its own copy of the order, and the attached flag is set
// together with it, so a check on the network thread cannot find a flag without its order.
void CTrailingStopsDlg::OnAttachOrder()
{
    CMsgOrder order;
    const ALERT_ORDER_FORM form = m_order.ReadForm();
    const ALERT_ORDER_CHECK check = BuildAlertOrder(ALERT_PANEL::TrailingStops, form, order);
    if (!check.ok) {
        m_order.ShowFailure(check, kTitle);
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const std::string symbol(order.Symbol());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        stop->order = order;
        stop->bOrderAttached = true;
        WriteSymbolCellLocked(symbol, *stop, false);
    }
    // In the form of the removal's line, so that an armed order can be traced from the log alone.
    if (SessionLog()) {
        char text[300];
        std::snprintf(text, sizeof text, "Trailing Stop: Attach Order - Symbol=%s, Side=%s, Size=%d, Price=%.2f, Feed=%s",
                      std::string(order.Symbol()).c_str(), GetPositionSideName(order.side, true), order.quantity,
                      order.price, GetFeedName(order.market));
        SessionLog()->WriteLog(text);
    }
    // Restarts the trail of the selected rows from the cached prices. It must come after the flag
    // is set, because OnReset redraws the symbol cell of a row that has no order and would remove
    // the Attached colours.
    OnReset();
}

void CTrailingStopsDlg::OnRemoveOrder()
{
    const std::string symbol = Text(kSymbolEdit);
    if (symbol.empty()) {
        MessageBox("Please select SYMBOL.", kTitle, MB_ICONSTOP | MB_OK);
        return;
    }
    std::string line;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        // This is a reference into the record, so the log text has to be built before the order is
        // blanked below. The line is written to the log only after the lock is released.
        const CMsgOrder& o = stop->order;
        char text[300];
        std::snprintf(text, sizeof text, "Trailing Stop: Remove Order - Symbol=%s, Side=%s, Size=%d, Price=%.2f, Feed=%s",
                      std::string(o.Symbol()).c_str(), GetPositionSideName(o.side, true), o.quantity, o.price,
                      GetFeedName(o.market));
        line = text;
        stop->order = CMsgOrder();
        stop->bOrderAttached = false;
        WriteSymbolCellLocked(symbol, *stop, false);
    }
    if (SessionLog())
        SessionLog()->WriteLog(line);
    ShowAttachedOrder(CMsgOrder());
}

// ---- keys, characters, spins ----

int CTrailingStopsDlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // The two commands handled here use up the key. A result of 0 means the key is no command and
    // may still be an arrow; any other command is left to the caller untouched.
    switch (WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_STOCK_SORTER)) {
    case CMD_ADD_STOCK_SORTER_SYMBOL: OnNewSymbol(); return 1;
    case CMD_DELETE_STOCK_SORTER_SYMBOL: OnDeleteSymbol(); return 1;
    case 0: break;
    default: return 0;
    }
    if (key == static_cast<UINT>(VK_UP) || key == static_cast<UINT>(VK_DOWN))
        m_Grid.SetFocus();
    return 0;
}

// Returns true to drop the key and false to let it through. It also marks the edit a key is about
// to change, which is how OnLiveEditChange tells typing from text the program writes.
bool CTrailingStopsDlg::FilterEditChar(UINT id, UINT ch)
{
    const bool backspace = ch == 8;
    const bool digit = ch >= '0' && ch <= '9';
    bool accepted = false;
    switch (id) {
    // The range test has to come before isalpha, which is undefined for values that do not fit an
    // unsigned char.
    case kSymbolEdit: accepted = (ch < 128 && std::isalpha(static_cast<int>(ch))) || ch == '.' || ch == '-'; break;
    case kTrailEdit: case kLimit: case kStop: case kOffsetEdit:
        accepted = digit || (id == kOffsetEdit && ch == '-') || CEdit::TakesNumberCharIn(*this, static_cast<int>(id), ch);
        break;
    case kSize: case kReserve: accepted = digit; break;
    default: return false;
    }
    if (!accepted && !backspace) {
        Beep(800, 200);
        // A dropped key changes nothing, so the mark is cleared; left standing, it could make a
        // later write by the program pass for typing.
        m_liveEdit = 0;
        return true;
    }
    // The key lands in the edit; its change hands the field's number on (OnLiveEditChange).
    m_liveEdit = id;
    if (id == kTrailEdit && GetDlgItemText(kTrailEdit).empty())
        m_trailRefusalShown = false;   // a fresh entry: its refusal is told again
    return false;
}

void CTrailingStopsDlg::OnLiveEditChange(UINT id)
{
    if (id != m_liveEdit)
        return;  // the program wrote the edit, or an edit the filter does not watch changed
    // The mark is cleared before the value is applied, so one key is handed on once and changes
    // that follow from it are not taken for typing.
    m_liveEdit = 0;
    ApplyLiveEdit(id);
    if (id == kTrailEdit)
        PostMessage(kMsgTrailRecheck);
}

void CTrailingStopsDlg::ApplyLiveEdit(UINT id)
{
    const FIELD_READING reading = CEdit::ReadNumberIn(*this, static_cast<int>(id));
    // A field a key was dropped from reaches no row while typed: a box that said what it reads is no
    // command to apply it (Add, pressed again, takes it).
    if (reading.Refused() || CEdit::TypingRefusedIn(*this, static_cast<int>(id))) {
        // The selected rows keep trailing by the last difference taken while the box shows another:
        // the trader is told, once for the entry, as Add tells it, with the text left selected to retype.
        if (id == kTrailEdit && !m_trailRefusalShown && !SelectedSymbols().empty()) {
            // Set before the message is shown: messages are still handled while it is open, and a
            // recheck arriving then would otherwise tell the same refusal again.
            m_trailRefusalShown = true;
            double unused = 0;
            // Called only for the message it shows and the text it leaves selected; the number is
            // thrown away.
            ReadField(kTrailEdit, unused);
        }
        return;
    }
    if (id == kTrailEdit)
        m_trailRefusalShown = false;
    // A field that was neither refused nor read as a number counts as 0. For the trail,
    // ApplyTrailToSelectedRows keeps such a 0 away from rows with an armed order.
    const float value = reading.Taken() ? static_cast<float>(reading.value) : 0.0f;
    // The trail and the offset go on as numbers because they change the rows' records; the size,
    // reserve, limit and stop go to the cells as the text stands.
    switch (id) {
    case kTrailEdit: ApplyTrailToSelectedRows(Text(kTrailEdit), value); break;
    case kOffsetEdit: SetTriggerOffset(value); break;
    case kSize: ApplyToSelectedRows(kSizeCol, Text(kSize)); break;
    case kReserve: ApplyToSelectedRows(kReserveCol, Text(kReserve)); break;
    case kLimit: ApplyToSelectedRows(kLimitCol, Text(kLimit)); break;
    case kStop: ApplyToSelectedRows(kStopCol, Text(kStop)); break;
    default: break;
    }
}

void CTrailingStopsDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A message without a scroll bar control is the window's own scrolling and belongs to the grid
    // frame.
    if (!bar) {
        CGridWindow::OnVScroll(code, pos, bar);
        return;
    }
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const ORDER_DEFAULTS defaults = s ? s->orderDefaults : ORDER_DEFAULTS{};
    const UINT barId = static_cast<UINT>(bar->GetDlgCtrlID());
    switch (barId) {
    case kTrailSpin:
    case kTrailSpinBig:
        SpinPriceEdit(code, GetDlgItem(kTrailEdit), barId == kTrailSpin ? defaults.priceScroll : defaults.priceScrollBig,
                      FALSE, Precision());
        // The spin writes the edit from the program, which leaves no typing mark, so the new value
        // is handed on directly instead of through OnLiveEditChange.
        ApplyLiveEdit(kTrailEdit);
        break;
    case kOffsetSpin:
    case kOffsetSpinBig:
        SpinPriceEdit(code, GetDlgItem(kOffsetEdit),
                      barId == kOffsetSpin ? defaults.priceScroll : defaults.priceScrollBig, TRUE, Precision());
        ApplyLiveEdit(kOffsetEdit);
        break;
    default: {
        // False means the bar is not one of the order panel's spins or nothing was done, so no
        // field is handed on.
        if (!m_order.Spin(barId, code, defaults))
            break;
        struct SPUN_EDIT {
            UINT first, second, edit;
        };
        // Each order field has a small and a big spin, and either one leads to the same edit,
        // whose new text then goes to the selected rows.
        static constexpr SPUN_EDIT kEdits[] = {
            {CAlertOrderControls::kSizeSpin, CAlertOrderControls::kSizeSpinBig, kSize},
            {CAlertOrderControls::kReserveSpin, CAlertOrderControls::kReserveSpinBig, kReserve},
            {CAlertOrderControls::kLimitSpin, CAlertOrderControls::kLimitSpinBig, kLimit},
            {CAlertOrderControls::kStopSpin, CAlertOrderControls::kStopSpinBig, kStop}};
        for (const SPUN_EDIT& e : kEdits)
            if (barId == e.first || barId == e.second)
                ApplyLiveEdit(e.edit);
        break;
    }
    }
    CGridWindow::OnVScroll(code, pos, bar);
}
