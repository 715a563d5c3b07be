// CLevel2Dlg: construction, dialog initialisation, the message entry, the session's operations, the
// symbol history and the layout.

#include "windows/level2/CLevel2Dlg.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CStopLimitDlg.h"

#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "marketdata/COrderMap.h"
#include "windows/level2/CLevel2OrderSession.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Keys.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/level2/model/Level2Prices.h"

#include <chrono>
#include <cstring>
#include <strings.h>

namespace {

struct BOX_DEF {
    int id;
    const char* label;  // text of a label or title box; null for a value box
    int align;          // 0 left, 1 right, 2 centre
};

// Every text box of the window: values, labels and the column titles.
constexpr BOX_DEF kBoxes[] = {
    {1004, nullptr, 2}, {1003, nullptr, 2}, {1014, nullptr, 2}, {1001, nullptr, 2}, {1002, nullptr, 2},
    {1010, nullptr, 2}, {1009, nullptr, 2}, {1012, nullptr, 2}, {1011, nullptr, 2}, {1090, "C", 1},
    {1005, nullptr, 2}, {1093, "O", 1},     {1006, nullptr, 2}, {1096, "L", 1},     {1007, nullptr, 2},
    {1101, "H", 1},     {1008, nullptr, 2}, {1100, "V", 1},     {1095, "T", 1},     {1099, "L", 1},
    {1089, "L", 1},     {1092, "N", 1},     {1088, "S", 1},     {1094, "S", 1},     {1091, "B", 1},
    {1102, "S", 1},     {1098, "A", 1},     {1115, "PS", 1},    {2166, "S", 1},     {2167, "I", 1},
    {2168, "RI", 1},    {1122, "PV", 1},    {1123, "IP", 1},    {1020, nullptr, 2}, {1018, nullptr, 2},
    {1016, nullptr, 2}, {1017, nullptr, 2}, {1906, nullptr, 2}, {1907, nullptr, 2}, {1103, "MMID", 0},
    {1264, "Bid", 2},   {1105, "Size", 2},  {1106, "MMID", 0},  {1265, "Ask", 2},   {1108, "Size", 2},
    {1109, "Trade", 0}, {1110, "Size", 2},  {1113, "MMID", 0},  {1119, "N%", 1},    {1903, nullptr, 2},
    {1120, "OG", 1},    {1904, nullptr, 2}, {1121, "VP", 1},    {1905, nullptr, 2},
};
static_assert(sizeof(kBoxes) / sizeof(kBoxes[0]) == 54);

// The position in this array is the index k that LayoutLocked hands to TopRowSpan and uses for the
// stored left and right fractions, so the order matters.
constexpr int kTopRow[kTopRowControls] = {1088, 1000, 1013, 1099, 1014, 1015, 1709};
// Three titles per pane: 0 to 2 over the bid list, 3 to 5 over the ask list, 6 to 8 over the
// prints. PlaceTitlesLocked counts on this grouping.
constexpr int kHeaderRow[9] = {1103, 1264, 1105, 1106, 1265, 1108, 1109, 1110, 1113};

// Compares without regard to case. The lengths are compared first, because string views need not
// end in a null and strncasecmp would otherwise accept a mere prefix: "IB" is not "IBM".
bool SameSymbol(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

CLevel2Dlg::CLevel2Dlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
    m_Order.market = m_nDefaultRoute;
    m_Order.price = 0;
    // Pairs of a label id and its value box id, in the order in which the picker offers them.
    m_AllLevel1Ids = {1089, 1001, 1092, 1002, 1095, 1003, 1100, 1004, 1090, 1005, 1093, 1006, 1096, 1007,
                      1101, 1008, 1091, 1009, 1098, 1011, 1094, 1010, 1102, 1012, 1115, 1020, 2166, 1018,
                      2167, 1016, 2168, 1017, 1122, 1906, 1123, 1907, 1119, 1903, 1120, 1904, 1121, 1905};
    // The first 24 entries are 12 pairs, from 1089/1001 to 1102/1012; the rest start out hidden.
    // The cut must fall on an even count or a label would lose its value box.
    m_Level1Ids.assign(m_AllLevel1Ids.begin(), m_AllLevel1Ids.begin() + 24);
    // The box objects exist from construction on, so GetBox finds them before there is a window;
    // OnInitDialog binds them to their controls later.
    for (const BOX_DEF& b : kBoxes)
        m_Boxes[b.id] = std::make_unique<CTextBox>(b.align, 3);
    // The order map is given a plain pointer to the order session, so the session has to be made
    // first.
    m_pOrderSession = std::make_unique<CLevel2OrderSession>(Facets());
    m_pOrderMap = std::make_unique<COrderMap>(m_pOrderSession.get(), this);
}

CLevel2Dlg::~CLevel2Dlg()
{
    // The box frees itself with its window; one still open goes now, once.
    CloseOrderBox();
    DropSpareOrderBox();
    DestroyClickTrading();
    // The lists go first: their rows are freed by their own DeleteItemData.
    m_pTradeList.reset();
    m_pBidList.reset();
    m_pAskList.reset();
    m_pBidAggList.reset();
    m_pAskAggList.reset();
}

// Two decimals while no settings are loaded.
int CLevel2Dlg::Precision() const
{
    return SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->layout.market.pricePrecision : 2;
}

COLORREF CLevel2Dlg::Colour(int item, COLORREF fallback) const
{
    COLORREF c = fallback;
    if (SessionSettings() && SessionSettings()->GetSettings())
        SessionSettings()->GetSettings()->layout.colors.Lookup(item, c);
    return c;
}

// Null for an id outside the box table. Box, BoxColours and GetBoxText check for it, so an unknown
// id does nothing or reads as empty text.
CTextBox* CLevel2Dlg::GetBox(int id) const
{
    auto it = m_Boxes.find(id);
    return it == m_Boxes.end() ? nullptr : it->second.get();
}

std::string CLevel2Dlg::GetBoxText(int id) const
{
    CTextBox* box = GetBox(id);
    return box ? box->GetText() : std::string();
}

void CLevel2Dlg::Box(int id, const std::string& text)
{
    if (CTextBox* box = GetBox(id))
        box->SetText(text);
}

void CLevel2Dlg::BoxColours(int id, COLORREF text, COLORREF back)
{
    if (CTextBox* box = GetBox(id)) {
        box->m_crText = text;
        box->m_crBack = back;
        box->Redraw();
    }
}

std::string CLevel2Dlg::GetInfoText() const
{
    return m_InfoEdit.IsWindow() ? m_InfoEdit.GetWindowText() : std::string();
}

// Returns a copy taken under the lock, as the interface thread may load another symbol while the
// network thread asks.
std::string CLevel2Dlg::GetLevel2Symbol() const
{
    CSingleLock lock(m_csData);
    return m_strSymbolShown;
}

// ---- dialog initialisation ----

BOOL CLevel2Dlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const COLORREF text = Colour(28);
    const COLORREF back = Colour(27);
    m_crWindow = m_pSettings->backgroundColor;
    // CLR_NONE stands for a colour not chosen yet. The system's face colour takes its place and is
    // written back to the settings.
    if (m_crWindow == CLR_NONE) {
        m_crWindow = GetSysColor(COLOR_BTNFACE);
        m_pSettings->backgroundColor = m_crWindow;
    }

    // The second argument is the side: 1 for bid, 0 for ask.
    m_pBidList = std::make_unique<CLevel2List>(Facets(), 1, 0);
    m_pAskList = std::make_unique<CLevel2List>(Facets(), 0, 0);
    m_pBidList->Attach(1085, this);
    m_pAskList->Attach(1086, this);
    m_pBidList->SetBkColor(back);
    m_pAskList->SetBkColor(back);
    // Only the ask list shows a scroll bar.
    if (m_pBidList->m_pScrollBar) {
        // Shrinking the bar hides it, and the zero width keeps the column calculation from setting
        // room aside for it.
        m_pBidList->m_pScrollBar->MoveWindow(0, 0, 0, 0, FALSE);
        m_pBidList->m_nScrollBarWidth = 0;
    }
    m_pTradeList = std::make_unique<CTradeList>(SessionSettings());
    m_pTradeList->Init(1097, this, FALSE, FALSE, 100);
    m_pTradeList->SetProportionSet(0);
    m_pTradeList->ShowColumn(m_bPrintsExchange, true);
    m_pTradeList->ShowColumn(m_bPrintsTime, false);
    m_pTradeList->RecalcColumnWidths();
    m_pTradeList->SetBkColor(back);

    // Fonts: the settings' font, else "Haettenschweiler" 20.
    if (!m_pSettings->font.FaceName().empty()) {
        m_FontRecord = m_pSettings->font;
        // A stored font without a height gets 20, the same as the default face below.
        if (m_FontRecord.lfHeight == 0)
            m_FontRecord.lfHeight = 20;
        m_FontRecord.lfQuality = PROOF_QUALITY;
    } else {
        m_FontRecord = LOGFONT{};
        m_FontRecord.lfHeight = 20;
        m_FontRecord.lfWeight = FW_NORMAL;
        m_FontRecord.lfQuality = PROOF_QUALITY;
        m_FontRecord.SetFaceName("Haettenschweiler");
        // The default font goes back into the settings, and the fixed font is switched off so that
        // LayoutLocked may fit the height to the window's width.
        m_pSettings->font = m_FontRecord;
        m_bFixedFont = FALSE;
    }
    // The casts give the three pointers one common type, which the braced list needs.
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                             static_cast<CQuickList*>(m_pTradeList.get())}) {
        list->m_LogFont = m_FontRecord;
        list->SetFontHeight(m_FontRecord.lfHeight);
    }
    m_SymbolEdit.SubclassDlgItem(1000, this);
    m_InfoEdit.SubclassDlgItem(1015, this);
    m_LinkBtn.SubclassDlgItem(1709, this);
    m_LinkBtn.SetLinkIndex(m_pSettings->linkId);
    m_ArrowBox.Init(1013, this);
    // A member and not a local: SetFont hands the edit controls a font handle that they do not
    // copy, so the font must live as long as they use it.
    m_pBoxFont = std::make_unique<CFont>();
    LOGFONT boxFont = m_FontRecord;
    boxFont.lfHeight = 20;
    m_pBoxFont->CreateFontIndirect(&boxFont);
    m_SymbolEdit.SetFont(m_pBoxFont.get());
    m_InfoEdit.SetFont(m_pBoxFont.get());

    for (const BOX_DEF& b : kBoxes) {
        CTextBox* box = GetBox(b.id);
        box->Init(static_cast<UINT>(b.id), this);
        if (b.label) {
            box->m_crBack = m_crWindow;
            box->m_crText = RGB(0, 0, 0);
            box->SetText(b.label);
        } else {
            box->m_crBack = back;
            box->m_crText = text;
        }
        // The box font's line as high as the box at most: a taller line put the tails of a number's
        // commas below the box ("1,341,200" read as "1.341.200").
        RECT room{};
        box->GetClientRect(&room);
        // In a box 16 pixels high the 20 pixel line becomes 16; a box of 20 or more keeps 20. A
        // height of 0 is not used for fitting.
        LOGFONT fitted = boxFont;
        if (room.bottom > 0 && room.bottom < fitted.lfHeight)
            fitted.lfHeight = room.bottom;
        box->SetBoxLogFont(&fitted);
        // Done inside the loop once box 1099 is bound. Box 1014, which shows the size, stands
        // earlier in the table and is bound by then.
        if (b.id == 1099)
            SetOrderSize(SessionSettings() && SessionSettings()->GetSettings()
                             ? static_cast<int>(SessionSettings()->GetSettings()->orderDefaults.defaultLotSize)
                             : 100);
    }
    CreateClickSheet();
    RebuildTraderKeys();
    ResetOrderState();

    const RECT& r = m_pSettings->windowRect;
    if (HasStoredPlace(r))
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);

    const std::string symbol = FieldText(m_pSettings->symbol).data() ? std::string(FieldText(m_pSettings->symbol)) : "";
    // A leading slash marks an option symbol. This switch comes before LoadSymbol, because the
    // load builds its filter from m_bOptionMode and gives a symbol new to the history a size of 1
    // instead of the default lot.
    if (!symbol.empty() && symbol[0] == '/') {
        m_bOptionMode = true;
        m_nDefaultRoute = 15;
        m_Order.market = 15;
        m_pBidList->m_nSizeDivisor = 1;
        m_pAskList->m_nSizeDivisor = 1;
        m_nSizeDivisor = 1;
        m_bAggregateView = FALSE;
        SetOrderSize(1);
    }
    LoadSymbol(symbol, true, true);
    ApplyWindowSettings(TRUE);
    if (m_bAggregateView)
        SetAggregationView(TRUE, TRUE);
    RECT client;
    GetClientRect(&client);
    // Lays everything out once at the end, when the symbol, the view settings and the aggregation
    // choice are known.
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    ShowClickSheetAtOpen();
    return TRUE;
}

LRESULT CLevel2Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // ---- menus, link button, title bar ----
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && OnLevel2Command(LOWORD(wParam)))
        return 0;
    // This message, the shares box's change and the title bar click below are only observed: they
    // do not return, so the base class still handles them.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS && LOWORD(wParam) == 1000)
        OnSymbolEditFocus();
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 1015)
        OnSharesEditChange();
    if (message == kMsgLinkColorPicked) {
        m_pSettings->linkId = static_cast<int32_t>(wParam);
        return 0;
    }
    if (message == WM_NCLBUTTONDOWN)
        SendSymbolToLinkedWindows();
    // Click trading sees what is left before the base class does, and a message it takes goes no
    // further.
    if (HandleClickTradingMessage(message, lParam))
        return 0;
    if (message == kMsgBookFollow) {
        ApplyBookFollow();
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CLevel2Dlg::OnDestroy()
{
    // Saved first, while the window and its controls still exist to be read.
    SaveWindowSettings(*m_pSettings, TRUE);
    DestroyClickTrading();
    CBaseDlg::OnDestroy();
    // The dialogs go with the window (each frees itself and clears its pointer here).
    CloseOwnedDialogs();
}

// Enter is offered in turn to the symbol box, to a pending order and to the shares box; the first
// one that takes it ends the chain. An order is sent only if the last command was an execution
// command.
void CLevel2Dlg::OnOK()
{
    if (EnterSymbol())
        return;
    if (IsOrderExecutionCommand(m_nLastCommand) && ExecuteBoxOrder(IsHiddenExecutionCommand(m_nLastCommand)))
        return;
    EnterShares();
}

void CLevel2Dlg::OnCancel()
{
    // Esc never closes the window.
}

// ---- the message entry (network thread, the session's object lock held) ----

bool CLevel2Dlg::AcceptsMessage(int32_t type)
{
    // The same nine types that OnMessage handles in its switch. A type added there must be added
    // here too.
    switch (type) {
    case M_SYMBOL_DATA:
    case M_INFO:
    case M_LEVEL1:
    case M_LEVEL2:
    case M_TRADE:
    case M_ORDER:
    case M_REJECT:
    case M_IMBALANCE_REC:
    case M_IMBALANCE_DETAIL_REC:
        return true;
    default:
        return false;
    }
}

// Runs on the network thread. The message is checked, the session is asked for what a refill
// needs, then the window's lock is taken and the type decides which pane changes. Messages for
// another symbol end at the comparison, except that a removal command has done its refill by then.
void CLevel2Dlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    const int32_t type = message->type;
    // The size is checked before the cast, so that no field is read past the end of a short
    // message. A Level 2 message that is too short is dropped as a whole.
    const CMsgLevel2* level2 = type == M_LEVEL2 && message->size >= static_cast<int32_t>(sizeof(CMsgLevel2))
                                   ? static_cast<const CMsgLevel2*>(message)
                                   : nullptr;
    if (type == M_LEVEL2 && !level2)
        return;
    const int32_t key = level2 ? static_cast<int32_t>(level2->reference) : 0;
    // An empty symbol or a reference of -2, -3 or -4 makes the entry a command to remove book rows
    // and not a quote.
    const bool removal = level2 && (level2->Symbol().empty() || key == -2 || key == -3 || key == -4);
    // What a refill of the panes needs from the session, asked before the window's lock.
    const bool refill = removal || type == M_SYMBOL_DATA || !m_bHaveSnapshot.load();
    PANE_INPUTS in;
    std::shared_ptr<CStockCache> cache;
    // A refill happens for a removal, for a full snapshot, or while the window still waits for its
    // first data. Other messages need just the two market hour flags, which spares the imbalance
    // lookups on each quote.
    if (refill) {
        in = GatherPaneInputs(GetLevel2Symbol());
        // The shared pointer keeps the cache alive until this method returns.
        cache = SessionMarketData()->GetStockCacheRef();
    } else {
        in.preMarket = SessionMarketData()->IsPreMarket();
        in.afterHours = SessionMarketData()->IsAfterClose();
    }

    CSingleLock lock(m_csData);
    // Comes before the symbol comparison because a removal may carry no symbol at all. The data is
    // read again from the cache and the panes are rebuilt from it.
    if (removal && !m_strSymbolShown.empty() && cache &&
        cache->GetSymbolData(m_strSymbolShown.c_str(), m_SymbolData))
        RefreshPanes(FALSE, in);
    if (!SameSymbol(message->Symbol(), m_strSymbolShown))
        return;
    const bool marketData = type == M_INFO || type == M_LEVEL1 || type == M_LEVEL2 || type == M_TRADE;
    // The first market message after a load without cached data fetches the whole snapshot. It
    // returns either way, so the message itself is not applied on top; if the cache still has
    // nothing, the next message tries again.
    if (marketData && !m_bHaveSnapshot.load()) {
        if (cache && cache->GetSymbolData(m_strSymbolShown.c_str(), m_SymbolData)) {
            m_bHaveSnapshot = true;
            RefreshPanes(TRUE, in);
        }
        return;
    }
    switch (type) {
    case M_SYMBOL_DATA: {
        const auto* data = static_cast<const CMsgSymbolData*>(message);
        // The old quote is cleared first, so nothing of it stays behind under the new snapshot.
        m_SymbolData.ClearQuote();
        m_SymbolData.CopyFrom(*data);
        m_bHaveSnapshot = true;
        RefreshPanes(TRUE, in);
        break;
    }
    case M_INFO: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgInfo)))
            return;
        CMsgInfo info = *static_cast<const CMsgInfo*>(message);
        m_SymbolData.Update(&info);
        OnInfo(info);
        break;
    }
    case M_LEVEL1: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgLevel1)))
            return;
        CMsgLevel1 quote = *static_cast<const CMsgLevel1*>(message);
        const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
        // With this setting, on a symbol that is not a Nasdaq one, the inside prices come from the
        // book. The quote's own bid and ask are replaced by those held in m_Level1, and its other
        // fields still pass through.
        if (s && s->layout.market.displayL1AsMMBest && !m_bNasdaqSymbol) {
            quote.bidPrice = m_Level1.bidPrice;
            quote.bidSize = m_Level1.bidSize;
            quote.askPrice = m_Level1.askPrice;
            quote.askSize = m_Level1.askSize;
        }
        m_Level1.word68 = quote.word68;
        m_nQuoteCondition = quote.word68;
        m_SymbolData.Update(&quote);
        ShowLevel1(quote);
        break;
    }
    case M_LEVEL2: {
        // A removal command was carried out by the refill above: the rebuilt lists already show it.
        if (removal)
            return;
        // A working copy, since the price may be rounded below. The rounded entry is what goes
        // into both the symbol data and the lists.
        CMsgLevel2 entry = *level2;
        const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
        const float group = s ? VenueGroupSize(s->layout.market, entry.market) : 0.0f;
        // An entry that is not listed still updates the symbol data and may move the inside price;
        // it is only kept out of the lists.
        bool listed = true;
        if (!IsEcnBookFeed(entry.market) || group <= 0) {
            if (s && !s->layout.market.displayRegionalQuotes && !IsEcnBookFeed(entry.market) &&
                IsRegionalExchangeId(entry.MMID()))
                listed = false;
        }
        if (listed && group > 0)
            RoundEntryPrice(entry, entry.market);
        m_SymbolData.Update(&entry);
        // An entry at or better than the held best makes the inside be worked out again. With a
        // held ask of 10.05, an entry at 10.05 or 10.04 counts and one at 10.06 does not. Equal
        // prices matter because the size there may have changed. A price of 0 means the entry has
        // nothing on that side.
        if (s && s->layout.market.displayL1AsMMBest && !m_bNasdaqSymbol &&
            ((entry.askPrice != 0 && !(entry.askPrice > m_Level1.askPrice)) ||
             (entry.bidPrice != 0 && !(entry.bidPrice < m_Level1.bidPrice)))) {
            m_SymbolData.GetBookInside(&m_Level1);
            ShowLevel1(m_Level1);
        }
        if (!listed)
            return;
        // The view's filters come after the data update, so they limit what the lists show and not
        // what m_SymbolData holds.
        if (!PassesMessageEntry(FilterContext(in), entry))
            return;
        UpdateBook(entry, in);
        break;
    }
    case M_TRADE: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgTrade)))
            return;
        CMsgTrade trade = *static_cast<const CMsgTrade*>(message);
        m_SymbolData.Update(&trade);
        OnTrade(&trade, in);
        break;
    }
    case M_ORDER:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgOrder)))
            OnOwnOrder(*static_cast<const CMsgOrder*>(message));
        break;
    case M_REJECT:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgReject))) {
            const auto* reject = static_cast<const CMsgReject*>(message);
            // Sides 1 and 4 have their row in the bid list, the other sides in the ask list.
            CLevel2List* list = reject->side == 1 || reject->side == 4 ? m_pBidList.get() : m_pAskList.get();
            if (list)
                list->RemoveOwnOrderRow(reject->serverId);
        }
        break;
    case M_IMBALANCE_REC:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgImbalanceRec)))
            ShowImbalance(*static_cast<const CMsgImbalanceRec*>(message));
        break;
    case M_IMBALANCE_DETAIL_REC:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgImbalanceDetailRec)))
            ShowImbalanceDetail(*static_cast<const CMsgImbalanceDetailRec*>(message));
        break;
    default:
        break;
    }
    // Reached by the cases that break. Those that return early, such as a filtered or removal
    // entry, skip it.
    MarkClickSheetOrders();
}

// Asks the session and must therefore be called without m_csData held: messages arrive with the
// session's lock already taken, and asking for it from inside the window's lock would reverse that
// order and could deadlock. An empty symbol skips the imbalance lookups but still fills the market
// hour flags.
CLevel2Dlg::PANE_INPUTS CLevel2Dlg::GatherPaneInputs(const std::string& symbol) const
{
    PANE_INPUTS in;
    if (!(SessionMarketData() && SessionSettings()))
        return in;
    if (!symbol.empty()) {
        in.haveImbalance = SessionMarketData()->FindImbalance(symbol, in.imbalance);
        in.haveDetail = SessionMarketData()->FindImbalanceEx(symbol, in.detail);
    }
    in.preMarket = SessionMarketData()->IsPreMarket();
    in.afterHours = SessionMarketData()->IsAfterClose();
    in.nasdaqBook = SessionSettings()->HasNasdaqBook();
    return in;
}

LEVEL2_FILTER_CONTEXT CLevel2Dlg::FilterContext(const PANE_INPUTS& in) const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Default market settings serve while no profile is loaded, so filtering works the same way
    // without one.
    static const MARKET_SETTINGS kDefaults;
    return MakeFilterContext(s ? s->layout.market : kDefaults, in.preMarket, in.afterHours, m_bPrimaryOnly != FALSE,
                             m_bNasdaqSymbol, m_bOptionMode.load());
}

// ---- loading a symbol (interface thread) ----

void CLevel2Dlg::LoadSymbol(const std::string& symbolIn, bool sendToLinked, bool userLoad)
{
    // A copy, because the members that receive the symbol below could be the very string a caller
    // passed by reference.
    std::string symbol = symbolIn;
    // Everything the session gives is asked before the window's lock.
    const PANE_INPUTS in = GatherPaneInputs(symbol);
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    const std::vector<CMsgOrder> orders = SessionRecords() ? SessionRecords()->GetOpenOrders() : std::vector<CMsgOrder>();
    {
        CSingleLock lock(m_csData);
        // Worked out before m_strSymbolShown changes; it tells ClearBookAndPanes whether the same
        // symbol is being loaded again.
        const bool same = !symbol.empty() && SameSymbol(symbol, m_strSymbolShown);
        m_strSymbol = symbol;
        m_bNasdaqSymbol = IsNasdaqSymbol(symbol.c_str());
        m_SymbolData.ClearQuote();
        // With cached data the panes are filled at once, and the shown symbol is set before
        // RefreshPanes so that the refill works for the new one. Without it the snapshot flag goes
        // down, which makes OnMessage fetch the data at the first market message.
        if (cache && !symbol.empty() && cache->GetSymbolData(symbol.c_str(), m_SymbolData)) {
            ClearBookAndPanes(same);
            m_bHaveSnapshot = true;
            m_strSymbolShown = symbol;
            RefreshPanes(TRUE, in);
        } else {
            ClearBookAndPanes(same);
            m_bHaveSnapshot = false;
        }
        // Set on both paths: OnMessage compares against it, so the data still awaited for this
        // symbol would otherwise be turned away.
        m_strSymbolShown = symbol;
        m_Order.SetSymbol(symbol);
        // The open orders go through the same handler as live order messages, after the panes were
        // cleared.
        for (const CMsgOrder& order : orders)
            OnOwnOrder(order);
        for (auto* agg : {m_pBidAggList.get(), m_pAskAggList.get()})
            if (agg)
                agg->SetSymbol(symbol);
    }
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetWindowText(symbol);
    // Order title: with the trading work.
    ClickSheetLoadSymbol(symbol, userLoad);
    RefreshPositionData();
    // Comes after the shown symbol is set and the lock released, so that the first answers already
    // match.
    SubscribeSymbol(symbol);
    // LinkSymbol passes false here, which keeps linked windows from sending a symbol back and
    // forth.
    if (sendToLinked)
        SendSymbolToLinkedWindows();
    if (userLoad) {
        const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
        CSingleLock lock(m_csData);
        m_bClickSheetFollows = s && s->layout.market.showClickEntryOnStart ? TRUE : FALSE;
        if (!m_bClickSheetFollows) {
            m_bClickEntryShown = FALSE;
            m_bTwoSidedShown = FALSE;
        }
    }
}

void CLevel2Dlg::SubscribeSymbol(const std::string& symbol)
{
    if (symbol.empty() || !(SessionMarketData() && SessionSettings()))
        return;
    // Level 2 first, then Level 1: both go to the server thread's queue in this order, so the
    // interface thread need not pause between them.
    SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel2);
    SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1);
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    // SetOrderSize, called further down, takes this lock again on the same thread, so m_csData has
    // to allow nested locking.
    CSingleLock lock(m_csData);
    auto known = std::find(m_SymbolHistory.begin(), m_SymbolHistory.end(), symbol);
    // A symbol already in the history keeps its place there. Its remembered size comes back unless
    // the settings keep the lot size across symbols or the size is 0.
    if (known != m_SymbolHistory.end()) {
        if (!s || !s->orderDefaults.keepLotSizeOnNewSymbol) {
            auto shares = m_SharesBySymbol.find(symbol);
            if (shares != m_SharesBySymbol.end() && shares->second != 0)
                SetOrderSize(shares->second);
        }
        return;
    }
    // An option window keeps its one-contract size.
    AddSymbolToHistory(symbol, m_bOptionMode ? 1 : (s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100));
}

// The list has a fixed limit, and the oldest symbol leaves when it is full: with a limit of 5, the
// sixth symbol pushes out the first. The history position then points at the new last entry. A
// size of 0 leaves the order size alone.
void CLevel2Dlg::AddSymbolToHistory(const std::string& symbol, int shares)
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const size_t most = s && s->level2MaxSymbols > 0 ? s->level2MaxSymbols : 5;
    if (m_SymbolHistory.size() >= most)
        m_SymbolHistory.pop_front();
    m_SymbolHistory.push_back(symbol);
    AddRecentSymbol(symbol);
    if (shares != 0)
        SetOrderSize(shares);
    m_nHistoryPos = static_cast<int>(m_SymbolHistory.size()) - 1;
}

// A repeated symbol moves to the end instead of appearing twice. Its removal already frees a
// place, so the oldest entry is dropped only for a symbol that is new to a full list.
void CLevel2Dlg::AddRecentSymbol(const std::string& symbol)
{
    if (symbol.empty())
        return;
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const size_t most = s && s->level2MaxSymbols > 0 ? s->level2MaxSymbols : 5;
    auto it = std::find(m_RecentSymbols.begin(), m_RecentSymbols.end(), symbol);
    if (it != m_RecentSymbols.end())
        m_RecentSymbols.erase(it);
    else if (m_RecentSymbols.size() >= most)
        m_RecentSymbols.erase(m_RecentSymbols.begin());
    m_RecentSymbols.push_back(symbol);
}

// The one place that changes the order size: it brings the pending order, the size remembered for
// the symbol, box 1014, the click sheet and the order title into line.
void CLevel2Dlg::SetOrderSize(int shares)
{
    m_nOrderShares = shares;
    const PROFILE_SETTINGS* s = Settings();
    {
        CSingleLock lock(m_csData);
        // The pending order takes the size too: a box opened next shows it.
        m_Order.quantity = shares;
        // Sizes are remembered by symbol only when a change of symbol may bring them back, which
        // the keep-lot-size setting rules out.
        if (!m_strSymbol.empty() && !(s && s->orderDefaults.keepLotSizeOnNewSymbol))
            m_SharesBySymbol[m_strSymbol] = shares;
    }
    Box(1014, std::to_string(shares));
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->SetShares(std::to_string(shares));
    UpdateOrderTitle();
}

std::vector<std::string> CLevel2Dlg::GetRecentSymbols(int n)
{
    CSingleLock lock(m_csData);
    std::vector<std::string> out;
    // Walks from the back, so the newest symbol comes first and at most n are returned.
    for (auto it = m_SymbolHistory.rbegin(); it != m_SymbolHistory.rend() && static_cast<int>(out.size()) < n; ++it)
        out.push_back(*it);
    return out;
}

void CLevel2Dlg::CollectLevel2Symbols(std::vector<std::string>& out)
{
    const std::vector<std::string> recent = GetRecentSymbols(10);
    // Appends to what the caller has already gathered; nothing in out is cleared.
    out.insert(out.end(), recent.begin(), recent.end());
}

void CLevel2Dlg::LinkSymbol(const std::string& symbol)
{
    LoadSymbol(symbol, false, false);
}

void CLevel2Dlg::Refresh()
{
    // The settings may have changed: the trader keys and the builder's settings are read anew.
    RebuildTraderKeys();
    // The symbol, the session's answers and the cache are fetched before the lock, in the same
    // order of locks as in LoadSymbol.
    const std::string symbol = GetLevel2Symbol();
    const PANE_INPUTS in = GatherPaneInputs(symbol);
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    CSingleLock lock(m_csData);
    if (cache && !symbol.empty())
        cache->GetSymbolData(symbol.c_str(), m_SymbolData);
    RefreshPanes(FALSE, in);
}

void CLevel2Dlg::SetOrderBoxOption(int value)
{
    // Has no effect without an order box. A box taken up again by Reuse starts at 1 whatever was
    // set here.
    if (m_pOrderBox)
        m_pOrderBox->m_bPriceLocked = value;
}

void CLevel2Dlg::ApplyListColors()
{
    if (m_pBidList)
        m_pBidList->LoadColors();
    if (m_pAskList)
        m_pAskList->LoadColors();
}

void CLevel2Dlg::OnTradeListLeftClick()
{
    // Puts the keyboard back into the symbol box after the click.
    m_SymbolEdit.SetFocus();
    SendSymbolToLinkedWindows();
}

std::string CLevel2Dlg::GetClosePriceText() { return GetBoxText(1005); }

// ---- position line ----

void CLevel2Dlg::RefreshPositionData()
{
    const std::string symbol = GetLevel2Symbol();
    CMsgPosition position;
    // The session is asked before the position lock is taken. A symbol without a position is
    // stored with 0 shares, which PositionOf reports as none.
    const bool found = SessionRecords() && !symbol.empty() && SessionRecords()->GetPosition(symbol, position);
    std::lock_guard<std::mutex> guard(m_positionLock);
    m_strPositionSymbol = symbol;
    m_fPositionPrice = found ? position.price : 0.0f;
    m_nPositionShares = found ? position.shares : 0;
}

bool CLevel2Dlg::PositionOf(const std::string& symbol, float& price, int32_t& shares) const
{
    // The position has a lock of its own, so reading it does not need m_csData. On false, price
    // and shares keep the values the caller gave them.
    std::lock_guard<std::mutex> guard(m_positionLock);
    if (!SameSymbol(symbol, m_strPositionSymbol) || m_nPositionShares == 0)
        return false;
    price = m_fPositionPrice;
    shares = m_nPositionShares;
    return true;
}

void CLevel2Dlg::SetShowPositionLine(bool on)
{
    m_bShowPositionLine = on;
    UpdatePositionLine();
}

void CLevel2Dlg::UpdatePositionLine()
{
    RefreshPositionData();
    if (!m_pBidList || !m_pAskList)
        return;
    // Each list takes the other's line state into its recount. The bid list goes first with the
    // ask list's old state, so it is asked a second time once the ask list has had its turn.
    m_pBidList->RequestRecount(0, m_pAskList->m_nPositionLineState);
    if (!m_bShowPositionLine)
        m_pBidList->ClearLineState();
    m_pAskList->RequestRecount(0, m_pBidList->m_nPositionLineState);
    if (!m_bShowPositionLine)
        m_pAskList->ClearLineState();
    m_pBidList->RequestRecount(0, m_pAskList->m_nPositionLineState);
    m_pBidList->MarkAllRowsDirty();
    m_pAskList->MarkAllRowsDirty();
    m_pBidList->Redraw();
    m_pAskList->Redraw();
}

// ---- aggregation view ----

void CLevel2Dlg::SetAggregationView(BOOL show, BOOL relayout)
{
    // New lists are built here without the lock and moved into the members under it below, so the
    // network thread never meets a half-made list.
    std::unique_ptr<CLevel2PriceAggList> bidAgg, askAgg;
    if (show) {
        const COLORREF back = Colour(27);
        const std::string symbol = GetLevel2Symbol();
        auto make = [&](int side, UINT id) {
            auto list = std::make_unique<CLevel2PriceAggList>(SessionSettings(), side, 0);
            list->Attach(id, this);
            // The bid side never has a scroll bar, and the ask side has one only when the view
            // option is on.
            if (side == 1 || !m_bScrollBars) {
                if (list->m_pScrollBar)
                    list->m_pScrollBar->MoveWindow(0, 0, 0, 0, FALSE);
                list->m_nScrollBarWidth = 0;
            }
            list->SetBkColor(back);
            if (!m_pSettings->font.FaceName().empty()) {
                list->m_LogFont = m_FontRecord;
                list->SetFontHeight(m_FontRecord.lfHeight);
            }
            list->SetSymbol(symbol);
            list->m_bGroupByBasisPoints = m_bGroupByBasisPoints;
            return list;
        };
        // Made on first use only. Hiding the view keeps the lists, so showing it again takes up
        // the same ones.
        if (!m_pBidAggList)
            bidAgg = make(1, 1087);
        if (!m_pAskAggList)
            askAgg = make(0, 1112);
    }
    {
        // The network threads read the lists and the view flag under the window's lock.
        CSingleLock lock(m_csData);
        if (bidAgg)
            m_pBidAggList = std::move(bidAgg);
        if (askAgg)
            m_pAskAggList = std::move(askAgg);
        m_bAggregateView = show ? TRUE : FALSE;
        for (auto* agg : {m_pBidAggList.get(), m_pAskAggList.get()})
            if (agg)
                agg->m_bEnabled = show;
        // Just one of the two pairs of lists draws at a time. The flags change together with
        // m_bAggregateView under the one lock, so a message sees either the old view or the new.
        for (auto* list : {m_pBidList.get(), m_pAskList.get()})
            if (list)
                list->m_bDrawEnabled = !show;
    }
    for (auto* agg : {m_pBidAggList.get(), m_pAskAggList.get()})
        if (agg)
            agg->ShowWindow(show ? SW_SHOW : SW_HIDE);
    for (auto* list : {m_pBidList.get(), m_pAskList.get()})
        if (list)
            list->ShowWindow(show ? SW_HIDE : SW_SHOW);
    if (relayout)
        Refresh();
    Relayout();
}

// ---- layout ----

void CLevel2Dlg::Relayout()
{
    if (!IsWindow())
        return;
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

// The result is in this window's client coordinates, ready for MoveWindow. A control that does not
// exist gives an empty rectangle.
void CLevel2Dlg::ScreenRectOf(int id, RECT& out) const
{
    out = RECT{};
    if (CWnd* w = GetDlgItem(id)) {
        w->GetWindowRect(&out);
        ScreenToClient(&out);
    }
}

void CLevel2Dlg::OnSize(UINT type, int cx, int cy)
{
    // A minimised window reports no useful size, and laying out for it would squeeze every pane.
    if (type == SIZE_MINIMIZED)
        return;
    CBaseDlg::OnSize(type, cx, cy);
    // A size message can arrive while the window is being created, before OnInitDialog has made
    // the lists.
    if (!m_pBidList)
        return;
    const PANE_INPUTS in = GatherPaneInputs(GetLevel2Symbol());
    {
        CSingleLock lock(m_csData);
        LayoutLocked(cx, cy);
        RefreshPanes(FALSE, in);
    }
    // The click sheet and the stop limit dialog are told after the lock is released.
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->OnSize(type, cx, cy);
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow())
        m_pStopLimitDlg->OnSize(type, cx, cy);
    Invalidate();
}

// The caller holds m_csData. The layout runs from top to bottom, with y as the next free line: top
// row, Level 1 grid, titles, panes. A docked click sheet takes its height off the bottom first.
void CLevel2Dlg::LayoutLocked(int cx, int cy)
{
    if (m_bClickSheetDocked)
        cy -= DockedSheetHeight();
    // A first size of width 0 (a window not yet shown) must not fix the proportions.
    if (m_nInitialCx <= 0 && cx > 0) {
        m_nInitialCx = cx;
        m_nInitialCy = cy;
    }
    for (int k = 0; k < kTopRowControls; ++k) {
        CWnd* w = GetDlgItem(kTopRow[k]);
        if (!w)
            continue;
        RECT r;
        ScreenRectOf(kTopRow[k], r);
        // The first control found sets the margin, once; -1 means not taken yet.
        if (m_nMargin == -1)
            m_nMargin = r.left;
        // The fractions come from the first layout and are then kept, so repeated resizing adds up
        // no rounding errors. A control from 60 to 120 in a window first 300 wide gets 0.2 and
        // 0.4. A left fraction of 0 means not taken yet.
        if (m_fLeftFrac[k] == 0 && m_nInitialCx > 0) {
            m_fLeftFrac[k] = static_cast<float>(r.left) / static_cast<float>(m_nInitialCx);
            m_fRightFrac[k] = static_cast<float>(r.right) / static_cast<float>(m_nInitialCx);
        }
        const SPAN span = TopRowSpan(k, cx, m_nMargin, m_fLeftFrac[k], m_fRightFrac[k]);
        w->MoveWindow(span.left, r.top, span.right - span.left, r.bottom - r.top, TRUE);
    }
    RECT symbolRect;
    ScreenRectOf(1000, symbolRect);
    int y = symbolRect.bottom + kLevel2Gap;
    // The symbol box's height serves as the line height for the grid and for the title row.
    const int h = symbolRect.bottom - symbolRect.top;
    int nextY = y;
    const std::vector<GRID_CELL> grid = Level1Grid(static_cast<int>(m_Level1Ids.size()), m_nLevel1Columns, cx, y, h, &nextY);
    // Cell k belongs to entry k of m_Level1Ids, labels and values alike. Each control keeps its
    // own height, and an id without a control is skipped.
    for (size_t k = 0; k < grid.size(); ++k)
        if (CWnd* w = GetDlgItem(m_Level1Ids[k])) {
            RECT r;
            ScreenRectOf(m_Level1Ids[k], r);
            w->MoveWindow(grid[k].x, grid[k].y, grid[k].width, r.bottom - r.top, FALSE);
        }
    y = nextY;
    LEVEL2_VIEW_OPTIONS o;
    o.showHeaders = m_bShowHeaders != FALSE;
    o.showPrints = m_bShowPrints != FALSE;
    o.printsExchange = m_bPrintsExchange != FALSE;
    o.printsTime = m_bPrintsTime != FALSE;
    o.scrollBars = m_bScrollBars != FALSE;
    if (m_bShowHeaders) {
        const std::vector<int> widths = HeaderWidths(cx, o);
        int x = kLevel2Margin;
        for (size_t j = 0; j < widths.size(); ++j)
            if (CWnd* w = GetDlgItem(kHeaderRow[j])) {
                RECT r;
                ScreenRectOf(kHeaderRow[j], r);
                w->MoveWindow(x, y, widths[j], r.bottom - r.top, FALSE);
                x += widths[j];
            }
        y += h + kLevel2Gap;
    }
    const int s = GetSystemMetrics(SM_CYHSCROLL);
    const PANE_WIDTHS panes = PaneWidths(cx, o, s);
    // Never negative: if the rows above already fill a very low window, the panes get height 0.
    const int paneHeight = std::max(0, cy - y - kLevel2Margin);
    m_pBidList->MoveWindow(kLevel2Margin, y, panes.bid, paneHeight, FALSE);
    m_pBidList->RecalcColumnWidths();
    m_pAskList->MoveWindow(kLevel2Margin + panes.bid, y, panes.ask, paneHeight, FALSE);
    m_pAskList->RecalcColumnWidths();
    // The aggregation lists lie exactly over the ordinary ones, as only one pair is visible at a
    // time.
    if (m_bAggregateView) {
        if (m_pBidAggList) {
            m_pBidAggList->MoveWindow(kLevel2Margin, y, panes.bid, paneHeight, FALSE);
            m_pBidAggList->RecalcColumnWidths();
        }
        if (m_pAskAggList) {
            m_pAskAggList->MoveWindow(kLevel2Margin + panes.bid, y, panes.ask, paneHeight, FALSE);
            m_pAskAggList->RecalcColumnWidths();
        }
    }
    const int printsLeft = kLevel2Margin + panes.bid + panes.ask;
    m_pTradeList->MoveWindow(printsLeft, y, panes.prints, paneHeight, FALSE);
    m_pTradeList->ShowWindow(m_bShowPrints ? SW_SHOW : SW_HIDE);
    m_pTradeList->RecalcColumnWidths();
    // The list font fitted to the width ("999.00" in the narrowest column).
    int height = m_pBidList->FitFontToWidth(cx, 0.062f, 1.0f, "999.00", 3) + 1;
    // The fixed font overrules the fitted height. Windows allows a negative lfHeight, which gives
    // the character height, so -18 is taken as 18.
    if (m_bFixedFont)
        height = std::abs(m_pSettings->font.lfHeight);
    // The aggregation lists are null until that view is first shown, hence the check.
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                             static_cast<CQuickList*>(m_pBidAggList.get()), static_cast<CQuickList*>(m_pAskAggList.get()),
                             static_cast<CQuickList*>(m_pTradeList.get())})
        if (list)
            list->SetFontHeight(height);
    if (m_bShowHeaders)
        PlaceTitlesLocked(panes, printsLeft, std::min(height, h), s);
    // The height in use is stored in the settings, from where a fixed font takes it at the next
    // layout.
    m_pSettings->font.lfHeight = height;
    m_nLastCx = cx;
    m_nLastCy = cy;
}

void CLevel2Dlg::PlaceTitlesLocked(const PANE_WIDTHS& panes, int printsLeft, int lineHeight, int scrollBar)
{
    // The titles over their columns in the lists' face, one line of the header row high at most, and
    // smaller where a pane's three titles would not stand apart (a narrow window ran "MMID", "Bid" and
    // "Size" into each other).
    const int sb = m_bScrollBars ? scrollBar : 0;
    const TRADE_COLUMN_WIDTHS tw = m_pTradeList->Widths();
    // The width in which each pane's three titles must fit. Bid and ask lose the scroll bar's
    // width, while the prints count only the columns they show.
    const int paneWidth[3] = {panes.bid - sb, panes.ask - sb, tw.price + tw.size + tw.third};
    // The inner height of the first title box limits the line, so that no title is cut at the
    // bottom.
    if (const CTextBox* first = GetBox(kHeaderRow[0]); first && first->IsWindow()) {
        RECT row{};
        first->GetClientRect(&row);
        if (row.bottom > 0)
            lineHeight = std::min(lineHeight, static_cast<int>(row.bottom));
    }
    LOGFONT lf = m_FontRecord;
    CClientDC dc(this);
    // Tries the titles one pixel smaller each time until all three panes have room. It starts at 8
    // or more and stops at 8 even if they still do not fit, so the loop always ends.
    for (int line = std::max(lineHeight, 8);; --line) {
        lf.lfHeight = line;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        int widths[9] = {};
        for (int j = 0; j < 9; ++j)
            if (const CTextBox* b = GetBox(kHeaderRow[j]))
                widths[j] = static_cast<int>(dc.GetTextExtent(b->GetText()).cx);
        // The font must be out of the device context before it is destroyed at the end of this
        // pass; GDI does not delete an object that is still selected.
        dc.SelectObject(old);
        bool apart = true;
        // The three text widths plus 16 pixels for gaps must fit: 40 + 30 + 34 + 16 = 120 passes
        // in a pane of 120 and fails in one of 119.
        for (int pane = 0; pane < 3 && apart; ++pane)
            apart = widths[3 * pane] + widths[3 * pane + 1] + widths[3 * pane + 2] + 4 * 4 <= paneWidth[pane];
        if (!apart && line > 8)
            continue;
        // Moves title j to x, 4 pixels wider than its text. The box keeps its top and height, and
        // takes the font size that the loop settled on.
        auto place = [&](int j, int x) {
            CTextBox* box = GetBox(kHeaderRow[j]);
            if (!box || !box->IsWindow())
                return;
            RECT r;
            ScreenRectOf(kHeaderRow[j], r);
            box->SetBoxLogFont(&lf);
            box->MoveWindow(x, r.top, widths[j] + 4, r.bottom - r.top, FALSE);
        };
        for (int c = 0; c < 3; ++c) {
            // The last two terms shift the second title of a pane left by 1 pixel and the third by
            // 2; the first stays where it is.
            place(c, BidTitleX(c, panes.bid, sb, widths[c]) - 2 * (c == 2) - (c == 1));
            place(3 + c, AskTitleX(c, kLevel2Margin + panes.bid, panes.ask, sb, widths[3 + c]) - 2 * (c == 2) - (c == 1));
            place(6 + c, PrintsTitleX(c, printsLeft, panes.prints, paneWidth[2], widths[6 + c]) - 2 * (c == 2) - (c == 1));
        }
        return;
    }
}
