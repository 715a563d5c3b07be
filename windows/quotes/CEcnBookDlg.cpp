#include "windows/quotes/CEcnBookDlg.h"

#include "controls/DrawHelpers.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "protocol/SymbolText.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"

namespace {
constexpr UINT kPrintsList = 1097;
constexpr int kLabelTrade = 1109, kLabelTradeSize = 1110, kLabelTradeVenue = 1111;
}  // namespace

CEcnBookDlg::CEcnBookDlg(Client* client, const WINDOW_SETTINGS& settings) : CVenueBookBase(client, settings) {}

CEcnBookDlg::~CEcnBookDlg()
{
    CSingleLock lock(m_csBook);
    m_pTradeList.reset();
}

ECN_VENUE_SWITCHES CEcnBookDlg::GetVenues() const
{
    CSingleLock lock(m_csBook);
    return m_Venues;
}

bool CEcnBookDlg::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_LEVEL2 || type == M_TRADE;
}

BOOL CEcnBookDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    InitFonts();
    m_bShowVenue = s.showInsideBidAsk != 0;
    m_bSizeX100 = SizeX100FromList(s.symbolList, true);
    CreateBookLists(100);
    {
        COLORREF back = 0;
        if (m_pClient && m_pClient->GetSettings())
            m_pClient->GetSettings()->layout.colors.Lookup(27, back);
        CSingleLock lock(m_csBook);
        m_pTradeList = std::make_unique<CTradeList>(m_pClient);
        m_pTradeList->Init(kPrintsList, this, FALSE, FALSE, 100);
        m_pTradeList->SetProportionSet(1);
        m_pTradeList->ShowColumn(m_bShowVenue, true);
        m_pTradeList->RecalcColumnWidths();
        m_pTradeList->SetBkColor(back);
        m_pTradeList->m_LogFont = s.font;
        m_pTradeList->Redraw();
    }
    if (s.windowRect.left != 0)
        SetWindowPos(nullptr, s.windowRect.left, s.windowRect.top, s.windowRect.right - s.windowRect.left,
                     s.windowRect.bottom - s.windowRect.top, SWP_NOZORDER);
    ReadShowSymbol();
    {
        const std::array<bool, kVenueCount> entitled = Entitlements();
        CSingleLock lock(m_csBook);
        m_Venues.Load(s, entitled);
    }
    ReadColumnOrder();
    LinkSymbol(std::string(FieldText(s.symbol)));
    m_bAlwaysOnTop = s.alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        ApplyAlwaysOnTop();
    m_bShowPrints = s.showPrints != 0;
    if (m_pTradeList)
        m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
    ShowPrintsHeaders();
    SetBidColumnOrder(m_BidOrder, 0);
    SetAskColumnOrder(m_AskOrder, 0);
    m_LinkBtn.SetLinkIndex(s.linkId);
    SetRefreshRate(0);
    // The subscription's symbol data may arrive before the session lists this window.
    PostMessage(kMsgSnapshotCheck, 0, 0);
    return TRUE;
}

// ---- venues and the book ----

bool CEcnBookDlg::FeedShown(int32_t feed) const
{
    const int venue = EcnVenueOfFeed(feed);
    if (venue < 0)
        return false;
    CSingleLock lock(m_csBook);
    return m_Venues.On(venue);
}

int32_t CEcnBookDlg::ScaledBookSize(int32_t size) const
{
    return EcnBookSize(size, m_Venues.Nyob(), m_bSizeX100.load());
}

std::string CEcnBookDlg::VenueHeaderText() const
{
    CSingleLock lock(m_csBook);
    return m_Venues.Nyob() ? "EXCH" : "ECN";
}

void CEcnBookDlg::EmptyLists()
{
    CVenueBookBase::EmptyLists();
    if (m_pTradeList) {
        m_pTradeList->DeleteAllItems();
        m_pTradeList->Redraw();
    }
}

void CEcnBookDlg::FillBook(CMsgSymbolData& snapshot, bool wasLoaded)
{
    CVenueBookBase::EmptyLists();
    for (int v = 0; v < kVenueCount; ++v)
        if (m_Venues.Shown(v, m_Entitled))
            FillFeedBook(kEcnVenues[v].feed, snapshot);
    m_pBidList->RequestRecount(0, 0);
    m_pAskList->RequestRecount(0, 0);
    if (!m_pTradeList)
        return;
    m_pTradeList->DeleteAllItems();
    // The first load after a link leaves the prints for the next refresh.
    if (wasLoaded)
        for (int v = 0; v < kVenueCount; ++v)
            if (m_Venues.Shown(v, m_Entitled))
                AddFeedPrints(kEcnVenues[v].feed, snapshot);
    m_pTradeList->Redraw();
}

void CEcnBookDlg::AddFeedPrints(int32_t feed, CMsgSymbolData& snapshot)
{
    std::vector<CMsgTrade> trades;
    {
        CSingleLock record(snapshot.GetLock());
        std::vector<const CMsgTrade*> pointers;
        if (!snapshot.GetFeedList(pointers, feed))
            return;
        for (const CMsgTrade* t : pointers)
            if (t && t->market == feed)
                trades.push_back(*t);
    }
    // The record keeps the newest first; rows enter at the top.
    for (auto it = trades.rbegin(); it != trades.rend(); ++it)
        AddPrintRow(*it, FALSE);
}

void CEcnBookDlg::AddPrintRow(const CMsgTrade& trade, BOOL redraw)
{
    const bool x100 = m_bSizeX100.load();
    if (!m_pTradeList || !EcnPrintShown(trade.market, trade.shares, x100))
        return;
    CMsgTrade copy = trade;
    copy.shares = EcnPrintSize(trade.shares, x100);
    COLORREF text = 0, back = 0;
    if (m_pClient && m_pClient->GetSettings())
        GetTradeFlagColors(&trade, m_pClient->GetSettings()->layout.colors, &text, &back, CLR_NONE);
    m_pTradeList->AddTrade(copy, text, back, m_pTradeList->m_nItemHeight, redraw);
}

void CEcnBookDlg::OnTradeMessage(const CMsgTrade& trade)
{
    CSingleLock lock(m_csBook);
    AddPrintRow(trade, TRUE);
}

void CEcnBookDlg::LinkSymbol(const std::string& symbol)
{
    bool reloadColours = false;
    {
        CSingleLock lock(m_csBook);
        const bool wasNasdaq = IsNasdaqSymbol(m_strShown.c_str());
        m_strShown = symbol;
        m_strSymbol = symbol;
        reloadColours = m_Venues.OnSymbolKind(wasNasdaq, IsNasdaqSymbol(symbol.c_str()));
    }
    if (reloadColours)
        ReloadColors();
    UpdateTitle();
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

void CEcnBookDlg::Reload()
{
    LinkSymbol(GetBookSymbol());
    Refresh();
}

void CEcnBookDlg::ToggleVenue(int venue)
{
    if (venue < 0 || venue >= kVenueCount)
        return;
    {
        CSingleLock lock(m_csBook);
        m_Venues.Toggle(venue);
    }
    if (venue != kVenueNyob) {
        Reload();
        return;
    }
    ReloadColors();
    Reload();
    Relayout();
}

void CEcnBookDlg::UpdateTitle()
{
    const std::string symbol = GetBookSymbol();
    bool nyob;
    {
        CSingleLock lock(m_csBook);
        nyob = m_Venues.Nyob();
    }
    SetBidColumnOrder(m_BidOrder, 1);
    SetAskColumnOrder(m_AskOrder, 1);
    UpdatePrintsVenueHeader();
    SetTitle(EcnBookTitle(nyob, symbol));
}

// ---- headers and layout ----

void CEcnBookDlg::ShowPrintsHeaders()
{
    const bool shown = m_bShowSymbol && m_bShowPrints;
    for (int id : {kLabelTrade, kLabelTradeSize})
        if (CWnd* label = GetDlgItem(id))
            label->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    if (CWnd* label = GetDlgItem(kLabelTradeVenue))
        label->ShowWindow(shown && m_bShowVenue ? SW_SHOW : SW_HIDE);
}

void CEcnBookDlg::UpdatePrintsVenueHeader()
{
    if (CWnd* label = GetDlgItem(kLabelTradeVenue)) {
        label->SetWindowText(VenueHeaderText());
        label->ShowWindow(m_bShowSymbol && m_bShowPrints && m_bShowVenue ? SW_SHOW : SW_HIDE);
    }
}

void CEcnBookDlg::OnShowSymbol()
{
    CVenueBookBase::OnShowSymbol();
    ShowPrintsHeaders();
}

void CEcnBookDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_pBidList || !m_pBidList->IsWindow())
        return;
    const int top = m_bShowSymbol ? kBookSymbolBarHeight : 0;
    const int h = FitBookFont(cx, m_bShowPrints);
    const int hh = m_bShowSymbol ? h : 0;
    const BOOK_WIDTHS w = VenueBookWidths(cx, GetSystemMetrics(SM_CYHSCROLL), m_bShowPrints);
    PlaceBookLists(top, hh, cy, w, m_bShowPrints);
    if (m_pTradeList && m_pTradeList->IsWindow() && m_bShowPrints) {
        const int left = w.bid + w.ask;
        m_pTradeList->SetFontHeight(m_pSettings->font.lfHeight);
        m_pTradeList->MoveWindow(left, top + hh, w.prints, cy - (top + hh), FALSE);
        m_pTradeList->RecalcColumnWidths();
        const TRADE_COLUMN_WIDTHS cw = m_pTradeList->Widths();
        CClientDC dc(this);
        CFont* old = dc.SelectObject(m_pHeaderFont.get());
        std::array<int, 3> textWidths{};
        const int ids[3] = {kLabelTrade, kLabelTradeSize, kLabelTradeVenue};
        for (int i = 0; i < 3; ++i)
            if (CWnd* label = GetDlgItem(ids[i]))
                textWidths[i] = dc.GetTextExtent(label->GetWindowText()).cx;
        dc.SelectObject(old);
        const std::array<int, 3> x = BookLabelX(left, {cw.price, cw.size, cw.third}, textWidths, 0);
        for (int i = 0; i < 3; ++i)
            if (CWnd* label = GetDlgItem(ids[i])) {
                label->MoveWindow(x[i], top, textWidths[i], hh);
                label->SetFont(m_pHeaderFont.get());
            }
    }
    Invalidate();
    RefreshBook();
}

// ---- menu and commands ----

void CEcnBookDlg::OnContextMenu(CWnd*, POINT point)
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
    if (point.x == -1 && point.y == -1) {
        point = POINT{0, 0};
        ClientToScreen(&point);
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
    UINT at = 7;
    popup->InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowSymbol, "&Show Symbol");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdSizeX100, "Show Size X &100");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowVenue, "Show &ECN/Exchange");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowPrints, "Show &Prints");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdColumns, columns);
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdFont, "Change &Font...");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font...");
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    const std::array<bool, kVenueCount> entitled = Entitlements();
    const ECN_VENUE_SWITCHES venues = GetVenues();
    const bool nasdaq = IsNasdaqSymbol(GetBookSymbol().c_str());
    for (int v = 0; v < kVenueCount; ++v) {
        check(kEcnVenues[v].command, venues.MenuChecked(v, entitled[v]));
        popup->EnableMenuItem(kEcnVenues[v].command,
                              MF_BYCOMMAND | (venues.MenuEnabled(v, entitled[v], nasdaq) ? MF_ENABLED : MF_GRAYED));
    }
    check(kCmdSizeX100, m_bSizeX100.load());
    check(kCmdShowSymbol, m_bShowSymbol);
    check(kCmdShowVenue, m_bShowVenue);
    check(kCmdShowPrints, m_bShowPrints);
    check(kCmdFixedFont, m_bFixedFont);
    check(kCmdAlwaysOnTop, m_bAlwaysOnTop);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CEcnBookDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int venue = EcnVenueOfCommand(id);
    if (venue >= 0) {
        ToggleVenue(venue);
        return TRUE;
    }
    switch (id) {
    case kCmdShowVenue:
        ToggleShowVenue();
        if (m_pTradeList) {
            CSingleLock lock(m_csBook);
            m_pTradeList->ShowColumn(m_bShowVenue, true);
            m_pTradeList->RecalcColumnWidths();
            m_pTradeList->Redraw();
        }
        UpdatePrintsVenueHeader();
        Relayout();
        return TRUE;
    case kCmdShowPrints:
        m_bShowPrints = !m_bShowPrints;
        if (m_pTradeList)
            m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
        ShowPrintsHeaders();
        Relayout();
        return TRUE;
    default:
        if (OnCommonCommand(id))
            return TRUE;
        return CBaseDlg::OnCommand(wParam, lParam);
    }
}

void CEcnBookDlg::OnDestroy()
{
    CloseColumnDialog();
    StoreCommonSettings();
    WINDOW_SETTINGS& s = *m_pSettings;
    {
        CSingleLock lock(m_csBook);
        m_Venues.Store(s);
    }
    s.showInsideBidAsk = m_bShowVenue ? 1 : 0;
    s.showPrints = m_bShowPrints ? 1 : 0;
    CBaseDlg::OnDestroy();
}
