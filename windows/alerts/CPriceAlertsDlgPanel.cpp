// The Price Alerts window's panels: the details panel (typing, adding, updating, deleting, showing a
// row), the "Order Details" panel (its lists, attach and remove), the alert mode, the keys and the
// bulk cancels.
#include "windows/alerts/CPriceAlertsDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "controls/DrawHelpers.h"
#include "foundation/PriceText.h"
#include "hotkeys/CommandType.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/NameTables.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertText.h"
#include "windows/common/FullHeightKey.h"

namespace {

const char* const kTitle = "Price Alerts";

// The controls of the details panel that "Show Price Alert Details" shows and hides.
constexpr UINT kDetailControls[] = {1000, 1731, 1732, 1733, 1734, 1735, 1736, 2046, 1737, 1738, 1739, 1740, 2117,
                                    1590, 1730, 1591, 1054, 1072, 1353, 1138, 1745, 2001, 2003, 1471, 1472,
                                    1473, 1998, 1999, 2000, 1548, 1549};
// The order panel's controls, apart from the details set above. ClearOrderPanel and
// ShowDefaultOrder switch them as a group, and OnShowDetails hides them when the section is
// collapsed.
constexpr UINT kOrderControls[] = {1130, 1458, 1333, 1459, 1056, 1411, 1055, 1059,
                                   1105, 1107, 1106, 1108, 1104, 1109, 1497, 1498};

// The log line for an attached or removed order, with the price to four decimals. It reads the
// order as it stands, so it has to be built before the order is reset.
std::string OrderLine(const char* verb, const CMsgOrder& o)
{
    // snprintf cuts a longer line at 299 characters and still ends it with a null.
    char line[300];
    std::snprintf(line, sizeof line, "Price Alert: %s Order - Symbol=%s, Side=%s, Size=%d, Price=%.4f, Feed=%s", verb,
                  std::string(o.Symbol()).c_str(), GetPositionSideName(o.side, true), o.quantity, ShownPriceValue(o.price),
                  GetFeedName(o.market));
    return line;
}

}  // namespace

// ---- small helpers ----

CComboBox* CPriceAlertsDlg::Combo(UINT id) const { return m_order.Combo(id); }

int CPriceAlertsDlg::GetSelectedData(UINT id) const { return m_order.SelectedData(id); }

int CPriceAlertsDlg::GetSelectedOrderType() const { return m_order.SelectedOrderType(); }

// Each level's edit and its two spins are switched together, so a locked level cannot be changed
// through a spin.
void CPriceAlertsDlg::EnablePriceInputs(bool below, bool above)
{
    for (UINT id : {kBelowEdit, kBelowSpin, kBelowSpinBig})
        Enable(id, below);
    for (UINT id : {kAboveEdit, kAboveSpin, kAboveSpinBig})
        Enable(id, above);
}

void CPriceAlertsDlg::EnableOrderPrices(bool limit, bool stop) { m_order.EnableOrderPrices(limit, stop); }

void CPriceAlertsDlg::SetOrderSize(int shares) { SetDlgItemText(kSize, std::to_string(shares)); }

// The list depends on whether the window's symbol is a Nasdaq one, so it has to be filled again
// when that answer may have changed.
void CPriceAlertsDlg::FillDestinations(int select) { m_order.FillDestinations(IsNasdaqWindowSymbol(), select); }

void CPriceAlertsDlg::FillOrderTypes(int destination, int select) { m_order.FillOrderTypes(destination, select); }

void CPriceAlertsDlg::FillDurations(int destination, int orderType, int select)
{
    m_order.FillDurations(destination, orderType, select);
}

// The order panel's caption is kept by the separator; GetOrderCaption reads it back from there.
void CPriceAlertsDlg::SetOrderCaption(const std::string& caption) { m_separator.SetCaption(caption); }

std::string CPriceAlertsDlg::GetOrderCaption() const { return m_separator.GetCaption(); }

// ---- the order panel's dependent fields ----

void CPriceAlertsDlg::OnDestinationChanged()
{
    // The type and duration lists are filled for the new destination first, because
    // OnOrderTypeChanged then works from the type selected in the refilled list.
    FillTypesAndDurations(GetSelectedData(kDestination));
    UpdateReserve(true);
    OnOrderTypeChanged(true);
}

// Brings the prices, the reserve and the durations in line with the selected type. The recompute
// flag is handed to UpdateReserve; ShowRow passes false when it shows an attached order.
void CPriceAlertsDlg::OnOrderTypeChanged(bool recompute)
{
    const int type = GetSelectedOrderType();
    m_order.SwitchPricesForType(type);
    UpdateReserve(recompute);
    FillDurationsForType(type);
}

// ---- attach and remove ----

void CPriceAlertsDlg::OnAttachOrder()
{
    if (!SelectionHasSymbol())
        return;
    CMsgOrder order;
    const ALERT_ORDER_FORM form = m_order.ReadForm();
    // The order is built and checked once, before the lock is taken. A failed check shows its
    // message and leaves the rows as they were.
    const ALERT_ORDER_CHECK check = BuildAlertOrder(ALERT_PANEL::PriceAlerts, form, order);
    if (!check.ok) {
        m_order.ShowFailure(check, kTitle);
        return;
    }
    // The lines are gathered under the lock and written to the log once it is released.
    std::vector<std::string> lines;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const std::string symbol(order.Symbol());
        for (int row : SelectedRows()) {
            PRICE_ALERT_ITEM* item = ItemOfRowLocked(row);
            // The order is for one symbol, so selected rows of other symbols are skipped. With two
            // rows of its symbol and one of another selected, two rows get the order and the third
            // keeps what it had.
            if (!item || item->strSymbol != symbol)
                continue;
            item->order.CopyFrom(order);
            lines.push_back(OrderLine("Attach", order));
            // A row that already carries an order gets the new one in its place and is not counted
            // again. The count goes up by one for each newly armed row, matching the step down in
            // OnRemoveOrder.
            if (!item->bOrderAttached) {
                item->bOrderAttached = true;
                item->bCoverOrder = false;
                item->bOrderSent = false;
                item->nCoverShares = 0;
                ChangeAttached(1);
                WriteSymbolCellLocked(*item);
            }
        }
    }
    if (SessionLog())
        for (const std::string& line : lines)
            SessionLog()->WriteLog(line);
    SetOrderCaption("Order Details: Price Alert");
    ClearSelection();
}

void CPriceAlertsDlg::OnRemoveOrder()
{
    std::vector<std::string> lines;
    int lastRow = -1;
    {
        // The same pattern as attaching: rows are changed and lines gathered under the lock, the
        // log is written after it. Selected rows without an order are passed over.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (int row : SelectedRows()) {
            PRICE_ALERT_ITEM* item = ItemOfRowLocked(row);
            if (!item || !item->bOrderAttached)
                continue;
            // This must come before the reset on the next line, which wipes the order the log line
            // describes.
            lines.push_back(OrderLine("Remove", item->order));
            item->order = CMsgOrder();
            item->bOrderAttached = false;
            item->bCoverOrder = false;
            item->bOrderSent = false;
            item->nCoverShares = 0;
            ChangeAttached(-1);
            WriteSymbolCellLocked(*item);
            lastRow = row;
        }
    }
    // When no selected row had an order, the panel, the caption and the selection stay as they
    // are.
    if (lines.empty())
        return;
    if (SessionLog())
        for (const std::string& line : lines)
            SessionLog()->WriteLog(line);
    ShowOrderDetails(CMsgOrder(), true, false);
    EnablePriceInputs(true, true);
    SetOrderCaption("Order Details: Price Alert");
    ClearSelection();
    // SelectedRows runs from top to bottom, so this is the lowest row that lost its order. It
    // comes last so that the fields end up showing that row and not the empty order put in above.
    ShowRow(lastRow);
}

// ---- selection and buttons ----

std::vector<int> CPriceAlertsDlg::SelectedRows() const
{
    // The selected data rows in ascending order; callers rely on that when they take the front or
    // the last one. A row counts when its cell in the symbol column is selected, so the list is
    // empty when that column has no position in the grid.
    std::vector<int> rows;
    const int column = GetColumnPosition(kSymbol);
    if (column < 0 || m_Grid.GetSelectedCount() == 0)
        return rows;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // Row 0 is the header and rows from GetUsedRows() on hold no alerts, so both ends are clamped.
    // A range of 0 to 5 with four used rows gives rows 1 to 3 at most.
    for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow() && r < GetUsedRows(); ++r)
        if (m_Grid.IsCellSelected(r, column))
            rows.push_back(r);
    return rows;
}

// Replaces the selection with whole rows. A clicked value of 0 or less, such as the -1 passed by
// OnUpdate and OnKey, leaves the focus cell where it is.
void CPriceAlertsDlg::SelectRows(const std::vector<int>& rows, int clicked)
{
    m_Grid.ResetSelectedRange();
    for (int r : rows)
        for (int c = 0; c < kColumnCount; ++c)
            m_Grid.SetItemState(r, c, m_Grid.GetItemState(r, c) | GVIS_SELECTED);
    // The row taken as clicked is the grid's own focus row, where a click or the arrow keys left it.
    if (clicked > 0)
        m_Grid.SetFocusCell(clicked, std::max(GetColumnPosition(kSymbol), 0));
}

// The button states for a window with no row selected: Add follows the symbol field, Update and
// Delete are off. The selection itself is not looked at, so call this when it is known to be empty
// or no longer matters.
void CPriceAlertsDlg::UpdateButtonStates()
{
    Enable(kAdd, !Text(kSymbolEdit).empty());
    Enable(kUpdate, false);
    Enable(kDelete, false);
}

void CPriceAlertsDlg::ClearSelection()
{
    m_Grid.ResetSelectedRange();
    m_Grid.RedrawAll();
    UpdateButtonStates();
}

// Add and Update exclude each other: Update needs a selected symbol and changed input, Add needs a
// typed symbol and no selected one. Set m_bInputChanged before calling.
void CPriceAlertsDlg::SetUpdateAddStates()
{
    const bool selected = SelectionHasSymbol();
    Enable(kUpdate, selected && m_bInputChanged);
    Enable(kAdd, !selected && !Text(kSymbolEdit).empty());
}

void CPriceAlertsDlg::ClearOrderPanel(bool enable)
{
    for (UINT id : {kSide, kDestination, kType, kDuration})
        if (CComboBox* c = Combo(id))
            c->SetCurSel(-1);
    for (UINT id : {kSize, kReserve, kLimit, kStop})
        SetDlgItemText(static_cast<int>(id), "0");
    for (UINT id : kOrderControls)
        Enable(id, enable);
    SetOrderCaption("Order Details");
    // These two come after the loop so that they end up off even when the panel as a whole is
    // enabled.
    Enable(kAttach, false);
    Enable(kRemove, false);
}

// ---- showing a row ----

void CPriceAlertsDlg::SetInputFields(const std::string& symbol, float below, float above, int triggerPrice,
                                     const std::string& comment)
{
    // Fills the details fields from one alert, or empties them when given blank values. The focus
    // moves to the symbol field, so a caller that wants it elsewhere has to set it afterwards.
    SetDlgItemText(kSymbolEdit, symbol);
    if (CWnd* edit = GetDlgItem(kSymbolEdit))
        edit->SetFocus();
    SetDlgItemText(kBelowEdit, AlertPriceText(below, Precision()));
    SetDlgItemText(kAboveEdit, AlertPriceText(above, Precision()));
    SetDlgItemText(kCommentEdit, comment);
    // Trigger 0 is last, 1 is bid and 2 is ask. With any other value none of the three is checked,
    // which OnAdd and OnUpdate read back as 0.
    CheckDlgButton(kLast, triggerPrice == 0 ? 1 : 0);
    CheckDlgButton(kBid, triggerPrice == 1 ? 1 : 0);
    CheckDlgButton(kAsk, triggerPrice == 2 ? 1 : 0);
}

void CPriceAlertsDlg::ShowRow(int row)
{
    // The row is shown from a local copy of its item. When GetRowItem finds none, the fields keep
    // what they had.
    PRICE_ALERT_ITEM item;
    if (!GetRowItem(row, item))
        return;
    SetInputFields(item.strSymbol, item.fBelowPrice, item.fAbovePrice, item.nTriggerPrice, item.strComment);
    // A cover order still waiting to be sent is shown locked, in the other branch. Once sent, the
    // row is shown like an ordinary one: its attached order if it has one, otherwise the defaults.
    if (!item.bCoverOrder || item.bOrderSent) {
        if (item.bOrderAttached)
            ShowOrderDetails(item.order, true, false);
        else
            ShowDefaultOrder(item.strSymbol, item.bOrderSent, item.bCoverOrder);
        EnablePriceInputs(true, true);
        // For an attached order the reserve was just written from the order itself, so
        // UpdateReserve gets false. For the default order it gets true.
        OnOrderTypeChanged(!item.bOrderAttached);
    } else {
        ShowOrderDetails(item.order, false, true);
        // A waiting cover order leaves one level open for editing. Below 0 and above 52.50 opens
        // the above field; below 48 opens the below field, whatever the above level is. With both
        // at 0 the inputs stay as they were.
        if (item.fBelowPrice == 0 && item.fAbovePrice != 0)
            EnablePriceInputs(false, true);
        else if (item.fBelowPrice != 0)
            EnablePriceInputs(true, false);
    }
}

// Decides whether Remove is enabled. It looks at a copy of each row's item and stops at the first
// one with an order attached.
bool AnySelectedArmed(CPriceAlertsDlg& dlg, const std::vector<int>& rows)
{
    for (int row : rows) {
        PRICE_ALERT_ITEM item;
        if (dlg.GetRowItem(row, item) && item.bOrderAttached)
            return true;
    }
    return false;
}

// Shows an order in the panel. The lists are filled in the order destination, type, duration,
// since each one's entries depend on the choice before it. With cover set the fields are locked
// and Attach is off.
void CPriceAlertsDlg::ShowOrderDetails(const CMsgOrder& order, bool fromRow, bool cover)
{
    for (UINT id : {kSide, kDestination, kType, kDuration, kSize, kSizeSpin, kSizeSpinBig})
        Enable(id, !cover);
    if (cover) {
        for (UINT id : {kReserve, kReserveSpin, kReserveSpinBig, kLimit, kLimitSpin, kLimitSpinBig, kStop, kStopSpin,
                        kStopSpinBig})
            Enable(id, false);
        SetOrderCaption("Order Details: Cover Order");
    } else {
        SetOrderCaption(fromRow ? "Order Details: Order" : "Order Details: Price Alert");
    }
    Enable(kAttach, !cover && SelectionHasSymbol());
    Enable(kRemove, AnySelectedArmed(*this, SelectedRows()));
    // Sides 1 to 3 are the list's entries 0 to 2. Any other side, such as that of an empty order,
    // leaves the selection alone.
    if (order.side >= 1 && order.side <= 3)
        if (CComboBox* side = Combo(kSide))
            side->SetCurSel(order.side - 1);
    int destination = order.market;
    // A cover order of type 104 or 105 is shown under DEST_HUNT whatever market it carries, and
    // the type and duration lists below are filled for that destination.
    if (cover && (order.orderType == 104 || order.orderType == 105)) {
        destination = DEST_HUNT;
        FillDestinations(DEST_HUNT);
    } else {
        m_order.SelectData(kDestination, order.market);   // by code: a name may stand for two codes
    }
    const bool nasdaq = IsNasdaqWindowSymbol();
    // Filling the list asks for the default type; the loop after it then picks the order's own
    // type. If the list does not hold that type, the choice made while filling stands.
    FillOrderTypes(destination, SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, destination) : 0);
    if (CComboBox* type = Combo(kType))
        for (int i = 0; i < type->GetCount(); ++i)
            if (static_cast<int>(type->GetItemData(i)) == order.orderType)
                type->SetCurSel(i);
    // The durations are filled for the type now selected, so this has to follow the loop above.
    FillDurations(destination, GetSelectedOrderType(), SessionOrders() ? SessionOrders()->GetDefaultDuration() : -1);
    if (CComboBox* duration = Combo(kDuration)) {
        if (cover && destination == DEST_HUNT) {
            duration->SetCurSel(0);
        } else {
            // Cleared first, so a time in force that is not in the list shows as blank and not as
            // the default duration.
            duration->SetCurSel(-1);
            for (int i = 0; i < duration->GetCount(); ++i)
                if (static_cast<int>(duration->GetItemData(i)) == order.timeInForce)
                    duration->SetCurSel(i);
        }
    }
    SetOrderSize(order.quantity);
    // The reserve is the part of the order that is not displayed. 1000 shares showing 300 give
    // 700, but showing 100 gives "0", as the display size must be above 100. Without fromRow, as
    // for a cover order, the field is also "0".
    const int reserve = order.quantity - order.displaySize;
    SetDlgItemText(kReserve, fromRow && reserve != 0 && order.displaySize > 100 ? std::to_string(reserve) : "0");
    // Order prices are shown to four decimals, unlike the alert levels, which use the window's
    // Precision().
    SetDlgItemText(kLimit, AlertPriceText(order.price, 4));
    SetDlgItemText(kStop, AlertPriceText(order.stopPrice, 4));
}

// Puts the default order into the panel for a row with none attached. The caption still tells what
// became of an earlier one: "Order Details: Sent Cover Order" when both flags are set.
void CPriceAlertsDlg::ShowDefaultOrder(const std::string& symbol, bool sent, bool cover)
{
    (void)symbol;
    SetOrderCaption(sent ? std::string("Order Details: Sent ") + (cover ? "Cover " : "") + "Order"
                         : std::string("Order Details: Price Alert"));
    for (UINT id : kOrderControls)
        Enable(id, true);
    // Attach and Remove depend on the selection, so they are set after the loop that enables the
    // whole panel.
    Enable(kAttach, SelectionHasSymbol());
    Enable(kRemove, AnySelectedArmed(*this, SelectedRows()));
    FillDefaultOrderLists(IsNasdaqWindowSymbol());
    SelectSideEntry(false);
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without settings the size falls back to 100 shares.
    SetOrderSize(s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100);
    SetDlgItemText(kLimit, "0");
    SetDlgItemText(kStop, "0");
    // This works from the selected type, so it comes after the lists have been filled.
    OnOrderTypeChanged(true);
}

void CPriceAlertsDlg::OnClickList(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    // The flag swallows a single click: it is cleared here, so the next click is handled as usual.
    if (m_bIgnoreNextClick) {
        m_bIgnoreNextClick = false;
        return;
    }
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    // Row 0 is the header, so clicks there or outside the rows do nothing further.
    if (!grid || grid->iRow < 1)
        return;
    // The grid's own click handling runs even with the details hidden; the steps after it fill the
    // details panel and are skipped then.
    OnGridClick(header, result);
    if (!m_bShowDetails)
        return;
    ShowRow(grid->iRow);
    // The fields now hold the row's own values, so nothing counts as typed and Update stays off
    // until the next edit.
    m_bInputChanged = false;
    Enable(kUpdate, false);
    const bool selected = SelectionHasSymbol();
    Enable(kAdd, !selected && !Text(kSymbolEdit).empty());
    Enable(kDelete, selected);
}

// ---- adding, updating, deleting ----

void CPriceAlertsDlg::OnOK()
{
    // With a symbol selected OnAdd would return without a sign, so the beep tells the user that
    // nothing was added.
    if (SelectionHasSymbol()) {
        Beep(800, 200);
        return;
    }
    OnAdd();
}

// Adds the typed alert as a new row. The fields, both levels and the texts are checked first, so a
// refused entry changes neither the session's list nor the grid.
void CPriceAlertsDlg::OnAdd()
{
    if (SelectionHasSymbol())
        return;
    const std::string symbol = Text(kSymbolEdit);
    if (symbol.empty())
        return;
    double belowValue = 0, aboveValue = 0;
    if (!ReadField(kBelowEdit, belowValue) || !ReadField(kAboveEdit, aboveValue))
        return;
    const float below = static_cast<float>(belowValue);
    const float above = static_cast<float>(aboveValue);
    // Bid is asked first, then ask; when neither is checked the trigger is 0, the last price.
    const int trigger = IsDlgButtonChecked(kBid) ? 1 : IsDlgButtonChecked(kAsk) ? 2 : 0;
    const std::string comment = Text(kCommentEdit);
    if (!EntryFits(symbol, comment))
        return;
    if (SessionAlerts()) {
        PRICE_ALERT alert;
        alert.symbol = symbol;
        alert.below = below;
        alert.above = above;
        alert.triggerKind = trigger;
        alert.comment = comment;
        SessionAlerts()->AppendPriceAlert(alert);
        SessionAlerts()->LoadPriceAlerts(false, symbol);
    }
    AddAlert(symbol, below, above, trigger, comment, true, nullptr, true);
    // The symbol field is emptied before ClearSelection, whose button update then finds it empty
    // and turns Add off.
    SetInputFields(std::string(), 0, 0, 0, std::string());
    ClearSelection();
}

bool CPriceAlertsDlg::EntryFits(const std::string& symbol, const std::string& comment)
{
    // What the list file cannot hold would be lost at its next load: refused here, where it is typed.
    std::string fault = symbol.empty() ? std::string() : SymbolListFile::SymbolEntryFault(symbol);
    if (fault.empty())
        fault = AlertListFile::CommentEntryFault(comment);
    if (fault.empty())
        return true;
    MessageBox(fault, "Price Alerts", MB_ICONSTOP | MB_OK);
    return false;
}

// Writes the typed levels, trigger and comment into one selected row. The symbol of a row is not
// changed here.
void CPriceAlertsDlg::OnUpdate()
{
    if (!SelectionHasSymbol() || !m_bInputChanged)
        return;
    // Levels the rows cannot carry as typed change nothing.
    double below = 0, above = 0;
    if (!ReadField(kBelowEdit, below) || !ReadField(kAboveEdit, above))
        return;
    std::vector<int> rows;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        rows = SelectedRows();
    }
    // Several selected rows are narrowed to one: the last clicked if it is among them, otherwise
    // the topmost. With rows 2, 4 and 5 selected, a last click on 4 gives 4 and one on 7 gives 2.
    // The grid's selection is narrowed too, because ApplyPricesToSelection reads it again.
    if (rows.size() > 1) {
        const int clicked = GetLastClickedRow();
        const int row = std::find(rows.begin(), rows.end(), clicked) != rows.end() ? clicked : rows.front();
        SelectRows({row}, -1);
        rows = {row};
    }
    const int row = rows.empty() ? -1 : rows.front();
    // The row's item is only read under the window's lock: the network thread may drop it meanwhile,
    // so outside the lock only its symbol (a copy) and the pointer as a key are used.
    PRICE_ALERT_ITEM* item = nullptr;
    std::string symbol;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        item = ItemOfRowLocked(row);
        if (item)
            symbol = item->strSymbol;
    }
    // Checked before the first change, so a comment that is refused leaves the levels and the
    // trigger alone as well.
    if (item && !EntryFits(std::string(), Text(kCommentEdit)))
        return;
    if (item) {
        const std::string typed = Text(kSymbolEdit);
        // The trigger is applied when the symbol field still names the row's symbol. If another
        // symbol was typed, it is left as it was.
        if (!typed.empty() && symbol == typed) {
            const int trigger = IsDlgButtonChecked(kBid) ? 1 : IsDlgButtonChecked(kAsk) ? 2 : 0;
            UpdateSymbol(item, 0, 0, trigger);   // finds the item again under the lock
        }
        ApplyPricesToSelection(Text(kBelowEdit), static_cast<float>(below), Text(kAboveEdit),
                               static_cast<float>(above));
        const std::string comment = Text(kCommentEdit);
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The row is looked up again because it may have changed since. The symbol is compared
        // along with the pointer, as a new item could have been given the address of a dropped
        // one.
        if (PRICE_ALERT_ITEM* still = ItemOfRowLocked(row); still == item && still->strSymbol == symbol)
            still->strComment = comment;
    }
    // The lock taken for the comment ended with the block above, so storing runs outside it.
    StoreAlerts(symbol, false, false);
    m_bInputChanged = false;
    Enable(kUpdate, false);
    Enable(kAdd, !SelectionHasSymbol() && !Text(kSymbolEdit).empty());
}

void CPriceAlertsDlg::ApplyPricesToSelection(const std::string& belowText, float below, const std::string& aboveText,
                                             float above)
{
    std::vector<int> rows;
    PRICE_ALERT_ITEM* item = nullptr;
    int row = -1;
    float oldBelow = 0, oldAbove = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The first selected row that has an item is taken; OnUpdate has already narrowed the
        // selection to one row.
        for (int r : SelectedRows())
            if (PRICE_ALERT_ITEM* i = ItemOfRowLocked(r)) {
                item = i;
                row = r;
                break;
            }
        if (!item)
            return;
        // The old levels are kept because the steps below need them to tell which level changed
        // and by how much.
        oldBelow = item->fBelowPrice;
        oldAbove = item->fAbovePrice;
        const std::string key = "#" + std::to_string(item->nRowKey);
        SetCellLocked(row, key, kBelow, belowText, m_alertColors.text, m_alertColors.back, false);
        SetCellLocked(row, key, kAbove, aboveText, m_alertColors.text, m_alertColors.back, false);
    }
    // A cover order follows the level it protects; the new levels are in the row before it is checked.
    if (item->bCoverOrder) {
        int moved = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            // The distance the order's price has to move. Above going from 50 to 51.50 gives 1.50.
            // If both levels changed, the above one decides.
            const float change = above != oldAbove ? above - oldAbove : below - oldBelow;
            if (change != 0)
                moved = FollowMovedLevel(item->order, change);
        }
        // 1 means the order's limit price moved and 2 its stop price; the matching field is
        // refreshed. On 0 both stay as they are.
        if (moved == 1)
            SetDlgItemText(kLimit, AlertPriceText(item->order.price, 4));
        else if (moved == 2)
            SetDlgItemText(kStop, AlertPriceText(item->order.stopPrice, 4));
    }
    // The second argument names what changes: 1 the below level, 2 the above level, and 0, as
    // OnUpdate uses it, the trigger. A level that stayed the same is not sent.
    if (below != oldBelow)
        UpdateSymbol(item, 1, below, 0);
    if (above != oldAbove)
        UpdateSymbol(item, 2, above, 0);
}

// Deletes the selected alerts. Items and grid rows go under one lock, so the list and the grid
// stay in step for other threads; storing follows once it is released.
void CPriceAlertsDlg::OnDelete()
{
    if (GetColumnPosition(kSymbol) < 0)
        return;
    if (m_Grid.GetSelectedCount() == 0) {
        MessageBox("Please select a Symbol.", "Price Alerts -> Delete Symbol", MB_ICONSTOP | MB_OK);
        return;
    }
    std::vector<int> rows;
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (int row : SelectedRows()) {
            PRICE_ALERT_ITEM* item = ItemOfRowLocked(row);
            if (!item)
                continue;
            // The symbol is copied before the item is removed, since StoreAlerts needs it
            // afterwards.
            symbols.push_back(item->strSymbol);
            RemoveItemLocked(item);
            rows.push_back(row);
        }
        // The rows are deleted after the loop, so the row numbers from SelectedRows stay right
        // while the items are being looked up.
        DeleteRowsLocked(rows);
    }
    for (const std::string& symbol : symbols)
        StoreAlerts(symbol, false, true);
    // If no selected row had an item, the fields and the selection are kept.
    if (rows.empty())
        return;
    SetInputFields(std::string(), 0, 0, 0, std::string());
    ClearOrderPanel(true);
    ClearSelection();
}

// Prepares the window for typing a new alert: the details are opened if hidden, the fields emptied
// and the selection dropped, since Add is refused while a symbol is selected.
void CPriceAlertsDlg::OnNewSymbol()
{
    if (!m_bShowDetails)
        OnShowDetails();
    SetInputFields(std::string(), 0, 0, 0, std::string());
    if (CWnd* edit = GetDlgItem(kSymbolEdit))
        edit->SetFocus();
    ClearSelection();
    ClearOrderPanel(true);
}

void CPriceAlertsDlg::OnShowDetails()
{
    // The section comes back before the layout: the list keeps its place under it.
    FlipDetails(kDetailControls);
    ExpandSectionCollapsedByHide();
    // The order controls are not among kDetailControls, so with the details hidden and the section
    // collapsed they are hidden here one by one.
    if (!m_bShowDetails && m_separator.IsCollapsed())
        for (UINT id : kOrderControls)
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->ShowWindow(SW_HIDE);
    RelayoutDetails();
}

void CPriceAlertsDlg::OnTriggerChanged()
{
    // Set first, because SetUpdateAddStates reads it to decide on Update.
    m_bInputChanged = true;
    SetUpdateAddStates();
}

// Offers a symbol with one price as the starting value of both levels. No alert is added yet; the
// user edits the fields and presses Add.
void CPriceAlertsDlg::SetSymbolAndPrice(const std::string& symbol, float price)
{
    SetDlgItemText(kSymbolEdit, symbol);
    const std::string text = AlertPriceText(price, Precision());
    SetDlgItemText(kBelowEdit, text);
    SetDlgItemText(kAboveEdit, text);
    UpdateButtonStates();
}

// ---- alert mode ----

void CPriceAlertsDlg::OnPopUpWindow()
{
    if (!SessionAlerts())
        return;
    // The whole mode is read, changed and written back, so the sound file it also holds is kept.
    ISessionAlerts::PRICE_ALERT_MODE mode = SessionAlerts()->GetPriceAlertMode();
    mode.popup = IsDlgButtonChecked(kPopUp) != 0;
    mode.sound = IsDlgButtonChecked(kPlaySound) != 0;
    mode.phantom = IsDlgButtonChecked(kPhantom) != 0;
    SessionAlerts()->SetPriceAlertMode(mode);
}

void CPriceAlertsDlg::OnTestSound()
{
    // With SND_ASYNC the call returns at once and the window stays usable while the sound plays.
    if (SessionAlerts())
        PlaySound(SessionAlerts()->GetPriceAlertMode().soundFile, SND_ASYNC | SND_FILENAME);
}

void CPriceAlertsDlg::OnBrowseSoundFile()
{
    CFileDialog dialog(TRUE, "wav", "*.wav", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "(*.wav)|*.wav|All Files (*.*)|*.*||", this);
    // A cancelled dialog leaves the mode and the shown file name unchanged.
    if (dialog.DoModal() != IDOK || !SessionAlerts())
        return;
    ISessionAlerts::PRICE_ALERT_MODE mode = SessionAlerts()->GetPriceAlertMode();
    mode.soundFile = dialog.GetPathName();
    SessionAlerts()->SetPriceAlertMode(mode);
    SetDlgItemText(kSoundFile, mode.soundFile);
}

void CPriceAlertsDlg::OnTextColor()
{
    PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    CColorDialog dialog(s->layout.priceAlertTextColor, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    s->layout.priceAlertTextColor = dialog.GetColor();
    // Both buttons show the text and background colours as a pair, so a change of either one has
    // to reach both.
    for (Corvantis::CColorButton* b : {&m_textColorButton, &m_backColorButton})
        b->SetColors(s->layout.priceAlertBackColor, s->layout.priceAlertTextColor);
}

void CPriceAlertsDlg::OnBackColor()
{
    PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    CColorDialog dialog(s->layout.priceAlertBackColor, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    // As with the text colour, the settings are changed after the dialog is confirmed, and both
    // buttons then take the new pair.
    s->layout.priceAlertBackColor = dialog.GetColor();
    for (Corvantis::CColorButton* b : {&m_textColorButton, &m_backColorButton})
        b->SetColors(s->layout.priceAlertBackColor, s->layout.priceAlertTextColor);
}

// ---- bulk cancels ----

void CPriceAlertsDlg::CancelAllPriceAlerts()
{
    // No is the default button, so pressing Enter by habit cancels nothing.
    if (MessageBox("Do you want to Cancel All Price Alerts?", "Price Alerts -> Cancel All Price Alerts",
                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    if (GetColumnPosition(kSymbol) < 0)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        std::vector<int> rows;
        for (int row = 1; row < GetUsedRows(); ++row)
            if (PRICE_ALERT_ITEM* item = ItemOfRowLocked(row)) {
                RemoveItemLocked(item);
                rows.push_back(row);
            }
        // All the rows go, from the bottom up, so a deletion does not shift those still to come:
        // with three alerts the order is 3, 2, 1.
        for (int row = GetUsedRows() - 1; row >= 1; --row)
            DeleteRowLocked(row);
    }
    StoreAlerts(std::string(), false, false);
    // The session's own copies go too, so a cancelled alert no longer pops up, sounds or adds phantoms.
    if (SessionAlerts())
        SessionAlerts()->LoadPriceAlerts(false, std::string());
    SetInputFields(std::string(), 0, 0, 0, std::string());
    ClearOrderPanel(true);
    UpdateButtonStates();
}

// Cancels by symbol and not by row: selecting one of three rows of a symbol removes all three.
void CPriceAlertsDlg::CancelAllPriceAlertsForStock()
{
    if (GetUsedRows() <= 1)
        return;
    if (m_Grid.GetSelectedCount() == 0) {
        MessageBox("Please select a Symbol.", "Price Alerts -> Cancel All Price Alerts for Stock", MB_ICONSTOP | MB_OK);
        return;
    }
    if (MessageBox("Do you want to Cancel All Price Alerts for the Selected Stocks?",
                   "Price Alerts -> Cancel All Price Alerts for Stock", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    if (GetColumnPosition(kSymbol) < 0)
        return;
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // Each symbol is collected once however many of its rows are selected, so the loop at the
        // end stores and reloads it once.
        for (int row : SelectedRows())
            if (PRICE_ALERT_ITEM* item = ItemOfRowLocked(row))
                if (std::find(symbols.begin(), symbols.end(), item->strSymbol) == symbols.end())
                    symbols.push_back(item->strSymbol);
        if (symbols.empty())
            return;
        std::vector<int> rows;
        for (int row = 1; row < GetUsedRows(); ++row)
            if (PRICE_ALERT_ITEM* item = ItemOfRowLocked(row))
                if (std::find(symbols.begin(), symbols.end(), item->strSymbol) != symbols.end()) {
                    RemoveItemLocked(item);
                    rows.push_back(row);
                }
        // Deleted after the scan, as the row numbers gathered there would shift if rows went
        // during it.
        DeleteRowsLocked(rows);
    }
    // Storing and the session's reload run after the lock is released, one symbol at a time.
    for (const std::string& symbol : symbols) {
        StoreAlerts(symbol, false, false);
        if (SessionAlerts())
            SessionAlerts()->LoadPriceAlerts(false, symbol);
    }
    SetInputFields(std::string(), 0, 0, 0, std::string());
    ClearOrderPanel(true);
    UpdateButtonStates();
}

// ---- keys, characters, spins ----

int CPriceAlertsDlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // A command handled here returns 1. With no command for the key (0) the arrow keys below get
    // their turn; a command that is not listed returns 0 at once.
    switch (WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_STOCK_SORTER)) {
    case CMD_ADD_STOCK_SORTER_SYMBOL: OnNewSymbol(); return 1;
    case CMD_DELETE_STOCK_SORTER_SYMBOL: OnDelete(); return 1;
    case CMD_CANCEL_ALL_PRICE_ALERTS: CancelAllPriceAlerts(); return 1;
    case CMD_CANCEL_ALL_PRICE_ALERTS_FOR_STOCK: CancelAllPriceAlertsForStock(); return 1;
    case 0: break;
    default: return 0;
    }
    if ((key != static_cast<UINT>(VK_UP) && key != static_cast<UINT>(VK_DOWN)) || m_Grid.GetSelectedCount() == 0)
        return 0;
    // Movement starts from the topmost selected row in both directions: with rows 3 to 5 selected,
    // Down goes to 4 and Up to 2. At row 1 or the last used row the key does nothing here.
    const int first = m_Grid.GetSelectedCellRange().GetMinRow();
    const int last = GetUsedRows() - 1;
    const bool up = key == static_cast<UINT>(VK_UP);
    if ((up && first <= 1) || (!up && first >= last))
        return 0;
    const int row = up ? first - 1 : first + 1;
    ShowRow(row);
    SelectRows({row}, -1);
    // ShowRow moved the focus to the symbol field; it goes back to the grid so that the next arrow
    // key arrives there too.
    m_Grid.SetFocus();
    return 0;
}

// Sees a character before the edit takes it: true swallows it, after a beep, and false lets it
// through.
bool CPriceAlertsDlg::FilterChar(UINT id, UINT ch)
{
    const bool backspace = ch == 8;
    switch (id) {
    case kSymbolEdit:
        if (!(std::isalpha(static_cast<int>(ch)) && ch < 128) && !backspace && ch != '.' && ch != '-' && ch != '$') {
            Beep(800, 200);
            return true;
        }
        // The edit does not hold the new character yet. Backspace on a single character empties
        // the field, so Add needs at least two there; any other accepted character leaves the
        // field filled.
        Enable(kAdd, backspace ? Text(kSymbolEdit).size() >= 2 : true);
        return false;
    case kBelowEdit:
    case kAboveEdit:
        if (!backspace && !CEdit::TakesNumberCharIn(*this, static_cast<int>(id), ch)) {
            Beep(800, 200);
            return true;
        }
        // The change is noted before the button states are worked out, which is what lets Update
        // come on for a selected row.
        m_bInputChanged = true;
        SetUpdateAddStates();
        return false;
    case kCommentEdit:
        m_bInputChanged = true;
        SetUpdateAddStates();
        return false;
    default:
        return false;
    }
}

void CPriceAlertsDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // Without a control bar the message is for the window's own scrolling, which the base class
    // does.
    if (!bar) {
        CGridWindow::OnVScroll(code, pos, bar);
        return;
    }
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const ORDER_DEFAULTS defaults = s ? s->orderDefaults : ORDER_DEFAULTS{};
    auto edit = [&](UINT id) { return GetDlgItem(static_cast<int>(id)); };
    bool levelMoved = false;
    switch (static_cast<UINT>(bar->GetDlgCtrlID())) {
    case kBelowSpin: SpinPriceEdit(code, edit(kBelowEdit), defaults.priceScroll, FALSE, Precision()); levelMoved = true; break;
    case kBelowSpinBig: SpinPriceEdit(code, edit(kBelowEdit), defaults.priceScrollBig, FALSE, Precision()); levelMoved = true; break;
    case kAboveSpin: SpinPriceEdit(code, edit(kAboveEdit), defaults.priceScroll, FALSE, Precision()); levelMoved = true; break;
    case kAboveSpinBig: SpinPriceEdit(code, edit(kAboveEdit), defaults.priceScrollBig, FALSE, Precision()); levelMoved = true; break;
    default:
        // Spins that are not for the alert levels are offered to the order panel; what it does not
        // take goes to the base class.
        if (!m_order.Spin(static_cast<UINT>(bar->GetDlgCtrlID()), code, defaults))
            CGridWindow::OnVScroll(code, pos, bar);
        return;
    }
    // A level moved by a spin counts as changed input, just like one typed in FilterChar.
    if (levelMoved) {
        m_bInputChanged = true;
        SetUpdateAddStates();
    }
}
