/*
 * Shows one symbol's prints in a list and keeps that list in step with the cache, live messages
 * and the user's choices. LinkSymbol loads the symbol's record into m_Snapshot and subscribes;
 * OnMessage then replaces the snapshot or adds a single trade. Rebuilds pass through
 * FillFromSnapshot, which empties the list and refills it feed by feed through AddFeedTrades and
 * AddTrade. Source and column commands change a flag and then reload, while a resize refits the
 * font, places the titles and rebuilds the rows. m_csData guards the snapshot, the shown symbol
 * and the rebuilding of rows.
 */
#include "windows/quotes/CPrintsDlg.h"

#include "controls/model/LinkGroups.h"
#include "hotkeys/CommandType.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "protocol/MessageTypes.h"
#include "protocol/SymbolText.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/ChooseBackgroundColor.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/FullHeightKey.h"
#include "windows/common/model/TradeFlagColors.h"

#include <strings.h>

namespace {

constexpr UINT kList = 1097, kSymbolBox = 1000, kLinkButton = 1709;
constexpr int kLabelTrade = 1109, kLabelSize = 1110, kLabelThird = 1111;

// Ignores case. The sizes are compared first, so a prefix such as "AB" does not match "ABC", and
// strncasecmp reads no further than either view, which need not end in a null.
bool SameSymbol(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

CPrintsDlg::CPrintsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, void*)
    : CBaseDlg(session, settings, kStyleList)
{
    m_bInet = settings.changeColors;
    m_bBats = settings.hasBats;
    m_bExchange = settings.hasArca;
    m_bNewestOnTop = settings.showPrints;
}

CPrintsDlg::~CPrintsDlg()
{
    // The rows are deleted while the list object still exists, and under the lock that message
    // handling takes.
    CSingleLock lock(m_csData);
    if (m_pTradeList)
        m_pTradeList->DeleteAllItems();
    m_pTradeList.reset();
}

std::string CPrintsDlg::GetSymbol() const
{
    // Returns a copy made under the lock, since LinkSymbol may replace the string afterwards.
    CSingleLock lock(m_csData);
    return m_strShown;
}

PRINTS_SOURCES CPrintsDlg::Sources() const
{
    return PRINTS_SOURCES{m_bInet.load() != 0, m_bExchange.load() != 0, m_bBats.load() != 0};
}

std::string CPrintsDlg::GetLabelText(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

bool CPrintsDlg::IsLabelVisible(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w && w->IsWindowVisible();
}

BOOL CPrintsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    ApplyPrintsWindowDefaults(s, SessionSettings() && SessionSettings()->GetSettings()
                              ? &SessionSettings()->GetSettings()->layout.colors : nullptr);
    // The third column holds one thing at a time. If the settings ask for both, the exchange wins
    // and the time is switched off.
    m_bShowExchange = s.showInsideBidAsk ? 1 : 0;
    m_bShowTime = m_bShowExchange ? 0 : (s.showTimeInPrints ? 1 : 0);

    {
        CSingleLock lock(m_csData);
        m_pTradeList = std::make_unique<CTradeList>(SessionSettings());
        m_pTradeList->Init(kList, this, TRUE, FALSE, 100);
        m_pTradeList->SetProportionSet(1);
        m_pTradeList->RecalcColumnWidths();
        m_pTradeList->SetBkColor(s.backgroundColor);
        m_pTradeList->m_LogFont = s.font;
        m_pTradeList->SetFontHeight(s.font.lfHeight);
        m_pTradeList->ShowColumn(m_bShowExchange, true);
        m_pTradeList->ShowColumn(m_bShowTime, false);
        m_pTradeList->Redraw();
    }
    m_SymbolEdit.SubclassDlgItem(kSymbolBox, this);
    m_LinkBtn.SubclassDlgItem(kLinkButton, this);

    if (HasStoredPlace(s.windowRect))
        SetWindowPos(nullptr, s.windowRect.left, s.windowRect.top, s.windowRect.right - s.windowRect.left,
                     s.windowRect.bottom - s.windowRect.top, SWP_NOZORDER);
    Relayout();
    // Comes after the list and the symbol box exist, because LinkSymbol fills both. The Relayout
    // before it finds no data yet and only lays out an empty list.
    LinkSymbol(std::string(FieldText(s.symbol)));
    m_LinkBtn.SetLinkIndex(s.linkId);
    return TRUE;
}

void CPrintsDlg::Relayout()
{
    // Counts explicit relayouts only; a resize that arrives straight at OnSize is not included.
    ++m_nRelayouts;
    RECT r{};
    GetClientRect(&r);
    OnSize(0, r.right - r.left, r.bottom - r.top);
}

void CPrintsDlg::OnSize(UINT type, int cx, int cy)
{
    if (type == SIZE_MINIMIZED)
        return;
    CBaseDlg::OnSize(type, cx, cy);
    // Sizes can arrive before OnInitDialog has created the list, and there is nothing to lay out
    // until then.
    if (!m_pTradeList || !m_pTradeList->IsWindow())
        return;
    // The columns take the list's new width before the font is fitted to them and the titles are placed
    // over them: fitted to the widths of the size before, a narrower window put the last title outside.
    const bool third = m_bShowExchange || m_bShowTime;
    // A first placing with the previous font height, there to give the columns their new width.
    // The list is placed again below once the fitted height is known.
    m_pTradeList->MoveWindow(kPrintsMargin, kPrintsTop + std::abs(m_pSettings->font.lfHeight), PrintsListWidth(cx),
                             PrintsListHeight(cy, std::abs(m_pSettings->font.lfHeight)));
    m_pTradeList->RecalcColumnWidths();
    const int h = m_pTradeList->FitFontToWidth(cx, PrintsFontRatio(third), 0.95f, "999900", PrintsFontColumns(third));
    m_pTradeList->SetFontHeight(h);
    // The fitted height is written back to the settings, so the header font below uses it and the
    // next resize starts from it.
    m_pSettings->font.lfHeight = h;
    m_pTradeList->MoveWindow(kPrintsMargin, kPrintsTop + h, PrintsListWidth(cx), PrintsListHeight(cy, h));
    m_pTradeList->RecalcColumnWidths();

    m_pHeaderFont = std::make_unique<CFont>();
    m_pHeaderFont->CreateFontIndirect(&m_pSettings->font);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(m_pHeaderFont.get());
    const std::string thirdText = m_bShowExchange ? "MMID" : (m_bShowTime ? "Time" : "");
    const int wTrade = dc.GetTextExtent("Trade").cx, wSize = dc.GetTextExtent("Size").cx;
    // Without a third column the title is empty, and "MMID" is measured in its place so that the
    // position rule still gets a real width.
    const int wSample = dc.GetTextExtent("99999").cx, wThird = dc.GetTextExtent(thirdText.empty() ? "MMID" : thirdText).cx;
    // The former font is selected back before the dc goes away, so the header font is not left
    // selected in it.
    dc.SelectObject(old);
    const TRADE_COLUMN_WIDTHS w = m_pTradeList->Widths();
    const PRINTS_LABEL_X x = PrintsLabelPositions(w.price, w.size, w.third, m_pTradeList->m_nScrollBarWidth, third,
                                                  wSize, wSample, wThird);
    auto place = [&](int id, int left, int width, const std::string& text) {
        if (CWnd* label = GetDlgItem(id)) {
            label->MoveWindow(left, kPrintsTop, width, h);
            label->SetFont(m_pHeaderFont.get());
            label->SetWindowText(text);
        }
    };
    place(kLabelTrade, x.trade, wTrade, "Trade");
    place(kLabelSize, x.size, wSize, "Size");
    if (CWnd* label = GetDlgItem(kLabelThird)) {
        if (third) {
            place(kLabelThird, x.third, wThird, thirdText);
            label->ShowWindow(SW_SHOW);
        } else {
            label->ShowWindow(SW_HIDE);
        }
    }
    Invalidate();
    // FillFromSnapshot expects its caller to hold this lock. Rows carry a height worked out when
    // they were added, so a new font needs new rows.
    CSingleLock lock(m_csData);
    FillFromSnapshot();
}

void CPrintsDlg::SetTitle(const std::string& symbol)
{
    char text[64];
    // snprintf cuts the title at 63 characters plus the null, so a long symbol shortens the
    // caption and cannot overrun the buffer.
    std::snprintf(text, sizeof(text), "Prints - %s", symbol.c_str());
    SetCaption(text);
    SetCaptionText(text);
}

void CPrintsDlg::LinkSymbol(const std::string& symbol)
{
    SetTitle(symbol);
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetWindowText(symbol);
    // The shared reference keeps the cache alive through the read below, even if the session lets
    // go of it meanwhile.
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    {
        CSingleLock lock(m_csData);
        m_strSymbol = symbol;
        m_strShown = symbol;
        // An empty symbol, a missing cache or a record not yet cached all end the same way: no
        // data and an empty list, so the previous symbol's prints never stay under the new title.
        if (cache && !symbol.empty() && cache->GetSymbolData(symbol.c_str(), m_Snapshot)) {
            m_bHaveData = true;
            FillFromSnapshot();
        } else {
            m_bHaveData = false;
            if (m_pTradeList) {
                m_pTradeList->DeleteAllItems();
                m_pTradeList->Redraw();
            }
        }
    }
    // Subscribes after m_csData is released. OnMessage takes that lock too, so messages can be
    // handled while the subscription is made.
    if (!symbol.empty() && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1);
}

void CPrintsDlg::Refresh()
{
    CSingleLock lock(m_csData);
    if (m_bHaveData)
        FillFromSnapshot();
}

// Sends the shown symbol through LinkSymbol again, so a changed source or column works from a
// fresh copy of the cached record and not from the old snapshot.
void CPrintsDlg::Reload()
{
    LinkSymbol(GetSymbol());
    Refresh();
    SetTitle(GetSymbol());
}

void CPrintsDlg::FillFromSnapshot()
{
    if (!m_pTradeList)
        return;
    // Emptied before the data check, so a call without data leaves a blank list. The new rows are
    // added without redrawing, and one Redraw at the end shows them together.
    m_pTradeList->DeleteAllItems();
    if (m_bHaveData)
        for (int32_t feed : PrintsRebuildFeeds(m_strShown, Sources()))
            AddFeedTrades(feed);
    m_pTradeList->Redraw();
}

void CPrintsDlg::AddFeedTrades(int32_t feed)
{
    // The trades are copied while the record is locked, because the pointers lead into the record.
    // The rows are then built from the copies with that lock released.
    std::vector<CMsgTrade> trades;
    {
        CSingleLock record(m_Snapshot.GetLock());
        std::vector<const CMsgTrade*> pointers;
        if (!m_Snapshot.GetFeedList(pointers, feed))
            return;
        for (const CMsgTrade* t : pointers)
            if (t)
                trades.push_back(*t);
    }
    // The record keeps the newest first.
    for (auto it = trades.rbegin(); it != trades.rend(); ++it)
        if (it->market == feed)
            AddTrade(*it, FALSE);
}

void CPrintsDlg::AddTrade(const CMsgTrade& trade, BOOL redraw)
{
    if (!m_pTradeList || !PrintsFeedShown(trade.market))
        return;
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // A missing or non-positive spacing falls back to 1, which keeps the row height from becoming
    // zero. With an item height of 14 and a spacing of 1.25 the row gets 17, as the cast drops the
    // half.
    const float spacing = s && s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f;
    auto* copy = new CMsgTrade(trade);
    // Only the list's copy carries the scaled size; the colour rule below is given the trade as it
    // came.
    copy->shares = ScaleSize(trade.shares, 100);
    COLORREF text = 0, back = m_pSettings->backgroundColor;
    if (s)
        GetTradeFlagColors(&trade, s->layout.colors, &text, &back, m_pSettings->backgroundColor);
    auto* item = new CQuickList::CQuickItem;
    item->m_pData = copy;
    item->m_crText = text;
    item->m_crBack = back;
    item->m_nHeight = static_cast<int>(static_cast<float>(m_pTradeList->m_nItemHeight) * spacing);
    item->m_bDirty = 1;
    // A negative result means the list did not take the row, so the row and its trade copy are
    // both freed here. Otherwise they are left with the list.
    if (m_pTradeList->AddItem(item, redraw, m_bNewestOnTop.load() != 0) < 0) {
        delete copy;
        delete item;
    }
}

bool CPrintsDlg::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_TRADE;
}

void CPrintsDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    const int32_t type = message->type;
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    CSingleLock lock(m_csData);
    // Checked under the lock against the symbol shown now, so a late message for the previous
    // symbol is dropped.
    if (!SameSymbol(message->Symbol(), m_strShown))
        return;
    if (type == M_SYMBOL_DATA) {
        m_Snapshot.ClearQuote();
        m_Snapshot.CopyFrom(*static_cast<const CMsgSymbolData*>(message));
        m_bHaveData = true;
        FillFromSnapshot();
        return;
    }
    // The length is checked before the cast, so a message shorter than a whole CMsgTrade is not
    // read as one.
    if (type != M_TRADE || message->size < static_cast<int32_t>(sizeof(CMsgTrade)))
        return;
    const auto& trade = *static_cast<const CMsgTrade*>(message);
    if (!PrintsLiveAccepts(trade.market, Sources(), IsNasdaqSymbol(m_strShown.c_str())))
        return;
    if (m_bHaveData) {
        // With data present the trade is added as one row and redrawn at once. Without it, the
        // trade prompts another try at the cache, and success builds the whole list.
        AddTrade(trade, TRUE);
    } else if (cache && cache->GetSymbolData(m_strShown.c_str(), m_Snapshot)) {
        m_bHaveData = true;
        FillFromSnapshot();
    }
}

int CPrintsDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    const int command = WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_ECN_BOOK);
    if (command == CMD_MAXIMIZE_RESTORE_WINDOW) {
        // Returning 1 reports the key as used; other commands return 0.
        FlipFullHeight(*this, m_bFullHeight, m_pSettings->windowRect);
        return 1;
    }
    return 0;
}

BOOL CPrintsDlg::PreTranslateMessage(MSG* msg)
{
    EmptyBoxBeforeKey(msg, m_SymbolEdit, m_bClearBox);
    return CBaseDlg::PreTranslateMessage(msg);
}

void CPrintsDlg::OnOK()
{
    const std::string text = m_SymbolEdit.GetWindowText();
    LinkSymbol(text);
    m_SymbolEdit.SetFocus();
    // Leaves the symbol in the box with the focus there, and lets EmptyBoxBeforeKey clear it when
    // the next symbol is typed.
    m_bClearBox = true;
}

void CPrintsDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // becomes 0xF060, SC_CLOSE. Closing goes to the session as a posted deletion, so the dialog is
    // not destroyed inside its own handler.
    if ((id & 0xFFF0) == SC_CLOSE && SessionWindows()) {
        SessionWindows()->PostDeleteDialog(this);
        return;
    }
    CBaseDlg::OnSysCommand(id, lParam);
}

void CPrintsDlg::OnDestroy()
{
    WINDOW_SETTINGS& s = *m_pSettings;
    // The rectangle is read while the window still exists, and the settings are filled before the
    // base class handles the destruction.
    GetWindowRect(&s.windowRect);
    SetField(s.symbol, PrintsSettingsSymbol(GetSymbol()));
    s.changeColors = m_bInet;
    s.hasBats = m_bBats;
    s.hasArca = m_bExchange;
    s.showInsideBidAsk = m_bShowExchange;
    s.showTimeInPrints = m_bShowTime;
    s.showPrints = m_bNewestOnTop;
    CBaseDlg::OnDestroy();
}

LRESULT CPrintsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LCN_SELCHANGE) {
        m_pSettings->linkId = static_cast<int32_t>(wParam);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CPrintsDlg::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Inserted by position in rising order, since each insert shifts what follows; the separator
    // at 7 puts the two commands at 8 and 9.
    popup->InsertMenu(7, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(8, MF_BYPOSITION | MF_STRING, kCmdFont, "Change &Font...");
    popup->InsertMenu(9, MF_BYPOSITION | MF_STRING, kCmdBackground, "Change &Background Color...");
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(kCmdExchange, m_bExchange != 0);
    check(kCmdBats, m_bBats != 0);
    check(kCmdInet, m_bInet != 0);
    check(kCmdShowExchange, m_bShowExchange != 0);
    check(kCmdShowTime, m_bShowTime != 0);
    // The check is the reverse of the flag: ticked when the newest print is not on top.
    check(kCmdScrollDown, m_bNewestOnTop == 0);
    point = ContextMenuPoint(*this, point);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CPrintsDlg::ToggleSource(UINT command)
{
    // Any command other than the three sources flips the print order, so OnCommand must send only
    // kCmdScrollDown here besides them.
    std::atomic<int>* flag = command == kCmdExchange ? &m_bExchange
                             : command == kCmdBats   ? &m_bBats
                             : command == kCmdInet   ? &m_bInet
                                                     : &m_bNewestOnTop;
    *flag = flag->load() ? 0 : 1;
    Reload();
}

void CPrintsDlg::ToggleThirdColumn(bool exchange)
{
    int& chosen = exchange ? m_bShowExchange : m_bShowTime;
    int& other = exchange ? m_bShowTime : m_bShowExchange;
    // True only when the third column appears or disappears. With the exchange shown, choosing the
    // time swaps the content and gives false, while choosing the exchange again removes the column
    // and gives true. It must be worked out before the flags change.
    const bool relayout = chosen != 0 || (m_bShowExchange == 0 && m_bShowTime == 0);
    chosen = chosen ? 0 : 1;
    if (chosen)
        other = 0;
    const bool third = m_bShowExchange || m_bShowTime;
    if (CWnd* label = GetDlgItem(kLabelThird)) {
        label->SetWindowText(m_bShowExchange ? "MMID" : (m_bShowTime ? "Time" : ""));
        label->ShowWindow(third ? SW_SHOW : SW_HIDE);
    }
    if (m_pTradeList) {
        m_pTradeList->ShowColumn(m_bShowExchange, true);
        m_pTradeList->ShowColumn(m_bShowTime, false);
        m_pTradeList->Redraw();
    }
    if (relayout)
        Relayout();
    else
        Invalidate();
    Reload();
}

BOOL CPrintsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case kCmdExchange:
    case kCmdBats:
    case kCmdInet:
    case kCmdScrollDown:
        ToggleSource(id);
        return TRUE;
    case kCmdShowExchange:
        ToggleThirdColumn(true);
        return TRUE;
    case kCmdShowTime:
        ToggleThirdColumn(false);
        return TRUE;
    case kCmdFont:
        if (ChooseListFont(m_pSettings->font, this)) {
            if (m_pTradeList)
                m_pTradeList->m_LogFont = m_pSettings->font;
            // The font is handed to the list first, and the relayout then fits its height to the
            // window, so the chosen height may change.
            Relayout();
        }
        return TRUE;
    case kCmdBackground:
        if (ChooseBackgroundColor(m_pSettings->backgroundColor, this)) {
            if (m_pTradeList)
                m_pTradeList->SetBkColor(m_pSettings->backgroundColor);
            // Each row stores its own background, so the rows are rebuilt to pick up the new
            // colour.
            Refresh();
        }
        return TRUE;
    default:
        return CBaseDlg::OnCommand(wParam, lParam);
    }
}
