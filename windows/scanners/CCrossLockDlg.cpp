/*
 * Runs a live window of crossed and locked markets. Opening it builds the list and header boxes,
 * loads the stored exchange choice and posts a message to itself, on which the subscription is
 * sent. Each record then passes from OnMessage to OnCrossed, which removes the symbol's row and
 * inserts a new one if the market still qualifies. That work shares m_lock with the interface
 * side, which changes colours, exchange flags and layout; the window's lock is taken before the
 * list's. Closing stores the settings and unsubscribes before the base class tears down.
 */
#include "windows/scanners/CCrossLockDlg.h"

#include <mutex>

#include "hotkeys/CommandType.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SysColors.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ColorScheme.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/ExchangeToggle.h"
#include "windows/scanners/CCrossLockList.h"
#include "windows/scanners/model/CrossLockRules.h"
#include "windows/scanners/model/ScannerMarket.h"

namespace {

constexpr UINT kMsgSubscribe = WM_APP + 141;
// In column order: OnInitDialog pairs these with kHeaderIds, and OnSize gives each box the width
// of the column with the same index.
const char* const kHeaderTexts[] = {"Time", "Symbol", "Bid", "Ask", "Cross"};
// Counted from zero, so this is the fifth entry of the popup.
constexpr int kLinkMenuPosition = 4;

}  // namespace

CCrossLockDlg::CCrossLockDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
    // The boxes exist from construction on, but are bound to their controls only by Init in
    // OnInitDialog.
    for (auto& header : m_headers)
        header = std::make_unique<CTextBox>(0, 0);
}

CCrossLockDlg::~CCrossLockDlg()
{
    // The rows go with their records before the list object.
    if (m_pList)
        m_pList->DeleteAllItems();
}

const CMessageMap* CCrossLockDlg::GetMessageMap() const
{
    // Built on the first call and shared by all windows of this class. AMEX and OTC are ranges of
    // a single id, so that all four commands reach one handler together with their id.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommandRange(kCmdShowNasdaq, kCmdShowNyse, &CCrossLockDlg::OnShowExchange)
                                       .OnCommandRange(kCmdShowAmex, kCmdShowAmex, &CCrossLockDlg::OnShowExchange)
                                       .OnCommandRange(kCmdShowOtc, kCmdShowOtc, &CCrossLockDlg::OnShowExchange);
    return &map;
}

void CCrossLockDlg::ReadColors()
{
    // Black on white stands when there are no session settings.
    COLORREF text = 0, back = 0xFFFFFF;
    if (SessionSettings()) {
        SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_TEXT, text);
        SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_BACKGROUND, back);
    }
    // The scheme is read before the lock is taken, so the network thread waits for two assignments
    // only and never pairs a new text colour with an old background.
    std::lock_guard hold(m_lock);
    m_crText = text;
    m_crBack = back;
}

BOOL CCrossLockDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Has to come before the list is set up, which takes its background from m_crBack.
    ReadColors();
    m_pList = std::make_unique<CCrossLockList>(this);
    m_pList->Init(kListId, this, TRUE, TRUE, kCrossLockRowLimit);
    m_pList->m_bFixedHeight = TRUE;
    m_pList->m_nSelectMode = 0;
    m_pList->RecalcColumnWidths(0);
    {
        std::lock_guard hold(m_lock);
        m_pList->SetBkColor(m_crBack);
    }
    m_pList->Redraw();

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (size_t i = 0; i < m_headers.size(); ++i) {
        CTextBox& box = *m_headers[i];
        box.Init(kHeaderIds[i], this);
        if (i == 0)
            box.SetBoxFont("Arial", 14, DEFAULT_CHARSET, FW_NORMAL, 0, 0, 0);
        box.m_crBack = face;
        box.m_crText = RGB(0, 0, 0);
        box.SetText(kHeaderTexts[i]);
    }

    const WINDOW_SETTINGS& s = *m_pSettings;
    if (HasStoredPlace(s.windowRect))
        MoveWindow(s.windowRect, TRUE);
    Layout();
    {
        std::lock_guard hold(m_lock);
        // Loaded before the subscription is posted, so the first records are already filtered by
        // the stored choice.
        m_show = ReadShowExchanges(s);
    }
    // The session lists the window only once its creation returns: records answering a subscription
    // sent from here could come before the window receives anything, so it goes from the message queue.
    PostMessage(kMsgSubscribe);
    return TRUE;
}

LRESULT CCrossLockDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgSubscribe) {
        // The window may have begun to close while the message was queued; subscribing then would
        // come too late for a window that is going away.
        if (!IsClosing())
            SendRequest(1);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

int CCrossLockDlg::SendRequest(int subscribe)
{
    // Without a session nothing is sent and m_subscribed keeps its value; the answer is 1 all the
    // same.
    if (!SessionOrders())
        return 1;
    auto request = std::make_unique<CMsgSubscribe>();
    request->SetSymbol("");
    request->market = 0;
    request->kind = kFeedKind;
    request->subscribe = subscribe;
    request->flags = 0;
    // release() hands the request over to the message pointer, so it must not be used after this
    // line.
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()), 0);
    m_subscribed = subscribe != 0;
    return 1;
}

void CCrossLockDlg::Refresh()
{
    // Changes only the stored colours. OnCrossed copies them into each row it makes, so a listed
    // row is not recoloured here.
    ReadColors();
}

bool CCrossLockDlg::AcceptsMessage(int32_t type)
{
    return type == M_CROSSED;
}

void CCrossLockDlg::OnMessage(const CMessage* message)
{
    // A record shorter than its type is not read at all.
    if (!m_pList || message->type != M_CROSSED || message->size < static_cast<int32_t>(sizeof(CMsgCrossed)))
        return;
    // The cast relies on the type and size checks above.
    OnCrossed(*static_cast<const CMsgCrossed*>(message));
}

void CCrossLockDlg::OnCrossed(const CMsgCrossed& record)
{
    // An owned, terminated copy, since the list's key lookup takes a plain character pointer.
    const std::string symbol(record.Symbol());
    std::lock_guard hold(m_lock);
    if (!ShowsScannerRecord(m_show, record.market, symbol.c_str()))
        return;
    // The old row goes before the cross is tested, so a market that has returned to normal
    // disappears, and one still crossed is inserted at its new place without a duplicate.
    m_pList->DeleteItemByKey(const_cast<char*>(symbol.c_str()), TRUE, TRUE);
    if (!IsCrossedOrLocked(record))
        return;
    auto* copy = new CMsgCrossed(record);
    // A record longer than its type is accepted, but the copy holds only the known part, so its
    // size is set to match.
    copy->size = sizeof(CMsgCrossed);
    auto* item = new CQuickList::CQuickItem;
    item->m_pData = copy;
    item->m_nHeight = m_pList->m_nItemHeight;
    item->m_crText = m_crText;
    item->m_crBack = m_crBack;
    // A negative index means the list did not take the row. Both objects then still belong to this
    // method, and DeleteItemData frees the record only.
    if (m_pList->AddRow(item) < 0) {
        m_pList->DeleteItemData(copy);
        delete item;
    }
}

SHOW_EXCHANGES CCrossLockDlg::ShownExchanges() const
{
    std::lock_guard hold(m_lock);
    return m_show;
}

void CCrossLockDlg::Layout()
{
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right - client.left, client.bottom - client.top);
}

void CCrossLockDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // A size message can arrive before the list exists; OnInitDialog calls Layout later to make up
    // for it.
    if (!m_pList || !m_pList->IsWindow())
        return;
    // Skipped at full height, so that the settings keep the ordinary rectangle to return to.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    const CROSS_LOCK_LAYOUT layout = CrossLockLayout(cx, cy, IsCaptionShown());
    {
        std::lock_guard hold(m_lock);
        m_pList->MoveWindow(layout.list, TRUE);
        // Widths follow the list's new client width, so this comes after the move and before the
        // header boxes read m_pColWidths.
        m_pList->RecalcColumnWidths(0);
        m_pList->SetListFont(layout.fontHeight);
        m_pList->SetRowHeight(layout.fontHeight);
        m_headerFont.DeleteObject();
        m_headerFont.CreateFont(layout.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        // Each box starts where the previous one ends: widths of 50 and 60 put the first three at
        // 7, 57 and 117.
        int x = 7;
        for (size_t i = 0; i < m_headers.size(); ++i) {
            const int width = m_pList->m_pColWidths[i];
            m_headers[i]->MoveWindow(x, layout.headerTop, width, layout.fontHeight, TRUE);
            m_headers[i]->SetBoxFontObject(&m_headerFont);
            x += width;
        }
    }
    m_pList->Redraw();
    Invalidate();
}

int CCrossLockDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    return m_maxKey.Handle(SessionSettings(), *this, keyData, modifiers, KEY_CONTEXT_CROSS_LOCK, m_bFullHeight, m_pSettings->windowRect)
               ? 1
               : 0;
}

BOOL CCrossLockDlg::PreTranslateMessage(MSG* msg)
{
    // Noted before the base class handles the message, so the key helper sees it whatever the base
    // does with it.
    m_maxKey.NoteKeyMessage(*msg);
    return CBaseDlg::PreTranslateMessage(msg);
}

void CCrossLockDlg::OnContextMenu(CWnd*, POINT point)
{
    const POINT at = ContextMenuPoint(*this, point);
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // This window links nothing: the "&Link" submenu goes.
    popup->RemoveMenu(kLinkMenuPosition, MF_BYPOSITION);
    // The menu is loaded anew each time, so its check marks are set from a copy of the flags taken
    // under the lock.
    CheckShowExchangeItems(*popup, ShownExchanges());
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CCrossLockDlg::OnShowExchange(UINT id)
{
    // The lock goes along with the flags because OnCrossed reads them on the network thread.
    ToggleShowExchange(id, m_show, m_lock, m_pList.get());
    if (m_pList)
        m_pList->Redraw();
}

void CCrossLockDlg::OnDestroy()
{
    WriteShowExchanges(ShownExchanges(), *m_pSettings);
    // The rectangle must be read while the window still exists.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    SendRequest(0);
    CBaseDlg::OnDestroy();
}
