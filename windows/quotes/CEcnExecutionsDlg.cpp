/*
 * Fills a table with the trades of one feed as they arrive. OnInitDialog builds the list, raises
 * the session's trade tape count and posts kMsgRequestStream, which WindowProc turns into
 * SendRequest(1). OnMessage then copies each matching trade into a new row, and OnDestroy
 * withdraws both the request and the count. Creating, filling, placing and freeing the list happen
 * under m_csList, so a row is not added to a half-built or vanishing list.
 */
#include "windows/quotes/CEcnExecutionsDlg.h"

#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CMenu.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ChooseBackgroundColor.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/FullHeightKey.h"
#include "windows/common/model/TradeFlagColors.h"
#include "windows/quotes/CEcnExecutionsList.h"
#include "windows/quotes/model/PrintsRules.h"

namespace {

constexpr UINT kList = 1012;
constexpr int32_t kTapeKind = 5;

}  // namespace

CEcnExecutionsDlg::CEcnExecutionsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CEcnExecutionsDlg::~CEcnExecutionsDlg()
{
    // A trade being added holds m_csList in OnMessage, so taking it here lets that row finish
    // before the list is freed.
    CSingleLock lock(m_csList);
    m_pList.reset();
}

int CEcnExecutionsDlg::SendRequest(int on)
{
    // The raw message has one owner on either path: MakeMessagePtr takes it over when there is an
    // order session, otherwise it is deleted below. The result is 1 in both cases, so it does not
    // tell whether anything was sent.
    auto* request = new CMsgSubscribe;
    request->SetSymbol("");
    request->market = 0;
    request->subscribe = on;
    request->kind = kTapeKind;
    request->flags = 0;
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(request), 0);
    else
        delete request;
    return 1;
}

BOOL CEcnExecutionsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    ApplyPrintsWindowDefaults(s, SessionSettings() && SessionSettings()->GetSettings()
                              ? &SessionSettings()->GetSettings()->layout.colors : nullptr);
    {
        // The lock covers the whole setup because OnMessage accepts rows as soon as m_pList is
        // set; a trade coming in now waits until the columns and font are in place.
        CSingleLock lock(m_csList);
        m_pList = std::make_unique<CEcnExecutionsList>();
        m_pList->Init(kList, this, FALSE, FALSE, kTapeRowLimit);
        m_pList->SetBkColor(s.backgroundColor);
        m_pList->SetFontSpec(s.font.lfFaceName, 0.06f, s.font.lfQuality, s.font.lfWeight);
        m_pList->m_LogFont = s.font;
        m_pList->SetFontHeight(s.font.lfHeight);
        m_pList->SetMinAutoSizeWidth(100);
        for (const TAPE_COLUMN& c : kTapeColumns) {
            CFastList::CCVColInfo info;
            info.nWidth = 10;
            info.nMinWidth = 10;
            info.fWidthRatio = c.share;
            info.nType = c.type;
            info.nDecimals = c.decimals;
            info.strCaption = c.caption;
            // Columns go straight into m_Columns, so the explicit RecalcColumnWidths call has to
            // follow the last of them.
            m_pList->m_Columns.push_back(info);
        }
        m_pList->SetShowHeader(TRUE);
        m_pList->SetAutoSizeColumns(TRUE);
        m_pList->SetHeaderTextColor(RGB(0, 0, 0));
        m_pList->SetHeaderBkColor(RGB(153, 149, 149));
        m_pList->SetVertGridLines(TRUE);
        m_pList->SetHorzGridLines(FALSE);
        m_pList->RecalcColumnWidths(0);
        m_pList->Redraw();
        m_pList->m_nSelectMode = 1;
    }
    if (HasStoredPlace(s.windowRect))
        SetWindowPos(nullptr, s.windowRect.left, s.windowRect.top, s.windowRect.right - s.windowRect.left,
                     s.windowRect.bottom - s.windowRect.top, SWP_NOZORDER);
    Relayout();
    // m_bCounted pairs this +1 with the -1 in OnDestroy: a window that was not counted takes
    // nothing off, and a counted one does so once.
    if (SessionMarketData() && !m_bCounted) {
        SessionMarketData()->CountTradeTape(1);
        m_bCounted = true;
    }
    // The stream is asked for once the session lists the window, so that its first trades find it.
    PostMessage(kMsgRequestStream, 0, 0);
    return TRUE;
}

LRESULT CEcnExecutionsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgRequestStream) {
        SendRequest(1);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CEcnExecutionsDlg::Relayout()
{
    RECT r{};
    GetClientRect(&r);
    OnSize(0, r.right - r.left, r.bottom - r.top);
}

void CEcnExecutionsDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (!m_pList)
        return;
    // At full height the rectangle is left alone, so windowRect still holds the earlier place,
    // which OnKey hands to FlipFullHeight.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    if (m_pList->IsWindow()) {
        CSingleLock lock(m_csList);
        // For a client area of 300 by 200 the list gets 286 by 192 at (7, 1), which leaves 7
        // pixels free at the left, right and bottom.
        m_pList->PlaceAndFit(cx, cy, 7, 1, cx - 14, cy - 8, kTapeSymbolShare, FALSE);
    }
    Invalidate();
}

bool CEcnExecutionsDlg::AcceptsMessage(int32_t type)
{
    return type == M_TRADE;
}

void CEcnExecutionsDlg::OnMessage(const CMessage* message)
{
    // The size is checked before the cast, since a shorter message would be read past its end as a
    // CMsgTrade.
    if (!message || message->type != M_TRADE || message->size < static_cast<int32_t>(sizeof(CMsgTrade)) ||
        message->market != m_nFeed)
        return;
    const auto& trade = *static_cast<const CMsgTrade*>(message);
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    CSingleLock lock(m_csList);
    if (!m_pList)
        return;
    const float spacing = s && s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f;
    // The row needs its own copy: the price and shares values below are pointers into it, so it
    // must live as long as the row. The list frees it through DeleteItemData.
    auto* copy = new CMsgTrade(trade);
    auto* item = new CFastList::CQuickItem;
    item->m_pData = copy;
    item->m_Values.push_back(copy->symbol);
    item->m_Values.push_back(&copy->price);
    item->m_Values.push_back(&copy->shares);
    COLORREF text = 0, back = m_pSettings->backgroundColor;
    if (s)
        GetTradeFlagColors(copy, s->layout.colors, &text, &back, m_pSettings->backgroundColor);
    item->m_crText = text;
    item->m_crBack = back;
    // The product is cut to whole pixels: an item height of 15 at spacing 1.5 gives 22.
    item->m_nHeight = static_cast<int>(static_cast<float>(m_pList->m_nItemHeight) * spacing);
    // A negative result means the list did not take the row, so copy and item still belong to this
    // method.
    if (m_pList->AddItem(item, TRUE, TRUE) < 0) {
        delete copy;
        delete item;
    }
}

int CEcnExecutionsDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    const int command = WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_ECN_EXECUTIONS);
    if (command != CMD_MAXIMIZE_RESTORE_WINDOW)
        return 0;
    FlipFullHeight(*this, m_bFullHeight, m_pSettings->windowRect);
    return 1;
}

void CEcnExecutionsDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE (0xF060). With a session the deletion is posted,
    // and the base class does not see the close.
    if ((id & 0xFFF0) == SC_CLOSE && SessionWindows()) {
        SessionWindows()->PostDeleteDialog(this);
        return;
    }
    CBaseDlg::OnSysCommand(id, lParam);
}

void CEcnExecutionsDlg::OnDestroy()
{
    GetWindowRect(&m_pSettings->windowRect);
    SendRequest(0);
    if (SessionMarketData() && m_bCounted) {
        SessionMarketData()->CountTradeTape(-1);
        m_bCounted = false;
    }
    CBaseDlg::OnDestroy();
}

void CEcnExecutionsDlg::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Positions count from 0, so this becomes the second entry of the popup.
    popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, kCmdBackground, "Change &Background Color...");
    point = ContextMenuPoint(*this, point);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CEcnExecutionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kCmdFont:
        // The list keeps its own copy of the font, which must be updated before Relayout has
        // PlaceAndFit fit the text again.
        if (ChooseListFont(m_pSettings->font, this)) {
            if (m_pList)
                m_pList->m_LogFont = m_pSettings->font;
            Relayout();
        }
        return TRUE;
    case kCmdBackground:
        if (ChooseBackgroundColor(m_pSettings->backgroundColor, this) && m_pList) {
            m_pList->SetBkColor(m_pSettings->backgroundColor);
            m_pList->Redraw();
        }
        return TRUE;
    default:
        return CBaseDlg::OnCommand(wParam, lParam);
    }
}
