/*
 * Shows one symbol's book from the chosen venues and, beside it, those venues' prints, on top of
 * the shared book window in CVenueBookBase. The venue switches decide which feeds FillBook takes
 * from a snapshot, while live trades arrive one at a time through OnTradeMessage; both paths end
 * in AddPrintRow, which filters, scales and colours a row. A symbol change or a venue toggle goes
 * through LinkSymbol, which updates the switches, colours and title before the symbol is shown.
 * The switches and the prints list are shared under m_csBook, so methods copy what they need under
 * the lock and do the window work after releasing it where they can.
 */
#include "windows/quotes/CEcnBookDlg.h"

#include "platform/core/CSingleLock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "protocol/MessageTypes.h"
#include "protocol/SymbolText.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/model/TradeFlagColors.h"

namespace {
constexpr UINT kPrintsList = 1097;
constexpr int kLabelTrade = 1109, kLabelTradeSize = 1110, kLabelTradeVenue = 1111;
}  // namespace

CEcnBookDlg::CEcnBookDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings) : CVenueBookBase(session, settings) {}

CEcnBookDlg::~CEcnBookDlg()
{
    // The list is released under the book lock, so it cannot vanish while another holder of that
    // lock is adding a row.
    CSingleLock lock(m_csBook);
    m_pTradeList.reset();
}

ECN_VENUE_SWITCHES CEcnBookDlg::GetVenues() const
{
    // Returns a copy taken under the lock, so the caller can read a consistent set of switches
    // without holding it.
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
    StartBook(s.showInsideBidAsk != 0, true, 100);
    {
        COLORREF back = 0;
        if (SessionSettings() && SessionSettings()->GetSettings())
            SessionSettings()->GetSettings()->layout.colors.Lookup(27, back);
        // The pointer is set and the list prepared under one lock, so code that takes m_csBook
        // sees either no list or a finished one. The background colour was looked up beforehand
        // and stays 0 when the session has no settings.
        CSingleLock lock(m_csBook);
        m_pTradeList = std::make_unique<CTradeList>(SessionSettings());
        m_pTradeList->Init(kPrintsList, this, FALSE, FALSE, 100);
        m_pTradeList->SetProportionSet(1);
        m_pTradeList->ShowColumn(m_bShowVenue, true);
        m_pTradeList->RecalcColumnWidths();
        m_pTradeList->SetBkColor(back);
        m_pTradeList->m_LogFont = s.font;
        m_pTradeList->Redraw();
    }
    RestoreWindowRect();
    ReadShowSymbol();
    {
        // Entitlements are fetched before the lock is taken, and the switches are loaded before
        // LinkSymbol below, which adjusts them to the symbol's kind and builds the title from
        // them.
        const std::array<bool, kVenueCount> entitled = Entitlements();
        CSingleLock lock(m_csBook);
        m_Venues.Load(s, entitled);
    }
    ReadColumnOrder();
    LinkSymbol(std::string(FieldText(s.symbol)));
    ReadAlwaysOnTop();
    m_bShowPrints = s.showPrints != 0;
    if (m_pTradeList)
        m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
    // LinkSymbol has already set the venue label through UpdateTitle, when m_bShowPrints still had
    // its initial value. This call sets all three labels again from the stored setting.
    ShowPrintsHeaders();
    FinishInit();
    return TRUE;
}

// ---- venues and the book ----

bool CEcnBookDlg::FeedShown(int32_t feed) const
{
    // A feed that belongs to none of this window's venues gives a negative index and is not shown;
    // the test also keeps that index away from the switches.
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
    // The base version is named on purpose: this class's override would also clear and redraw the
    // prints, which are handled further down with a single redraw at the end.
    CVenueBookBase::EmptyLists();
    for (int v = 0; v < kVenueCount; ++v)
        if (m_Venues.Shown(v, m_Entitled))
            FillFeedBook(kEcnVenues[v].feed, snapshot);
    // The recount is requested once for each side, after every shown venue has added its levels.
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
        // The trades are copied while the record is locked and the rows are added after it is
        // released. The pointers lead into the record, so they must not be used beyond this block.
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
    // The scaled size goes into a copy so that the caller's trade stays as it was; the colours are
    // worked out from the original, unscaled trade.
    CMsgTrade copy = trade;
    copy.shares = EcnPrintSize(trade.shares, x100);
    COLORREF text = 0, back = 0;
    if (SessionSettings() && SessionSettings()->GetSettings())
        GetTradeFlagColors(&trade, SessionSettings()->GetSettings()->layout.colors, &text, &back, CLR_NONE);
    m_pTradeList->AddTrade(copy, text, back, m_pTradeList->m_nItemHeight, redraw);
}

void CEcnBookDlg::OnTradeMessage(const CMsgTrade& trade)
{
    // AddPrintRow uses the prints list and takes no lock itself, so it is taken here. A single
    // live trade is drawn at once, unlike the bulk fill.
    CSingleLock lock(m_csBook);
    AddPrintRow(trade, TRUE);
}

void CEcnBookDlg::LinkSymbol(const std::string& symbol)
{
    bool reloadColours = false;
    {
        CSingleLock lock(m_csBook);
        // The old symbol's kind must be read before m_strShown is overwritten, since OnSymbolKind
        // needs both the old and the new kind. On a Reload both are the same symbol.
        const bool wasNasdaq = IsNasdaqSymbol(m_strShown.c_str());
        m_strShown = symbol;
        m_strSymbol = symbol;
        reloadColours = m_Venues.OnSymbolKind(wasNasdaq, IsNasdaqSymbol(symbol.c_str()));
    }
    // The flag carries the answer out of the locked block, so colours are reloaded and the title
    // rebuilt without this method holding m_csBook.
    if (reloadColours)
        ReloadColors();
    UpdateTitle();
    ShowLinkedSymbol(symbol);
}

void CEcnBookDlg::Reload()
{
    // Linking the current symbol to itself reruns the title and display steps with the changed
    // switches; Refresh then follows.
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
    // The NYSE book switch also changes the colours and the venue heading ("EXCH" or "ECN"), so it
    // needs more than a reload. Relayout comes last because the label widths are measured from the
    // new heading text.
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
        // The flag is copied and the lock released before the header calls below, since
        // VenueHeaderText takes the same lock for itself.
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
    // The print labels need both the symbol bar and the prints list; the venue label also needs
    // the venue column. Whatever changes one of these flags has to call this again.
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

void CEcnBookDlg::PlaceKindPanes(int top, int hh, int cy, const BOOK_WIDTHS& w)
{
    if (m_pTradeList && m_pTradeList->IsWindow() && m_bShowPrints) {
        const int left = w.bid + w.ask;
        m_pTradeList->SetFontHeight(m_pSettings->font.lfHeight);
        // The list starts right of the two book sides and below the heading row. With w.bid 200,
        // w.ask 200, top 30, hh 16 and cy 300 it sits at x 400, y 46 and is 254 high.
        m_pTradeList->MoveWindow(left, top + hh, w.prints, cy - (top + hh), FALSE);
        m_pTradeList->RecalcColumnWidths();
        const TRADE_COLUMN_WIDTHS cw = m_pTradeList->Widths();
        CClientDC dc(this);
        // Text is measured in the font the labels receive below, otherwise the widths would not
        // fit. The previous font is put back before the device context goes away. A missing label
        // keeps width 0.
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
}

// ---- menu and commands ----

void CEcnBookDlg::OnContextMenu(CWnd*, POINT point)
{
    // The sides are selected from the point as it arrived, before ContextMenuPoint replaces it
    // with the place for the menu.
    SelectSidesAt(point);
    point = ContextMenuPoint(*this, point);
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The counter moves on with each insert, so the separator lands at position 7 and the commands
    // follow at 8 to 14 in the order written. What stood at position 7 is pushed below them.
    UINT at = 7;
    popup->InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowSymbol, "&Show Symbol");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdSizeX100, "Show Size X &100");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowVenue, "Show &ECN/Exchange");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdShowPrints, "Show &Prints");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdColumns, ColumnsMenuText());
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdFont, "Change &Font...");
    popup->InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font...");
    // Entitlements, switches and symbol kind are read once here, so all venue items show the same
    // state. Each venue's item is found by command id, so the inserts above do not disturb it.
    const std::array<bool, kVenueCount> entitled = Entitlements();
    const ECN_VENUE_SWITCHES venues = GetVenues();
    const bool nasdaq = IsNasdaqSymbol(GetBookSymbol().c_str());
    for (int v = 0; v < kVenueCount; ++v) {
        popup->CheckMenuItem(kEcnVenues[v].command,
                             MF_BYCOMMAND | (venues.MenuChecked(v, entitled[v]) ? MF_CHECKED : MF_UNCHECKED));
        popup->EnableMenuItem(kEcnVenues[v].command,
                              MF_BYCOMMAND | (venues.MenuEnabled(v, entitled[v], nasdaq) ? MF_ENABLED : MF_GRAYED));
    }
    CheckCommonMenuItems(popup);
    popup->CheckMenuItem(kCmdShowPrints, MF_BYCOMMAND | (m_bShowPrints ? MF_CHECKED : MF_UNCHECKED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

bool CEcnBookDlg::OnKindCommand(UINT id)
{
    const int venue = EcnVenueOfCommand(id);
    // Venue commands are tried first, then the prints switch. Returning false tells the caller
    // that the command was not handled here.
    if (venue >= 0) {
        ToggleVenue(venue);
        return true;
    }
    if (id != kCmdShowPrints)
        return false;
    m_bShowPrints = !m_bShowPrints;
    if (m_pTradeList)
        m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
    // Labels follow the new flag first; Relayout then shares out the width again, and
    // PlaceKindPanes places the prints only while they are shown.
    ShowPrintsHeaders();
    Relayout();
    return true;
}

void CEcnBookDlg::OnShowVenueToggled()
{
    if (m_pTradeList) {
        // The lock covers only the list's own change and ends with this block, because
        // UpdatePrintsVenueHeader reaches VenueHeaderText, which locks for itself.
        CSingleLock lock(m_csBook);
        m_pTradeList->ShowColumn(m_bShowVenue, true);
        m_pTradeList->RecalcColumnWidths();
        m_pTradeList->Redraw();
    }
    UpdatePrintsVenueHeader();
}

void CEcnBookDlg::StoreKindSettings(WINDOW_SETTINGS& s)
{
    {
        // Only the switches need the lock. The two flags below are written as 1 or 0, which
        // OnInitDialog reads back as non-zero or zero.
        CSingleLock lock(m_csBook);
        m_Venues.Store(s);
    }
    s.showInsideBidAsk = m_bShowVenue ? 1 : 0;
    s.showPrints = m_bShowPrints ? 1 : 0;
}
