#include "windows/quotes/CNYSEOpenBook.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "session/Client.h"

CNYSEOpenBook::CNYSEOpenBook(Client* client, const WINDOW_SETTINGS& settings) : CVenueBookBase(client, settings)
{
    m_bSizeX100 = false;
}

CNYSEOpenBook::~CNYSEOpenBook() = default;

bool CNYSEOpenBook::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_LEVEL2;
}

bool CNYSEOpenBook::PreOpen() const
{
    return m_pClient && m_pClient->IsPreMarket();
}

int CNYSEOpenBook::RowLimit() const
{
    CSingleLock lock(m_csBook);
    return m_pBidList ? m_pBidList->m_nMaxItems : 0;
}

BOOL CNYSEOpenBook::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    InitFonts();
    m_bShowVenue = s.showPrints != 0;
    m_bSizeX100 = SizeX100FromList(s.symbolList, false);
    CreateBookLists(OpenBookRowLimit(PreOpen()));
    if (s.windowRect.left != 0)
        SetWindowPos(nullptr, s.windowRect.left, s.windowRect.top, s.windowRect.right - s.windowRect.left,
                     s.windowRect.bottom - s.windowRect.top, SWP_NOZORDER);
    ReadShowSymbol();
    ReadColumnOrder();
    LinkSymbol(std::string(FieldText(s.symbol)));
    m_bAlwaysOnTop = s.alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        ApplyAlwaysOnTop();
    SetBidColumnOrder(m_BidOrder, 0);
    SetAskColumnOrder(m_AskOrder, 0);
    m_LinkBtn.SetLinkIndex(s.linkId);
    SetRefreshRate(0);
    PostMessage(kMsgSnapshotCheck, 0, 0);
    return TRUE;
}

void CNYSEOpenBook::FillBook(CMsgSymbolData& snapshot, bool)
{
    EmptyLists();
    FillFeedBook(kEcnVenues[kVenueNyob].feed, snapshot);
    m_pBidList->RequestRecount(0, 0);
    m_pAskList->RequestRecount(0, 0);
}

void CNYSEOpenBook::LinkSymbol(const std::string& symbol)
{
    const bool preOpen = PreOpen();
    {
        CSingleLock lock(m_csBook);
        for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
            if (list) {
                std::lock_guard hold(list->m_Items.Lock());
                list->m_nMaxItems = OpenBookLinkLimit(list->m_nMaxItems, preOpen);
            }
        m_strShown = symbol;
        m_strSymbol = symbol;
    }
    SetTitle(OpenBookTitle(symbol));
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetWindowText(symbol);
    if (RefreshBook()) {
        m_bLoaded = true;
    } else {
        m_bLoaded = false;
        CSingleLock lock(m_csBook);
        EmptyAndRedrawLocked();
    }
    SubscribeSymbol(symbol);
}

void CNYSEOpenBook::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_pBidList || !m_pBidList->IsWindow())
        return;
    const int top = m_bShowSymbol ? kBookSymbolBarHeight : 0;
    const int h = FitBookFont(cx, false);
    const int hh = m_bShowSymbol ? h : 0;
    PlaceBookLists(top, hh, cy, VenueBookWidths(cx, GetSystemMetrics(SM_CYHSCROLL), false), true);
    Invalidate();
    RefreshBook();
}

void CNYSEOpenBook::OnContextMenu(CWnd*, POINT point)
{
    m_bBidSel = m_bAskSel = true;
    RECT r{};
    if (m_pBidList && m_pBidList->IsWindow()) {
        m_pBidList->GetWindowRect(&r);
        if (r.PtInRect(point))
            m_bAskSel = false;
    }
    if (m_bAskSel && m_pAskList && m_pAskList->IsWindow()) {
        m_pAskList->GetWindowRect(&r);
        if (r.PtInRect(point))
            m_bBidSel = false;
    }
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const char* columns = m_bBidSel && m_bAskSel ? "&Change Bid/Ask Columns..."
                          : m_bBidSel            ? "Change &Bid Columns..."
                                                 : "Change &Ask Columns...";
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdShowSymbol, "&Show Symbol");
    popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, kCmdSizeX100, "Show Size X &100");
    popup->InsertMenu(2, MF_BYPOSITION | MF_STRING, kCmdShowVenue, "Show &Exchange");
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, kCmdColumns, columns);
    popup->InsertMenu(4, MF_BYPOSITION | MF_STRING, kCmdFont, "Change &Font...");
    popup->InsertMenu(5, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font...");
    popup->InsertMenu(6, MF_BYPOSITION | MF_SEPARATOR);
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(kCmdShowSymbol, m_bShowSymbol);
    check(kCmdSizeX100, m_bSizeX100.load());
    check(kCmdShowVenue, m_bShowVenue);
    check(kCmdAlwaysOnTop, m_bAlwaysOnTop);
    check(kCmdFixedFont, m_bFixedFont);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CNYSEOpenBook::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kCmdShowVenue) {
        ToggleShowVenue();
        Relayout();
        return TRUE;
    }
    if (OnCommonCommand(id))
        return TRUE;
    return CBaseDlg::OnCommand(wParam, lParam);
}

void CNYSEOpenBook::OnDestroy()
{
    CloseColumnDialog();
    StoreCommonSettings();
    m_pSettings->showPrints = m_bShowVenue ? 1 : 0;
    CBaseDlg::OnDestroy();
}
