/*
 * Shows the working orders in a window of its own, with the replace controls below the same kind
 * of list. The rows are first filled from the session's open orders by a message the window posts
 * to itself, then kept up to date by order and cancel messages. Two timers do the slow work: one
 * repaints after changes, the other refreshes quotes and the strip's totals. The list's lock
 * guards the store, and the session is asked for its orders before that lock is taken.
 */
#include "windows/indexarb/CReplaceDlg.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "marketdata/CStockCache.h"
#include "platform/ui/CDC.h"
#include "platform/ui/TrackSize.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/model/CIndexArbBook.h"
#include "windows/indexarb/model/ReplaceRules.h"

namespace {

// To itself: the working orders are copied once the session lists the window, so that every later
// order message reaches it.
constexpr UINT kMsgFillFromSession = WM_APP + 178;

}  // namespace

// The order matters: the store borrows the list's lock, so the list is made first, and the panel
// fetches the list from this window in its own constructor, so it is made last.
CReplaceDlg::CReplaceDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList),
      m_pList(std::make_unique<CIndexArbPendingList>()),
      m_pStore(std::make_unique<CPendingItemStore>(m_pList->m_Items.Lock()))
{
    m_pList->AttachStore(*m_pStore);
    m_pPanel = std::make_unique<CReplaceControlsDlg>(this, Facets());
}

CReplaceDlg::~CReplaceDlg()
{
    // The rows go before the items they point to.
    m_pList->Detach();
}

const CMessageMap* CReplaceDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap());
    return &map;
}

IIndexArbReplacePanel* CReplaceDlg::GetReplacePanel()
{
    return m_pPanel.get();
}

BOOL CReplaceDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        MoveWindow(m_pSettings->windowRect, TRUE);
    RECT client;
    GetClientRect(&client);
    // FitListToWindow works from m_nBottom, so this has to be set before it is called below.
    m_nBottom = client.bottom - 1;

    m_pList->Init(kListId, this, TRUE, TRUE, 0);
    m_pList->RecalcColumnWidths(0);
    m_pList->m_nSelectMode = 2;
    m_pList->m_bFixedHeight = TRUE;
    m_pList->m_nMenuID = CIndexArbPendingList::kContextMenu;
    m_pList->SetBkColor(0x000000);
    m_pList->Redraw();
    FitListToWindow();
    // Showing the list places its column heads.
    m_pList->ShowWindow(SW_HIDE);
    m_pList->ShowWindow(SW_SHOW);
    FitHeaderFont();
    PlaceControlsPanel();
    FixTrackWidth(*this);
    SetTimer(kTimerRepaint, 1000);
    SetTimer(kTimerQuotes, 500);
    PostMessage(kMsgFillFromSession);
    return TRUE;
}

// The column heads stand over columns of fixed widths, each at the column's left plus 2: in the dialog's
// face "Shares" filled its 40-pixel column up to "Ticker". They take the dialog's face at the largest
// height, down to 9 pixels, at which every head leaves two blanks before the next column's.
void CReplaceDlg::FitHeaderFont()
{
    const CFont* face = GetFont();
    if (!face || !face->IsCreated())
        return;
    LOGFONT lf{};
    face->GetLogFont(&lf);
    // The sign of lfHeight says whether character or cell height is meant, so it is kept while the
    // size shrinks: -12 is tried as -12, -11, -10 and -9.
    const int sign = lf.lfHeight < 0 ? -1 : 1;
    CClientDC dc(this);
    for (int height = std::abs(static_cast<int>(lf.lfHeight)); height >= 9; --height) {
        lf.lfHeight = sign * height;
        m_headerFont.DeleteObject();
        m_headerFont.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&m_headerFont);
        const int blank = dc.GetTextExtent(" ").cx;
        bool fits = true;
        // A head 30 pixels wide with a 3-pixel blank needs 36 and fits a 40-pixel column; at 36
        // pixels wide it needs 42 and forces a smaller font.
        for (const INDEX_ARB_COLUMN* column : m_pList->ColumnOrder())
            if (CWnd* label = column->headerLabel > 0 ? GetDlgItem(column->headerLabel) : nullptr)
                fits = fits && dc.GetTextExtent(label->GetWindowText()).cx + 2 * blank <= column->width;
        // The old font goes back before the next pass deletes m_headerFont, since a font must not
        // be deleted while a device context still has it selected.
        dc.SelectObject(old);
        if (fits)
            break;
    }
    for (const INDEX_ARB_COLUMN* column : m_pList->ColumnOrder())
        if (CWnd* label = column->headerLabel > 0 ? GetDlgItem(column->headerLabel) : nullptr)
            label->SetFont(&m_headerFont);
}

void CReplaceDlg::PlaceControlsPanel()
{
    if (!GetDlgItem(static_cast<int>(kPlaceholder)) || !m_pPanel)
        return;
    if (m_pPanel->Create(CReplaceControlsDlg::kTemplate, this))
        m_pPanel->PlaceAt(kPlaceholder);
}

// Copied orders take the same path as live messages. If the first copy holds orders 5 and 7 and
// the second only 7, the row of 5 is removed.
void CReplaceDlg::FillFromSession()
{
    if (!SessionRecords())
        return;
    std::set<int32_t> copied;
    for (const CMsgOrder& order : SessionRecords()->GetOpenOrders()) {
        copied.insert(order.clientOrderId);
        OnOrderMsg(order);
    }
    // An order that ended between the copy and this window's listing left no message for it: the second
    // copy, taken while the window is listed, tells which of the copied rows are still working.
    std::set<int32_t> working;
    for (const CMsgOrder& order : SessionRecords()->GetOpenOrders())
        working.insert(order.clientOrderId);
    // Taken only after both copies are complete, so the session is not called from here while the
    // list is locked.
    std::lock_guard hold(m_pList->m_Items.Lock());
    for (int32_t client : copied)
        if (!working.count(client))
            if (CIndexArbListItem* item = m_pStore->FindByClientID(client))
                m_pStore->RemoveItem(*item);
}

bool CReplaceDlg::AcceptsMessage(int32_t type)
{
    return type == M_ORDER || type == M_CANCEL || type == M_REJECT;
}

void CReplaceDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    // The size is tested before each cast, so a message shorter than its record is dropped without
    // reading past its end.
    const auto fits = [message](size_t size) { return message->size >= static_cast<int32_t>(size); };
    switch (message->type) {
    case M_ORDER:
        if (fits(sizeof(CMsgOrder)))
            OnOrderMsg(*static_cast<const CMsgOrder*>(message));
        break;
    case M_CANCEL:
        if (fits(sizeof(CMsgCancel))) {
            const auto& cancel = *static_cast<const CMsgCancel*>(message);
            // A cancel finds its order by the server's id, not by the client order id used when
            // filling.
            ApplyReplaceWindowCancel(*m_pStore, cancel.status, cancel.serverId);
        }
        break;
    case M_REJECT:
        // A reject only produces a status text; the rows stay as they are.
        if (fits(sizeof(CMsgReject)) && SessionLog())
            SessionLog()->AddStatusText(CIndexArbBook::RejectText(*static_cast<const CMsgReject*>(message)), 0);
        break;
    default:
        break;
    }
}

void CReplaceDlg::OnOrderMsg(const CMsgOrder& order)
{
    // A zero quantity raises an alert, but the order is still applied to the store.
    if (order.quantity == 0 && SessionLog())
        SessionLog()->AddStatusText(ZeroSharesAlertText(order.orderId), 1);
    ApplyReplaceWindowOrder(*m_pStore, order);
}

LRESULT CReplaceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgFillFromSession) {
        FillFromSession();
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CReplaceDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerRepaint) {
        // A change seen here also asks for new totals, which the half-second timer below then
        // works out.
        if (m_pList->TakeChanged()) {
            m_pList->Redraw(nullptr, FALSE);
            m_bSelectionChanged = true;
        }
    } else if (id == kTimerQuotes) {
        RefreshQuotes();
        // The flag is cleared before the totals are computed, so a change arriving during the
        // update sets it again and is picked up on the next tick.
        if (m_bSelectionChanged.exchange(false) && m_pPanel && m_pPanel->IsWindow())
            m_pPanel->UpdateSelectionTotals();
    }
    CBaseDlg::OnTimer(id);
}

void CReplaceDlg::RefreshQuotes()
{
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    std::lock_guard hold(m_pList->m_Items.Lock());
    bool any = false;
    m_pStore->ForEachShown([&](const std::string&, CIndexArbListItem& item) {
        any = true;
        CMsgLevel1 quote;
        if (cache && cache->GetLevel1(item.m_strSymbol.c_str(), &quote)) {
            item.m_fAsk = quote.askPrice;
            item.m_fBid = quote.bidPrice;
        } else {
            // Without a quote both prices become 0, so an outdated bid or ask does not stay on
            // screen.
            item.m_fAsk = 0;
            item.m_fBid = 0;
        }
    });
    if (any)
        m_pStore->MarkChanged();
}

void CReplaceDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    RECT client;
    GetClientRect(&client);
    m_nBottom = client.bottom - 1;
    FitListToWindow();
    Invalidate();
}

void CReplaceDlg::FitListToWindow()
{
    // A size message can arrive while the window is still being created, before the list has a
    // window to move.
    if (!m_pList || !m_pList->IsWindow())
        return;
    RECT r;
    m_pList->GetWindowRect(&r);
    ScreenToClient(&r);
    // Left, top and width stay as they are; only the height follows the window's bottom edge.
    m_pList->MoveWindow(r.left, r.top, r.right - r.left, m_nBottom - r.top - kBottomMargin, TRUE);
}

void CReplaceDlg::OnLButtonDown(UINT flags, POINT point)
{
    m_drag.Press(*this, point);
    CBaseDlg::OnLButtonDown(flags, point);
}

void CReplaceDlg::OnMouseMove(UINT flags, POINT point)
{
    // The base class sees the move only when the drag helper did not use it.
    if (!m_drag.Move(*this, point))
        CBaseDlg::OnMouseMove(flags, point);
}

void CReplaceDlg::OnLButtonUp(UINT flags, POINT point)
{
    m_drag.Release(*this);
    CBaseDlg::OnLButtonUp(flags, point);
}

void CReplaceDlg::RequestClose()
{
    // The deletion is handed to the session as a posted request, so this object still exists when
    // the handler returns.
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
}

void CReplaceDlg::OnClose()
{
    RequestClose();
}

void CReplaceDlg::OnDestroy()
{
    // Timers and window place are dealt with while the window handle still exists. The stored
    // rectangle is the one OnInitDialog reads to restore the place.
    KillTimer(kTimerRepaint);
    KillTimer(kTimerQuotes);
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
