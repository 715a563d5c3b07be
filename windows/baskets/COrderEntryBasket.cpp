/*
 * Runs a window that prepares a list of orders: a grid with one row per symbol, an entry panel
 * tied to the current symbol, and totals. OnMessage works on the network thread, and set-up and
 * row changes work on the interface thread; they share the grid, m_mapRows, m_knobs and
 * m_strCurrentSymbol under WindowLock. Methods ending in Locked expect the caller to hold that
 * lock. Prices meant for the panel are gathered in a PanelPrices under the lock and handed over
 * afterwards, through PostPanel or OnBasketSync. Symbols go in through AddSymbol, which creates
 * row and record before it subscribes, and ApplyOrderDefaults then fills the order cells.
 * OnDestroy stores the rows before it clears them.
 */
#include "windows/baskets/COrderEntryBasket.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "foundation/TextHelpers.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "marketdata/OrderStrings.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CursorPos.h"
#include "platform/ui/KeepOnScreen.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/RecordAs.h"
#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/model/BasketAdjustment.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketRowRules.h"

using namespace basket;

namespace {

// Describes this window to the CGridWindow base, which the constructor hands the result to. The
// column table and its count have to describe the same array.
GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = COrderEntryBasket::kColumns;
    t.columnCount = kColumnCount;
    t.menuId = COrderEntryBasket::kMenuId;
    t.messageCaption = "Basket Order Entry";
    t.symbolColumnId = kColSymbol;
    t.timerMs = 200;
    t.oneEmptyRow = true;
    t.baseStyle = CBaseDlg::kStyleDialog;
    t.colorFallbacks = true;
    t.defaultSettings = true;
    t.sortWithoutColumn = true;
    return t;
}

// Text colours of the two P&L total boxes: green above zero, red below and blue at exactly zero.
// OnInitDialog starts both boxes on the flat colour with "0".
constexpr COLORREF kPnLUp = RGB(0, 255, 0);
constexpr COLORREF kPnLDown = RGB(255, 0, 0);
constexpr COLORREF kPnLFlat = RGB(5, 5, 211);

}  // namespace

// Pairs each heading with its column id. Cells are reached by id through GetColumnPosition, not by
// place in this table, so code here must not assume that a column sits where it is listed.
const GRID_COLUMN COrderEntryBasket::kColumns[kColumnCount] = {
    {"Symbol", kColSymbol},
    {"Side", kColSide},
    {"Destination", kColDestination},
    {"Type", kColType},
    {"Duration", kColDuration},
    {"Size", kColSize},
    {"Reserve", kColReserve},
    {"Limit Price", kColLimitPrice},
    {"Stop Price", kColStopPrice},
    {"Last", kColLast},
    {"Bid", kColBid},
    {"Ask", kColAsk},
    {"Tick", kColTick},
    {"Open P&L", kColOpenPnL},
    {"Close P&L", kColClosePnL},
    {"Open Quantity", kColOpenQuantity},
    {"P&L Per Share", kColPnLPerShare},
    {"Avg Price", kColAvgPrice},
    {"Imbalance", kColImbalance},
    {"LastVol", kColLastVol},
    {"Price Adjust", kColPriceAdjust},
    {"Volume", kColVolume},
    {"Close", kColClose},
    {"Open", kColOpen},
    {"Exchange", kColExchange},
    {"Borrowability", kColBorrowability},
    {"% Imbalance", kColPctImbalance},
    {"NYSE Imbalance", kColNyseImbalance},
    {"% NYSE Imb", kColPctNyseImb},
};

COrderEntryBasket::COrderEntryBasket(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, bool newLayout)
    : CGridWindow(session, settings, Traits()), m_bNewLayout(newLayout), m_boxOpenPnL(2, 1), m_boxClosedPnL(2, 1)
{
    // The two back colours look white but differ from it by one or two steps of blue. Neither is
    // zero, which matters because SetRowCellLocked reads a zero colour as one not given.
    m_colors.upText = RGB(0, 128, 0);
    m_colors.upBack = RGB(255, 255, 254);
    m_colors.downText = RGB(255, 0, 0);
    m_colors.downBack = RGB(255, 255, 253);
    // Without session settings the options keep the defaults of their type. The flags are stored
    // as numbers, and a nonzero one counts as on.
    if (const PROFILE_SETTINGS* s = session.settings ? session.settings->GetSettings() : nullptr) {
        const SETTINGS_FLAGS& b = s->basket;
        m_options.realTime = b.useRealTimePrices != 0;
        m_options.bidAsk = b.useBidAsk != 0;
        m_options.last = b.useLast != 0;
        m_options.close = b.useClose != 0;
        m_options.open = b.useOpen != 0;
        m_options.average = b.useAverage != 0;
        m_options.percent = b.usePercentChange != 0;
    }
    m_savedPriceOptions = m_options;
}

COrderEntryBasket::~COrderEntryBasket() = default;

const CMessageMap* COrderEntryBasket::GetMessageMap() const
{
    // Built once and shared by all windows of this class. The EN_CHANGE range 1055 to 1059 covers
    // the limit, size and stop boxes; 1057 and 1058 in between are buttons, which do not send it.
    // The reserve box, 1411, lies outside that range and has an entry of its own. The five price
    // source buttons share one handler.
    static const CMessageMap map =
        CMessageMap(CGridWindow::GetMessageMap())
            .OnControl(CBN_SELCHANGE, 1130, &COrderEntryBasket::OnSideChanged)
            .OnControl(CBN_SELCHANGE, 1458, &COrderEntryBasket::OnDestinationChanged)
            .OnControl(CBN_SELCHANGE, 1333, &COrderEntryBasket::OnTypeChanged)
            .OnControl(CBN_SELCHANGE, 1459, &COrderEntryBasket::OnDurationChanged)
            .OnCommand(1054, &COrderEntryBasket::OnSubmit)
            .OnCommand(1057, &COrderEntryBasket::OnSubmitAll)
            .OnCommand(1058, &COrderEntryBasket::OnSelectAll)
            .OnCommand(1060, &COrderEntryBasket::OnGetPosSize)
            .OnCommand(1471, &COrderEntryBasket::OnRealTimePricesClicked)
            .OnCommand(1472, &COrderEntryBasket::OnPercentClicked)
            .OnCommand(1936, &COrderEntryBasket::OnPriceSourceClicked)
            .OnCommand(1937, &COrderEntryBasket::OnPriceSourceClicked)
            .OnCommand(1938, &COrderEntryBasket::OnPriceSourceClicked)
            .OnCommand(1939, &COrderEntryBasket::OnPriceSourceClicked)
            .OnCommand(1940, &COrderEntryBasket::OnPriceSourceClicked)
            .OnCommand(1807, &COrderEntryBasket::OnReset)
            .OnCommandRange(kFirstAdjustButton, kLastAdjustButton, &COrderEntryBasket::OnAdjustmentButton)
            .OnControl(EN_CHANGE, 1591, &COrderEntryBasket::OnAdjustmentBoxChange)
            .OnControlRange(EN_CHANGE, 1055, 1059, &COrderEntryBasket::OnEntryBoxChange)
            .OnControlRange(EN_CHANGE, 1411, 1411, &COrderEntryBasket::OnEntryBoxChange)
            .OnNotify(GVN_ENDLABELEDIT, kGridId, &COrderEntryBasket::OnGridEndEdit)
            .OnNotify(GVN_EDITNOCHANGE, kGridId, &COrderEntryBasket::OnGridEditNoChange)
            .OnNotify(GVN_SELCHANGED, kGridId, &COrderEntryBasket::OnGridSelChanged)
            .OnCommand(33004, &COrderEntryBasket::OnAddSymbol)
            .OnCommand(33028, &COrderEntryBasket::OnSaveStockList)
            .OnCommand(33029, &COrderEntryBasket::OnLoadStockList)
            .OnCommand(33376, &COrderEntryBasket::OnSaveBasket)
            .OnCommand(33394, &COrderEntryBasket::OnSaveBasketAs)
            .OnCommand(33395, &COrderEntryBasket::OnReloadBasket)
            .OnCommand(33377, &COrderEntryBasket::OnLoadBasket)
            .OnCommand(32771, &COrderEntryBasket::OnDeleteSymbol);
    return &map;
}

// ---------------------------------------------------------------------------------------------
// set-up and teardown (interface thread)

BOOL COrderEntryBasket::OnInitDialog()
{
    // Taken before the base class sets up the window, so nothing written to the settings during
    // set-up can alter the answer. It later decides whether the basket gets a new name and whether
    // default settings are loaded.
    const bool newWindow = m_pSettings->columnSettings.empty();
    CGridWindow::OnInitDialog();
    // Comes before the rows go in, because the cell formatting takes its precision from m_knobs.
    ReadKnobs();

    m_editSymbol.SubclassDlgItem(1000, this);
    m_editSize.SubclassDlgItem(1056, this);
    // "," typed into Size is the window's "Reduce Size To Next 1000" on it.
    DeclareKeyException(1056, SizeStepExceptionRow());
    m_editReserve.SubclassDlgItem(1411, this);
    m_editLimitPrice.SubclassDlgItem(1055, this);
    m_editStopPrice.SubclassDlgItem(1059, this);
    m_editAdjustment.SubclassDlgItem(1591, this);
    // The six boxes share one filter, which tells them apart by control id. The lambda keeps this
    // window's pointer; the boxes are members, so they go when it goes.
    for (CCharFilterEdit* e : {&m_editSymbol, &m_editSize, &m_editReserve, &m_editLimitPrice, &m_editStopPrice,
                               &m_editAdjustment})
        e->SetFilter([this](CCharFilterEdit& edit, UINT ch) { return OnEditChar(edit, ch); });
    m_boxOpenPnL.m_crText = kPnLFlat;
    m_boxClosedPnL.m_crText = kPnLFlat;
    m_boxOpenPnL.m_crBack = RGB(255, 255, 255);
    m_boxClosedPnL.m_crBack = RGB(255, 255, 255);
    m_boxOpenPnL.Init(1025, this);
    m_boxClosedPnL.Init(1024, this);
    m_boxOpenPnL.SetText("0");
    m_boxClosedPnL.SetText("0");

    if (CComboBox* side = Combo(1130)) {
        // Emptied first, so entries already in the list cannot appear beside these three.
        side->ResetContent();
        side->AddString("BUY");
        side->AddString("SELL");
        side->AddString("SHORT");
    }

    // A new window opens at the mouse pointer with its template size (the frame placed a stored one).
    // A stored rectangle is the layout's: the window comes back where the trader left it.
    if (HasStoredPlace(m_pSettings->windowRect)) {
        MoveWindow(m_pSettings->windowRect, TRUE);
    } else {
        RECT r{};
        CWnd::GetWindowRect(&r);
        POINT p{};
        GetCursorPos(&p);
        MoveWindow(p.x, p.y, r.right - r.left, r.bottom - r.top + 1, TRUE);
        KeepOnScreen(*this);  // near a screen's edge it opens wholly on the screen
    }

    // Entry lists: the default route for listed symbols, its types (item 1) and durations (item 0).
    const int route = SessionOrders() ? SessionOrders()->GetDefaultFeed(false) : DEST_SUMO;
    FillDestinations("", route);
    // Read back from the list after it is filled, since the types and durations have to suit the
    // destination that is really selected there.
    const int destination = ComboData(1458);
    FillTypes(destination, SessionOrders() ? SessionOrders()->GetDefaultOrderType(false, destination) : ORDER_TYPE_LIMIT);
    // Item 1 exists only when there are at least two types; with fewer, the selection stays as
    // FillTypes left it.
    if (CComboBox* types = Combo(1333); types && types->GetCount() > 1)
        types->SetCurSel(1);
    ApplyOrderType(false);
    FillDurations(destination, SessionOrders() ? SessionOrders()->GetDefaultDuration() : TIF_DAY);
    if (CComboBox* durations = Combo(1459); durations && durations->GetCount() > 0)
        durations->SetCurSel(0);
    UpdateReserveBox(true);

    m_boxTick.Init(1013, this);
    // SetTickCellLocked uses images 0 and 1 of this strip. If the bitmap does not load, the grid
    // is left without a strip and set-up goes on.
    if (m_imagesTick.LoadBitmap(324))
        m_Grid.SetImageStrip(&m_imagesTick, 16, RGB(255, 255, 255));
    m_sepPriceAdjust.Attach(33270, this);
    m_sepPriceAdjust.SetEndControlID(static_cast<int>(kGridId)).SetAnimationTime(0.25f);

    // A new window uses one generated id as both name and identifier. A stored one reads them from
    // the symbol and account fields of its settings, where OnDestroy wrote them.
    if (newWindow) {
        m_bNewLayout = true;
        m_strBasketName = MakeBasketOrderId();
        m_strBasketId = m_strBasketName;
    } else {
        // strnlen stops at the size of the field, so a name that fills it without a closing zero
        // is not read beyond its end.
        m_strBasketName = std::string(m_pSettings->symbol, strnlen(m_pSettings->symbol, sizeof(m_pSettings->symbol)));
        m_strBasketId = std::string(m_pSettings->account, strnlen(m_pSettings->account, sizeof(m_pSettings->account)));
    }
    // The settings record is shared between window kinds, so here changeColors carries the saved
    // mark and showTimeInPrints the collapsed panel. OnDestroy writes the same two fields; change
    // both places together.
    m_bBasketSaved = m_pSettings->changeColors;
    m_bAdjustPanelCollapsed = m_pSettings->showTimeInPrints != 0;
    if (m_bAdjustPanelCollapsed)
        m_sepPriceAdjust.Collapse();

    // The three panel buttons: button face, black text, bold; Submit starts disabled.
    m_btnSelectAll.SubclassDlgItem(1058, this);
    m_btnGetPosSize.SubclassDlgItem(1060, this);
    m_btnSubmit.SubclassDlgItem(1054, this);
    m_btnSubmitAll.SubclassDlgItem(1057, this);
    for (Corvantis::CColorButton* b : {&m_btnSelectAll, &m_btnGetPosSize, &m_btnSubmit, &m_btnSubmitAll}) {
        b->SetColors(GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0));
        b->SetButtonFont(10, "MS Sans Serif", TRUE);
    }
    m_btnSubmit.EnableWindow(FALSE);
    // The buttons have consecutive ids, so the distance from the first id is the array index: the
    // first button lands in slot 0.
    for (UINT id = kFirstAdjustButton; id <= kLastAdjustButton; ++id)
        m_btnAdjust[id - kFirstAdjustButton].SubclassDlgItem(id, this);

    LoadRowIntoEntry(-1);
    // While this is false, AddSymbol and ApplyOrderDefaults write rows and leave the entry panel
    // alone. Otherwise the panel would be refilled for each restored symbol.
    m_bSyncEntryPanel = false;
    // The loop walks a copy, so it does not depend on the settings' list staying unchanged while
    // rows are added.
    const std::vector<std::string> symbols(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end());
    for (const std::string& symbol : symbols) {
        if (symbol.empty())
            continue;
        AddSymbol(symbol, 0, 0);
        // The last argument marks a restored row: its price adjustment starts at "0" instead of
        // the profile's difference, and RestoreRowSettings follows once the rows exist.
        ApplyOrderDefaults(symbol, "BUY", 1);
    }
    m_bSyncEntryPanel = true;
    // A stored state brings its price options back into the controls (a new layout has none: the
    // profile's options stay).
    const bool storedOptions = !GetLayoutPart(kFirstOptionPart).empty();
    if (HasSymbols()) {
        m_bBasketChanged = true;
        // Has to come before UpdateTotals, which adds up the size and limit price cells, and
        // before row 1 is loaded into the entry panel. Row 0 is the grid's header.
        RestoreRowSettings(storedOptions);
        UpdateTotals(true);
        LoadRowIntoEntry(1);
    } else if (storedOptions) {
        LoadPriceOptionsFromLayout();
    }
    ResortGrid();

    // The price options into the controls, then applied to the rows.
    CheckDlgButton(1471, m_options.realTime ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1936, m_options.bidAsk ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1937, m_options.last ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1938, m_options.close ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1939, m_options.open ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1940, m_options.average ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1472, m_options.percent ? BST_CHECKED : BST_UNCHECKED);
    ApplyRealTimePricesOption();
    PaintAdjustmentButtons();
    // The frame applied the grid toggles; a new window then takes its kind's defaults when there are.
    if (newWindow)
        LoadDefaultSettings();
    ClearAdjustmentBox();
    // From here on SetRowCell compares order values with the saved basket. Cleared earlier, the
    // defaults written during the restore would be compared too and could drop the saved mark.
    m_bLoading = false;
    UpdateSubmitAllButton();
    UpdateButtonStates();
    UpdateTitle();
    // A window opened at the pointer, or placed where a larger desktop was, comes back onto this one.
    SendMessage(DM_REPOSITION, 0, 0);
    return TRUE;
}

void COrderEntryBasket::OnDestroy()
{
    // The rows, their order values, the options and the tags for the next opening; a stock list still
    // going in is not the trader's yet: the rows of before it are stored.
    if (m_rowsBeforeLoad) {
        StoreSymbolList(*m_rowsBeforeLoad, true);
        StoreRowValues(*m_rowsBeforeLoad);
        m_rowsBeforeLoad.reset();
    } else {
        StoreSymbolList(true);
        StoreRowValues();
    }
    {
        // The network thread looks symbols up in this map, so it is emptied under the lock. A
        // message that comes later finds no record and changes no row. The rows have been stored
        // above by then.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_mapRows.clear();
    }
    m_pSettings->showTimeInPrints = m_sepPriceAdjust.IsCollapsed() ? 1 : 0;
    m_pSettings->changeColors = m_bBasketSaved;
    // snprintf cuts a name that is too long for the field and still ends it with a zero.
    std::snprintf(m_pSettings->symbol, sizeof(m_pSettings->symbol), "%s", m_strBasketName.c_str());
    std::snprintf(m_pSettings->account, sizeof(m_pSettings->account), "%s", m_strBasketId.c_str());
    CGridWindow::OnDestroy();
}

void COrderEntryBasket::ReadKnobs()
{
    // The values are gathered in a local and copied in one step under the lock, so the network
    // thread sees either the old set or the new one, not a mixture. Without settings the defaults
    // of Knobs apply.
    Knobs knobs;
    if (const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr) {
        knobs.precision = s->layout.market.pricePrecision;
        knobs.passiveStyle = s->basket.passiveStyle != 0;
        knobs.primaryOnly = s->layout.market.lastPrintPrimaryOnly != 0;
    }
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_knobs = knobs;
}

LRESULT COrderEntryBasket::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's private messages are used up here and do not reach the base class.
    // WM_ENTRY_TYPED and WM_SELECT_ENTRY_TEXT carry a control id in wParam.
    if (message == WM_BASKET_SYNC) {
        OnBasketSync();
        return 0;
    }
    if (message == WM_ADJUSTMENT_RECHECK) {
        ApplyAdjustmentBox(false, true);
        return 0;
    }
    if (message == WM_ENTRY_TYPED) {
        TakeTypedEntry(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_SELECT_ENTRY_TEXT) {
        // Selects the whole text, so the next character typed replaces the old value.
        if (CEdit* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(wParam))))
            edit->SetSel(0, -1);
        return 0;
    }
    // There is no return in this branch: the notification still goes on to the base class below.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) {
        // The size, reserve, limit and stop boxes: posted, as the box sets its own caret after the focus.
        const UINT id = LOWORD(wParam);
        if (id == 1056 || id == 1411 || id == 1055 || id == 1059)
            PostMessage(WM_SELECT_ENTRY_TEXT, id, 0);
    }
    if (message == 1282) {
        // The columns moved: the frame's cache follows; nothing of ours is kept by position.
        return CGridWindow::WindowProc(message, wParam, lParam);
    }
    return CGridWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// controls

CComboBox* COrderEntryBasket::Combo(UINT id) const { return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))); }

std::string COrderEntryBasket::Text(UINT id) const
{
    // A control that does not exist reads as empty text, so callers need no test of their own.
    CWnd* w = GetDlgItem(static_cast<int>(id));
    return w ? w->GetWindowText() : std::string();
}

void COrderEntryBasket::SetText(UINT id, const std::string& text)
{
    // On the interface thread a box tells its change at once, and the change is the window's own.
    const bool here = UiThread::IsCurrent();
    if (id == 1056 || id == 1411 || id == 1055 || id == 1059) {
        // The program's value: the rows were given it, so a later refused entry goes back to them as
        // they are now, and a trader's entry not yet taken is gone from the box.
        ForgetRowsBeforeTyping(id);
        if (here)
            m_typedEntries.erase(std::remove(m_typedEntries.begin(), m_typedEntries.end(), id), m_typedEntries.end());
    }
    if (id == 1591 && here)
        m_bAdjustmentKey = false;
    // Text that is already shown is not written again, which avoids a needless change notification
    // and leaves the caret where it is.
    if (CWnd* w = GetDlgItem(static_cast<int>(id)); w && w->GetWindowText() != text) {
        // The earlier state is kept and put back, not simply cleared. If one write leads to
        // another, the flag stays up until the outer write is done.
        const bool writing = m_bWritingBox;
        if (here)
            m_bWritingBox = true;
        w->SetWindowText(text);
        if (here)
            m_bWritingBox = writing;
    }
}

void COrderEntryBasket::EnableControl(UINT id, bool enable)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable ? TRUE : FALSE);
}

bool COrderEntryBasket::IsChecked(UINT id) const { return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED; }

UINT COrderEntryBasket::FocusId() const
{
    // Returns 0 when the focus is on none of the six entry boxes, including when no window has it.
    CWnd* focus = CWnd::GetFocus();
    if (!focus)
        return 0;
    for (UINT id : {1000u, 1056u, 1411u, 1055u, 1059u, 1591u})
        if (GetDlgItem(static_cast<int>(id)) == focus)
            return id;
    return 0;
}

// A tone of 800 hertz for 200 milliseconds, sounded when an entry box refuses a key. The global
// function is named explicitly because this method hides it.
void COrderEntryBasket::Beep() { ::Beep(800, 200); }

std::string COrderEntryBasket::GetCurrentSymbol() const { return m_strSymbol; }

void COrderEntryBasket::UpdateTitle() { SetWindowText(BasketTitle(m_strSymbol, m_strBasketName, m_bBasketSaved != 0)); }

bool COrderEntryBasket::OnEditChar(CCharFilterEdit& edit, UINT ch)
{
    // The result decides the key's fate: true lets it through to the box, false uses it up. Code 8
    // is backspace, which each of these boxes accepts.
    const UINT id = static_cast<UINT>(edit.GetDlgCtrlID());
    const bool back = ch == 8;
    const bool digit = ch >= '0' && ch <= '9';
    const std::string text = edit.GetWindowText();
    switch (id) {
    case 1000: {
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (!(letter || back || ch == '.' || ch == '-')) {
            Beep();
            return false;
        }
        // Works once each time it is set: the first accepted key removes the old symbol, and the
        // following keys add to the new one.
        if (m_bClearSymbolOnType) {
            edit.SetWindowText("");
            m_bClearSymbolOnType = false;
        }
        return true;
    }
    case 1055:
    case 1059:
    case 1056:
    case 1411:
        // The box's number field says what it holds: the prices take "1,234.50" as typed, the sizes
        // whole numbers only. A refused key is used up here with the box's mark and leaves the box and
        // the rows as they were.
        if (!(back || (ch != '-' && edit.TakesNumberChar(ch)))) {
            Beep();
            return false;
        }
        return true;
    case 1591: {
        // A sign goes only in front.
        int selStart = 0, selEnd = 0;
        edit.GetSel(selStart, selEnd);
        // With "1.5" in the box, a minus typed at the very front gives "-1.5". A minus after the
        // 1, a second minus or a second point is refused. Commas are let through without a check
        // of their place.
        if (!(digit || back || ch == '.' || ch == ',' || ch == '-') || (ch == '-' && (text.find('-') != std::string::npos || selStart != 0)) ||
            (ch == '.' && text.find('.') != std::string::npos)) {
            Beep();
            // Refused once the key is done and the box carries its mark.
            if (ch >= 0x20)
                PostMessage(WM_ADJUSTMENT_RECHECK);
            return false;
        }
        m_bAdjustmentKey = true;   // the change this key makes is the trader's typing
        return true;
    }
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// messages (network thread)

bool COrderEntryBasket::AcceptsMessage(int32_t type)
{
    // These are the six types that the switch in OnMessage handles. A new type has to be added in
    // both places, or it is either filtered out here or dropped there.
    return type == M_SYMBOL_DATA || type == M_LEVEL1 || type == M_TRADE || type == M_POSITION ||
           type == M_IMBALANCE_REC || type == M_IMBALANCE_DETAIL_REC;
}

void COrderEntryBasket::OnMessage(const CMessage* message)
{
    // Messages that arrive while m_bBusy is set are dropped, not kept for later.
    if (!message || m_bBusy.load())
        return;
    // The handlers run under the lock and only note here what has to follow. The work on the panel
    // and the totals starts after the switch, when the lock has been released.
    PanelPrices panel;
    bool totals = false;
    bool pnl = false;
    int retryInside = -1;
    std::string current;
    switch (message->type) {
    case M_SYMBOL_DATA: {
        const auto& data = *static_cast<const CMsgSymbolData*>(message);
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        FillRowFromSymbolDataLocked(data, panel, totals);
        break;
    }
    case M_LEVEL1:
        if (const auto* quote = As<CMsgLevel1>(message)) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            OnLevel1Locked(*quote, panel, totals);
            // The value 5 means there is no inside price to try again. For any other value the
            // side and symbol are copied under the lock, and FetchInsidePrice runs after it is
            // released; side 1 asks for the buy price.
            if (m_nInsideSide != 5) {
                retryInside = m_nInsideSide;
                current = m_strCurrentSymbol;
            }
        }
        break;
    case M_TRADE:
        if (const auto* trade = As<CMsgTrade>(message)) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            OnTradeLocked(*trade, panel, totals);
        }
        break;
    case M_POSITION:
        if (const auto* position = As<CMsgPosition>(message)) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            OnPositionLocked(*position, panel);
            pnl = true;
        }
        break;
    case M_IMBALANCE_REC:
        if (const auto* record = As<CMsgImbalanceRec>(message)) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            OnImbalanceLocked(*record);
        }
        break;
    case M_IMBALANCE_DETAIL_REC:
        if (const auto* record = As<CMsgImbalanceDetailRec>(message)) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            OnNyseImbalanceLocked(*record);
        }
        break;
    default:
        // Leaves at once, so a type not handled above does not mark the window for redrawing.
        return;
    }
    if (retryInside >= 0 && !current.empty())
        FetchInsidePrice(retryInside == 1, current);
    if (pnl)
        UpdatePnLTotals();
    PostPanel(panel, totals);
    MarkDirty();
}

COrderBasketListItem* COrderEntryBasket::RecordLocked(const std::string& symbol)
{
    // The map owns the record, so the pointer is good only while the caller keeps the lock:
    // DeleteSymbolRow may erase it afterwards. Null means the symbol is not in the basket.
    auto it = m_mapRows.find(symbol);
    return it == m_mapRows.end() ? nullptr : it->second.get();
}

std::string COrderEntryBasket::CellLocked(int columnId, const std::string& symbol) const
{
    // Row 0 is the header, so a result below 1 means the symbol has no row. The answer is then
    // empty, the same as for an empty cell.
    const int row = FindRowLocked(symbol);
    return row < 1 ? std::string() : CellTextLocked(row, columnId);
}

bool COrderEntryBasket::SetRowCellLocked(int columnId, const std::string& symbol, const std::string& text,
                                         COLORREF textColor, COLORREF backColor)
{
    // Returns true only when the shown text really changed. An unknown symbol, a column that is
    // not there and an unchanged text all give false.
    const int row = FindRowLocked(symbol);
    const int column = GetColumnPosition(columnId);
    if (row < 1 || column < 0)
        return false;
    // The grid's lock is taken inside the window's lock, here as in DeleteSymbolRow. Taking them
    // the other way round elsewhere could leave two threads waiting for each other.
    CSingleLock grid(m_Grid.GetLock());
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return false;
    // A cell that carries another key or column id is stamped for this symbol and column first,
    // and gets its alignment again. A cell already stamped that shows the same text is left alone,
    // colours included.
    if (!cell->KeyTextEquals(symbol) || cell->GetColumnId() != columnId) {
        cell->SetColumnId(columnId);
        cell->SetKeyText(symbol);
        if (IsRightAligned(columnId))
            cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | GRID_DT_RIGHT);
    } else if (cell->TextEquals(text)) {
        return false;
    }
    if (textColor != 0)
        cell->SetBackClr(backColor);
    if (backColor != 0)
        cell->SetTextClr(textColor);
    // The test above saw the text as given. Sizes are regrouped before they are shown, so this
    // second test catches those that differ from the cell in grouping only.
    const std::string shown = columnId == kColSize || columnId == kColReserve ? RegroupSizeText(text) : text;
    if (cell->TextEquals(shown))
        return false;
    cell->SetText(shown);
    m_Grid.RedrawCell(row, column);
    return true;
}

bool COrderEntryBasket::SetToneCellLocked(int columnId, const std::string& symbol, const std::string& text,
                                          CellTone tone)
{
    // Translates a tone into a pair of text and back colours; whatever is neither up nor down
    // takes the window's normal pair.
    switch (tone) {
    case CellTone::Up:
        return SetRowCellLocked(columnId, symbol, text, m_colors.upText, m_colors.upBack);
    case CellTone::Down:
        return SetRowCellLocked(columnId, symbol, text, m_colors.downText, m_colors.downBack);
    case CellTone::Normal:
        break;
    }
    return SetRowCellLocked(columnId, symbol, text, m_colors.text, m_colors.back);
}

void COrderEntryBasket::SetTickCellLocked(const std::string& symbol, int tick)
{
    const int row = FindRowLocked(symbol);
    const int column = GetColumnPosition(kColTick);
    if (row < 1 || column < 0)
        return;
    // Writing empty text stamps the cell with its symbol and column id; the tick itself is shown
    // as an image.
    SetRowCellLocked(kColTick, symbol, "", m_colors.text, m_colors.back);
    CSingleLock grid(m_Grid.GetLock());
    // Tick 1 takes image 0, and other values take image 1. The cell is redrawn only when the image
    // changes, as this runs for many messages.
    const int image = tick == 1 ? 0 : 1;
    if (m_Grid.GetItemImage(row, column) != image) {
        m_Grid.SetItemImage(row, column, image);
        m_Grid.RedrawCell(row, column);
    }
}

void COrderEntryBasket::FillRowFromSymbolDataLocked(const CMsgSymbolData& data, PanelPrices& panel, bool& totals)
{
    const std::string symbol(data.Symbol());
    // Data for a symbol that is not in the basket is ignored.
    COrderBasketListItem* item = RecordLocked(symbol);
    if (!item)
        return;
    const int precision = m_knobs.precision;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    item->bid = data.level1.bidPrice;
    item->ask = data.level1.askPrice;
    item->close = data.info.price2;
    item->open = data.info.price1;
    // Before the first trade the last price is zero, and the close stands in: with a close of
    // 25.10 the row shows 25.10 as its last price.
    item->last = data.lastTrade.price != 0 ? data.lastTrade.price : item->close;
    // The tick has two sources: the quote for Nasdaq symbols and the last trade for the others.
    // OnLevel1Locked and OnTradeLocked keep the same division.
    item->tick = nasdaq ? data.level1.word56 : data.lastTrade.reserved4;
    item->volume = data.summary.volume;
    int64_t lastSize = data.lastTrade.shares;
    if (!nasdaq) {
        // The listed last volume is the first trade of feed 2's list.
        std::lock_guard<CCriticalSection> recordLock(data.GetLock());
        // The record's own lock is held while its lists are read. If feed 2 has no list or an
        // empty one, the size of the last trade stays.
        for (const auto& [feed, list] : data.TradeLists())
            if (feed == 2 && list && !list->empty())
                lastSize = list->front().shares;
    }
    SetToneCellLocked(kColBid, symbol, PriceText(item->bid, precision), CellTone::Normal);
    SetToneCellLocked(kColAsk, symbol, PriceText(item->ask, precision), CellTone::Normal);
    SetToneCellLocked(kColLast, symbol, PriceText(item->last, precision), LastTone(item->last, item->bid, item->ask));
    SetToneCellLocked(kColClose, symbol, PriceText(item->close, precision), CellTone::Normal);
    SetToneCellLocked(kColOpen, symbol, PriceText(item->open, precision), CellTone::Normal);
    SetToneCellLocked(kColAvgPrice, symbol, PriceText(item->averagePrice, precision), SignTone(item->averagePrice));
    SetToneCellLocked(kColLastVol, symbol, LastVolText(lastSize), CellTone::Normal);
    SetToneCellLocked(kColVolume, symbol, CountText(item->volume), CellTone::Normal);
    SetTickCellLocked(symbol, item->tick);
    if (symbol == m_strCurrentSymbol && m_bSyncEntryPanel)
        m_boxTick.SetArrow(item->tick);
    // The exchange and borrowability letters are written only while their cells are empty, so a
    // later snapshot does not replace them. The zero colours leave the cell's colours as they are.
    if (CellLocked(kColExchange, symbol).empty()) {
        const std::string letter = GetMarketLetter(data.info.name, data.info.codes[0]);
        if (!letter.empty())
            SetRowCellLocked(kColExchange, symbol, letter, 0, 0);
    }
    if (CellLocked(kColBorrowability, symbol).empty()) {
        const std::string letter = GetSecurityKindLetter(data.info.name, data.info.codes[0], data.info.codes[1]);
        if (!letter.empty())
            SetRowCellLocked(kColBorrowability, symbol, letter, 0, 0);
    }
    // The row's prices again with its own adjustment.
    item->adjustment = static_cast<float>(ReadPrice(CellLocked(kColPriceAdjust, symbol)));
    const float price = ApplyAdjustment(BasePriceLocked(*item, symbol), item->adjustment, m_options.percent);
    bool changed = false;
    SetRowPricesLocked(symbol, price, price, true, changed, panel);
    // Only adds a request for new totals; one the caller has already noted is kept.
    totals = totals || changed;
}

void COrderEntryBasket::OnLevel1Locked(const CMsgLevel1& quote, PanelPrices& panel, bool& totals)
{
    const std::string symbol(quote.Symbol());
    COrderBasketListItem* item = RecordLocked(symbol);
    if (!item)
        return;
    const int precision = m_knobs.precision;
    // A side without a positive price keeps its earlier value. After 10.00 by 10.02, a quote of
    // 10.01 by 0 leaves the row at 10.01 by 10.02.
    if (quote.bidPrice > 0)
        item->bid = quote.bidPrice;
    if (quote.askPrice > 0)
        item->ask = quote.askPrice;
    SetToneCellLocked(kColBid, symbol, PriceText(item->bid, precision), CellTone::Normal);
    SetToneCellLocked(kColAsk, symbol, PriceText(item->ask, precision), CellTone::Normal);
    if (RowPriceSource(m_options) == PriceSource::SideRule)
        totals = RecalcSymbolPricesLocked(symbol, panel) || totals;
    if (IsNasdaqSymbol(symbol.c_str())) {
        item->tick = quote.word56;
        SetTickCellLocked(symbol, item->tick);
        if (symbol == m_strCurrentSymbol)
            m_boxTick.SetArrow(item->tick);
    }
}

void COrderEntryBasket::OnTradeLocked(const CMsgTrade& trade, PanelPrices& panel, bool& totals)
{
    const std::string symbol(trade.Symbol());
    COrderBasketListItem* item = RecordLocked(symbol);
    if (!item)
        return;
    const bool listed = !IsNasdaqSymbol(symbol.c_str());
    // When only primary prints are wanted, TakesTrade may refuse this one by its market centre;
    // the last price, volume and tick then stay as they were.
    if (!TakesTrade(m_knobs.primaryOnly, listed, std::string(FieldText(trade.marketCenter))))
        return;
    // Kept before it is overwritten, since the tick below compares the new price with the one
    // before it.
    const float previous = item->last;
    item->last = trade.price;
    // Adds to the volume taken from the snapshot, which is why the row is filled from the cache
    // when it is added.
    item->volume += trade.shares;
    const int precision = m_knobs.precision;
    SetToneCellLocked(kColLast, symbol, PriceText(item->last, precision), LastTone(item->last, item->bid, item->ask));
    SetToneCellLocked(kColLastVol, symbol, LastVolText(trade.shares), CellTone::Normal);
    SetToneCellLocked(kColVolume, symbol, CountText(item->volume), CellTone::Normal);
    if (RowPriceSource(m_options) == PriceSource::Last)
        totals = RecalcSymbolPricesLocked(symbol, panel) || totals;
    if (listed) {
        // A trade that brings no tick of its own is compared with the one before. After 20.00, a
        // trade at 20.05 gives 1 and one at 19.95 gives 2; another at 20.00 keeps the row's tick.
        int tick = trade.reserved4;
        if (tick == 0)
            tick = trade.price > previous ? 1 : trade.price < previous ? 2 : item->tick;
        item->tick = tick;
        SetTickCellLocked(symbol, tick);
        if (symbol == m_strCurrentSymbol)
            m_boxTick.SetArrow(tick);
    }
}

void COrderEntryBasket::OnPositionLocked(const CMsgPosition& position, PanelPrices& panel)
{
    const std::string symbol(position.Symbol());
    COrderBasketListItem* item = RecordLocked(symbol);
    if (!item)
        return;
    const int precision = m_knobs.precision;
    const double shares = position.shares;
    const double openPnL = position.profit;
    const double closePnL = position.profitChange;
    // A closed position has no shares, and both figures are then zero instead of a division by
    // zero. For 200 shares with an amount of 4000 and a profit of 50, the profit per share is 0.25
    // and the average 20.
    const double perShare = shares != 0 ? openPnL / shares : 0;
    // The absolute value keeps the average price positive when the share count is negative.
    const double average = shares != 0 ? std::fabs(position.amount / shares) : 0;
    item->averagePrice = static_cast<float>(average);
    SetToneCellLocked(kColOpenPnL, symbol, MoneyText(openPnL, precision), SignTone(openPnL));
    SetToneCellLocked(kColClosePnL, symbol, MoneyText(closePnL, precision), SignTone(closePnL));
    SetToneCellLocked(kColOpenQuantity, symbol, CountText(position.shares), SignTone(shares));
    SetToneCellLocked(kColPnLPerShare, symbol, MoneyText(perShare, precision), SignTone(perShare));
    SetToneCellLocked(kColAvgPrice, symbol, MoneyText(average, precision), SignTone(average));
    // A position moves the order prices only when real-time prices are on and follow the average.
    // Other price sources are served by the quote and trade handlers.
    if (m_options.realTime && RowPriceSource(m_options) == PriceSource::Average) {
        double price = average;
        const std::string adjust = CellLocked(kColPriceAdjust, symbol);
        if (adjust != "0")
            price += ReadPrice(adjust);
        const std::string text = PriceText(price, precision);
        const int row = FindRowLocked(symbol);
        // A row without an order type has not received its order values yet, so no price is
        // written to it.
        if (row >= 1 && !CellLocked(kColType, symbol).empty()) {
            SetRowCellLocked(kColLimitPrice, symbol, text, 0, 0);
            SetRowCellLocked(kColStopPrice, symbol, text, 0, 0);
        }
        // The panel's boxes are not written here. The text goes back to the caller, which passes
        // it on after the lock is released.
        if (symbol == m_strCurrentSymbol) {
            panel.set = true;
            panel.limit = panel.stop = text;
        }
    }
}

void COrderEntryBasket::OnImbalanceLocked(const CMsgImbalanceRec& record)
{
    const std::string symbol(record.Symbol());
    if (!RecordLocked(symbol))
        return;
    SetToneCellLocked(kColImbalance, symbol, CountText(record.imbalance), SignTone(record.imbalance));
    // With no volume there is no percentage to speak of, so its tone is taken from zero, whatever
    // the imbalance itself is.
    SetToneCellLocked(kColPctImbalance, symbol, PercentImbalanceText(record.imbalance, record.volume),
                      SignTone(record.volume != 0 ? record.imbalance : 0));
}

void COrderEntryBasket::OnNyseImbalanceLocked(const CMsgImbalanceDetailRec& record)
{
    const std::string symbol(record.Symbol());
    if (!RecordLocked(symbol))
        return;
    SetToneCellLocked(kColNyseImbalance, symbol, CountText(record.imbalance), SignTone(record.imbalance));
    // Follows OnImbalanceLocked, with the paired volume as the base of the percentage.
    SetToneCellLocked(kColPctNyseImb, symbol, PercentImbalanceText(record.imbalance, record.pairedVolume),
                      SignTone(record.pairedVolume != 0 ? record.imbalance : 0));
}

// ---------------------------------------------------------------------------------------------
// rows (interface thread)

int COrderEntryBasket::FindRow(const std::string& symbol)
{
    // Answers -1 for an empty basket without taking the lock, and also for a symbol that is not
    // found, so callers can test for a row below 1.
    if (!HasSymbols())
        return -1;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = FindRowLocked(symbol);
    return row < 1 ? -1 : row;
}

std::string COrderEntryBasket::GetRowCellText(int columnId, const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return CellLocked(columnId, symbol);
}

std::string COrderEntryBasket::RowSymbol(int row)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Row 0 is the header and the rows in use end before m_nUsedRows, so a row number from a
    // selection can be passed without a check.
    if (row < 1 || row >= m_nUsedRows.load())
        return std::string();
    return CellTextLocked(row, kColSymbol);
}

float COrderEntryBasket::GetRowAdjustment(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const COrderBasketListItem* item = RecordLocked(symbol);
    return item ? item->adjustment : 0;
}

void COrderEntryBasket::SetRowCell(int columnId, const std::string& symbol, const std::string& text,
                                   COLORREF textColor, COLORREF backColor)
{
    {
        // The lock covers the cell alone. The comparison with the saved basket and the new title
        // come after it, since they use the window's own state.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int row = FindRowLocked(symbol);
        if (row < 1 || GetColumnPosition(columnId) < 0)
            return;
        SetRowCellLocked(columnId, symbol, text, textColor, backColor);
    }
    // An order value written outside loading is compared with the saved basket: the window stays
    // saved exactly while the row's value is the one saved for it.
    const bool orderValue = columnId == kColSide || columnId == kColDestination || columnId == kColType ||
                            columnId == kColDuration || columnId == kColSize || columnId == kColReserve ||
                            columnId == kColPriceAdjust;
    if (!m_bLoading && orderValue) {
        const std::vector<std::string> saved = SavedSymbols();
        const int index = FindSavedSymbol(saved, symbol);
        // A symbol that the saved basket does not hold counts as different, whatever the value.
        const bool same = index >= 0 && !DiffersFromSaved(m_pSettings->columnSettings, saved, index, columnId, text);
        // The title is rewritten only when the saved mark changes, not for each cell.
        if (static_cast<int>(same) != m_bBasketSaved) {
            m_bBasketSaved = same ? 1 : 0;
            UpdateTitle();
        }
    }
    MarkDirty();
}

void COrderEntryBasket::SetSideCell(const std::string& symbol, const std::string& side)
{
    const CellTone tone = SideTone(side);
    SetRowCell(kColSide, symbol, side, tone == CellTone::Up ? m_colors.upText : m_colors.downText,
               tone == CellTone::Up ? m_colors.upBack : m_colors.downBack);
}

void COrderEntryBasket::AddSymbol(const std::string& given, int row, int resort)
{
    const std::string symbol = TakeSymbol(given);
    // Comes before the row is made, so asking for a symbol that is already in the basket still
    // makes it the current one in the title and the symbol box.
    if (m_bSyncEntryPanel) {
        UpdateTitle();
        SetText(1000, symbol);
    }
    if (!AddSymbolRow(symbol, row))
        return;
    // The cached snapshot fills the row under the session's registration, so no update is lost
    // between the copy and the first message.
    if (SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1, [this, symbol] { FillRowFromCache(symbol); });
    // What the snapshot gave the panel is shown now (this is the interface thread).
    OnBasketSync();
    // Callers that add many symbols pass 0 and sort once at the end, as OnInitDialog does, instead
    // of sorting after each row.
    if (resort && m_nSortColumn.load() != -1)
        ResortGrid();
    // The list is filled again for the new symbol, with the destination selected so far passed as
    // the one to keep.
    if (m_bSyncEntryPanel)
        FillDestinations(symbol, ComboData(1458));
    MarkDirty();
}

std::string COrderEntryBasket::TakeSymbol(const std::string& given)
{
    std::string symbol = given;
    // The text is the key of m_mapRows and of the row, so "ibm" and "IBM" have to become one
    // symbol. The cast to unsigned char is needed because toupper is not defined for negative
    // values.
    for (char& c : symbol)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // The symbol is kept twice: m_strSymbol is for the interface thread and needs no lock, while
    // m_strCurrentSymbol is read by the message handlers and changes only under the lock.
    m_strSymbol = symbol;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_strCurrentSymbol = symbol;
    return symbol;
}

bool COrderEntryBasket::AddSymbolRow(const std::string& symbol, int row)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // An empty or repeated symbol is refused, so a symbol has at most one row and one record. The
    // test and the insertion share one lock, so nothing can slip in between them.
    if (symbol.empty() || RecordLocked(symbol))
        return false;
    // The entry row, wherever "Add Symbol" moved it, takes the symbol; any other row given holds a
    // symbol already, so the new row comes at the bottom.
    if (row > 0 && row == EntryRow())
        FillEntryRowLocked(symbol);
    else
        AddRowLocked(symbol);
    auto item = std::make_unique<COrderBasketListItem>();
    item->symbol = symbol;
    m_mapRows.emplace(symbol, std::move(item));
    return true;
}

void COrderEntryBasket::FillRowFromCache(const std::string& symbol)
{
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    if (!cache)
        return;
    auto data = std::make_unique<CMsgSymbolData>(symbol.c_str());
    if (!cache->GetSymbolData(symbol.c_str(), *data))
        return;
    PanelPrices panel;
    bool totals = false;
    // Taken after the snapshot has been copied out of the cache, so the message handlers do not
    // wait during that copy.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    FillRowFromSymbolDataLocked(*data, panel, totals);
    // The prices are set aside instead of being written to the boxes; AddSymbol calls OnBasketSync
    // right after the subscription to show them.
    if (panel.set)
        m_pendingPanel.Store(panel.limit, panel.stop);
    if (totals)
        m_bTotalsPending = true;
}

void COrderEntryBasket::ApplyOrderDefaults(const std::string& given, const std::string& side, int restoring)
{
    std::string symbol = given;
    for (char& c : symbol)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    if (m_bSyncEntryPanel)
        SelectByText(1130, side);
    int destination = SessionOrders() ? SessionOrders()->GetDefaultFeed(nasdaq) : DEST_SUMO;
    // A default route that is zero or negative is not a usable destination and is replaced by
    // DEST_SUMO.
    if (destination <= 0)
        destination = DEST_SUMO;
    std::string destinationText = GetDestinationName(destination);
    const int defaultType = SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, destination) : ORDER_TYPE_LIMIT;
    std::string typeText = GetOrderTypeComboText(defaultType);
    // The panel is filled first and its text read back, so the row holds what the lists really
    // selected. The order matters: the types depend on the destination. Without the panel, the row
    // takes the texts looked up above.
    if (m_bSyncEntryPanel) {
        FillDestinations(symbol, destination);
        destinationText = Text(1458);
        FillTypes(destination, defaultType);
        ApplyOrderType(false);
        typeText = Text(1333);
        SelectByText(1459, "DAY");
    }
    const std::string size = DefaultSizeText();
    const std::string reserve = DefaultReserveText();
    if (m_bSyncEntryPanel) {
        SetText(1056, size);
        SetText(1411, reserve);
    }
    FetchInsidePrice(side == "BUY", symbol);
    SetSideCell(symbol, side);
    SetRowCell(kColDestination, symbol, destinationText);
    SetRowCell(kColType, symbol, typeText);
    SetRowCell(kColDuration, symbol, "DAY");
    SetRowCell(kColSize, symbol, size);
    SetRowCell(kColReserve, symbol, reserve);
    const float diff = s ? s->basket.realTimePriceDiff : 0;
    std::string adjust = "0";
    // A difference of 0.05 in the profile starts a newly added row at "0.05". A restored row
    // starts at "0", as its own adjustment comes from the layout.
    if (!restoring && diff != 0) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(diff));
        adjust = text;
    }
    SetRowCell(kColPriceAdjust, symbol, adjust);
    m_adjustBox.MarkRecalcPending();
    // Skipped while rows are restored without the panel; OnInitDialog then adds up the totals once
    // for the whole basket.
    if (m_bSyncEntryPanel)
        UpdateTotals(true);
}

std::string COrderEntryBasket::DefaultSizeText() const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without a profile the row starts with "0", which is an explicit size and not an empty cell.
    if (!s)
        return "0";
    return DefaultRowSize(s->basket.useDefaultSize != 0, s->basket.defaultSize, s->orderDefaults.defaultLotSize);
}

std::string COrderEntryBasket::DefaultReserveText() const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return "0";
    return DefaultRowReserve(s->orderDefaults.defaultLotSize, s->orderDefaults.reserveSize);
}

void COrderEntryBasket::SetSymbolQuantity(const std::string& symbol, const std::string& quantity)
{
    SetRowCell(kColSize, symbol, quantity);
    if (m_bSyncEntryPanel) {
        // The box gets the plain digits and the row keeps the grouped form: "1,500" goes into the
        // box as "1500".
        std::string plain;
        for (char c : quantity)
            if (c != ',')
                plain += c;
        SetText(1056, plain);
    }
}

void COrderEntryBasket::SetSymbolSize(const std::string& symbol, int64_t size)
{
    const std::string text = size == 0 ? "0" : std::to_string(size);
    // Unlike SetSymbolQuantity this writes the size box whatever m_bSyncEntryPanel says, so it
    // suits the symbol shown in the panel.
    SetText(1056, text);
    SetRowCell(kColSize, symbol, text);
}

void COrderEntryBasket::DeleteSymbolRow(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Record and row go under one lock, so a message handler does not meet one without the other.
    // The symbol is looked up again because sorting may have moved its row.
    m_mapRows.erase(symbol);
    const int row = FindRowLocked(symbol);
    if (row >= 1)
        DeleteRowLocked(row);
    {
        CSingleLock grid(m_Grid.GetLock());
        // Leaves one empty row after those in use: with m_nUsedRows at 4, the grid is cut to 5
        // rows. It does not fall below 2, the header and one empty row.
        if (m_Grid.GetRowCount() > m_nUsedRows.load() + 1)
            m_Grid.SetRowCount(m_nUsedRows.load() + 1);
        if (m_Grid.GetRowCount() < 2)
            m_Grid.SetRowCount(2);
    }
}

std::vector<int> COrderEntryBasket::SelectedRows() const
{
    std::vector<int> rows;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // A selection with nothing in it has its last row before its first, and gives an empty list.
    if (range.GetMaxRow() < range.GetMinRow())
        return rows;
    const int symbolColumn = GetColumnPosition(kColSymbol);
    // Starts at 1 to leave out the header. The range is just the rectangle around the selection,
    // so rows inside it may be unselected, and the symbol cell decides. If that column is missing,
    // the whole range counts.
    for (int row = std::max(1, range.GetMinRow()); row <= range.GetMaxRow(); ++row)
        if (symbolColumn < 0 || m_Grid.IsCellSelected(row, symbolColumn))
            rows.push_back(row);
    return rows;
}

void COrderEntryBasket::UpdateTotals(bool withCount)
{
    std::vector<VALUE_ROW> rows;
    int count = 0;
    int precision = 2;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        precision = m_knobs.precision;
        const int used = m_nUsedRows.load();
        count = SymbolRowCount();
        // The lower bound of 0 matters because a negative count turned into size_t would ask for
        // an enormous block of memory.
        rows.reserve(static_cast<size_t>(std::max(0, count)));
        for (int row = 1; row < used; ++row)
            rows.push_back({CellTextLocked(row, kColSize), CellTextLocked(row, kColLimitPrice)});
    }
    // The cell texts are copied under the lock, while the sum and the boxes come after it, so the
    // network thread is not held up by window calls.
    SetText(1020, PriceText(TotalValue(rows), precision));
    if (withCount)
        SetText(1021, CountText(count));
}

void COrderEntryBasket::UpdatePnLTotals()
{
    double open = 0;
    double closed = 0;
    int precision = 2;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        precision = m_knobs.precision;
        const int used = m_nUsedRows.load();
        for (int row = 1; row < used; ++row) {
            // Adds up the figures as the cells show them, so the total agrees with the rounded
            // amounts in the rows. A row without a position has empty cells here.
            open += ReadPrice(CellTextLocked(row, kColOpenPnL));
            closed += ReadPrice(CellTextLocked(row, kColClosePnL));
        }
    }
    auto show = [precision](CTextBox& box, double value) {
        // The colour is set before the text, so that it is already in place when the box gets its
        // new value.
        box.m_crText = value > 0 ? kPnLUp : value < 0 ? kPnLDown : kPnLFlat;
        box.SetText(MoneyText(value, precision));
    };
    show(m_boxOpenPnL, open);
    show(m_boxClosedPnL, closed);
}

void COrderEntryBasket::RefreshImbalances()
{
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // Only the names are copied under the lock; the session is then asked for each symbol
        // without it.
        for (const auto& entry : m_mapRows)
            symbols.push_back(entry.first);
    }
    RefreshImbalancesOf(symbols);
}

void COrderEntryBasket::RefreshImbalancesOf(const std::vector<std::string>& symbols)
{
    if (!SessionMarketData())
        return;
    for (const std::string& symbol : symbols) {
        CMsgImbalanceRec record;
        const bool found = SessionMarketData()->FindImbalance(symbol, record);
        CMsgImbalanceDetailRec detail;
        const bool foundDetail = SessionMarketData()->FindImbalanceEx(symbol, detail);
        // Held for one symbol at a time and not during the lookups. A symbol deleted in the
        // meantime does no harm, because both handlers look for its record first.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (found)
            OnImbalanceLocked(record);
        if (foundDetail)
            OnNyseImbalanceLocked(detail);
    }
    MarkDirty();
}

void COrderEntryBasket::ResortGrid()
{
    // A sort column of -1 means the trader has not sorted, and the rows keep their order.
    if (m_nSortColumn.load() == -1)
        return;
    // Sorting also turns on the header sort setting, which PrepareMenu shows as a tick.
    m_bHeaderSort = true;
    SortRows();
}

void COrderEntryBasket::PrepareMenu(CMenu& popup)
{
    bool selectionHasSymbol = false;
    // A selected row counts only if it holds a symbol, so selecting just the empty entry row
    // leaves deletion greyed.
    for (int row : SelectedRows())
        if (!RowSymbol(row).empty())
            selectionHasSymbol = true;
    popup.EnableMenuItem(32771, MF_BYCOMMAND | (selectionHasSymbol ? MF_ENABLED : MF_GRAYED));
    popup.EnableMenuItem(33028, MF_BYCOMMAND | (HasSymbols() ? MF_ENABLED : MF_GRAYED));
    // The colours change only through the layout text.
    popup.EnableMenuItem(32987, MF_BYCOMMAND | MF_GRAYED);
    // Reloading needs a slot of this name in the profile, while saving below needs no more than a
    // name.
    const bool slot = !m_strBasketName.empty() && FindBasketSlot(m_strBasketName) >= 0;
    popup.EnableMenuItem(33395, MF_BYCOMMAND | (slot ? MF_ENABLED : MF_GRAYED));
    popup.EnableMenuItem(33376, MF_BYCOMMAND | (m_strBasketName.empty() ? MF_GRAYED : MF_ENABLED));
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    popup.EnableMenuItem(33377, MF_BYCOMMAND | (profile && !profile->layout.baskets.empty() ? MF_ENABLED : MF_GRAYED));
    // ModifyMenu without a grey flag also leaves the item enabled. That agrees with the state set
    // above, because the new text is given under the same condition that enables the item; the
    // reload item follows the same rule.
    if (!m_strBasketName.empty())
        popup.ModifyMenu(33376, MF_BYCOMMAND | MF_STRING, 33376, "Save Basket [" + m_strBasketName + "]");
    if (slot)
        popup.ModifyMenu(33395, MF_BYCOMMAND | MF_STRING, 33395, "Reload Basket [" + m_strBasketName + "]");
    // The ticks are taken from the window's flags each time the menu is prepared, so no menu state
    // has to be kept in step elsewhere.
    popup.CheckMenuItem(32988, MF_BYCOMMAND | (m_bHorzLines ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(32989, MF_BYCOMMAND | (m_bVertLines ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(33227, MF_BYCOMMAND | (m_bDragDrop ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(32991, MF_BYCOMMAND | (m_bHeaderSort ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(32990, MF_BYCOMMAND | (m_bHeaderHidden ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(33002, MF_BYCOMMAND | (m_bAlwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
}
