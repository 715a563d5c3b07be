/*
 * Feeds trading messages into the position rows and account records into six boxes, and turns keys
 * into selection moves and a cancel. Messages and selection changes alter the rows under m_lock,
 * release it and then call FlushChanges, so that logging and repaint requests run unlocked.
 * Account records take another path: OnMessage stores a copy and raises m_accountChanged, then
 * UpdateTotals consumes that flag and writes the boxes. The list exists only from OnInitDialog on,
 * so the handlers test m_pList first and drop whatever comes earlier.
 */
#include "windows/blotters/CPositionsDlg.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "windows/common/WindowTypes.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/AccountBoxes.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/blotters/model/PositionsLayout.h"
#include "windows/blotters/model/ProfitText.h"

namespace {

constexpr COLORREF kListBack = RGB(0, 0, 82);
const char* const kHeaderTexts[6] = {"Symbol", "Side", "Size", "Price", "Profit/MM", "Feed"};

}  // namespace

CPositionsDlg::CPositionsDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings)
    : CBlotterDlg(facets, settings, kStyleList)
{
    for (auto& box : m_values)
        box = std::make_unique<CTextBox>(1, 0);
    for (auto& box : m_labels)
        box = std::make_unique<CTextBox>(0, 0);
    for (auto& box : m_headers)
        box = std::make_unique<CTextBox>(0, 0);
}

CPositionsDlg::~CPositionsDlg()
{
    // Emptied here while the list is still a complete CPositionList: a virtual call such as
    // DeleteItemData reaches its override now, but would not from a base class destructor.
    if (m_pList)
        m_pList->DeleteAllItems();
}

void CPositionsDlg::ReadColors()
{
    if (!m_pList || !SessionSettings())
        return;
    // The session is read into locals before m_lock is taken, since it must not be called under
    // that lock. The lookups' results go unchecked, so both colours start with a value.
    COLORREF back = RGB(255, 255, 255), text = RGB(0, 0, 0);
    SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_BACKGROUND, back);
    SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_TEXT, text);
    CSingleLock hold(m_lock);
    m_pList->Rows().SetSchemeColors(back, text);
}

BOOL CPositionsDlg::OnInitDialog()
{
    CBlotterDlg::OnInitDialog();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    m_pList = std::make_unique<CPositionList>(this, Facets());
    m_pList->Init(kListId, this, TRUE, FALSE, CPositionRows::kMaxRows);
    m_pList->m_nSelectMode = 1;
    m_pList->m_bFixedHeight = TRUE;
    m_pList->RecalcColumnWidths(0);
    m_pList->SetBkColor(kListBack);
    ReadColors();

    for (size_t i = 0; i < static_cast<size_t>(kAccountBoxes); ++i)
        InitAccountBox(*m_values[i], kValueIds[i], *m_labels[i], kLabelIds[i], kAccountLabels[i], this);
    for (int i = 0; i < 6; ++i)
        InitHeader(*m_headers[static_cast<size_t>(i)], kHeaderIds[i], kHeaderTexts[i], face);

    // Must follow the creation of the list and the boxes: OnMessage drops everything while m_pList
    // is null, and an account record writes to the boxes at once.
    LoadSessionData();
    UpdateTotals();
    m_pList->Redraw();
    PlaceAtStoredRect();
    m_timer = SetTimer(kRefreshTimer, 1000);
    return TRUE;
}

void CPositionsDlg::LoadSessionData()
{
    if (!SessionRecords())
        return;
    // Copies taken under the session's map locks, applied under the window's lock alone.
    for (const CMsgPosition& position : SessionRecords()->GetPositions())
        OnMessage(&position);
    for (const CMsgOrder& order : SessionRecords()->GetOpenOrders())
        OnMessage(&order);
    CMsgAccount account;
    if (SessionRecords()->GetAccountRecord(account))
        OnMessage(&account);
}

bool CPositionsDlg::AcceptsMessage(int32_t type)
{
    return type == M_ORDER || type == M_CANCEL || type == M_REJECT || type == M_POSITION || type == M_ACCOUNT ||
           type == M_MARKET_SORTER;
}

void CPositionsDlg::OnMessage(const CMessage* message)
{
    if (!message || !m_pList)
        return;
    if (message->type == M_ACCOUNT) {
        // Checked before the downcast, because copying from a shorter record would read past its
        // end.
        if (message->size < static_cast<int32_t>(sizeof(CMsgAccount)))
            return;
        {
            CSingleLock hold(m_lock);
            if (!m_account)
                m_account = std::make_unique<CMsgAccount>();
            m_account->CopyFrom(*static_cast<const CMsgAccount*>(message));
            m_accountChanged = true;
        }
        // Shown as it comes, as the trader view and the P&L bar show it: the boxes take their texts and
        // colours from any thread, and a wait for the timer left the open P&L a second behind them.
        UpdateTotals();
        return;
    }
    // Apply gets only the base pointer, so the length that belongs to the type is checked here.
    // Types not listed leave through the default case and never reach the rows.
    size_t needed = 0;
    switch (message->type) {
    case M_ORDER: needed = sizeof(CMsgOrder); break;
    case M_POSITION: needed = sizeof(CMsgPosition); break;
    case M_CANCEL: needed = sizeof(CMsgCancel); break;
    case M_REJECT: needed = sizeof(CMsgReject); break;
    case M_MARKET_SORTER: needed = sizeof(CMsgMarketSorter); break;
    default: return;
    }
    if (message->size < static_cast<int32_t>(needed))
        return;
    {
        CSingleLock hold(m_lock);
        m_pList->Rows().Apply(message);
    }
    m_pList->FlushChanges();
}

void CPositionsDlg::UpdateTotals()
{
    // The record is copied out and the flag cleared in one locked step, and the texts are made
    // after the release. A record that arrives during the formatting raises the flag again and is
    // shown by a later call.
    CMsgAccount account;
    {
        CSingleLock hold(m_lock);
        if (!m_accountChanged || !m_account)
            return;
        account = *m_account;
        m_accountChanged = false;
    }
    const ACCOUNT_TOTALS totals = MakeAccountTotals(account);
    for (int i = 0; i < kAccountBoxes; ++i)
        m_values[static_cast<size_t>(i)]->SetText(totals.texts[static_cast<size_t>(i)]);
    // Only the closed (4) and open (5) profit boxes change colour. m_crBack is a plain field set
    // after the text, so both are asked to redraw.
    m_values[4]->m_crBack = totals.closedProfitBack;
    m_values[5]->m_crBack = totals.openProfitBack;
    m_values[4]->Redraw();
    m_values[5]->Redraw();
}

void CPositionsDlg::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer) {
        UpdateTotals();
        return;
    }
    CBlotterDlg::OnTimer(id);
}

void CPositionsDlg::SetSymbol(const std::string& symbol)
{
    if (!m_pList)
        return;
    {
        CSingleLock hold(m_lock);
        m_pList->Rows().MoveSymbolToTop(symbol);
    }
    m_pList->FlushChanges();
}

void CPositionsDlg::Refresh()
{
    ReadColors();
}

void CPositionsDlg::MoveSelection(bool down)
{
    if (!m_pList)
        return;
    {
        CSingleLock hold(m_lock);
        m_pList->Rows().MoveSelection(down);
    }
    m_pList->FlushChanges();
}

void CPositionsDlg::EmptyServerRows()
{
    if (!m_pList)
        return;
    {
        CSingleLock hold(m_lock);
        m_pList->DeleteAllItems();
    }
    m_pList->Redraw();
}

void CPositionsDlg::EmptyTradingData()
{
    EmptyServerRows();
    {
        // The record and its flag go before the boxes are blanked, so the next timer tick finds
        // nothing to show and cannot write the old totals back.
        CSingleLock hold(m_lock);
        m_account.reset();
        m_accountChanged = false;
    }
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_values[i]->m_crBack = kAccountBoxBack;
        m_values[i]->SetText(std::string());
        m_values[i]->Redraw();
    }
}

void CPositionsDlg::ClearSelection()
{
    if (!m_pList)
        return;
    {
        CSingleLock hold(m_lock);
        m_pList->Rows().ClearSelection();
    }
    m_pList->FlushChanges();
}

void CPositionsDlg::CancelSelectedOrder()
{
    if (!m_pList || !(SessionLog() && SessionOrders()))
        return;
    // The selected order is copied out under the lock; the log, the echo and the send all run
    // later without it. With no selection nothing is logged or sent.
    CMsgOrder order;
    {
        CSingleLock hold(m_lock);
        if (!m_pList->Rows().GetSelectedOrder(order))
            return;
    }
    auto cancel = MakeOrderCancel(order.orderId, order.serverId, FieldText(order.reference), FieldText(order.waveId));
    SessionLog()->WriteLog(PositionsCancelLine("<Cancel Selected Order> Key Pressed", *cancel));
    // The row turns cancel-pending before the record leaves, so no answer of the server can come first.
    const CMsgCancel copy(*cancel);
    OnMessage(&copy);
    // release() gives the record up to the message pointer, so cancel is null from here on and
    // must not be used again.
    SessionOrders()->SendMsg(MakeMessagePtr(cancel.release()), 0);
}

int CPositionsDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return 0;
    // The key code is the high word of keyData: 0x00260000 >> 16 gives 0x26. A return of 1 means
    // the key was used here, 0 that it was not.
    const int command = SessionSettings()->GetSettings()->layout.keyMap.GetCommand(
        static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(modifiers), WT_POSITIONS);
    switch (command) {
    case CMD_MAXIMIZE_RESTORE_WINDOW: ToggleFullHeight(); return 1;
    case CMD_MOVE_UP_NO_1:
    case CMD_MOVE_UP_NO_2: MoveSelection(false); return 1;
    case CMD_MOVE_DOWN_NO_1:
    case CMD_MOVE_DOWN_NO_2: MoveSelection(true); return 1;
    case CMD_CANCEL_SELECTED_ORDER: CancelSelectedOrder(); return 1;
    default: return 0;
    }
}

BOOL CPositionsDlg::OnNcActivate(BOOL active)
{
    const BOOL result = CBlotterDlg::OnNcActivate(active);
    // Losing activation drops the order selection, so a later cancel key finds no order. The lock
    // is released before ClearSelection, which takes it itself and then flushes, and flushing must
    // happen unlocked.
    if (!active && m_pList) {
        bool selected;
        {
            CSingleLock hold(m_lock);
            selected = m_pList->Rows().HasSelection();
        }
        if (selected)
            ClearSelection();
    }
    return result;
}

void CPositionsDlg::OnSize(UINT type, int cx, int cy)
{
    CBlotterDlg::OnSize(type, cx, cy);
    // The rectangle is stored only outside full-height mode, so the stretched size does not
    // replace the normal one in the settings.
    if (!m_bFullHeight && m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    if (m_pList && m_pList->IsWindow()) {
        RECT client;
        GetClientRect(&client);
        const int width = client.right - client.left;
        // The columns share the width less 14 pixels: a client 400 wide leaves 386 for them.
        const int listWidth = width - 14;
        const POSITIONS_LAYOUT l = LayoutPositions(width, client.bottom - client.top, m_bShowCaption != FALSE,
                                                   PositionColumnWidths(listWidth));
        {
            // Held because a network thread may be changing rows meanwhile. The rules and the list
            // are given the same row height in one step, so they do not disagree about it.
            CSingleLock hold(m_lock);
            m_pList->MoveWindow(l.list, TRUE);
            m_pList->RecalcColumnWidths(0);
            m_pList->SetListFont(l.listFontHeight);
            m_pList->Rows().SetRowHeight(l.rowHeight);
            m_pList->SetRowHeight(l.rowHeight);
        }
        // The old font is deleted before the new one is made, so repeated resizing does not pile
        // up GDI fonts. The boxes are then given the font object again.
        m_valueFont.DeleteObject();
        m_valueFont.CreateFont(l.listFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0,
                               "Arial");
        m_labelFont.DeleteObject();
        m_labelFont.CreateFont(l.labelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        for (int i = 0; i < kAccountBoxes; ++i) {
            m_values[static_cast<size_t>(i)]->MoveWindow(l.values[static_cast<size_t>(i)], TRUE);
            m_values[static_cast<size_t>(i)]->SetBoxFontObject(&m_valueFont);
            m_labels[static_cast<size_t>(i)]->MoveWindow(l.labels[static_cast<size_t>(i)], TRUE);
            m_labels[static_cast<size_t>(i)]->SetBoxFontObject(&m_labelFont);
        }
        for (size_t i = 0; i < m_headers.size(); ++i) {
            m_headers[i]->MoveWindow(l.headers[i], TRUE);
            m_headers[i]->SetBoxFontObject(&m_labelFont);
        }
        m_pList->Redraw();
    }
    Invalidate();
}

void CPositionsDlg::OnDestroy()
{
    if (m_pList) {
        // The lines are copied under the lock and written after it, as the session log must not be
        // called while it is held.
        std::vector<std::string> lines;
        {
            CSingleLock hold(m_lock);
            lines = m_pList->Rows().LogLines();
        }
        if (SessionLog())
            for (const std::string& line : lines)
                SessionLog()->WriteLog(line);
    }
    if (m_timer)
        KillTimer(kRefreshTimer);
    CBlotterDlg::OnDestroy();
}
