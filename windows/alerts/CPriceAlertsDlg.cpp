// The Price Alerts window: set-up and shutdown, rows and their cells, the checks of trades and quotes,
// automatic sends, blinking and the session's alert list. The panels are in CPriceAlertsDlgPanel.cpp.
#include "windows/alerts/CPriceAlertsDlg.h"

#include <algorithm>
#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/SysColors.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/RecordAs.h"
#include "protocol/SymbolText.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/model/PriceAlertText.h"
#include "windows/alerts/model/PriceAlertTrigger.h"

namespace {

constexpr UINT kMenuId = 351;
constexpr UINT_PTR kBlinkTimer = 1;
// Posted at set-up: the rows' symbols are subscribed once the session lists the window, so no first
// quote finds nobody.
constexpr UINT kMsgSubscribeAtStart = WM_APP + 1030;
// Posted by a send on the network thread: the panel and the selection follow on the interface thread.
constexpr UINT kMsgAfterSend = WM_APP + 1031;

// What the interface thread needs after a send. FinishSends gives it up to PostMessage as a
// unique_ptr, and WindowProc only borrows it through lParam.
struct AFTER_SEND {
    std::string symbol;
    bool cover = false;
};

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = CPriceAlertsDlg::kColumns;
    t.columnCount = CPriceAlertsDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = "Price Alerts";
    t.symbolColumnId = CPriceAlertsDlg::kSymbol;
    t.timerId = kBlinkTimer;
    // Each tick swaps the colours of a fired cell once, so a full blink, there and back, takes two
    // ticks or 1000 ms.
    t.timerMs = 500;
    t.resortKeyColumn = true;  // an added alert is sorted into place, by its symbol too
    t.recolourEqualText = true;  // the Symbol cell's colours tell the alert's state
    return t;
}

ALERT_WINDOW_TRAITS AlertTraits()
{
    ALERT_WINDOW_TRAITS t;
    t.panel = ALERT_PANEL::PriceAlerts;
    t.colorValues = kPriceAlertColorValues;
    t.saveListCommand = 33217;
    t.fileExtension = "ale";
    t.listEntries = "price alerts";
    return t;
}

// The key comes from the alert's own number and not its symbol, so two alerts on one symbol keep
// separate rows; number 7 gives "#7".
std::string RowKey(const PRICE_ALERT_ITEM& item) { return "#" + std::to_string(item.nRowKey); }

}  // namespace

const GRID_COLUMN CPriceAlertsDlg::kColumns[kColumnCount] = {{"Symbol", kSymbol}, {"Below", kBelow}, {"Above", kAbove}};

CPriceAlertsDlg::CPriceAlertsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CAlertGridWindow(session, settings, Traits(), AlertTraits())
{
}

// StoreAlerts with deleteRows has already taken off one for each armed row it dropped, so only
// what is left in m_nAttachedOrders is returned here and nothing is subtracted twice.
CPriceAlertsDlg::~CPriceAlertsDlg()
{
    // Armed orders of rows that never reached the shutdown leave the session's count.
    if (m_nAttachedOrders > 0 && SessionAlerts())
        SessionAlerts()->ChangeArmedAlertOrders(-m_nAttachedOrders);
}

const CMessageMap* CPriceAlertsDlg::GetMessageMap() const
{
    // A static, built at the first call and shared by every window of this class. Menu commands
    // and panel buttons meet in one handler where they do the same thing, as 32771 and kDelete do
    // in OnDelete.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(33216, &CPriceAlertsDlg::OnShowDetails)
                                       .OnCommand(32815, &CPriceAlertsDlg::OnNewSymbol)
                                       .OnCommand(32771, &CPriceAlertsDlg::OnDelete)
                                       .OnCommand(kAdd, &CPriceAlertsDlg::OnAdd)
                                       .OnCommand(kUpdate, &CPriceAlertsDlg::OnUpdate)
                                       .OnCommand(kDelete, &CPriceAlertsDlg::OnDelete)
                                       .OnCommand(kNew, &CPriceAlertsDlg::OnNewSymbol)
                                       .OnCommand(kLast, &CPriceAlertsDlg::OnTriggerChanged)
                                       .OnCommand(kBid, &CPriceAlertsDlg::OnTriggerChanged)
                                       .OnCommand(kAsk, &CPriceAlertsDlg::OnTriggerChanged)
                                       .OnCommand(kAttach, &CPriceAlertsDlg::OnAttachOrder)
                                       .OnCommand(kRemove, &CPriceAlertsDlg::OnRemoveOrder)
                                       .OnCommand(kPopUp, &CPriceAlertsDlg::OnPopUpWindow)
                                       .OnCommand(kPlaySound, &CPriceAlertsDlg::OnPopUpWindow)
                                       .OnCommand(kPhantom, &CPriceAlertsDlg::OnPopUpWindow)
                                       .OnCommand(kTestSound, &CPriceAlertsDlg::OnTestSound)
                                       .OnCommand(kBrowseSound, &CPriceAlertsDlg::OnBrowseSoundFile)
                                       .OnCommand(kTextColor, &CPriceAlertsDlg::OnTextColor)
                                       .OnCommand(33217, &CPriceAlertsDlg::OnSaveAlertsList)
                                       .OnCommand(33218, &CPriceAlertsDlg::OnLoadAlertsList)
                                       .OnCommand(kBackColor, &CPriceAlertsDlg::OnBackColor)
                                       .OnControl(CBN_SELCHANGE, kSide, &CPriceAlertsDlg::OnOrderSideChanged)
                                       .OnControl(CBN_SELCHANGE, kDestination, &CPriceAlertsDlg::OnDestinationChanged)
                                       .OnControl(CBN_SELCHANGE, kType, &CPriceAlertsDlg::OnOrderTypeChangedCommand)
                                       .OnNotify(NM_CLICK, kGridId, &CPriceAlertsDlg::OnClickList);
    return &map;
}

// ---- set-up and shutdown ----

BOOL CPriceAlertsDlg::OnInitDialog()
{
    // The colours are set before the frame's OnInitDialog, so its set-up finds the alert colours
    // in m_colors.
    m_alertColors.selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_alertColors.selBack = GetSysColor(COLOR_HIGHLIGHT);
    m_colors.text = m_alertColors.text;
    m_colors.back = m_alertColors.back;
    CGridWindow::OnInitDialog();
    m_Grid.SetSingleColSelection(true);
    m_Grid.SetFixedRowSelection(false);
    m_Grid.SetAllowColumnHide(true);
    m_Grid.EnableHiddenColUnhide(false);
    m_textColorButton.SubclassDlgItem(kTextColor, this);
    m_backColorButton.SubclassDlgItem(kBackColor, this);
    m_testSoundButton.SubclassDlgItem(kTestSound, this);
    m_browseSoundButton.SubclassDlgItem(kBrowseSound, this);
    if (m_testSoundBitmap.LoadBitmap(427))
        m_testSoundButton.SetBitmap(&m_testSoundBitmap);
    if (m_browseSoundBitmap.LoadBitmap(426))
        m_browseSoundButton.SetBitmap(&m_browseSoundBitmap);
    AttachOrderSection(true);
    {
        // The grid starts right under the collapsed section, at the panel's foot.
        RECT grid{}, client{};
        m_Grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        GetClientRect(&client);
        // A client area shorter than kListTopWithDetails would give a negative height; the maximum
        // makes it 0.
        m_Grid.SetWindowPos(nullptr, 0, kListTopWithDetails, client.right, std::max<LONG>(0, client.bottom - kListTopWithDetails),
                            SWP_NOZORDER);
    }
    ApplyStoredDetails();

    // The rows from the session's list; an unsent alert that came with an order gets its cover order.
    const PRICE_ALERT_LIST alerts = SessionAlerts() ? SessionAlerts()->CopyPriceAlertList() : PRICE_ALERT_LIST{};
    for (const PRICE_ALERT& a : alerts) {
        // A cover alert already sent takes the other branch and comes back without an order, so
        // reopening the window does not arm it a second time.
        if (a.coverOrder && !a.orderSent && SessionOrders()) {
            CMsgOrder order;
            const int side = CoverOrderSide(a.below, a.above);
            SessionOrders()->BuildCoverOrder(order, a.symbol, side, false);
            // The side worked out from the alert's levels and the stored share count replace what
            // BuildCoverOrder put in; the order is priced after that, from the same two levels.
            order.side = side;
            order.quantity = a.coverShares;
            order.displaySize = a.coverShares;
            PriceCoverOrder(order, a.below, a.above,
                            SessionOrders()->GetCoverPayThruAmount(IsNasdaqSymbol(a.symbol.c_str())));
            AddAlert(a.symbol, a.below, a.above, a.triggerKind, a.comment, false, &order, false);
        } else {
            // Both calls add without subscribing and without showing the row: the subscription
            // waits for kMsgSubscribeAtStart, and the panel is filled once, after the loop.
            AddAlert(a.symbol, a.below, a.above, a.triggerKind, a.comment, false, nullptr, false);
        }
    }
    PostMessage(kMsgSubscribeAtStart);

    // The order panel.
    m_order.FillSides();
    FillDefaultOrderLists(IsNasdaqWindowSymbol());
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without settings the size starts at 100.
    SetOrderSize(s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100);
    UpdateReserve(true);
    SelectSideEntry(false);
    OnOrderTypeChanged(true);
    SetDlgItemText(kLimit, "0");
    SetDlgItemText(kStop, "0");
    // The header counts as a used row, so 1 means no alerts. With three alerts GetUsedRows gives 4
    // and row 3, the last one, is shown.
    if (GetUsedRows() <= 1)
        ClearOrderPanel(true);
    else
        ShowRow(GetUsedRows() - 1);

    // The alert mode.
    if (SessionAlerts() && s) {
        const ISessionAlerts::PRICE_ALERT_MODE mode = SessionAlerts()->GetPriceAlertMode();
        CheckDlgButton(kPopUp, mode.popup ? 1 : 0);
        CheckDlgButton(kPlaySound, mode.sound ? 1 : 0);
        CheckDlgButton(kPhantom, mode.phantom ? 1 : 0);
        SetDlgItemText(kSoundFile, mode.soundFile);
        for (Corvantis::CColorButton* b : {&m_textColorButton, &m_backColorButton})
            b->SetColors(s->layout.priceAlertBackColor, s->layout.priceAlertTextColor);
    }
    m_Grid.ExpandColumnsToFit();
    UpdateButtonStates();
    return TRUE;
}

// The two private messages are answered here and do not reach the base class; everything else goes
// on to it.
LRESULT CPriceAlertsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgSubscribeAtStart) {
        SubscribeRowSymbols();
        return 0;
    }
    if (message == kMsgAfterSend) {
        if (const auto* after = reinterpret_cast<const AFTER_SEND*>(lParam))
            AfterSend(after->symbol, after->cover);
        return 0;
    }
    return CAlertGridWindow::WindowProc(message, wParam, lParam);
}

void CPriceAlertsDlg::RowSymbolsLocked(std::vector<std::string>& out) const
{
    for (const auto& item : m_listAlerts)
        out.push_back(item->strSymbol);
}

int CPriceAlertsDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    // The sign follows the sort direction: 1 when ascending, -1 when descending. Turning the sort
    // round therefore leaves the blank row at the same end instead of moving it to the other.
    if (first->GetColumnId() < 0 && first->IsEmpty())
        return m_bSortAscending ? 1 : -1;
    return ComparePriceAlertTexts(first->GetColumnId(), first->GetText(), second->GetText());
}

// ---- rows and cells (under m_cs) ----

int CPriceAlertsDlg::FindItemRowLocked(const PRICE_ALERT_ITEM& item) const { return FindRowLocked(RowKey(item)); }

// Finds the alert behind a grid row by the key in its Symbol cell, not by index, because sorting
// moves the rows while m_listAlerts keeps the order of adding. Row 0 is the header and gives null.
// The alert stays owned by the list, so the pointer may be used only while the lock is held.
PRICE_ALERT_ITEM* CPriceAlertsDlg::ItemOfRowLocked(int row) const
{
    if (row < 1 || row >= GetUsedRows())
        return nullptr;
    const int column = GetColumnPosition(kSymbol);
    const CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    if (!cell)
        return nullptr;
    const std::string key = cell->GetKeyText();
    for (const auto& item : m_listAlerts)
        if (RowKey(*item) == key)
            return item.get();
    return nullptr;
}

void CPriceAlertsDlg::WriteSymbolCellLocked(const PRICE_ALERT_ITEM& item)
{
    const int row = FindItemRowLocked(item);
    if (row < 1)
        return;
    // An attached order is tested before a sent one, so an alert with both flags shows the
    // attached colours. With neither flag the plain colours chosen here stay.
    COLORREF text = m_alertColors.text, back = m_alertColors.back;
    if (item.bOrderAttached) {
        text = item.bCoverOrder ? m_alertColors.coverAttachedText : m_alertColors.attachedText;
        back = item.bCoverOrder ? m_alertColors.coverAttachedBack : m_alertColors.attachedBack;
    } else if (item.bOrderSent) {
        text = item.bCoverOrder ? m_alertColors.coverSentText : m_alertColors.sentText;
        back = item.bCoverOrder ? m_alertColors.coverSentBack : m_alertColors.sentBack;
    }
    SetCellLocked(row, RowKey(item), kSymbol, item.strSymbol, text, back, false);
    const int column = GetColumnPosition(kSymbol);
    // The grid's lock is taken inside the window's lock, here and in BlinkCellLocked. Code that
    // needs both has to keep that order, or two threads could each wait for the other.
    CSingleLock grid(m_Grid.GetLock());
    if (CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column)) {
        LOGFONT font = m_Grid.GetGridFont();
        // Both font values are written in either case, so a row that is no longer a cover alert
        // loses the heavy underlined look.
        font.lfWeight = item.bCoverOrder ? 900 : 400;
        font.lfUnderline = item.bCoverOrder ? 1 : 0;
        cell->SetFont(&font);
    }
    MarkDirty();
}

void CPriceAlertsDlg::WriteRowLocked(int row, const PRICE_ALERT_ITEM& item)
{
    const std::string key = RowKey(item);
    const int precision = Precision();
    // The price cells are written in the plain colours even for a fired alert; the next blink tick
    // colours them again. The alert's order state shows in the Symbol cell alone.
    SetCellLocked(row, key, kBelow, AlertPriceText(item.fBelowPrice, precision), m_alertColors.text,
                  m_alertColors.back, false);
    SetCellLocked(row, key, kAbove, AlertPriceText(item.fAbovePrice, precision), m_alertColors.text,
                  m_alertColors.back, false);
    WriteSymbolCellLocked(item);
}

void CPriceAlertsDlg::BlinkCellLocked(int columnId, const PRICE_ALERT_ITEM& item, COLORREF text, COLORREF back,
                                      bool restore)
{
    const int row = FindItemRowLocked(item);
    const int column = GetColumnPosition(columnId);
    if (row < 1 || column < 0)
        return;
    CSingleLock grid(m_Grid.GetLock());
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return;
    // A restore ignores `text` and `back`, which is why its callers pass 0 for both.
    if (restore) {
        cell->SetBackClr(m_alertColors.back);
        cell->SetTextClr(m_alertColors.text);
    } else {
        // The cell's present colour is the only memory of the blink phase: plain turns to the
        // fired colour, anything else turns back to plain. Background and text are swapped
        // separately, so a fired colour equal to the plain one just leaves that half still.
        cell->SetBackClr(cell->GetBackClr() == m_alertColors.back ? back : m_alertColors.back);
        cell->SetTextClr(cell->GetTextClr() == m_alertColors.text ? text : m_alertColors.text);
    }
    m_Grid.RedrawCell(row, column);
    MarkDirty();
}

// Takes the alert out of everything that refers to it and then frees it. The fired lists and the
// symbol index hold raw pointers, so they must be cleared before the last line destroys the
// object; `item` is dangling once this returns. The grid row is not touched here.
void CPriceAlertsDlg::RemoveItemLocked(PRICE_ALERT_ITEM* item)
{
    std::erase(m_listBelowTriggered, item);
    std::erase(m_listAboveTriggered, item);
    if (item->bOrderAttached)
        ChangeAttached(-1);
    if (auto it = m_alertsBySymbol.find(item->strSymbol); it != m_alertsBySymbol.end()) {
        std::erase(it->second, item);
        // A symbol without alerts leaves the index, so its trades and quotes stop at the lookup.
        if (it->second.empty())
            m_alertsBySymbol.erase(it);
    }
    std::erase_if(m_listAlerts, [&](const std::unique_ptr<PRICE_ALERT_ITEM>& p) { return p.get() == item; });
}

void CPriceAlertsDlg::DeleteRowsLocked(std::vector<int> rows)
{
    // Deleted from the highest number down, since each deletion moves the rows below it up. For
    // rows 2 and 5, deleting 2 first would leave the second one at 4. The numbers must be
    // distinct, or a repeated one would take a second row.
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        DeleteRowLocked(*it);
}

// Moves the window's count and the session's count of armed orders together. The window's own
// share is kept so that the destructor can give back exactly that.
void CPriceAlertsDlg::ChangeAttached(int delta)
{
    m_nAttachedOrders += delta;
    if (SessionAlerts())
        SessionAlerts()->ChangeArmedAlertOrders(delta);
}

PRICE_ALERT CPriceAlertsDlg::ToSessionAlert(const PRICE_ALERT_ITEM& item) const
{
    PRICE_ALERT a;
    a.symbol = item.strSymbol;
    a.below = item.fBelowPrice;
    a.above = item.fAbovePrice;
    a.triggerKind = item.nTriggerPrice;
    a.comment = item.strComment;
    // The order itself is not carried over, only the two flags and the share count, from which
    // OnInitDialog builds a fresh cover order.
    a.coverOrder = item.bCoverOrder ? 1 : 0;
    a.orderSent = item.bOrderSent ? 1 : 0;
    a.coverShares = item.nCoverShares;
    return a;
}

void CPriceAlertsDlg::AddAlert(const std::string& symbol, float below, float above, int triggerPrice,
                               const std::string& comment, bool subscribe, const CMsgOrder* order, bool showLastRow)
{
    if (symbol.empty())
        return;
    {
        // The lock covers the row alone; the subscription, the log and the panel follow once it is
        // released.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        AddAlertLocked(symbol, below, above, triggerPrice, comment, order);
    }
    // The alert is in m_alertsBySymbol by now, so the first message for the symbol finds it.
    if (subscribe && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, 1);
    if (SessionLog())
        SessionLog()->WriteLog("Price Alert: Add Symbol - Symbol " + symbol);
    if (showLastRow && GetUsedRows() > 1 && IsWindow())
        ShowRow(GetUsedRows() - 1);
}

void CPriceAlertsDlg::AddAlertLocked(const std::string& symbol, float below, float above, int triggerPrice,
                                     const std::string& comment, const CMsgOrder* order)
{
    auto item = std::make_unique<PRICE_ALERT_ITEM>();
    item->strSymbol = symbol;
    item->fBelowPrice = below;
    item->fAbovePrice = above;
    item->nTriggerPrice = triggerPrice;
    item->strComment = comment;
    // The counter only goes up, so a deleted alert's key is not given to a later one.
    item->nRowKey = m_nNextKey++;
    // An order passed in makes this a cover alert and is counted as armed at once. It is copied,
    // so the caller's order need not outlive the call.
    if (order) {
        item->order.CopyFrom(*order);
        item->bOrderAttached = true;
        item->bCoverOrder = true;
        item->nCoverShares = order->quantity;
        ChangeAttached(1);
    }
    const int row = AddRowLocked(RowKey(*item));
    // Taken before the move. Moving the unique_ptr into the list does not move the alert it points
    // to, so this reference and the pointer put in the index stay valid.
    PRICE_ALERT_ITEM& added = *item;
    m_listAlerts.push_back(std::move(item));
    m_alertsBySymbol[added.strSymbol].push_back(&added);
    WriteRowLocked(row, added);
    // Last, because sorting the row into place needs its cells written.
    RowAddedLocked();
}

void CPriceAlertsDlg::KeepRowsBeforeLoad()
{
    m_alertsBeforeLoad.clear();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Kept as session alerts, by value, so they survive the rows they were made from.
    for (const auto& item : m_listAlerts)
        m_alertsBeforeLoad.push_back(ToSessionAlert(*item));
}

void CPriceAlertsDlg::StoreRowsBeforeLoad()
{
    // The session's list took the loaded rows as they went in: it is given the kept ones back whole.
    const PRICE_ALERT_LIST kept = std::move(m_alertsBeforeLoad);
    m_alertsBeforeLoad.clear();
    // The empty symbol stands for the whole list, and the rows still in the window are dropped.
    // The kept alerts are stored in place of those rows.
    StoreAlerts(std::string(), true, false, &kept);
}

// Copies the alerts under the lock and hands them to the session after it. An empty `symbol` takes
// all of them, another only its own. The filter does not limit deleteRows, which drops every
// alert. The returned symbols come one per alert, repeats included, and from the rows even when
// `instead` is what gets stored.
std::vector<std::string> CPriceAlertsDlg::StoreAlerts(const std::string& symbol, bool deleteRows, bool reload,
                                                      const PRICE_ALERT_LIST* instead)
{
    std::vector<std::string> symbols;
    PRICE_ALERT_LIST alerts;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const auto& item : m_listAlerts) {
            if (!symbol.empty() && item->strSymbol != symbol)
                continue;
            symbols.push_back(item->strSymbol);
            alerts.push_back(ToSessionAlert(*item));
        }
        if (deleteRows) {
            // The fired lists go first, as they point at alerts that m_listAlerts is about to
            // free. The armed orders are counted off while the alerts can still be read.
            m_listBelowTriggered.clear();
            m_listAboveTriggered.clear();
            for (const auto& item : m_listAlerts)
                if (item->bOrderAttached)
                    ChangeAttached(-1);
            m_listAlerts.clear();
            m_alertsBySymbol.clear();
        }
    }
    if (SessionAlerts())
        SessionAlerts()->StorePriceAlerts(symbol, instead ? *instead : alerts, reload);
    return symbols;
}

size_t CPriceAlertsDlg::GetAlertCount()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_listAlerts.size();
}

// Copies the alert out field by field, so the caller can read it without the lock. A row with no
// alert returns false and leaves `out` untouched.
bool CPriceAlertsDlg::GetRowItem(int row, PRICE_ALERT_ITEM& out)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const PRICE_ALERT_ITEM* item = ItemOfRowLocked(row);
    if (!item)
        return false;
    out.strSymbol = item->strSymbol;
    out.fBelowPrice = item->fBelowPrice;
    out.fAbovePrice = item->fAbovePrice;
    out.nTriggerPrice = item->nTriggerPrice;
    out.bBelowTriggered = item->bBelowTriggered;
    out.bAboveTriggered = item->bAboveTriggered;
    out.bOrderAttached = item->bOrderAttached;
    out.order.CopyFrom(item->order);
    out.strComment = item->strComment;
    out.bCoverOrder = item->bCoverOrder;
    out.bOrderSent = item->bOrderSent;
    out.nCoverShares = item->nCoverShares;
    out.nRowKey = item->nRowKey;
    return true;
}

int CPriceAlertsDlg::GetFiredCount(bool below)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return static_cast<int>(below ? m_listBelowTriggered.size() : m_listAboveTriggered.size());
}

// ---- messages (network thread) ----

bool CPriceAlertsDlg::AcceptsMessage(int32_t type) { return type == M_LEVEL1 || type == M_TRADE; }

void CPriceAlertsDlg::OnMessage(const CMessage* message)
{
    // Messages that arrive while the busy flag is set are dropped, not kept for later.
    if (!message || m_bBusy.load())
        return;
    if (message->type == M_TRADE) {
        if (const auto* trade = As<CMsgTrade>(message))
            OnTradeMsg(*trade);
    } else if (message->type == M_LEVEL1) {
        if (const auto* quote = As<CMsgLevel1>(message))
            OnLevel1Msg(*quote);
    }
}

void CPriceAlertsDlg::OnTradeMsg(const CMsgTrade& trade)
{
    const std::string symbol(trade.Symbol());
    if (symbol.empty())
        return;
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without settings only primary prints count, and without market data the session is taken as
    // regular hours.
    const bool primaryOnly = s ? s->layout.market.lastPrintPrimaryOnly != 0 : true;
    const bool outside = SessionMarketData() ? (SessionMarketData()->IsPreMarket() || SessionMarketData()->IsAfterClose())
        : false;
    if (!AlertPrintCounts(symbol, FieldText(trade.marketCenter), trade.market, primaryOnly, outside))
        return;
    std::vector<SEND> sends;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const auto found = m_alertsBySymbol.find(symbol);
        if (found == m_alertsBySymbol.end())
            return;
        // The check neither adds to nor removes from the symbol index, so walking it here stays
        // valid. Orders that fall due are only collected in `sends`; FinishSends acts on them
        // after the lock is released.
        for (PRICE_ALERT_ITEM* item : found->second)
            if (item->nTriggerPrice == kAlertLast)
                CheckAlertLocked(*item, trade.price, "OnTradeMsg(Last)", sends);
    }
    FinishSends(sends);
}

void CPriceAlertsDlg::OnLevel1Msg(const CMsgLevel1& quote)
{
    const std::string symbol(quote.Symbol());
    std::vector<SEND> sends;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const auto found = m_alertsBySymbol.find(symbol);
        if (found == m_alertsBySymbol.end())
            return;
        // One quote can serve alerts on both sides, each with its own price. Alerts on the last
        // trade are passed over here and wait for OnTradeMsg.
        for (PRICE_ALERT_ITEM* item : found->second) {
            if (item->nTriggerPrice == kAlertBid)
                CheckAlertLocked(*item, quote.bidPrice, "OnLevel1Msg(Bid)", sends);
            else if (item->nTriggerPrice == kAlertAsk)
                CheckAlertLocked(*item, quote.askPrice, "OnLevel1Msg(Ask)", sends);
        }
    }
    FinishSends(sends);
}

void CPriceAlertsDlg::CheckAlertLocked(PRICE_ALERT_ITEM& item, float price, const char* source,
                                       std::vector<SEND>& sends)
{
    SEND send;
    // One price can raise several events, so each bit is tested on its own and none excludes
    // another.
    const unsigned events = CheckAlertLevels(item, price, &send.order);
    if (events == 0)
        return;
    if (events & kAlertBelowFired) {
        m_listBelowTriggered.push_back(&item);
        // The first swap is done at once, so the cell shows the alert without waiting up to 500 ms
        // for the timer.
        BlinkCellLocked(kBelow, item, m_alertColors.downText, m_alertColors.downBack, false);
    }
    if (events & kAlertBelowRearmed) {
        // Only a cell that was in the blinking list is repainted. The 0 colours are not used in a
        // restore.
        if (std::erase(m_listBelowTriggered, &item) > 0)
            BlinkCellLocked(kBelow, item, 0, 0, true);
    }
    if (events & kAlertAboveFired) {
        m_listAboveTriggered.push_back(&item);
        BlinkCellLocked(kAbove, item, m_alertColors.upText, m_alertColors.upBack, false);
    }
    if (events & kAlertAboveRearmed) {
        if (std::erase(m_listAboveTriggered, &item) > 0)
            BlinkCellLocked(kAbove, item, 0, 0, true);
    }
    if (events & kAlertOrderSent) {
        // Written while the lock is held, since the alert may be changed or deleted before
        // FinishSends logs it.
        send.line = FormatAlertSendLine(source, item, send.order, price);
        send.symbol = item.strSymbol;
        send.cover = item.bCoverOrder;
        // Only the window's own count goes down here; the session's follows in FinishSends.
        // Calling ChangeAttached would count the session's down twice.
        m_nAttachedOrders -= 1;
        WriteSymbolCellLocked(item);
        sends.push_back(std::move(send));
    }
}

void CPriceAlertsDlg::FinishSends(std::vector<SEND>& sends)
{
    if (sends.empty() || !(SessionAlerts() && SessionLog() && SessionOrders()))
        return;
    for (SEND& send : sends) {
        SessionLog()->WriteLog(send.line);
        // The session gets its own copy of the order, while the entry in `sends` is still needed
        // for the steps below.
        SessionOrders()->SendOrder(std::make_unique<CMsgOrder>(send.order), true, 0, false, false);
        SessionAlerts()->ChangeArmedAlertOrders(-1);
    }
    // The sent flags reach the session's list, so a sent cover alert is not rebuilt at the next opening.
    for (const SEND& send : sends)
        StoreAlerts(send.symbol, false, false);
    // One message serves the whole batch. Its entries come from one trade, quote or update and so
    // share a symbol; the cover flag is that of the last entry.
    auto after = std::make_unique<AFTER_SEND>();
    after->symbol = sends.back().symbol;
    after->cover = sends.back().cover;
    PostMessage(kMsgAfterSend, 0, std::move(after));
}

void CPriceAlertsDlg::AfterSend(const std::string& symbol, bool cover)
{
    if (cover)
        EnablePriceInputs(true, true);
    ClearSelection();
    ShowDefaultOrder(symbol, false, false);
}

// Changes one setting of an alert and checks it at once against the cached price instead of
// waiting for the next message. `which` 1 sets the lower level, 2 the upper one, and any other
// value the trigger price kind, with `value` then ignored. For example, 2 with 50 puts the upper
// level at 50 and may fire it straight away.
void CPriceAlertsDlg::UpdateSymbol(PRICE_ALERT_ITEM* target, int which, float value, int triggerPrice)
{
    std::vector<SEND> sends;
    std::string symbol;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The pointer is only compared with the live alerts until it is found among them. The row
        // may have been deleted since the caller took it, and reading through it before that would
        // touch freed memory.
        auto found = std::find_if(m_listAlerts.begin(), m_listAlerts.end(),
                                  [&](const std::unique_ptr<PRICE_ALERT_ITEM>& p) { return p.get() == target; });
        if (found == m_listAlerts.end() || target->strSymbol.empty())
            return;
        PRICE_ALERT_ITEM& item = *target;
        symbol = item.strSymbol;
        if (which == 1)
            item.fBelowPrice = value;
        else if (which == 2)
            item.fAbovePrice = value;
        else
            item.nTriggerPrice = triggerPrice;
        // The cache's price now (its own lock only).
        std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
        if (cache) {
            if (item.nTriggerPrice == kAlertBid || item.nTriggerPrice == kAlertAsk) {
                float price = 0;
                // An inside price of 0 counts as no quote; checking it could fire a lower level
                // for nothing.
                if (cache->GetInsidePrice(symbol.c_str(), item.nTriggerPrice == kAlertBid, &price) && price != 0)
                    CheckAlertLocked(item, price,
                                     item.nTriggerPrice == kAlertBid ? "UpdateSymbol(Bid)" : "UpdateSymbol(Ask)", sends);
            } else {
                CMsgTrade trade;
                if (cache->GetLevel1(symbol.c_str(), nullptr, nullptr, &trade))
                    CheckAlertLocked(item, trade.price, "UpdateSymbol(Last)", sends);
            }
        }
    }
    FinishSends(sends);
    // Stored whether or not an order went out, because the changed level or trigger has to reach
    // the session's list too.
    StoreAlerts(symbol, false, true);
}

void CPriceAlertsDlg::ResubscribeSymbols()
{
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const auto& item : m_listAlerts) {
            // The flags and the fired lists are cleared together, so the levels start unfired and
            // can fire again on the prices that follow. Attached and sent orders keep their state.
            item->bBelowTriggered = false;
            item->bAboveTriggered = false;
        }
        m_listBelowTriggered.clear();
        m_listAboveTriggered.clear();
    }
    SubscribeRowSymbols();
}

// ---- blinking ----

void CPriceAlertsDlg::BlinkFiredCells()
{
    // Held for the whole pass, since the lists point at alerts that another thread could otherwise
    // change halfway.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    for (const PRICE_ALERT_ITEM* item : m_listBelowTriggered)
        BlinkCellLocked(kBelow, *item, m_alertColors.downText, m_alertColors.downBack, false);
    for (const PRICE_ALERT_ITEM* item : m_listAboveTriggered)
        BlinkCellLocked(kAbove, *item, m_alertColors.upText, m_alertColors.upBack, false);
}

void CPriceAlertsDlg::OnTimer(UINT_PTR id)
{
    if (id == kBlinkTimer)
        BlinkFiredCells();
    // The frame gets the blink tick as well, because kBlinkTimer is the timer id given to it in
    // Traits.
    CGridWindow::OnTimer(id);
}

// ---- the session's calls ----

void CPriceAlertsDlg::AddPriceAlert(const std::string& symbol, float below, float above, int triggerPrice,
                                    const std::string& comment, const CMsgOrder& order)
{
    if (symbol.empty())
        return;
    // The session's list takes the alert first, already marked as a cover alert with its share
    // count; the window's own row is added after that.
    if (SessionAlerts()) {
        PRICE_ALERT alert;
        alert.symbol = symbol;
        alert.below = below;
        alert.above = above;
        alert.triggerKind = triggerPrice;
        alert.comment = comment;
        alert.coverOrder = 1;
        alert.coverShares = order.quantity;
        SessionAlerts()->AppendPriceAlert(alert);
        SessionAlerts()->LoadPriceAlerts(false, symbol);
    }
    // This alert came from the session and not from the panel, so the row is added without being
    // shown there.
    AddAlert(symbol, below, above, triggerPrice, comment, true, &order, false);
}

void CPriceAlertsDlg::RemoveAllAttachedOrders()
{
    if (GetColumnPosition(kSymbol) < 0)
        return;
    // The log lines are gathered under the lock and written after it.
    std::vector<std::string> lines;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const auto& item : m_listAlerts) {
            if (item->strSymbol.empty() || !item->bOrderAttached)
                continue;
            const CMsgOrder& o = item->order;
            char line[300];
            // The size given to snprintf cuts a long line at 299 characters and still ends it
            // properly.
            std::snprintf(line, sizeof line, "Price Alert: Remove Order - Symbol=%s, Side=%s, Size=%d, Price=%.4f, Feed=%s",
                          std::string(o.Symbol()).c_str(), GetPositionSideName(o.side, true), o.quantity, ShownPriceValue(o.price),
                          GetFeedName(o.market));
            lines.push_back(line);
            // The line above had to be built first, as this empties the order it describes. The
            // alert and its levels stay in the list.
            item->order = CMsgOrder();
            item->bOrderAttached = false;
            item->bOrderSent = false;
            item->nCoverShares = 0;
            ChangeAttached(-1);
            WriteSymbolCellLocked(*item);
        }
    }
    if (SessionLog())
        for (const std::string& line : lines)
            SessionLog()->WriteLog(line);
    // The panel is reset only when an order was really removed; otherwise the trader's entries
    // stay as they are.
    if (!lines.empty()) {
        ShowOrderDetails(CMsgOrder(), true, false);
        EnablePriceInputs(true, true);
    }
}

// ---- ticket ----

void CPriceAlertsDlg::TicketOpened(bool opened)
{
    // Set only when a ticket opened; the selection is cleared in either case.
    if (opened)
        m_bIgnoreNextClick = true;
    ClearSelection();
}
