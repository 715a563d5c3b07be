/*
 * Runs a window of three lists, pending orders, open positions and fills, showing one at a time,
 * and sends cancels for the orders. Incoming messages go first to the row model, which decides
 * what changed and hands back a copy of the row; OnMessage then applies that change to the
 * matching list and repaints it. Hidden lists are updated too, so ShowView only has to switch
 * visibility, labels and the cancel buttons. The cancel commands build their messages from the
 * current symbol and the model's pending orders, not from what a list displays.
 */
#include "windows/blotters/COrdersDlg.h"

#include "windows/blotters/CExecutionsList.h"
#include "windows/blotters/COrdersList.h"
#include "windows/blotters/CPositionsList.h"

#include "platform/ui/TrackSize.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"

COrdersDlg::COrdersDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings) : CBaseDlg(facets, settings, kStyleList)
{
    // The positions in this array must match the OrdersListKind values, because GetList uses the
    // kind as an index, while OnMessage addresses the lists by number.
    m_lists[0] = std::make_unique<COrdersList>();
    m_lists[1] = std::make_unique<CPositionsList>();
    m_lists[2] = std::make_unique<CExecutionsList>();
}

COrdersDlg::~COrdersDlg()
{
    for (auto& list : m_lists)
        if (list)
            list->DeleteAllItems();
}

BOOL COrdersDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Sizable, but never lower than its template: the last of its commands stays in the window.
    KeepTemplateSize(*this, false, true);
    const UINT ids[3] = {kOrdersListId, kPositionsListId, kBlotterListId};
    for (size_t i = 0; i < 3; ++i) {
        // The lists must be initialised before ShowView, which shows one of them and measures its
        // rectangle.
        m_lists[i]->Init(ids[i], this, TRUE, FALSE, 0);
        m_lists[i]->SetBkColor(0);
        m_lists[i]->m_nSelectMode = 1;
        m_lists[i]->Redraw();
    }
    CheckDlgButton(kPendingOrders, BST_CHECKED);
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        MoveWindow(m_pSettings->windowRect, TRUE);
    // Only the height follows the frame: the width stays what the window opened with.
    FixTrackWidth(*this);
    // Comes before the two buttons are disabled, because ShowView enables both for the Orders
    // view.
    ShowView(OrdersListKind::Orders);
    // Both buttons wait until the trader picks Pending Orders.
    if (CWnd* w = GetDlgItem(kCancel))
        w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(kCancelAll))
        w->EnableWindow(FALSE);
    return TRUE;
}

bool COrdersDlg::AcceptsMessage(int32_t type)
{
    return type == M_LEVEL1 || type == M_TRADE || type == M_ORDER || type == M_EXECUTION || type == M_POSITION ||
           type == M_MARKET_SORTER;
}

void COrdersDlg::EmptyServerRows()
{
    // The model is emptied together with the lists: OnMessage adds or updates a row according to
    // what the model reports, so rows left in one but not the other would put them out of step.
    m_rows.Clear();
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]) {
            m_lists[i]->DeleteAllItems();
            m_lists[i]->Redraw();
        }
}

void COrdersDlg::OnMessage(const CMessage* message)
{
    COrdersWindowList* orders = m_lists[0].get();
    COrdersWindowList* positions = m_lists[1].get();
    COrdersWindowList* blotter = m_lists[2].get();
    switch (message->type) {
    case M_ORDER: {
        // Each case checks the size before its cast; a message too short for its structure is
        // dropped.
        if (message->size < static_cast<int32_t>(sizeof(CMsgOrder)))
            return;
        ORDER_ROW row;
        // The model fills row and names the change, and the list only follows it. None returns
        // early, so an order message that changes nothing causes no repaint.
        switch (m_rows.OnOrder(*static_cast<const CMsgOrder*>(message), row)) {
        case RowChange::Added: orders->AddRow(row); break;
        case RowChange::Updated: orders->UpdateRow(row); break;
        // The row itself serves as the key: the list's CompareItems looks only at its serverId.
        case RowChange::Removed: orders->DeleteItemByKey(&row, TRUE, TRUE); break;
        case RowChange::None: return;
        }
        orders->Redraw();
        break;
    }
    case M_EXECUTION: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgExecution)))
            return;
        BLOTTER_ROW row;
        // Fills are only ever added here; a later change to a fill's row comes through the market
        // sorter case.
        if (m_rows.OnExecution(*static_cast<const CMsgExecution*>(message), nullptr, row) == RowChange::Added) {
            blotter->AddRow(row);
            blotter->Redraw();
        }
        break;
    }
    case M_POSITION: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgPosition)))
            return;
        POSITION_ROW row;
        const RowChange change = m_rows.OnPosition(*static_cast<const CMsgPosition*>(message), nullptr, row);
        if (change == RowChange::Added)
            positions->AddRow(row);
        else if (change == RowChange::Updated)
            positions->UpdateRow(row);
        if (change != RowChange::None)
            positions->Redraw();
        break;
    }
    // One activity message can touch several positions and fills. The model collects the changed
    // rows of both kinds, and each list is repainted once after its updates, or not at all when
    // nothing in it changed.
    case M_MARKET_SORTER: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgMarketSorter)))
            return;
        std::vector<POSITION_ROW> changedPositions;
        std::vector<BLOTTER_ROW> changedFills;
        m_rows.OnActivity(*static_cast<const CMsgMarketSorter*>(message), changedPositions, changedFills);
        for (const POSITION_ROW& row : changedPositions)
            positions->UpdateRow(row);
        if (!changedPositions.empty())
            positions->Redraw();
        for (const BLOTTER_ROW& row : changedFills)
            blotter->UpdateRow(row);
        if (!changedFills.empty())
            blotter->Redraw();
        break;
    }
    default:
        break;
    }
}

// Switches the window to one list. All labels are hidden first and then those named by the new
// list's column table are shown; the order matters because lists can share a label, as positions
// and fills do with 1079.
void COrdersDlg::ShowView(OrdersListKind kind)
{
    for (int id : kLabelIds)
        if (CWnd* label = GetDlgItem(id))
            label->ShowWindow(SW_HIDE);
    if (CWnd* label = GetDlgItem(1123))
        label->ShowWindow(SW_HIDE);
    for (auto& list : m_lists)
        if (list->Kind() != kind)
            list->ShowWindow(SW_HIDE);
    m_view = kind;
    COrdersWindowList* list = GetList(kind);
    list->ShowWindow(SW_SHOW);
    // The labels of the shown list stand 16 pixels above it, each over its column.
    RECT rect{};
    // The rectangle arrives in screen coordinates, but the labels are placed in the window's
    // client coordinates, hence the conversion.
    list->GetWindowRect(&rect);
    ScreenToClient(&rect);
    const std::vector<int> xs = ColumnLabelPositions(list->Columns(), list->ColumnCount(), rect.left);
    for (int c = 0; c < list->ColumnCount(); ++c) {
        if (CWnd* label = GetDlgItem(list->Columns()[c].label)) {
            RECT r{};
            label->GetWindowRect(&r);
            // Labels keep their own size and only move: for a list whose top is at 60, they are
            // placed at 44.
            label->MoveWindow(xs[static_cast<size_t>(c)], rect.top - 16, r.right - r.left, r.bottom - r.top, TRUE);
            label->ShowWindow(SW_SHOW);
        }
    }
    // Cancelling is offered only while the pending orders are on view.
    const BOOL enable = kind == OrdersListKind::Orders;
    if (CWnd* w = GetDlgItem(kCancel))
        w->EnableWindow(enable);
    if (CWnd* w = GetDlgItem(kCancelAll))
        w->EnableWindow(enable);
}

void COrdersDlg::OnCancelButton()
{
    // With no current symbol the cancel would name no order, which cancels them all: send nothing.
    std::unique_ptr<CMsgCancel> cancel = MakeCurrentSymbolCancel(m_strSymbol);
    if (!cancel || !(SessionLog() && SessionOrders()))
        return;
    // The log line is written first because it reads the cancel, and release() on the next line
    // gives the message away.
    SessionLog()->WriteLog(OrdersCancelLine("Cancel", *cancel));
    SessionOrders()->SendMsg(MakeMessagePtr(cancel.release()), 0);
}

void COrdersDlg::OnCancelAllButton()
{
    if (!(SessionLog() && SessionOrders()))
        return;
    // Sends one cancel per pending order. The loop walks a copy, so order messages arriving
    // meanwhile cannot disturb it, and the model's lock is not held during the session calls.
    for (const ORDER_ROW& order : m_rows.PendingOrders()) {
        std::unique_ptr<CMsgCancel> cancel = MakePendingOrderCancel(order, m_strSymbol);
        SessionLog()->WriteLog(OrdersCancelLine("Cancel All", *cancel));
        SessionOrders()->SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

BOOL COrdersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kPendingOrders: ShowView(OrdersListKind::Orders); return TRUE;
    case kOpenPositions: ShowView(OrdersListKind::Positions); return TRUE;
    case kBlotter: ShowView(OrdersListKind::Blotter); return TRUE;
    case kCancel: OnCancelButton(); return TRUE;
    case kCancelAll: OnCancelAllButton(); return TRUE;
    default: return CBaseDlg::OnCommand(wParam, lParam);
    }
}

void COrdersDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    for (auto& list : m_lists) {
        // A size message can arrive before OnInitDialog has created the list windows, so those are
        // skipped.
        if (!list || !list->IsWindow())
            continue;
        RECT r{};
        list->GetWindowRect(&r);
        ScreenToClient(&r);
        // Only the bottom edge follows the window: with a client height of 400 and a list top at
        // 60, the list becomes 340 high. Hidden lists are resized as well, so switching views
        // needs no new layout.
        list->MoveWindow(r.left, r.top, r.right - r.left, cy - r.top, TRUE);
    }
}

void COrdersDlg::OnLButtonDown(UINT flags, POINT point)
{
    m_drag.Press(*this, point);
    CBaseDlg::OnLButtonDown(flags, point);
}

void COrdersDlg::OnMouseMove(UINT flags, POINT point)
{
    // The base class sees the move only when the drag did not use it.
    if (!m_drag.Move(*this, point))
        CBaseDlg::OnMouseMove(flags, point);
}

void COrdersDlg::OnLButtonUp(UINT flags, POINT point)
{
    m_drag.Release(*this);
    CBaseDlg::OnLButtonUp(flags, point);
}

void COrdersDlg::OnDestroy()
{
    for (auto& list : m_lists)
        if (list)
            list->DeleteAllItems();
    // The place is read before the base class handles the destruction, while the window still has
    // a rectangle. OnInitDialog restores it at the next opening.
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
