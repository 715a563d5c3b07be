/*
 * Shows the day's orders with their executed totals, filled once at open from the session's
 * records and then kept current by incoming messages. OnInitDialog copies the row colours, builds
 * the list and headers, and runs LoadDay before the window goes to its stored place. After that
 * OnMessage passes order and execution messages to the same two list methods LoadDay uses. The
 * colours are shared between threads, so they are copied out under the window's lock and that lock
 * is released before the list is called.
 */
#include "windows/blotters/COrderHistoryDlg.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/ui/SysColors.h"
#include "session/ISessionRecords.h"
#include "settings/ColorScheme.h"

COrderHistoryDlg::COrderHistoryDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings)
    : CBlotterDlg(facets, settings, kStyleList)
{
    for (auto& header : m_headers)
        header = std::make_unique<CTextBox>(0, 0);
}

COrderHistoryDlg::~COrderHistoryDlg()
{
    if (m_pList)
        m_pList->DeleteAllItems();
}

BOOL COrderHistoryDlg::OnInitDialog()
{
    CBlotterDlg::OnInitDialog();
    {
        // The scheme is read before the lock is taken, so the lock covers just the copy that
        // OnMessage may be waiting for.
        ORDER_HISTORY_COLORS colors;
        colors.text = SchemeColor(COLOR_DEFAULT_TEXT);
        colors.buy = SchemeColor(COLOR_BUY);
        colors.sell = SchemeColor(COLOR_SELL);
        std::lock_guard hold(m_lock);
        m_colors = colors;
    }
    m_pList = std::make_unique<COrderHistoryList>();
    m_pList->Init(kListId, this, TRUE, TRUE, 0);
    m_pList->m_bFixedHeight = TRUE;
    m_pList->RecalcColumnWidths(0);
    m_pList->SetBkColor(SchemeColor(COLOR_DEFAULT_BACKGROUND));
    m_pList->Redraw();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < kOrderHistoryColumns; ++i)
        InitHeader(*m_headers[static_cast<size_t>(i)], kHeaderIds[i], kOrderHistoryHeaders[i], face);
    LoadDay();
    m_pList->Redraw();
    PlaceAtStoredRect();
    return TRUE;
}

void COrderHistoryDlg::LoadDay()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    ORDER_HISTORY_COLORS colors;
    {
        std::lock_guard hold(m_lock);
        colors = m_colors;
    }
    // The window opens while the session holds its messages back: what it copies here and what it is
    // handed from now on are the day's records, each once.
    const int32_t now = WireTimeNow();
    // Orders go in before executions, because the list ignores an execution whose order has no row
    // yet.
    for (const CMsgOrder& order : records->GetDayOrders())
        m_pList->OnOrder(order, colors, now);
    std::vector<CMsgExecution> executions = records->GetExecutions();
    // Totals build up in execution-id order whatever order the session kept; executions with equal
    // ids stay in the order they were held.
    std::stable_sort(executions.begin(), executions.end(),
                     [](const CMsgExecution& a, const CMsgExecution& b) { return a.executionId < b.executionId; });
    for (const CMsgExecution& execution : executions)
        m_pList->OnExecution(execution);
}

void COrderHistoryDlg::EmptyServerRows()
{
    if (!m_pList)
        return;
    m_pList->DeleteAllItems();
    m_pList->Redraw();
}

void COrderHistoryDlg::OnMessage(const CMessage* message)
{
    // The list exists only from OnInitDialog on; a message handed over earlier is dropped.
    if (!m_pList)
        return;
    // The size is checked before the cast, so a message shorter than its structure is ignored and
    // not read past its end.
    if (message->type == M_ORDER && message->size >= static_cast<int32_t>(sizeof(CMsgOrder))) {
        ORDER_HISTORY_COLORS colors;
        {
            std::lock_guard hold(m_lock);
            colors = m_colors;
        }
        m_pList->OnOrder(*static_cast<const CMsgOrder*>(message), colors, WireTimeNow());
    } else if (message->type == M_EXECUTION && message->size >= static_cast<int32_t>(sizeof(CMsgExecution))) {
        m_pList->OnExecution(*static_cast<const CMsgExecution*>(message));
    }
}

void COrderHistoryDlg::OnSize(UINT type, int cx, int cy)
{
    CBlotterDlg::OnSize(type, cx, cy);
    if (!m_pList || !m_pList->IsWindow())
        return;
    // The full-height rectangle is not stored, so the settings keep the last normal place.
    if (!m_bFullHeight && m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    const ORDER_HISTORY_LAYOUT l = LayoutOrderHistory(cx, cy, m_bShowCaption != FALSE);
    m_pList->MoveWindow(l.list.left, l.list.top, l.list.right - l.list.left, l.list.bottom - l.list.top, TRUE);
    // Widths come from the list's own window rectangle, so this follows MoveWindow; PlaceHeaders
    // then reads the new widths to line the headers up.
    m_pList->RecalcColumnWidths(0);
    m_pList->SetListFont(l.listFontHeight);
    m_pList->SetRowHeight(l.rowHeight);
    PlaceHeaders(m_headers, m_pList->m_pColWidths, 0, l.headerTop, l.headerHeight, l.list.right, m_headerFont,
                 l.headerFontHeight);
    m_pList->Redraw();
    Invalidate();
}
