/*
 * Runs the index arbitrage window by tying the order book model, m_book, to four lists, a set of
 * text boxes, the basket and wave combos and the view buttons. Session and window messages feed
 * the book, a one-second timer repaints the visible list when it has changed, and a half-second
 * timer refreshes prices and totals. Choosing a basket or wave sets filters on the book's stores,
 * and a full rebuild then brings the rows into line. The book holds this window as its host,
 * through which quotes, histories, order sending and box texts are reached. Lists are attached to
 * their stores on construction and must be detached before the book goes.
 */
#include "windows/indexarb/CIndexArbDlg.h"

#include <ctime>
#include <mutex>

#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "marketdata/CStockCache.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/TrackSize.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "session/WindowKinds.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/CDollarsPerBskDlg.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CNetExposureList.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/CWaveViewList.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/IndexArbRules.h"

namespace {

// The constructor makes one text box per id listed here. SetBoxText ignores an id that is not in
// the list, and GetBoxText answers it with an empty string.
constexpr UINT kBoxIds[] = {kBoxShortPos,       kBoxTotalShares,   kBoxOpenSharesPct,  kBoxOpenShares,
                            kBoxDoneSharesPct,  kBoxDoneShares,    kBoxIndexPL,        kBoxSelPLFromLast,
                            kBoxNetPos,         kBoxLongPos,       kBoxFillCost,       kBoxIndexFillCost,
                            kBoxSelExecuted,    kBoxTotalDollars,  kBoxOpenDollarsPct, kBoxOpenDollars,
                            kBoxDoneDollarsPct, kBoxDoneDollars,   kBoxFutureLast,     kBoxFutureBid,
                            kBoxFutureAsk,      kBoxSelShares,     kBoxTotalPL,        kBoxTotalPos,
                            kBoxSlippage,       kBoxIndexSlippage, kBoxSelSlippage,    kBoxSelCash,
                            kBoxBenchmark,      kBoxIndexBenchmark, kBoxLastWaveShares, kBoxLastWavePct,
                            kBoxLastWaveEffPrice};
constexpr UINT kCmdReverseWave = 32855;
constexpr UINT kCmdFlattenBasket = 32856;
constexpr UINT kCmdNewOrderMenu = 32841;
constexpr UINT kCmdUserSettings = 32837, kCmdDummyTrades = 32839, kCmdBasketManager = 32840, kCmdReplace = 32842,
               kCmdReports = 32843, kCmdOvernight = 32852;
constexpr UINT kTickerHeading = 1187;
// To itself: a replacement order to hand to the session (lParam a CMsgOrder payload).
constexpr UINT kMsgSendReplacement = WM_APP + 170;
// Combo entry that stands for no basket; FillWaveCombo treats it like an empty name and disables
// the wave combo.
const char* const kNoBasket = "_NAB_";

}  // namespace

// m_book is built from the addresses of the lists' locks, so the class must declare the four lists
// before it. Members are built in declaration order whatever the order written here, and a list
// declared later would be dereferenced before it exists.
CIndexArbDlg::CIndexArbDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList),
      m_pOpenList(std::make_unique<CIndexArbOpenList>()),
      m_pPendingList(std::make_unique<CIndexArbPendingList>()),
      m_pNetExposureList(std::make_unique<CNetExposureList>()),
      m_pWaveViewList(std::make_unique<CWaveViewList>()),
      m_book(*this, INDEX_ARB_LOCKS{&m_pOpenList->m_Items.Lock(), &m_pPendingList->m_Items.Lock(),
                                    &m_pNetExposureList->m_Items.Lock(), &m_pWaveViewList->m_Items.Lock()})
{
    // Mind the names: the open list shows the Done store and appears under the Done button, while
    // the pending list appears under the Open button.
    m_pOpenList->AttachStore(m_book.Done());
    m_pPendingList->AttachStore(m_book.Pending());
    m_pNetExposureList->AttachStore(m_book.Net());
    m_pWaveViewList->AttachStore(m_book.Waves());
    // Just the objects are made here; AttachControls ties them to their controls once the dialog
    // window exists.
    for (UINT id : kBoxIds)
        m_boxes[id] = std::make_unique<CTextBox>(1, 5);
    m_bPricingModel = TRUE;
    m_bIndividualUpdate = TRUE;
    m_bCustomButtonShown = TRUE;
    ReadSettings();
    // The panels exist as objects from here on, but get their windows in CreateCustOrderPanels.
    // Other methods therefore test GetSafeHwnd as well as the pointer.
    for (CCustOrderDlg*& panel : m_pCustOrder)
        panel = MakeCustOrderPanel();
    NumberCustOrderPanels(1);
}

CIndexArbDlg::~CIndexArbDlg()
{
    // Panels that had a window were already dealt with in OnDestroy, which cleared their pointers.
    // This catches those of a dialog that was never created.
    DeleteCustOrderPanels();
    // The rows go before the items they point to.
    m_pOpenList->Detach();
    // The book is declared after the lists and so is destroyed before them. Without an explicit
    // detach the lists would outlive the items their rows refer to.
    m_pPendingList->Detach();
    m_pNetExposureList->Detach();
    m_pWaveViewList->Detach();
}

const CMessageMap* CIndexArbDlg::GetMessageMap() const
{
    // Built once, on the first call, from a copy of the base class's map, so the base entries
    // remain in force. A range hands the handler the id of the control, and would also catch any
    // other control whose id fell between its two ends.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommandRange(kBtnOpen, kBtnOpen, &CIndexArbDlg::OnViewButton)
                                       .OnCommandRange(kBtnDone, kBtnCustom, &CIndexArbDlg::OnViewButton)
                                       .OnCommand(kNewOrder, &CIndexArbDlg::OnNewOrder)
                                       .OnCommand(kCmdNewOrderMenu, &CIndexArbDlg::OnNewOrder)
                                       .OnCommand(kBtnPricingModel, &CIndexArbDlg::OnPricingModel)
                                       .OnCommand(kBtnIndividualUpdate, &CIndexArbDlg::OnIndividualUpdate)
                                       .OnCommand(kCmdReverseWave, &CIndexArbDlg::OnReverseWave)
                                       .OnCommand(kCmdFlattenBasket, &CIndexArbDlg::OnFlattenBasket)
                                       .OnCommandRange(kBtnAll, kBtnShort, &CIndexArbDlg::OnSideButton)
                                       .OnCommandRange(kBtnCover, kBtnCover, &CIndexArbDlg::OnSideButton)
                                       .OnCommand(kDollarsPerBasket, &CIndexArbDlg::OnDollarsPerBasket)
                                       .OnCommand(kCmdUserSettings, &CIndexArbDlg::OnUserSettings)
                                       .OnCommand(kCmdDummyTrades, &CIndexArbDlg::OnDummyTrades)
                                       .OnCommand(kCmdBasketManager, &CIndexArbDlg::OnBasketManager)
                                       .OnCommand(kCmdReplace, &CIndexArbDlg::OnReplaceWindow)
                                       .OnCommand(kCmdOvernight, &CIndexArbDlg::OnOvernight)
                                       .OnCommand(kCmdReports, &CIndexArbDlg::OnReports)
                                       .OnControl(STN_CLICKED, kTickerHeading, &CIndexArbDlg::OnTickerHeaderClick)
                                       .OnControl(CBN_SELCHANGE, kBasketCombo, &CIndexArbDlg::OnSelChangeBasket)
                                       .OnControl(CBN_SELCHANGE, kWaveCombo, &CIndexArbDlg::OnSelChangeWave)
                                       .OnControl(CBN_DROPDOWN, kBasketCombo, &CIndexArbDlg::OnDropDownBasket)
                                       .OnControl(CBN_DROPDOWN, kWaveCombo, &CIndexArbDlg::OnDropDownWave);
    return &map;
}

// Copies the layout settings into the book and the lists. Runs from the constructor, before there
// are windows, and again on a settings change. Without session settings it returns at once and the
// previous values stay.
void CIndexArbDlg::ReadSettings()
{
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return;
    const auto& layout = SessionSettings()->GetSettings()->layout;
    INDEX_ARB_SETTINGS s;
    s.plCalcBuy = layout.plCalcBuy;
    s.plCalcSell = layout.plCalcSell;
    s.slippageBuy = layout.slippageBuy;
    s.slippageSell = layout.slippageSell;
    s.carrySell = layout.costOfCarrySell;
    s.carryBuy = layout.costOfCarryBuy;
    s.priceDecimals = layout.market.pricePrecision;
    m_book.SetSettings(s);
    // The casts give the braced list a single element type, which the compiler could not deduce
    // from four different list classes.
    for (CBaseIndexArbList* list : {static_cast<CBaseIndexArbList*>(m_pOpenList.get()),
                                    static_cast<CBaseIndexArbList*>(m_pPendingList.get()),
                                    static_cast<CBaseIndexArbList*>(m_pNetExposureList.get()),
                                    static_cast<CBaseIndexArbList*>(m_pWaveViewList.get())})
        list->SetPriceDecimals(layout.market.pricePrecision);
    m_bShowWaveView = layout.showWaveView != 0;
}

BOOL CIndexArbDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const WINDOW_SETTINGS& s = *m_pSettings;
    // Restores the stored position if there is one. Otherwise OnSize is called by hand, so that
    // the starting height is recorded; the lists have no windows yet, and LayoutLists does nothing
    // but invalidate until they have.
    if (HasStoredPlace(s.windowRect)) {
        MoveWindow(s.windowRect, TRUE);
    } else {
        RECT client;
        GetClientRect(&client);
        OnSize(0, client.right, client.bottom);
    }
    m_strFolder = "c:\\Corvantis";
    FillBasketCombo();
    // There are no waves to offer until a basket is chosen; FillWaveCombo enables the combo then.
    Enable(kWaveCombo, FALSE);

    const struct {
        CBaseIndexArbList* list;
        UINT id;
        UINT menu;
    } lists[] = {{m_pOpenList.get(), kOpenListId, CIndexArbOpenList::kContextMenu},
                 {m_pPendingList.get(), kPendingListId, CIndexArbPendingList::kContextMenu},
                 {m_pNetExposureList.get(), kNetListId, CNetExposureList::kContextMenu},
                 {m_pWaveViewList.get(), kWaveListId, CWaveViewList::kContextMenu}};
    for (const auto& l : lists) {
        l.list->Init(l.id, this, TRUE, TRUE, 0);
        l.list->RecalcColumnWidths(0);
        // The column heads show once a list is shown.
        l.list->PlaceHeaderLabels(FALSE);
        l.list->m_nSelectMode = 2;
        l.list->m_bFixedHeight = TRUE;
        l.list->m_nMenuID = l.menu;
        l.list->SetBkColor(0);
        l.list->Redraw();
    }
    Show(1341, FALSE);
    Show(1121, FALSE);

    // Must come before AttachControls, which hands this font to the boxes and combos.
    m_font.CreatePointFont(90, "Arial Bold");
    AttachControls();
    SetDlgItemText(static_cast<int>(kPricingTime), "");
    SetDlgItemText(static_cast<int>(kIndividualTime), "");
    // The starting state is the Done view with the All side button checked and the four single
    // sides unchecked.
    m_btnDone.SetCheckAsync(1);
    m_btnAll.SetCheckAsync(1);
    for (CQuickButton* b : {&m_btnBuy, &m_btnSell, &m_btnShort, &m_btnCover})
        b->SetCheckAsync(0);
    CreateCustOrderPanels();
    const bool separate = SessionSettings() && SessionSettings()->GetSettings() &&
        SessionSettings()->GetSettings()->layout.separateReplaceWindow;
    // When replacing has its own window, the Open view is not offered here; OnSettingsChanged
    // applies the same rule later on.
    Enable(kBtnOpen, separate ? FALSE : TRUE);
    ToggleWidePanel(TRUE);

    // Takes in the baskets that already exist; later ones arrive one by one through
    // WM_BASKET_ADDED.
    if (CBasketMan* store = GetBasketStore())
        for (const std::string& name : store->GetBasketNames())
            m_book.AddBasketItems(name);
    Show(kOpenListId, FALSE);
    Enable(kNewOrder, FALSE);
    m_btnPricingModel.SetCheckAsync(m_bPricingModel ? 1 : 0);
    m_btnIndividualUpdate.SetCheckAsync(m_bIndividualUpdate ? 1 : 0);
    // Brings up the Done list and enables the new order button again, undoing the two lines that
    // hid and disabled them. It needs the lists and buttons initialised above.
    OnViewButton(kBtnDone);
    // Executions recorded before the window opened sent it no message, so they are worked through
    // in one full pass.
    if (SessionRecords() && SessionRecords()->GetExecutionCount() != 0) {
        m_book.SetDoneWave("");
        OnExecutions(true);
    }
    m_book.Waves().MarkChanged();
    // Repeats the layout now that the four lists have windows; the pass made from OnSize earlier
    // in this method could not place them.
    LayoutLists();
    PlaceReplacePanel();
    FixTrackWidth(*this);
    SetTimer(kTimerTick, 1000);
    // Posted rather than called, so the price timer starts once the message loop is reached, after
    // this method has finished.
    PostMessage(WM_INDEX_ARB_TIMER, 1, 0);
    // FALSE tells the dialog manager not to set the focus itself.
    return FALSE;
}

void CIndexArbDlg::AttachControls()
{
    // The boxes receive a pointer to m_font, not a copy, so the font must live as long as they do.
    // The colours give white text on black.
    for (auto& [id, box] : m_boxes) {
        box->Init(id, this);
        box->SetBoxFontObject(&m_font);
        box->m_crBack = 0;
        box->m_crText = 0xffffff;
    }
    const std::pair<CQuickButton*, UINT> buttons[] = {
        {&m_btnPricingModel, kBtnPricingModel}, {&m_btnIndividualUpdate, kBtnIndividualUpdate},
        {&m_btnOpen, kBtnOpen},   {&m_btnDone, kBtnDone},   {&m_btnCustom, kBtnCustom},
        {&m_btnAll, kBtnAll},     {&m_btnBuy, kBtnBuy},     {&m_btnCover, kBtnCover},
        {&m_btnSell, kBtnSell},   {&m_btnShort, kBtnShort}};
    for (const auto& [button, id] : buttons)
        button->Init(id, this);
    for (UINT id : {kBasketCombo, kAccountCombo, kWaveCombo})
        if (CWnd* combo = GetDlgItem(static_cast<int>(id)))
            combo->SetFont(&m_font, TRUE);
}

// Names the same five types that OnMessage has cases for; the two must be kept in step.
bool CIndexArbDlg::AcceptsMessage(int32_t type)
{
    return type == M_LEVEL1 || type == M_ORDER || type == M_CANCEL || type == M_REJECT || type == M_EXECUTION;
}

void CIndexArbDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    // Checks the length before a downcast, so a message shorter than its structure is dropped
    // without being read past its end. The comparison is made signed on purpose: against an
    // unsigned size_t, a negative size would turn into a huge number and pass.
    const auto fits = [message](size_t size) { return message->size >= static_cast<int32_t>(size); };
    switch (message->type) {
    case M_LEVEL1:
    // An execution refreshes just the selection summary here. The record itself enters through
    // QueueExecution and is handled by OnExecutions.
    case M_EXECUTION:
        m_book.UpdateSelectionSummary();
        break;
    case M_ORDER:
        if (fits(sizeof(CMsgOrder)))
            m_book.OnOrder(*static_cast<const CMsgOrder*>(message));
        break;
    case M_CANCEL:
        if (fits(sizeof(CMsgCancel)))
            m_book.OnCancelResponse(*static_cast<const CMsgCancel*>(message));
        break;
    case M_REJECT:
        if (fits(sizeof(CMsgReject)))
            m_book.OnReject(*static_cast<const CMsgReject*>(message));
        break;
    default:
        break;
    }
}

// Does no calculation itself. OnExecutions follows separately, on WM_INDEX_ARB_EXECUTION or on the
// next one-second tick.
void CIndexArbDlg::QueueExecution(const CMsgExecution& execution)
{
    m_book.QueueExecution(execution);
}

// Ownership of the order moves to the book, which files it under smId.
void CIndexArbDlg::ParkReplacement(int32_t smId, std::unique_ptr<CMsgOrder> order)
{
    m_book.ParkReplacement(smId, std::move(order));
}

// ---------------------------------------------------------------- session messages and ticks

LRESULT CIndexArbDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INDEX_ARB_EXECUTION:
        // A wParam of 1 asks for an immediate pass. Other values just raise a flag for the
        // one-second timer, so ten such messages within a second cost one pass instead of ten.
        if (wParam != 1)
            m_bRebuildOnTimer = true;
        else
            OnExecutions(false);
        return 0;
    case WM_BASKET_CHANGED:
        OnBasketRatesChanged();
        return 0;
    case WM_INDEX_ARB_TIMER:
        // A nonzero wParam starts the half-second price timer and zero stops it.
        if (wParam)
            SetTimer(kTimerPrices, 500);
        else
            KillTimer(kTimerPrices);
        return 0;
    case WM_BASKET_ADDED:
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketAdded(*name);
        return 0;
    case WM_BASKET_DELETED:
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketDeleted(*name);
        return 0;
    case kMsgSendReplacement:
        // The payload is copied because SendOrder takes ownership of what it is given, while the
        // pointer in lParam is merely borrowed here.
        if (const auto* order = reinterpret_cast<const CMsgOrder*>(lParam))
            SendOrder(std::make_unique<CMsgOrder>(*order));
        return 0;
    case WM_USER_SETTINGS_CHANGED:
        OnSettingsChanged(wParam);
        return 0;
    default:
        return CBaseDlg::WindowProc(message, wParam, lParam);
    }
}

void CIndexArbDlg::OnExecutions(bool fullRebuild)
{
    // Cleared before the book runs: a direct call also settles a waiting request, and a request
    // raised during the pass is kept for the next tick.
    m_bRebuildOnTimer = false;
    m_book.OnExecutions(fullRebuild);
}

void CIndexArbDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerTick) {
        if (m_bRebuildOnTimer)
            OnExecutions(false);
        RepaintChangedList();
    } else if (id == kTimerPrices) {
        // Positions are repriced before the totals are recalculated, so that the totals reflect
        // the same prices. With the toggle off, both stay as they were.
        if (m_bIndividualUpdate) {
            m_book.UpdatePositionsFromPrices();
            m_book.RecalcTotals(true, true);
        }
        // The pricing model is worked out just while the Custom view is up. With no basket
        // selected it is given an empty name.
        if (m_bPricingModel && m_btnCustom.GetCheckState() == 1) {
            CComboBox* basket = Combo(kBasketCombo);
            const int sel = basket ? basket->GetCurSel() : -1;
            m_book.UpdatePricingModel(sel >= 0 ? basket->GetLBText(sel) : std::string());
        }
        RefreshReplacePanel();
    }
    CBaseDlg::OnTimer(id);
}

// Repaints at most one list per tick, the one in the current view. A hidden list keeps its changed
// mark, so its turn comes once its view is chosen.
void CIndexArbDlg::RepaintChangedList()
{
    CBaseIndexArbList* list = nullptr;
    if (m_btnDone.GetCheckState() == 1 && m_pOpenList->IsChanged())
        list = m_pOpenList.get();
    else if (m_btnOpen.GetCheckState() == 1 && m_pPendingList->IsChanged()) {
        list = m_pPendingList.get();
        m_bReplaceControlsDirty = true;
    } else if (m_btnCustom.GetCheckState() == 1 && !m_bShowWaveView && m_pNetExposureList->IsChanged())
        list = m_pNetExposureList.get();
    else if (m_btnCustom.GetCheckState() == 1 && m_bShowWaveView && m_pWaveViewList->IsChanged())
        list = m_pWaveViewList.get();
    if (!list)
        return;
    // The mark is taken before drawing, so a change that arrives during the redraw marks the list
    // anew and is picked up by the next tick.
    list->TakeChanged();
    list->Redraw(nullptr, FALSE);
}

void CIndexArbDlg::OnPricingModel()
{
    // The handler flips the button itself: the new state is the opposite of the one it shows now.
    const bool on = m_btnPricingModel.GetCheckState() != 1;
    m_btnPricingModel.SetCheckAsync(on ? 1 : 0);
    m_bPricingModel = on ? TRUE : FALSE;
    char text[64] = "";
    // Switching off stamps the moment from which the figures stand still, for example "Last
    // Update: 14:05:09". Switching on leaves the text empty, which clears the stamp.
    if (!on) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "Last Update: %H:%M:%S", &local);
    }
    SetDlgItemText(static_cast<int>(kPricingTime), text);
}

// Works like OnPricingModel, but for the flag that lets OnTimer reprice positions and totals.
void CIndexArbDlg::OnIndividualUpdate()
{
    const bool on = m_btnIndividualUpdate.GetCheckState() != 1;
    m_btnIndividualUpdate.SetCheckAsync(on ? 1 : 0);
    m_bIndividualUpdate = on ? TRUE : FALSE;
    char text[64] = "";
    if (!on) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "Last Update: %H:%M:%S", &local);
    }
    SetDlgItemText(static_cast<int>(kIndividualTime), text);
}

void CIndexArbDlg::OnBasketRatesChanged()
{
    m_book.UpdateNetPositions();
}

// The combo is not touched here; it gets the new name when OnDropDownBasket next refills it.
void CIndexArbDlg::OnBasketAdded(const std::string& name)
{
    m_book.AddBasketItems(name);
}

// ---------------------------------------------------------------- selection and views

CComboBox* CIndexArbDlg::Combo(UINT id) const
{
    // Gives null both for a missing control and for one of another class, so callers have to test
    // the result.
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

void CIndexArbDlg::FillBasketCombo()
{
    CComboBox* combo = Combo(kBasketCombo);
    CBasketMan* store = GetBasketStore();
    if (!combo)
        return;
    CComboBoxAdapter adapter(*combo);
    // Without a basket store the combo still gets a blank row and the no-basket entry, so it can
    // be opened and read as usual.
    if (store) {
        store->FillBasketCombo(adapter, TRUE);
    } else {
        combo->ResetContent();
        combo->AddString("");
        combo->AddString(kNoBasket);
    }
}

void CIndexArbDlg::FillWaveCombo(const std::string& name)
{
    CComboBox* combo = Combo(kWaveCombo);
    if (!combo)
        return;
    combo->ResetContent();
    // ResetContent has already run, so the disabled combo is left empty and shows no waves of the
    // previous basket.
    if (name.empty() || name == kNoBasket) {
        combo->EnableWindow(FALSE);
        return;
    }
    combo->EnableWindow(TRUE);
    CComboBoxAdapter adapter(*combo);
    FillBasketWaveCombo(adapter, name);
}

void CIndexArbDlg::AddBasketName(const std::string& name)
{
    CComboBox* combo = Combo(kBasketCombo);
    // The search starts at -1, which covers the whole combo, and stops a name from being listed
    // twice.
    if (combo && combo->FindStringExact(-1, name) == CB_ERR)
        combo->AddString(name);
}

// Drops the basket and wave filters from the four stores but rebuilds no rows; that is left to the
// caller. The Done store's wave goes through SetDoneWave, where an empty name means no wave.
void CIndexArbDlg::ClearSelection()
{
    m_book.Pending().RemoveFilter("Wave_ID");
    m_book.SetDoneWave("");
    m_book.Net().RemoveFilter("Wave_ID");
    m_book.Waves().RemoveFilter("Wave_ID");
    m_book.Pending().RemoveFilter("Basket_ID");
    m_book.Done().RemoveFilter("Basket_ID");
    m_book.Net().RemoveFilter("Basket_ID");
    m_book.Waves().RemoveFilter("Basket_ID");
}

// The four stores must be given the same basket together, because OnSelChangeBasket looks at the
// pending store alone to tell which basket is current.
void CIndexArbDlg::SetBasketFilters(const std::string& basket)
{
    m_book.Pending().SetFilter("Basket_ID", basket);
    m_book.Done().SetFilter("Basket_ID", basket);
    m_book.Net().SetFilter("Basket_ID", basket);
    m_book.Waves().SetFilter("Basket_ID", basket);
}

void CIndexArbDlg::SetWaveFilters(const std::string& wave)
{
    // An empty wave means the whole basket, so the wave filters are removed instead of being set
    // to an empty text. The net store is left out in both branches: choosing a wave does not
    // narrow it.
    if (wave.empty()) {
        m_book.Pending().RemoveFilter("Wave_ID");
        m_book.SetDoneWave("");
        m_book.Waves().RemoveFilter("Wave_ID");
        return;
    }
    m_book.Pending().SetFilter("Wave_ID", wave);
    m_book.SetDoneWave(wave);
    m_book.Waves().SetFilter("Wave_ID", wave);
}

void CIndexArbDlg::EmptyServerRows()
{
    if (!m_pOpenList)
        return;
    // The records have to go first; the rebuild would otherwise bring their rows back.
    m_book.ForgetServerRecords();
    FullRebuild(true);
}

void CIndexArbDlg::FullRebuild(bool totals)
{
    // The execution pass comes first because it brings the items up to date that the lists then
    // build their rows from. Totals follow last, and a wave change skips them.
    OnExecutions(true);
    m_pOpenList->RebuildRows();
    m_pNetExposureList->RebuildRows();
    m_pPendingList->RebuildRows();
    m_pWaveViewList->RebuildRows();
    if (totals)
        m_book.RecalcTotals(true, true);
}

// Selects a basket and wave by name from code. The old filters are dropped first, and the rebuild
// is reached when both names are found in their combos.
void CIndexArbDlg::SelectBasket(const std::string& basket, const std::string& wave)
{
    ClearSelection();
    CComboBox* baskets = Combo(kBasketCombo);
    CComboBox* waves = Combo(kWaveCombo);
    if (!baskets || !waves)
        return;
    const int b = baskets->FindStringExact(-1, basket);
    if (b == CB_ERR)
        return;
    baskets->SetCurSel(b);
    // The combo's own spelling: filters compare case-sensitively.
    const std::string name = baskets->GetLBText(b);
    SetBasketFilters(name);
    // The wave combo must hold this basket's waves before the wave name can be looked up in it.
    FillWaveCombo(name);
    const int w = waves->FindStringExact(-1, wave);
    if (w == CB_ERR)
        return;
    waves->SetCurSel(w);
    SetWaveFilters(waves->GetLBText(w));
    FullRebuild(true);
}

void CIndexArbDlg::OnSelChangeBasket()
{
    CComboBox* baskets = Combo(kBasketCombo);
    CComboBox* waves = Combo(kWaveCombo);
    if (!baskets || !waves)
        return;
    const int sel = baskets->GetCurSel();
    if (sel < 0)
        return;
    const std::string text = baskets->GetLBText(sel);
    // Item data of 0 marks an entry that has no waves to list, so the wave combo is emptied and
    // disabled for it.
    FillWaveCombo(baskets->GetItemData(sel) == 0 ? std::string() : text);
    bool changed = true;
    if (!text.empty()) {
        std::string current;
        // Picking the current basket again, say "A" while the filter is already "A", skips the
        // rebuild and leaves the wave filters alone. For a new basket the old wave filters must
        // go, since they belong to the previous one.
        changed = !(m_book.Pending().GetFilter("Basket_ID", current) && current == text);
        if (changed) {
            SetBasketFilters(text);
            m_book.Pending().RemoveFilter("Wave_ID");
            m_book.SetDoneWave("");
            m_book.Net().RemoveFilter("Wave_ID");
            m_book.Waves().RemoveFilter("Wave_ID");
            waves->SetCurSel(0);
        }
    } else {
        // The blank row means no selection: with the filters gone, the stores are no longer
        // narrowed to one basket or wave.
        ClearSelection();
        baskets->SetCurSel(0);
        waves->SetCurSel(0);
    }
    if (changed)
        FullRebuild(true);
}

void CIndexArbDlg::OnSelChangeWave()
{
    CComboBox* waves = Combo(kWaveCombo);
    if (!waves)
        return;
    const int sel = waves->GetCurSel();
    if (sel < 0)
        return;
    SetWaveFilters(waves->GetLBText(sel));
    // Rows are rebuilt, but the totals are not recalculated for a change of wave.
    FullRebuild(false);
}

void CIndexArbDlg::OnDropDownBasket()
{
    // Refilled at each opening, so baskets added or removed since the last time show correctly.
    FillBasketCombo();
}

void CIndexArbDlg::OnDropDownWave()
{
    CComboBox* baskets = Combo(kBasketCombo);
    // Refills from the basket selected at this moment; with none selected the empty name disables
    // the combo.
    const int sel = baskets ? baskets->GetCurSel() : -1;
    FillWaveCombo(sel >= 0 ? baskets->GetLBText(sel) : std::string());
}

void CIndexArbDlg::OnBasketDeleted(const std::string& name)
{
    CComboBox* baskets = Combo(kBasketCombo);
    if (!baskets)
        return;
    const int sel = baskets->GetCurSel();
    if (sel >= 0 && sel == baskets->FindStringExact(-1, name)) {
        baskets->DeleteString(sel);
        baskets->SetCurSel(-1);
        OnSelChangeBasket();
    }
    // The panels are told whether or not the deleted basket was the one selected here, as they are
    // separate dialogs with their own handling.
    CustOrderPanelsBasketDeleted(name);
}

void CIndexArbDlg::OnSettingsChanged(WPARAM separateReplaceWindow)
{
    // Leaves the Open view before its button is disabled; the user would otherwise sit in a view
    // whose button can no longer be used.
    if (separateReplaceWindow && m_btnOpen.GetCheckState() == 1)
        OnViewButton(kBtnDone);
    Enable(kBtnOpen, separateReplaceWindow ? FALSE : TRUE);
    const BOOL wave = SessionSettings() && SessionSettings()->GetSettings() &&
        SessionSettings()->GetSettings()->layout.showWaveView;
    ReadSettings();
    if (wave != m_bShowWaveView) {
        m_bShowWaveView = wave;
        ShowOrdersView();
    }
}

void CIndexArbDlg::ToggleWidePanel(BOOL show)
{
    // Compares truth values instead of testing for equality, because a BOOL may hold any nonzero
    // number. Returning when nothing changes also keeps the width adjustment from being applied
    // twice in a row.
    if ((show && m_bCustomButtonShown) || (!show && !m_bCustomButtonShown))
        return;
    CWnd* group = GetDlgItem(static_cast<int>(kOrdersGroup));
    if (!group)
        return;
    RECT r;
    group->GetWindowRect(&r);
    ScreenToClient(&r);
    Show(kBtnCustom, show);
    const int width = WidePanelWidth(r.right - r.left, show != FALSE);
    m_bCustomButtonShown = show ? TRUE : FALSE;
    group->MoveWindow(r.left, r.top, width, r.bottom - r.top, TRUE);
    group->Invalidate();
}

void CIndexArbDlg::OnViewButton(UINT id)
{
    // The three buttons act as one choice, since a single id can match at most one of them. They
    // are set first because ShowOrdersView decides by their check states.
    m_btnOpen.SetCheckAsync(id == kBtnOpen ? 1 : 0);
    m_btnDone.SetCheckAsync(id == kBtnDone ? 1 : 0);
    m_btnCustom.SetCheckAsync(id == kBtnCustom ? 1 : 0);
    ShowViewControls();
    ShowOrdersView();
}

void CIndexArbDlg::ShowOrdersView()
{
    const auto enableSides = [this](BOOL on) {
        for (UINT id : {kBtnAll, kBtnBuy, kBtnSell, kBtnShort, kBtnCover})
            Enable(id, on);
    };
    if (m_btnOpen.GetCheckState() == 1) {
        // Rows are rebuilt before the list is shown, so it does not appear with stale contents.
        // The other lists are hidden first.
        m_pPendingList->RebuildRows();
        for (UINT id : {kOpenListId, kNetListId, kWaveListId})
            Show(id, FALSE);
        ShowCustOrderPanels(FALSE);
        enableSides(TRUE);
        Show(kPendingListId, TRUE);
        Enable(kNewOrder, TRUE);
    } else if (m_btnDone.GetCheckState() == 1) {
        m_pOpenList->RebuildRows();
        for (UINT id : {kPendingListId, kNetListId, kWaveListId})
            Show(id, FALSE);
        ShowCustOrderPanels(FALSE);
        enableSides(TRUE);
        Show(kOpenListId, TRUE);
        Enable(kNewOrder, TRUE);
    } else if (m_btnCustom.GetCheckState() == 1) {
        m_pNetExposureList->RebuildRows();
        Show(kPendingListId, FALSE);
        Show(kOpenListId, FALSE);
        // The Custom view has two faces, net exposure or waves, and m_bShowWaveView picks which
        // one is visible.
        Show(kNetListId, m_bShowWaveView ? FALSE : TRUE);
        Show(kWaveListId, m_bShowWaveView ? TRUE : FALSE);
        ShowCustOrderPanels(TRUE);
        // The side buttons are switched off in this view and on again by the other two.
        enableSides(FALSE);
        Enable(kNewOrder, TRUE);
    }
}

void CIndexArbDlg::OnNewOrder()
{
    if (!SessionWindows())
        return;
    WINDOW_SETTINGS settings;
    settings.windowId = WT_BASKET_ORDER;
    SessionWindows()->CreateDialog(settings, TRUE);
}

bool CIndexArbDlg::AddWaveEntry(const std::string& basket, const std::string& wave, int side, int quantity)
{
    return m_book.AddWaveEntry(true, basket, wave, side, quantity);
}

void CIndexArbDlg::AddWaveValue(const std::string& basket, const std::string& wave, double amount)
{
    m_book.AddWaveValue(basket, wave, amount);
}

// ---------------------------------------------------------------- size, close

void CIndexArbDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // At 300 or less, which includes minimising, nothing moves and the recorded height is kept.
    // Going 600, 280, 500 gives no move and then 500 - 600 = -100, so the controls end up where a
    // direct resize would have put them.
    if (cy <= 300) {
        Invalidate();
        return;
    }
    // The first size becomes the baseline, which makes its delta 0 and leaves the controls as the
    // template placed them.
    if (m_nPrevHeight == 0)
        m_nPrevHeight = cy;
    const int delta = cy - m_nPrevHeight;
    RECT client;
    GetClientRect(&client);
    // Starts at the bottom of the client area and is then pulled up to the highest control of the
    // bottom group. With a client bottom of 600 and controls at 560 and 540 it goes 599, 560, 540.
    m_nListBottom = client.bottom - 1;
    m_nPrevHeight = cy;
    for (UINT id : kBottomIds) {
        CWnd* control = GetDlgItem(static_cast<int>(id));
        if (!control)
            continue;
        RECT r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        // Shifting by the change in height keeps the control at the same distance from the bottom
        // edge.
        control->MoveWindow(r.left, r.top + delta, r.right - r.left, r.bottom - r.top, TRUE);
        if (r.top + delta < m_nListBottom)
            m_nListBottom = r.top + delta;
    }
    if (m_pReplacePanel)
        PlaceReplacePanel();
    // Comes last because the lists are stretched down to the m_nListBottom found above.
    LayoutLists();
}

void CIndexArbDlg::LayoutLists()
{
    CBaseIndexArbList* lists[] = {m_pPendingList.get(), m_pNetExposureList.get(), m_pOpenList.get(),
                                  m_pWaveViewList.get()};
    // Sizing can happen before the lists are initialised, so one list without a window is enough
    // to put off the whole layout.
    for (CBaseIndexArbList* list : lists)
        if (!list->IsWindow()) {
            Invalidate();
            return;
        }
    for (CBaseIndexArbList* list : lists) {
        RECT r;
        list->GetWindowRect(&r);
        ScreenToClient(&r);
        // Left, top and width stay; the height is chosen so that the list ends kListMargin above
        // m_nListBottom.
        list->MoveWindow(r.left, r.top, r.right - r.left, m_nListBottom - r.top - kListMargin, TRUE);
    }
    Invalidate();
}

void CIndexArbDlg::OnClose()
{
    // The replace window is closed along with this one. Its deletion is posted, so it happens
    // after the current message.
    if (SessionWindows())
        if (CBaseDlg* replace = SessionWindows()->FindDialog(WT_REPLACE))
            SessionWindows()->PostDeleteDialog(replace);
    CBaseDlg::OnClose();
}

void CIndexArbDlg::OnDestroy()
{
    // Timers stop first, so that no tick reaches controls that are being taken down.
    KillTimer(kTimerTick);
    KillTimer(kTimerPrices);
    if (m_pDollarsPerBskDlg) {
        // The dialog deletes itself once its window is gone.
        CDollarsPerBskDlg* dialog = m_pDollarsPerBskDlg;
        // Cleared before DestroyWindow because the object is gone once that call returns; the
        // local copy is used for the call itself.
        m_pDollarsPerBskDlg = nullptr;
        dialog->DestroyWindow();
    }
    // Must be read while the window still exists. OnInitDialog uses this rectangle to restore the
    // position.
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    // Panel windows are taken down ahead of the base class's own clean-up, and their pointers are
    // null when the destructor runs.
    DestroyCustOrderPanels();
    CBaseDlg::OnDestroy();
}

// ---------------------------------------------------------------- small helpers and the host

std::string CIndexArbDlg::GetBoxText(UINT id) const
{
    auto it = m_boxes.find(id);
    return it == m_boxes.end() ? std::string() : it->second->GetText();
}

CQuickButton* CIndexArbDlg::GetButton(UINT id) const
{
    // The casts are needed because this const method hands out pointers through which the caller
    // may change a button.
    CQuickButton* const buttons[] = {const_cast<CQuickButton*>(&m_btnPricingModel),
                                     const_cast<CQuickButton*>(&m_btnIndividualUpdate),
                                     const_cast<CQuickButton*>(&m_btnAll), const_cast<CQuickButton*>(&m_btnBuy),
                                     const_cast<CQuickButton*>(&m_btnCover), const_cast<CQuickButton*>(&m_btnSell),
                                     const_cast<CQuickButton*>(&m_btnShort), const_cast<CQuickButton*>(&m_btnOpen),
                                     const_cast<CQuickButton*>(&m_btnDone), const_cast<CQuickButton*>(&m_btnCustom)};
    for (CQuickButton* b : buttons)
        if (b->m_nID == id)
            return b;
    return nullptr;
}

void CIndexArbDlg::Enable(UINT id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

void CIndexArbDlg::Show(UINT id, BOOL show)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CIndexArbDlg::GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out)
{
    if (!SessionMarketData())
        return false;
    // The shared pointer keeps the cache alive for the length of the call, even if the session
    // lets go of it meanwhile.
    std::shared_ptr<CStockCache> cache = SessionMarketData()->GetStockCacheRef();
    if (!cache)
        return false;
    CMsgLevel1 quote;
    CMsgTrade trade;
    // Set beforehand, so a symbol with a quote but no trade filled in yields a last price of 0
    // instead of an undefined value. When the method returns false, out is left untouched.
    trade.price = 0;
    if (!cache->GetLevel1(symbol.c_str(), &quote, nullptr, &trade))
        return false;
    out.bid = quote.bidPrice;
    out.ask = quote.askPrice;
    out.bidSize = quote.bidSize;
    out.askSize = quote.askSize;
    out.last = trade.price;
    return true;
}

CBasketMan* CIndexArbDlg::GetBasketStore()
{
    // Null while there is no market data session, so callers must check; the two history getters
    // below behave the same way.
    return SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
}

CBasketQtyHistory* CIndexArbDlg::GetQtyHistory()
{
    return SessionMarketData() ? SessionMarketData()->GetBasketQtyHistory() : nullptr;
}

COrderSlippagePriceHistory* CIndexArbDlg::GetSlippageHistory()
{
    return SessionMarketData() ? SessionMarketData()->GetSlippageHistory() : nullptr;
}

std::vector<CMsgExecution> CIndexArbDlg::CopyExecutions()
{
    // Returns its own vector, which the caller can walk while new executions are recorded. Without
    // a session it is empty.
    return SessionRecords() ? SessionRecords()->GetExecutions() : std::vector<CMsgExecution>{};
}

void CIndexArbDlg::SendOrder(std::unique_ptr<CMsgOrder> order)
{
    // The method owns the order from the start, so without an order session it is destroyed here
    // unsent.
    if (!SessionOrders() || !order)
        return;
    // A cancel's confirmation arrives on the network thread, under the session's locks: the order goes
    // from the interface thread, where the session may also tell the trader why it refused it.
    if (!IsInterfaceThread()) {
        // WindowProc receives this on the interface thread and calls SendOrder again, which then
        // goes past this branch to the session.
        PostMessage(kMsgSendReplacement, 0, std::move(order));
        return;
    }
    SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
}

void CIndexArbDlg::WriteLog(const std::string& text)
{
    if (SessionLog())
        SessionLog()->WriteLog(text);
}

void CIndexArbDlg::AddStatusText(const std::string& text)
{
    if (SessionLog())
        SessionLog()->AddStatusText(text, 0);
}

void CIndexArbDlg::SetBoxText(unsigned id, const std::string& text)
{
    auto it = m_boxes.find(id);
    if (it != m_boxes.end())
        it->second->SetText(text);
}

bool CIndexArbDlg::IsButtonChecked(unsigned id)
{
    CQuickButton* b = GetButton(id);
    // An unknown id counts as not checked.
    return b && b->GetCheckState() == 1;
}

std::vector<const CIndexArbListItem*> CIndexArbDlg::GetSelectedDoneItems()
{
    std::vector<void*> selected;
    // The open list holds the Done store's items, which is why the selection is read from it.
    m_pOpenList->GetSelectedItems(&selected);
    std::vector<const CIndexArbListItem*> items;
    // The cast back from void* holds as long as the rows store plain CIndexArbListItem pointers.
    // The result points at the store's own items, not copies, so it should not be kept once they
    // may have been removed.
    for (void* p : selected)
        items.push_back(static_cast<const CIndexArbListItem*>(p));
    return items;
}
