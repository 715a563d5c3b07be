// CLevel2Dlg: the context menu, the window's commands and the display options they switch, the
// column-order and Level 1 dialogs, and the market-maker dialogs opened from the window.

#include "windows/level2/CLevel2Dlg.h"

#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/IPriceAlertTarget.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel1PickerDlg.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel2ColOrderDlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/level2/CMMSelectDlg.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each row pairs a label box with a second box: 1089 with 1001, 1092 with 1002, and so on. The
// label of each pair is also in kLabelBoxes, so it follows the background colour. ToggleLevel1Row
// uses its row argument as the first index.
constexpr int kLevel1Rows[3][8] = {
    {1089, 1001, 1092, 1002, 1095, 1003, 1100, 1004},
    {1090, 1005, 1093, 1006, 1096, 1007, 1101, 1008},
    {1091, 1009, 1094, 1010, 1098, 1011, 1102, 1012},
};
constexpr int kLabelBoxes[] = {1088, 1099, 1089, 1092, 1095, 1100, 1091, 1094, 1098, 1102, 1090, 1093,
                               1096, 1101, 1115, 2166, 2167, 2168, 1122, 1123, 1119, 1120, 1121};
// Three triples in position order, left to right: bid titles, ask titles, prints titles.
// TitlesByPosition is given the same triples.
constexpr int kTitleBoxes[] = {1103, 1264, 1105, 1106, 1265, 1108, 1109, 1110, 1113};
constexpr COLORREF kNoColour = 0xFFFFFFFF;

}  // namespace

// ---- the context menu ----

LEVEL2_MENU_OPTIONS CLevel2Dlg::MenuOptions() const
{
    // Takes one plain snapshot of the window's switches, so the checks and grey states come from
    // Level2MenuStates alone and not from the menu code. The flags also used elsewhere through
    // load() are read the same way here.
    LEVEL2_MENU_OPTIONS o;
    o.optionMode = m_bOptionMode.load();
    o.aggregateView = m_bAggregateView != 0;
    o.groupByBasisPoints = m_bGroupByBasisPoints != 0;
    o.primaryOnly = m_bPrimaryOnly != 0;
    o.orderBoxPos = m_nOrderBoxPos;
    o.showPositionLine = m_bShowPositionLine.load();
    o.showPrints = m_bShowPrints != 0;
    o.fixedFont = m_bFixedFont != 0;
    o.showHeaders = m_bShowHeaders != 0;
    o.scrollBars = m_bScrollBars != 0;
    o.printsExchange = m_bPrintsExchange != 0;
    o.printsTime = m_bPrintsTime != 0;
    o.hasDefaults = HasDefaultSettings() != 0;
    o.topMost = m_bTopMost != 0;
    return o;
}

// The targets outlive the menu. ApplyBidColumnOrder and ApplyAskColumnOrder return at once while
// their side's flag is 0, so whoever opens the column dialog must set the flags first.
void CLevel2Dlg::SetMenuTargets(BYTE bid, BYTE ask, BYTE prints)
{
    m_bMenuOnBid = bid;
    m_bMenuOnAsk = ask;
    m_bMenuOnPrints = prints;
}

// Finds which pane was clicked, notes it in the menu targets, then builds the popup from the
// resource, the recent symbols and the current options. A click on the visible prints is handed on
// to the trade list instead.
void CLevel2Dlg::OnContextMenu(CWnd* wnd, POINT point)
{
    if (!wnd)
        return;
    // Zeroed rectangles contain no point, so a list that does not exist is never hit. This is also
    // why m_pTradeList can be used without a null check once the prints rectangle is hit.
    RECT bid{}, ask{}, prints{};
    if (m_pBidList)
        m_pBidList->GetWindowRect(&bid);
    if (m_pAskList)
        m_pAskList->GetWindowRect(&ask);
    if (m_pTradeList)
        m_pTradeList->GetWindowRect(&prints);
    // Both sides are the default, kept when the point lies outside the lists. The branches below
    // then drop the side that was not clicked.
    SetMenuTargets(1, 1, 0);
    if (bid.PtInRect(point)) {
        m_bMenuOnAsk = 0;
    } else if (ask.PtInRect(point)) {
        m_bMenuOnBid = 0;
    } else if (m_bShowPrints && prints.PtInRect(point)) {
        SetMenuTargets(0, 0, 1);
        // WM_CONTEXTMENU carries screen coordinates packed in lParam, so the point is passed on
        // unconverted.
        m_pTradeList->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(point.x, point.y));
        return;
    }
    // A context menu asked for from the keyboard arrives as (-1, -1), which is no real place to
    // open a popup.
    if (point.x == -1 && point.y == -1)
        point = POINT{0, 0};

    const std::string symbol = GetLevel2Symbol();
    // The list is kept in a member because the command arrives with only an id. OnStockListItem
    // looks that id up in the items exactly as they were shown.
    m_StockListShown = StockListItems(m_RecentSymbols, symbol);
    CMenu stock;
    stock.CreatePopupMenu();
    // Each insertion goes to position 0 and pushes the earlier ones down, so walking backwards
    // keeps the order: C, then B, then A gives A, B, C.
    for (auto it = m_StockListShown.rbegin(); it != m_StockListShown.rend(); ++it)
        stock.InsertMenu(0, MF_BYPOSITION | MF_STRING | (it->checked ? MF_CHECKED : MF_UNCHECKED), it->id, it->symbol);
    CMenu menu;
    if (!menu.LoadMenu(225))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Stock List goes in at position 0, which moves the resource's own first entry to position 1,
    // where the next call removes it. With no recent symbols the submenu is greyed.
    popup->InsertMenu(0, MF_BYPOSITION | MF_POPUP | (m_RecentSymbols.empty() ? MF_GRAYED : MF_ENABLED),
                      reinterpret_cast<UINT_PTR>(&stock), "Stock List");
    popup->RemoveMenu(1, MF_BYPOSITION);
    // One entry came in and one went out, so position 12 counts the same as in the loaded
    // resource.
    popup->InsertMenu(12, MF_BYPOSITION | MF_STRING, kCmdBackgroundColor, "Change &Background Color...");
    // States are set by command id, so they do not depend on positions, but the entries must
    // already be in the menu.
    for (const MENU_ITEM_STATE& s : Level2MenuStates(MenuOptions())) {
        popup->CheckMenuItem(s.id, MF_BYCOMMAND | (s.checked ? MF_CHECKED : MF_UNCHECKED));
        popup->EnableMenuItem(s.id, MF_BYCOMMAND | (s.greyed ? MF_GRAYED : MF_ENABLED));
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- the commands ----

BOOL CLevel2Dlg::OnLevel2Command(UINT id)
{
    // The Stock List commands form a range of ids and are taken before the switch. TRUE means the
    // id belongs to this window, even if nothing changed, as with the prints columns while the
    // prints are hidden. An unknown id returns FALSE.
    if (id >= kCmdStockListFirst && id <= kCmdStockListLast) {
        OnStockListItem(id);
        return TRUE;
    }
    switch (id) {
    case kCmdAggregationView:
        // In option mode the command does not toggle: the aggregate view is forced off, under the
        // data lock.
        if (m_bOptionMode.load()) {
            CSingleLock lock(m_csData);
            m_bAggregateView = FALSE;
        } else {
            SetAggregationView(!m_bAggregateView, FALSE);
        }
        // Must come after the flag is settled, since it picks the visible lists from
        // m_bAggregateView.
        ShowListsByAggregation();
        Refresh();
        return TRUE;
    case kCmdTwoSidedEntry:
    case kCmdClickEntry:
        OnClickSheetCommand(id);
        return TRUE;
    case kCmdGroupByBasisPoints:
        // Each list holds its own copy of the flag. All copies are set before the first redraw, so
        // no pane is painted under the old grouping beside one under the new.
        m_bGroupByBasisPoints = !m_bGroupByBasisPoints;
        for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
            if (list)
                list->m_bGroupByBasisPoints = m_bGroupByBasisPoints;
        for (CLevel2PriceAggList* list : {m_pBidAggList.get(), m_pAskAggList.get()})
            if (list)
                list->m_bGroupByBasisPoints = m_bGroupByBasisPoints;
        for (CQuickList* list : {static_cast<CQuickList*>(m_pBidAggList.get()), static_cast<CQuickList*>(m_pAskAggList.get()),
                                 static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get())})
            if (list)
                list->Redraw();
        Refresh();
        return TRUE;
    case kCmdAlwaysOnTop:
        m_bTopMost = !m_bTopMost;
        // With SWP_NOMOVE and SWP_NOSIZE the zero coordinates are ignored and only the stacking
        // order changes.
        SetWindowPos(m_bTopMost ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
    // The commands count rows from 1, the table from 0.
    case kCmdLevel1Row3: ToggleLevel1Row(2); return TRUE;
    case kCmdLevel1Row2: ToggleLevel1Row(1); return TRUE;
    case kCmdLevel1Row1: ToggleLevel1Row(0); return TRUE;
    case kCmdShowPrints:
        m_bShowPrints = !m_bShowPrints;
        if (m_pTradeList)
            m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
        UpdatePrintsHeader();
        return TRUE;
    case kCmdShowHeaders:
        m_bShowHeaders = !m_bShowHeaders;
        // Only the bid and ask titles are switched directly. The prints titles also depend on the
        // prints and column options, so UpdatePrintsHeader decides them and does the relayout.
        for (int box : {1106, 1265, 1108, 1103, 1264, 1105})
            if (CTextBox* b = GetBox(box))
                b->ShowWindow(m_bShowHeaders ? SW_SHOW : SW_HIDE);
        // The third column's title is the box its position puts it in, not always the right one.
        UpdatePrintsHeader();
        return TRUE;
    case kCmdPrimaryOnly: {
        // The inputs are gathered before m_csData is taken. The flag and the rebuilt book then
        // change under one hold of the lock, so code that takes it does not find the new flag with
        // the old book.
        const PANE_INPUTS in = GatherPaneInputs(GetLevel2Symbol());
        CSingleLock lock(m_csData);
        m_bPrimaryOnly = !m_bPrimaryOnly;
        RebuildBook(in);
        return TRUE;
    }
    case kCmdOrderBoxTop: SetOrderBoxPosition(1); return TRUE;
    case kCmdOrderBoxBottom: SetOrderBoxPosition(0); return TRUE;
    case kCmdOrderBoxAbove: SetOrderBoxPosition(2); return TRUE;
    case kCmdLoadDefaults: OnLoadDefaultSettings(); return TRUE;
    case kCmdSaveDefaults: OnSaveDefaultSettings(); return TRUE;
    case kCmdPrintsExchange: TogglePrintsColumn(TRUE); return TRUE;
    case kCmdPrintsTime: TogglePrintsColumn(FALSE); return TRUE;
    case kCmdScrollBar: OnToggleScrollBar(); return TRUE;
    case kCmdLevel1Fields: OnChangeLevel1Fields(); return TRUE;
    case kCmdBidAskColumns: OnChangeBidAskColumns(); return TRUE;
    case kCmdPrintsColumns:
        if (m_bShowPrints) {
            // Makes the prints the only target before the shared column dialog opens.
            SetMenuTargets(0, 0, 1);
            OnChangeBidAskColumns();
        }
        return TRUE;
    case kCmdChangeFont: OnChangeFont(); return TRUE;
    case kCmdFixedFont:
        m_bFixedFont = !m_bFixedFont;
        Relayout();
        return TRUE;
    case kCmdBackgroundColor: OnChangeBackgroundColor(); return TRUE;
    case kCmdPriceAlert: OnSetPriceAlert(); return TRUE;
    case kCmdPositionLine:
        SetShowPositionLine(!m_bShowPositionLine.load());
        return TRUE;
    default:
        return FALSE;
    }
}

void CLevel2Dlg::OnClickSheetCommand(UINT id)
{
    if (id == kCmdTwoSidedEntry)
        OnTwoSidedEntry();
    else if (id == kCmdClickEntry)
        ActivateClickSheet(TRUE);
}

// Shows one kind of list and hides the other on both sides, so individual and aggregated rows
// never share the same place. Call it after each change of m_bAggregateView.
void CLevel2Dlg::ShowListsByAggregation()
{
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get())})
        if (list)
            list->ShowWindow(m_bAggregateView ? SW_HIDE : SW_SHOW);
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidAggList.get()), static_cast<CQuickList*>(m_pAskAggList.get())})
        if (list)
            list->ShowWindow(m_bAggregateView ? SW_SHOW : SW_HIDE);
}

// The row must be 0, 1 or 2, because it also indexes kLevel1Rows. The reference makes the flip
// land in the member itself, and the boxes are then shown or hidden before the relayout.
void CLevel2Dlg::ToggleLevel1Row(int row)
{
    int& shown = row == 0 ? m_bLevel1Row1Shown : row == 1 ? m_bLevel1Row2Shown : m_bLevel1Row3Shown;
    shown = !shown;
    ShowDialogItems(std::vector<int>(std::begin(kLevel1Rows[row]), std::end(kLevel1Rows[row])), shown);
    Relayout();
}

// Ids with no control in this window are skipped, so a caller may pass a full list.
void CLevel2Dlg::ShowDialogItems(const std::vector<int>& ids, BOOL show)
{
    for (int id : ids)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CLevel2Dlg::SetOrderBoxPosition(int position)
{
    // Choosing the current position again does nothing. A new one is stored even without an order
    // box window, and the box is moved only when it has one.
    if (m_nOrderBoxPos == position)
        return;
    m_nOrderBoxPos = position;
    if (m_pOrderBox && m_pOrderBox->IsWindow())
        m_pOrderBox->PositionBox();
}

// Changes the width by dx pixels and keeps the height; a negative dx narrows. A window 400 wide
// given -34 becomes 366. SWP_NOMOVE makes the left and top values irrelevant.
void CLevel2Dlg::ResizeWidthBy(int dx)
{
    RECT r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left + dx, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

void CLevel2Dlg::TogglePrintsColumn(BOOL exchange)
{
    if (!m_bShowPrints)
        return;
    // The helper works on bool copies of the two flags, which are written back afterwards. Its
    // result counts scroll-bar widths: 1 with a metric of 17 widens the window by 17 pixels.
    bool ex = m_bPrintsExchange != 0, time = m_bPrintsTime != 0;
    const int steps = TogglePrintsThirdColumn(exchange != 0, ex, time);
    m_bPrintsExchange = ex;
    m_bPrintsTime = time;
    if (m_pTradeList) {
        // The columns are switched before ApplyPrintsColumnOrder, which recalculates the widths
        // and titles from the new flags.
        m_pTradeList->ShowColumn(m_bPrintsExchange, true);
        m_pTradeList->ShowColumn(m_bPrintsTime, false);
    }
    // Titles by position, the third column's named "MMID" or "Time", and which of them show.
    ApplyPrintsColumnOrder(m_PrintsColOrder);
    if (m_pTradeList)
        m_pTradeList->Redraw();
    if (steps != 0)
        ResizeWidthBy(steps * GetSystemMetrics(SM_CXHSCROLL));
}

void CLevel2Dlg::OnToggleScrollBar()
{
    m_bScrollBars = !m_bScrollBars;
    const int width = m_bScrollBars ? GetSystemMetrics(SM_CXHSCROLL) : 0;
    const int height = m_bScrollBars ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    // Only the ask lists are resized here: the bid lists follow their scrolling through OnVScroll.
    for (CQuickList* list : {static_cast<CQuickList*>(m_pAskList.get()), static_cast<CQuickList*>(m_pAskAggList.get())}) {
        if (!list)
            continue;
        if (!list->m_pScrollBar)
            break;
        // The bar's rectangle comes in screen coordinates, while MoveWindow wants those of the
        // list that holds it. Turning bars off shrinks them to zero size instead of destroying
        // them, so the same bar can be brought back.
        RECT bar;
        list->m_pScrollBar->GetWindowRect(&bar);
        list->ScreenToClient(&bar);
        list->m_pScrollBar->MoveWindow(bar.left, bar.top, width, height, FALSE);
        list->m_nScrollBarWidth = width;
        if (list == m_pAskList.get() && !m_pAskAggList)
            break;
    }
    // Showing adds two scroll-bar widths to the window and hiding takes off the same amount. With
    // a metric of 17 that is 34 pixels either way.
    const int dx = 2 * GetSystemMetrics(SM_CXHSCROLL);
    ResizeWidthBy(m_bScrollBars ? dx : -dx);
}

// ---- column orders ----

void CLevel2Dlg::OnChangeBidAskColumns()
{
    CLevel2ColOrderDlg::Open(this, m_pColOrderDlg);
}

// Uses the same dialog as the bid and ask columns and leaves the menu targets as they are.
void CLevel2Dlg::OnChangePrintsColumns() { OnChangeBidAskColumns(); }

void CLevel2Dlg::OnLevel2ListChangeColumns(bool bidSide)
{
    // Aims the dialog at the side whose list asked, so an order applied to the other side is not
    // shown there.
    m_bMenuOnBid = bidSide ? 1 : 0;
    m_bMenuOnAsk = bidSide ? 0 : 1;
    OnChangeBidAskColumns();
}

// Names are listed by column, not by screen position; the column order says where each one goes.
// The third prints column is shared by the time and the market maker.
COLUMN_NAMES CLevel2Dlg::ColumnNames(Pane pane) const
{
    switch (pane) {
    case kBid: return {"MMID", "Bid", "Size"};
    case kAsk: return {"MMID", "Ask", "Size"};
    case kBoth: return {"MMID", "Price", "Size"};
    case IColumnOrderOwner::kPrints: return {"Trade", "Size", m_bPrintsTime ? "Time" : "MMID"};
    default: return {"", "", ""};
    }
}

// kBoth yields an empty vector, since the two sides may have different orders and no single one
// stands for both.
std::vector<int> CLevel2Dlg::ColumnOrder(Pane pane) const
{
    return pane == kBid ? m_BidColOrder : pane == kAsk ? m_AskColOrder : pane == IColumnOrderOwner::kPrints ? m_PrintsColOrder
                                                                                          : std::vector<int>();
}

// The order is stored first and then applied. Storing is unconditional, but the bid and ask apply
// steps act only while their menu target is set, so kBoth needs both targets on to show on both
// sides.
void CLevel2Dlg::SetColumnOrder(Pane pane, const std::vector<int>& order)
{
    switch (pane) {
    case kBoth:
        m_BidColOrder = order;
        m_AskColOrder = order;
        ApplyBidColumnOrder(m_BidColOrder);
        ApplyAskColumnOrder(m_AskColOrder);
        break;
    case kBid:
        m_BidColOrder = order;
        ApplyBidColumnOrder(m_BidColOrder);
        break;
    case kAsk:
        m_AskColOrder = order;
        ApplyAskColumnOrder(m_AskColOrder);
        break;
    case IColumnOrderOwner::kPrints:
        m_PrintsColOrder = order;
        ApplyPrintsColumnOrder(m_PrintsColOrder);
        break;
    default:
        break;
    }
}

RECT CLevel2Dlg::ColumnDialogReference(Pane pane) const
{
    return CLevel2ColOrderDlg::PaneReference(pane, *this, m_pBidList.get(), m_pAskList.get(), m_pTradeList.get());
}

void CLevel2Dlg::OnColumnOrderDialogGone(CLevel2ColOrderDlg* dialog)
{
    CLevel2ColOrderDlg::Forget(m_pColOrderDlg, dialog);
}

namespace {

// Title box k shows the name of the column whose position is k.
void TitlesByPosition(CLevel2Dlg& w, const int (&boxes)[3], const COLUMN_NAMES& names, const std::vector<int>& order)
{
    // With order {2, 0, 1} and the bid boxes, "MMID" goes to 1105, "Bid" to 1103 and "Size" to
    // 1264. A position outside 0 to 2 is skipped. The order must hold at least three entries,
    // which the callers check.
    for (int column = 0; column < 3; ++column) {
        const int position = order[static_cast<size_t>(column)];
        if (position >= 0 && position < 3)
            if (CTextBox* box = w.GetBox(boxes[position]))
                box->SetText(names[static_cast<size_t>(column)]);
    }
}

}  // namespace

// Entries 0, 1 and 2 of the order are the positions of the market maker, price and size columns.
// In the aggregate list the count column takes the market maker's place.
void CLevel2Dlg::ApplyBidColumnOrder(const std::vector<int>& order)
{
    if (!m_bMenuOnBid || order.size() < 3 || !m_pBidList)
        return;
    m_pBidList->m_nMMIDCol = order[0];
    m_pBidList->m_nPriceCol = order[1];
    m_pBidList->m_nSizeCol = order[2];
    if (m_bAggregateView && m_pBidAggList) {
        m_pBidAggList->m_nCountCol = order[0];
        m_pBidAggList->m_nPriceCol = order[1];
        m_pBidAggList->m_nSizeCol = order[2];
    }
    TitlesByPosition(*this, {1103, 1264, 1105}, {"MMID", "Bid", "Size"}, order);
    // Widths are worked out after the column members change, and the rows are marked dirty before
    // the redraw so that unchanged rows are drawn in the new order too.
    m_pBidList->RecalcColumnWidths();
    m_pBidList->MarkAllRowsDirty();
    m_pBidList->Redraw();
    if (m_bAggregateView && m_pBidAggList) {
        m_pBidAggList->RecalcColumnWidths();
        m_pBidAggList->Redraw();
    }
    // Gives the keyboard back to the symbol field, so the user can type the next symbol straight
    // away.
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetFocus();
}

// Mirrors ApplyBidColumnOrder for the ask lists, gated by m_bMenuOnAsk. A change to one usually
// belongs in the other as well.
void CLevel2Dlg::ApplyAskColumnOrder(const std::vector<int>& order)
{
    if (!m_bMenuOnAsk || order.size() < 3 || !m_pAskList)
        return;
    m_pAskList->m_nMMIDCol = order[0];
    m_pAskList->m_nPriceCol = order[1];
    m_pAskList->m_nSizeCol = order[2];
    if (m_bAggregateView && m_pAskAggList) {
        m_pAskAggList->m_nCountCol = order[0];
        m_pAskAggList->m_nPriceCol = order[1];
        m_pAskAggList->m_nSizeCol = order[2];
    }
    TitlesByPosition(*this, {1106, 1265, 1108}, {"MMID", "Ask", "Size"}, order);
    m_pAskList->RecalcColumnWidths();
    m_pAskList->MarkAllRowsDirty();
    m_pAskList->Redraw();
    if (m_bAggregateView && m_pAskAggList) {
        m_pAskAggList->RecalcColumnWidths();
        m_pAskAggList->Redraw();
    }
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetFocus();
}

// Unlike the bid and ask versions this does not look at the menu targets, because
// TogglePrintsColumn also calls it when the prints were not the menu's target.
void CLevel2Dlg::ApplyPrintsColumnOrder(const std::vector<int>& order)
{
    if (order.size() < 3)
        return;
    // Clears the third title first, so an order that puts no column there leaves it empty and not
    // with an old name.
    if (CTextBox* b = GetBox(1113))
        b->SetText("");
    TitlesByPosition(*this, {1109, 1110, 1113}, {"Trade", "Size", m_bPrintsTime ? "Time" : "MMID"}, order);
    if (m_pTradeList) {
        m_pTradeList->SetColumnPositions(order[0], order[1], order[2]);
        m_pTradeList->RecalcColumnWidths();
        m_pTradeList->Redraw();
    }
    // Must follow SetColumnPositions, since it asks the trade list where the third column now
    // stands.
    UpdatePrintsHeader();
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetFocus();
}

// Works out which prints titles show from the header, prints and column options. Without a trade
// list the third column is taken to be at position 2, the last. It ends with a relayout, so
// callers need none of their own.
void CLevel2Dlg::UpdatePrintsHeader()
{
    const int third = m_pTradeList ? m_pTradeList->ColumnPositions().third : 2;
    const std::array<bool, 3> shown =
        PrintsTitlesShown(m_bShowHeaders != 0, m_bShowPrints != 0, m_bPrintsExchange != 0, m_bPrintsTime != 0, third);
    const int boxes[3] = {1109, 1110, 1113};
    for (size_t k = 0; k < 3; ++k)
        if (CTextBox* b = GetBox(boxes[k]))
            b->ShowWindow(shown[k] ? SW_SHOW : SW_HIDE);
    Relayout();
}

// ---- the Level 1 field picker ----

void CLevel2Dlg::OnChangeLevel1Fields()
{
    // One picker is kept and raised again on later calls. If Create fails, it is deleted here and
    // the pointer cleared, so the next call starts afresh.
    if (!m_pLevel1PickerDlg) {
        auto* picker = new CLevel1PickerDlg(this);
        m_pLevel1PickerDlg = picker;
        if (!picker->Create(313, nullptr)) {
            m_pLevel1PickerDlg = nullptr;
            delete picker;
            return;
        }
        picker->SetOwner(this);  // the window system keeps it with this window and gives the keyboard back
    }
    m_pLevel1PickerDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

std::vector<int> CLevel2Dlg::GetLevel1Ids() const
{
    // The returned copy is made before the lock is released, so the caller can use it without
    // holding m_csData.
    CSingleLock lock(m_csData);
    return m_Level1Ids;
}

void CLevel2Dlg::SetLevel1Fields(const std::vector<int>& ids, int columns)
{
    {
        // The lock covers only the two members and is released before any window is shown or laid
        // out.
        CSingleLock lock(m_csData);
        m_nLevel1Columns = columns;
        m_Level1Ids = ids;
    }
    // Hide everything first, then show the chosen fields; the other way round would leave none
    // visible.
    ShowDialogItems(m_AllLevel1Ids, FALSE);
    ShowDialogItems(ids, TRUE);
    Relayout();
}

void CLevel2Dlg::OnLevel1PickerGone(CLevel1PickerDlg* picker)
{
    // Only the picker held here is forgotten, so a notice from another one does not clear the
    // pointer.
    if (m_pLevel1PickerDlg == picker)
        m_pLevel1PickerDlg = nullptr;
}

// ---- the market-maker dialogs ----

void CLevel2Dlg::OpenMarketMakerDialog(int kind)
{
    // kind is both the dialog kind and the index into m_pMMDialogs, so it is checked against 0 to
    // 3 before use.
    if (kind < 0 || kind > 3 || !SessionSettings() || !SessionSettings()->GetSettings())
        return;
    CMMSelectDlg::Open(static_cast<CMMSelectDlg::Kind>(kind), *SessionSettings()->GetSettings(), this,
                       m_pMMDialogs[kind]);
}

void CLevel2Dlg::OnMarketMakerListChanged(CMMSelectDlg*)
{
    if (m_pBidList)
        m_pBidList->MarkAllRowsDirty();
    if (m_pAskList)
        m_pAskList->MarkAllRowsDirty();
    Relayout();
}

void CLevel2Dlg::OnMarketMakerDialogGone(CMMSelectDlg* dialog)
{
    // The slot is taken by reference so that the member itself is cleared, not a copy.
    for (CMMSelectDlg*& slot : m_pMMDialogs)
        if (slot == dialog)
            slot = nullptr;
}

void CLevel2Dlg::CloseOwnedDialogs()
{
    // Each dialog frees itself as its window goes and clears its pointer here.
    if (m_pColOrderDlg)
        m_pColOrderDlg->Close();
    if (m_pLevel1PickerDlg)
        m_pLevel1PickerDlg->Close();
    // Here the pointer is copied out of its slot, so the call does not depend on the slot, which
    // is cleared as the dialog goes.
    for (CMMSelectDlg* dialog : m_pMMDialogs)
        if (dialog)
            dialog->Close();
}

// ---- fonts and colours ----

void CLevel2Dlg::OnChangeFont()
{
    // The dialog starts from the bid list's font, or from the saved record when there is no bid
    // list. Cancelling changes nothing.
    LOGFONT font = m_pBidList ? m_pBidList->m_LogFont : m_FontRecord;
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&font);
    // Windows uses the sign of lfHeight to tell character height from cell height. The stored
    // value is always made positive: -13 becomes 13.
    font.lfHeight = std::abs(font.lfHeight);
    m_pSettings->font = font;
    m_FontRecord = font;
    // Each list keeps its own font record, so all five get the new one before the relayout.
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                             static_cast<CQuickList*>(m_pBidAggList.get()), static_cast<CQuickList*>(m_pAskAggList.get()),
                             static_cast<CQuickList*>(m_pTradeList.get())})
        if (list)
            list->m_LogFont = font;
    Relayout();
}

void CLevel2Dlg::OnChangeBackgroundColor()
{
    CColorDialog dialog(m_pSettings->backgroundColor, CC_FULLOPEN | CC_RGBINIT, this);
    // Cancelling or picking the current colour leaves settings and boxes untouched.
    if (dialog.DoModal() != IDOK || dialog.GetColor() == m_pSettings->backgroundColor)
        return;
    m_pSettings->backgroundColor = dialog.GetColor();
    // The colour lives in the settings, in m_crWindow for the erase handler, and in each box, so
    // all of them are updated before the repaint.
    m_crWindow = dialog.GetColor();
    SetLevel1BoxBackground(m_crWindow);
    SetHeaderBoxBackground(m_crWindow);
    Invalidate(TRUE);
}

// Only stores the colour in the boxes; the caller must repaint.
void CLevel2Dlg::SetLevel1BoxBackground(COLORREF colour)
{
    for (int id : kLabelBoxes)
        if (CTextBox* b = GetBox(id))
            b->m_crBack = colour;
}

void CLevel2Dlg::SetHeaderBoxBackground(COLORREF colour)
{
    for (int id : kTitleBoxes)
        if (CTextBox* b = GetBox(id))
            b->m_crBack = colour;
}

void CLevel2Dlg::RepaintHeaderBoxes()
{
    for (int id : kTitleBoxes)
        if (CTextBox* b = GetBox(id))
            b->Redraw();
}

void CLevel2Dlg::PaintHeaderBand(BOOL active)
{
    if (!m_bShowHeaders || !m_bPaintBand)
        return;
    // Setting the box colour does not draw anything, so the title boxes are repainted right after
    // it.
    SetHeaderBoxBackground(active ? Colour(35) : m_crWindow);
    RepaintHeaderBoxes();
    // The band itself is painted with the background, in the erase handler.
    Invalidate(TRUE);
}

BOOL CLevel2Dlg::OnEraseBkgnd(CDC* dc)
{
    if (!dc || !m_bPaintBand)
        return FALSE;
    RECT client;
    GetClientRect(&client);
    // The whole client area is filled first and the band drawn over it; the reverse order would
    // wipe the band out. TRUE tells the window system that the background is done.
    dc->FillSolidRect(&client, m_crWindow);
    if (m_bShowHeaders) {
        RECT band;
        ScreenRectOf(1103, band);
        // The band takes its left, top and bottom from the first bid title and runs to 8 pixels
        // short of the client's right edge.
        band.right = client.right - 8;
        dc->FillSolidRect(&band, m_bActive ? Colour(35) : GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}

// ---- price alert and the Stock List ----

void CLevel2Dlg::OnSetPriceAlert()
{
    if (!SessionWindows())
        return;
    // An alerts window that is already open is reused; otherwise one is created and then looked up
    // by its type.
    CBaseDlg* alerts = SessionWindows()->FindDialog(WT_PRICE_ALERTS);
    if (alerts) {
        alerts->ShowWindow(SW_SHOWNORMAL);
        alerts->SetFocus();
    } else {
        WINDOW_SETTINGS record;
        record.windowId = WT_PRICE_ALERTS;
        if (SessionWindows()->CreateDialog(record, TRUE))
            alerts = SessionWindows()->FindDialog(WT_PRICE_ALERTS);
    }
    if (!alerts)
        return;
    RECT own, r;
    GetWindowRect(&own);
    alerts->GetWindowRect(&r);
    // Centres the alerts window over this one, with the tops level. If this window spans 100 to
    // 500 and the other is 300 wide, left is 100 + 200 - 150 = 150.
    const int left = own.left + (own.right - own.left) / 2 - (r.right - r.left) / 2;
    alerts->SetWindowPos(nullptr, left, own.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    std::string last = GetBoxText(1001);
    // strtof stops at a comma, so "1,234.50" would be read as 1; without commas it gives 1234.5.
    // An empty box gives a price of 0.
    last.erase(std::remove(last.begin(), last.end(), ','), last.end());
    const float price = last.empty() ? 0.0f : std::strtof(last.c_str(), nullptr);
    if (auto* target = dynamic_cast<IPriceAlertTarget*>(alerts))
        target->SetSymbolAndPrice(GetLevel2Symbol(), price);
}

void CLevel2Dlg::OnStockListItem(UINT id)
{
    // An id that is not in the list last shown gives an empty symbol, and nothing changes.
    const std::string symbol = StockListSymbol(m_StockListShown, id);
    if (symbol.empty())
        return;
    // Choosing an item works like typing the symbol and confirming it: the text goes into the edit
    // field and the state is set before OnOK runs.
    m_SymbolEdit.SetWindowText(symbol);
    m_bSymbolShown = FALSE;
    m_nLastCommand = CMD_ORDER_EXECUTION_NO_1;
    OnOK();
}
