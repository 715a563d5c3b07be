/*
 * Runs the order ticket: it gathers a new order, or a replacement for a working one, from the
 * dialog's controls and sends it through the session. Choices cascade in one direction: symbol
 * fills destinations, destination fills order types and durations, and type decides which price
 * edits are open. Quotes arrive on network threads and work from copies of m_quote, which is
 * guarded by m_quoteLock; prices bound for the edits pass through m_pendingEdits and a posted
 * message, so the interface thread writes them. In new-order mode Enter loads the symbol, and in
 * update mode it submits.
 */
#include "windows/orderentry/COrderEntry.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "controls/DrawHelpers.h"
#include "controls/model/LinkGroups.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "marketdata/QuickLot.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CursorPos.h"
#include "platform/ui/KeepOnScreen.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessagePtr.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/model/TradeFlagColors.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/OrderEntryRules.h"
#include "windows/orderentry/model/OrderTicket.h"

using namespace OrderEntryIds;

namespace {

// WindowProc posts this to its own window with an edit's control id in wParam, and selects that
// edit's text when the message comes back round.
constexpr UINT WM_SELECT_ALL_EDIT = WM_USER + 272;
// Read in step with kLabelTexts and m_labels: index i names the same label in each, so a change of
// order here has to be made in the texts too.
constexpr UINT kLabelIds[6] = {1089, 1091, 1098, 1090, 1096, 1101};
const char* const kLabelTexts[6] = {"L", "B", "A", "C", "Lo", "Hi"};

// Compares without regard to case. The sizes are checked first because a string_view need not end
// in a null, and equal sizes keep strncasecmp inside both texts: "ibm" matches "IBM", while "IBM"
// and "IB" differ before a character is read.
bool SameSymbol(std::string_view a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// A click on a price box is passed to the ticket, which copies that price into the edits. The cast
// gives null for a parent of another class, and the click is then ignored.
void COrderEntry::CPriceBox::OnLButtonDown(UINT, POINT)
{
    if (auto* owner = dynamic_cast<COrderEntry*>(GetParent()))
        owner->OnValueBoxClicked(m_nID);
}

// The window type doubles as the linked trader id: a value other than 0 makes this a linked
// ticket, which changes its title and goes into the order form. The topmost flag is just stored
// here, as there is no window to apply it to until OnInitDialog.
COrderEntry::COrderEntry(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, CBaseDlg::kStyleDialog)
{
    m_nLinkedTraderId = settings.windowType;
    m_bAlwaysOnTop = settings.alwaysOnTop != 0;
}

COrderEntry::~COrderEntry() = default;

const CMessageMap* COrderEntry::GetMessageMap() const
{
    // Built on the first call and shared by the tickets after that; the base class's entries go in
    // first. Four entries lead to OnRealTimeChanged, which reads the controls afresh and so
    // needn't know which of them fired.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnControl(CBN_SELCHANGE, kSide, &COrderEntry::OnSideChanged)
                                       .OnControl(CBN_SELCHANGE, kDestination, &COrderEntry::OnDestinationChanged)
                                       .OnControl(CBN_SELCHANGE, kType, &COrderEntry::OnTypeChanged)
                                       .OnCommand(kSubmit, &COrderEntry::OnSubmit)
                                       .OnCommand(kRealTime, &COrderEntry::OnRealTimeChanged)
                                       .OnCommand(kBidAsk, &COrderEntry::OnRealTimeChanged)
                                       .OnCommand(kLast, &COrderEntry::OnRealTimeChanged)
                                       .OnControl(EN_CHANGE, kOffset, &COrderEntry::OnRealTimeChanged)
                                       .OnCommand(kAlwaysOnTop, &COrderEntry::OnAlwaysOnTop);
    return &map;
}

// ---------------------------------------------------------------------------------------------
// controls

CComboBox* COrderEntry::Combo(UINT id) const
{
    // The cast is unchecked, so the id must be that of a combo box. A missing control gives null,
    // which callers test for where the control may be absent.
    return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

CEdit* COrderEntry::Edit(UINT id) const
{
    return static_cast<CEdit*>(GetDlgItem(static_cast<int>(id)));
}

std::string COrderEntry::Text(UINT id) const
{
    CWnd* w = GetDlgItem(static_cast<int>(id));
    return w ? w->GetWindowText() : std::string();
}

void COrderEntry::EnableControl(UINT id, bool enable)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable ? TRUE : FALSE);
}

void COrderEntry::EnableWithSpins(UINT id, bool enable)
{
    // An edit and its two spin bars change together; otherwise a spin could still move the value
    // of an edit that is closed to typing. An id without spins just has its own control switched.
    EnableControl(id, enable);
    switch (id) {
    case kSize:
        EnableControl(kSizeSpin, enable), EnableControl(kSizeSpinBig, enable);
        break;
    case kReserve:
        EnableControl(kReserveSpin, enable), EnableControl(kReserveSpinBig, enable);
        break;
    case kLimitPrice:
        EnableControl(kLimitSpin, enable), EnableControl(kLimitSpinBig, enable);
        break;
    case kStopPrice:
        EnableControl(kStopSpin, enable), EnableControl(kStopSpinBig, enable);
        break;
    default:
        break;
    }
}

UINT COrderEntry::FocusId() const
{
    // Gives 0 when nothing has the focus or when the focused window isn't a direct child of the
    // ticket, so OnKey can compare the result with control ids without a further test.
    CWnd* focus = CWnd::GetFocus();
    if (!focus || focus->GetParent() != this)
        return 0;
    return static_cast<UINT>(focus->GetDlgCtrlID());
}

void COrderEntry::Beep()
{
    ::Beep(800, 200);
}

std::string COrderEntry::GetSymbol() const
{
    return m_strSymbol;
}

int COrderEntry::GetPendingInsideSide() const
{
    // The value is 1 for a sell fill, 0 for the other side, and 2 when no inside price is being
    // waited for.
    std::lock_guard<std::mutex> lock(m_quoteLock);
    return m_quote.pendingSide;
}

CTextBox& COrderEntry::ValueBox(UINT id)
{
    switch (id) {
    case kBidBox:
        return m_bid;
    case kAskBox:
        return m_ask;
    case kCloseBox:
        return m_close;
    case kLowBox:
        return m_low;
    case kHighBox:
        return m_high;
    // An id not listed above reads the last-price box as well.
    default:
        return m_last;
    }
}

// ---------------------------------------------------------------------------------------------
// initialisation

BOOL COrderEntry::OnInitDialog()
{
    // The order of the steps below matters. The edits are attached before SetSymbol, which writes
    // through m_symbolEdit; the price boxes are attached after it and filled from the cache again;
    // and the side logic runs last, when the symbol and its lists are in place.
    CBaseDlg::OnInitDialog();
    if (CComboBox* side = Combo(kSide)) {
        side->ResetContent();
        side->AddString("BUY");
        side->AddString("SELL");
        side->AddString("SHORT");
    }
    m_symbolEdit.SubclassDlgItem(kSymbol, this);
    m_limitEdit.SubclassDlgItem(kLimitPrice, this);
    m_stopEdit.SubclassDlgItem(kStopPrice, this);
    m_offsetEdit.SubclassDlgItem(kOffset, this);
    m_scaleCountEdit.SubclassDlgItem(kScaleCount, this);
    m_scaleDiffEdit.SubclassDlgItem(kScaleDifference, this);
    m_sizeEdit.SubclassDlgItem(kSize, this);
    // "," typed into Size is the ticket's "Reduce Size To Next 1000" on it.
    DeclareKeyException(static_cast<int>(kSize), SizeStepExceptionRow());
    m_reserveEdit.SubclassDlgItem(kReserve, this);
    // One filter serves the eight edits and tells them apart by control id in OnEditChar. It
    // captures this, which is sound because the edits are members and go when the ticket goes.
    for (CCharFilterEdit* e : {&m_symbolEdit, &m_limitEdit, &m_stopEdit, &m_offsetEdit, &m_scaleCountEdit,
                               &m_scaleDiffEdit, &m_sizeEdit, &m_reserveEdit})
        e->SetFilter([this](CCharFilterEdit& edit, UINT ch) { return OnEditChar(edit, ch); });
    m_submit.SubclassDlgItem(kSubmit, this);
    m_link.SubclassDlgItem(kLink, this);
    CheckDlgButton(kBidAsk, BST_CHECKED);

    // Position: the stored corner, else the mouse pointer; the template size, one pixel taller, either way
    // (a ticket that came back at the template height was a pixel shorter than the one the trader left).
    RECT r{};
    CWnd::GetWindowRect(&r);
    if (HasStoredPlace(m_pSettings->windowRect)) {
        SetWindowPos(nullptr, m_pSettings->windowRect.left, m_pSettings->windowRect.top, r.right - r.left,
                     r.bottom - r.top + 1, SWP_NOZORDER);
    } else {
        POINT p{};
        GetCursorPos(&p);
        MoveWindow(p.x, p.y, r.right - r.left, r.bottom - r.top + 1, TRUE);
        KeepOnScreen(*this);  // near a screen's edge it opens wholly on the screen
    }

    // Restored before SetSymbol, because SetSymbol builds the caption and the caption of a linked
    // ticket includes this text.
    if (m_nLinkedTraderId != 0)
        m_strLinkText = m_pSettings->chart.symbol;
    SetSymbol(std::string(FieldText(m_pSettings->symbol)));

    m_arrow.Init(kArrow, this);
    // White behind black stands when the session has no settings to read colors from.
    COLORREF back = RGB(255, 255, 255), text = 0;
    if (PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr) {
        s->layout.colors.Lookup(COLOR_DEFAULT_BACKGROUND, back);
        s->layout.colors.Lookup(COLOR_DEFAULT_TEXT, text);
    }
    for (CPriceBox* box : {&m_last, &m_bid, &m_ask, &m_close, &m_low, &m_high}) {
        box->m_crBack = back;
        box->m_crText = text;
    }
    m_last.Init(kLastBox, this);
    m_bid.Init(kBidBox, this);
    m_ask.Init(kAskBox, this);
    m_close.Init(kCloseBox, this);
    m_low.Init(kLowBox, this);
    m_high.Init(kHighBox, this);
    for (int i = 0; i < 6; ++i) {
        m_labels[i].m_crBack = GetSysColor(COLOR_BTNFACE);
        m_labels[i].m_crText = 0;
        m_labels[i].Init(kLabelIds[i], this);
        m_labels[i].SetText(kLabelTexts[i]);
    }
    // The quote may have been shown before the boxes were attached.
    {
        // LoadQuote is given a copy, with the lock free, because ShowLevel1 locks m_quoteLock
        // itself and a std::mutex must not be locked twice by one thread.
        const QuoteState state = CopyQuoteState();
        if (!state.symbol.empty())
            LoadQuote(state, SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr);
    }

    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    SetSide(FALSE);
    // The flag is raised for a single pass of the side logic, which then puts the inside price
    // into the limit and stop edits. It is lowered straight after, so that a later change of side
    // by the trader doesn't ask for that fill.
    m_bFillPricesOnSideChange = TRUE;
    RunSideLogic();
    m_bFillPricesOnSideChange = FALSE;

    m_link.SetLinkIndex(m_pSettings->linkId);

    // Without a symbol the lists show no choice and the price edits are closed. The reserve rule
    // is applied after the type is cleared because it reads the type. A later SetSymbol with a
    // real symbol selects a destination and type again through RunDestinationLogic.
    if (m_strSymbol.empty()) {
        m_symbolEdit.SetWindowText("");
        for (UINT id : {kDestination, kType, kDuration})
            if (CComboBox* c = Combo(id))
                c->SetCurSel(-1);
        ApplyReserveRule();
        EnableWithSpins(kLimitPrice, false);
        EnableWithSpins(kStopPrice, false);
        m_bLimitEnabled = m_bStopEnabled = false;
    }

    if (m_nLinkedTraderId != 0) {
        m_strLinkedAccount = FieldText(m_pSettings->account);
        if (!m_strLinkText.empty())
            UpdateTitle(m_bUpdateMode);
    }
    return TRUE;
}

void COrderEntry::ReadSettingsIntoQuoteState()
{
    // Copies what the quote code needs from the profile into m_quote, so that network threads read
    // it under m_quoteLock instead of reaching into the settings. A changed setting therefore
    // takes effect here at the next SetSymbol.
    PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    // The map is copied before the lock is taken, to keep the hold short. Sharing it as const
    // means that a QuoteState copy costs a pointer, and that a thread still holding an older state
    // keeps its map alive after this one replaces it.
    auto colors = std::make_shared<const CColorMap>(s->layout.colors);
    std::lock_guard<std::mutex> lock(m_quoteLock);
    m_quote.colors = std::move(colors);
    m_quote.precision = s->layout.market.pricePrecision;
    m_quote.primaryOnly = s->layout.market.lastPrintPrimaryOnly != 0;
    m_quote.passiveStyle = s->orderDefaults.orderEntryPassiveStyle != 0;
}

// ---------------------------------------------------------------------------------------------
// setters

void COrderEntry::SetSymbol(std::string_view symbolView)
{
    // Copied before anything is written, so a view into a buffer that this method changes,
    // m_strSymbol for one, still reads correctly to the end.
    const std::string symbol(symbolView);
    for (UINT id : {kLimitPrice, kStopPrice, kScaleCount, kScaleDifference}) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->SetWindowText("0");
    }
    m_nScaleCount = 0;

    m_strSymbol = symbol;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    ReadSettingsIntoQuoteState();
    {
        // The symbol, its market and the cleared quoteLoaded change under one lock. A network
        // thread thus never pairs the new symbol with the old market flag, and its next message
        // for the symbol loads the whole quote before single updates are shown.
        std::lock_guard<std::mutex> lock(m_quoteLock);
        m_quote.symbol = symbol;
        m_quote.nasdaq = nasdaq;
        m_quote.quoteLoaded = false;
    }
    UpdateTitle(false);
    // An empty symbol ends here with the prices zeroed and the title updated. Nothing is
    // subscribed, and the size and the lists keep what they had.
    if (symbol.empty())
        return;

    m_symbolEdit.SetWindowText(symbol);
    {
        // A quote already in the cache shows at once. If there is none, quoteLoaded stays false,
        // and a message for the symbol after the subscription below makes OnMessage try the load
        // again.
        const QuoteState state = CopyQuoteState();
        const bool loaded = LoadQuote(state, SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr);
        std::lock_guard<std::mutex> lock(m_quoteLock);
        m_quote.quoteLoaded = loaded;
    }
    if (SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, 1);

    FillDestinations(SessionOrders() ? SessionOrders()->GetDefaultFeed(nasdaq) : -1, true, false);

    const bool option = IsOptionSymbol(symbol.c_str());
    uint32_t lot = SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->orderDefaults.defaultLotSize : 100;
    // Option sizes count contracts, each standing for 100 shares, so a default lot of 500 is shown
    // as 5, and the fallback of 100 as 1.
    if (option)
        lot /= 100;
    SetDlgItemText(static_cast<int>(kSize), std::to_string(lot));

    // 0 asks for the destination now selected in the combo, which FillDestinations has just
    // filled.
    RunDestinationLogic(0);
}

void COrderEntry::FillDestinations(int code, bool byCode, bool includeSdot)
{
    CComboBox* combo = Combo(kDestination);
    if (!combo)
        return;
    // The kind of symbol picks the list: options are tested first, then when-issued symbols, then
    // ordinary stocks. The wanted code has an effect in the last case alone, and there byCode
    // false turns it into -1.
    CComboBoxAdapter adapter(*combo);
    if (IsOptionSymbol(m_strSymbol.c_str()))
        FillOptionExchangeCombo(adapter, 0);
    else if (IsWhenIssuedSymbol(m_strSymbol.c_str()))
        FillVseTseCombo(adapter, 0);
    else
        FillDestinationCombo(adapter, IsNasdaqSymbol(m_strSymbol.c_str()), byCode ? code : -1, includeSdot);
}

// Selecting a combo entry from code raises no CBN_SELCHANGE, so the side logic is run by hand. The
// indexes follow the order in which OnInitDialog adds the sides: 0 is BUY and 1 is SELL.
void COrderEntry::SetSide(BOOL sell)
{
    if (CComboBox* side = Combo(kSide))
        side->SetCurSel(sell ? 1 : 0);
    RunSideLogic();
}

void COrderEntry::SetPrices(float limit, float stop)
{
    // The caller's prices win over an inside price still waiting for the symbol's first quote, and over
    // one a network thread has handed over and the interface thread not yet written.
    {
        std::lock_guard<std::mutex> lock(m_quoteLock);
        m_quote.pendingSide = 2;
        std::string limitText, stopText;
        // Take is called to empty the store, and the texts it returns are dropped. If
        // WM_APPLY_PRICE_EDITS is already in the queue, ApplyPriceEdits then finds nothing and
        // leaves the caller's prices standing.
        m_pendingEdits.Take(limitText, stopText);
    }
    WritePriceEdits(EditPriceText(limit), EditPriceText(stop));
}

void COrderEntry::SetShares(int shares)
{
    SetDlgItemText(static_cast<int>(kSize), std::to_string(shares));
}

void COrderEntry::SetDestination(const std::string& name, int code, int includeSdot)
{
    // A name wins over the code, which counts when the name is empty. A result of 0 is replaced by
    // the session's default feed for the symbol's market, or by -1 when there is no session.
    int destination = name.empty() ? code : DestinationFromName(name);
    const bool nasdaq = IsNasdaqSymbol(m_strSymbol.c_str());
    if (destination == 0)
        destination = SessionOrders() ? SessionOrders()->GetDefaultFeed(nasdaq) : -1;
    FillDestinations(destination, true, includeSdot != 0);
    // With no code to select by, the entry is looked for by its text: first the name as given,
    // then its translated form. FindString matches the beginning of an entry. If neither is found,
    // the combo is left without a selection.
    if (destination == -1) {
        if (CComboBox* combo = Combo(kDestination)) {
            int index = name.empty() ? CB_ERR : combo->FindString(-1, name);
            if (index == CB_ERR)
                index = combo->FindString(-1, TranslateDestinationName(name));
            combo->SetCurSel(index == CB_ERR ? -1 : index);
        }
    }
    RunDestinationLogic(destination);
    // For an update on this destination, a stop that is empty or 0 takes the limit's text: limit
    // 25.10 with stop 0 gives stop 25.10. A stop with another value is kept, and so is one whose
    // typing was refused.
    if (m_bUpdateMode && destination == DEST_SDOT) {
        const FIELD_READING stop = Number(kStopPrice);
        if (stop.Empty() || (stop.Taken() && stop.value == 0))
            SetDlgItemText(static_cast<int>(kStopPrice), Text(kLimitPrice));
    }
}

void COrderEntry::SetOrderType(int type)
{
    CComboBox* combo = Combo(kType);
    if (!combo)
        return;
    CComboBoxAdapter destinations(*Combo(kDestination));
    const int destination = GetComboSelData(destinations);
    CComboBoxAdapter adapter(*combo);
    const std::vector<int> allowed = GetAllowedOrderTypes(destination, m_bUpdateMode, false);
    // A type other than 0 is also remembered in m_nUpdateOrderType, which SubmitUpdate passes on
    // beside the type selected at that time. With 0 the session's default for this market and
    // destination is selected, and the remembered type is left as it was.
    if (type != 0) {
        FillOrderTypeCombo(allowed, adapter, type);
        m_nUpdateOrderType = type;
    } else {
        const int fallback = SessionOrders()
                                 ? SessionOrders()->GetDefaultOrderType(IsNasdaqSymbol(m_strSymbol.c_str()), destination)
                                 : ORDER_TYPE_LIMIT;
        FillOrderTypeCombo(allowed, adapter, fallback);
    }
    // Run after the combo is filled, because the price edits, the reserve and the durations depend
    // on the type now selected.
    RunTypeLogic();
}

void COrderEntry::SetOrderTypeSet(int update)
{
    // Set first, since the lists and the title below depend on it. Going into update mode closes
    // the fields that say which order this is, such as symbol, side and destination, and leaves
    // size and price open to change.
    m_bUpdateMode = update != 0;
    {
        std::lock_guard<std::mutex> lock(m_quoteLock);
        // Starts the ticket afresh for real-time pricing: a price typed earlier no longer holds
        // back RealTimeStep.
        m_quote.priceTyped = false;
    }
    const bool open = !m_bUpdateMode;
    for (UINT id : {kSymbol, kSide, kDestination, kScaleCount, kScaleCountSpin, kScaleDifference, kScaleDifferenceSpin,
                    kScaleDifferenceSpinBig, kScaleCountLabel, kScaleDifferenceLabel})
        EnableControl(id, open);
    CComboBox* types = Combo(kType);
    if (m_bUpdateMode) {
        if (types) {
            CComboBoxAdapter destinations(*Combo(kDestination));
            const int destination = GetComboSelData(destinations);
            CComboBoxAdapter adapter(*types);
            const int fallback =
                SessionOrders() ? SessionOrders()->GetDefaultOrderType(IsNasdaqSymbol(m_strSymbol.c_str()), destination)
                          : ORDER_TYPE_LIMIT;
            FillOrderTypeCombo(GetAllowedOrderTypes(destination, true, false), adapter, fallback);
            // With one allowed type, or none, there is nothing to choose, so the combo is closed.
            types->EnableWindow(types->GetCount() > 1 ? TRUE : FALSE);
        }
        m_link.ShowWindow(SW_HIDE);
    } else {
        if (types)
            types->EnableWindow(TRUE);
        m_link.ShowWindow(SW_SHOW);
    }
    EnableControl(kDuration, open);
    EnableControl(kReserve, open);
    EnableControl(kReserveSpin, open);
    EnableControl(kReserveSpinBig, open);
    if (m_bUpdateMode)
        if (CWnd* size = GetDlgItem(static_cast<int>(kSize)))
            size->SetFocus();
    UpdateTitle(m_bUpdateMode);
}

void COrderEntry::SetTimeInForce(int destination, int timeInForce)
{
    CComboBox* combo = Combo(kDuration);
    if (!combo)
        return;
    CComboBoxAdapter adapter(*combo);
    FillTimeInForceCombo(GetAllowedTimeInForces(destination), adapter, timeInForce);
    // When the fill selects nothing, for example because the wanted value isn't allowed at this
    // destination, DAY is chosen if the list has it. Otherwise the combo stays without a
    // selection.
    if (combo->GetCurSel() < 0) {
        const int day = combo->FindStringExact(-1, "DAY");
        if (day != CB_ERR)
            combo->SetCurSel(day);
    }
}

void COrderEntry::SetLinkedTitle(const std::string& text)
{
    m_strLinkText = text;
    // Titles the ticket as linked whatever m_nLinkedTraderId holds, whereas UpdateTitle goes by
    // that id. The text is kept, so later title updates of a linked ticket show it too.
    SetCaptionText(OrderEntryTitle(m_strSymbol, m_bUpdateMode, true, m_strLinkText));
}

void COrderEntry::UpdateTitle(bool updateMode)
{
    SetCaptionText(OrderEntryTitle(m_strSymbol, updateMode, m_nLinkedTraderId != 0, m_strLinkText));
}

void COrderEntry::LinkSymbol(const std::string& symbol)
{
    SetSymbol(symbol);
}

// ---------------------------------------------------------------------------------------------
// dependent controls

void COrderEntry::OnSideChanged()
{
    RunSideLogic();
}

void COrderEntry::SetSubmitFace(const std::string& sideText)
{
    const SUBMIT_FACE face = SubmitFaceForSide(sideText);
    m_submit.SetWindowText(face.caption);
    m_submit.m_crFace = face.face;
    m_submit.m_crText = RGB(0, 0, 0);
    // The button's font, or the window's (its template's) when the button was given none: without
    // one the caption came out two pixels high, a dash.
    LOGFONT lf{};
    if (CFont* font = m_submit.GetFont() ? m_submit.GetFont() : GetFont())
        font->GetLogFont(&lf);
    // A LOGFONT height below 0 gives the character height, so adding 2 to it makes the font
    // smaller: -13 becomes -11.
    m_submit.SetButtonFont(static_cast<int>(lf.lfHeight) + 2, lf.FaceName(), TRUE);
    std::lock_guard<std::mutex> lock(m_quoteLock);
    // Stored for RealTimeStep, which may run on a network thread and can't read the side combo
    // there.
    m_quote.sellSide = face.sellSide;
}

void COrderEntry::RunSideLogic()
{
    // Goes first because it stores sellSide, which the state copies taken below must already
    // contain. Run the other way round, the real-time price would be worked out for the side just
    // left.
    SetSubmitFace(Text(kSide));
    ApplyReserveRule();
    RealTimeStep(CopyQuoteState());
    if (m_bFillPricesOnSideChange) {
        const bool sell = CopyQuoteState().sellSide;
        // The symbol comes from the edit rather than m_strSymbol, and an empty edit means no fill.
        FillInsidePrice(sell ? 1 : 0, SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr, Text(kSymbol));
    }
}

void COrderEntry::OnDestinationChanged()
{
    RunDestinationLogic(0);
}

void COrderEntry::RunDestinationLogic(int destination)
{
    CComboBox* destinations = Combo(kDestination);
    CComboBox* types = Combo(kType);
    if (!destinations || !types)
        return;
    // 0 stands for "whatever is selected". SetDestination passes a code of its own, and the combo
    // isn't read then.
    if (destination == 0) {
        CComboBoxAdapter adapter(*destinations);
        destination = GetComboSelData(adapter);
    }
    const bool nasdaq = IsNasdaqSymbol(m_strSymbol.c_str());
    const int defaultFeed = SessionOrders() ? SessionOrders()->GetDefaultFeed(nasdaq) : -1;
    const int sessionType = SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, destination) : ORDER_TYPE_LIMIT;
    const int type = DefaultTypeForDestination(destination, defaultFeed, sessionType);
    CComboBoxAdapter adapter(*types);
    FillOrderTypeCombo(GetAllowedOrderTypes(destination, m_bUpdateMode, false), adapter, type);
    FillDurations(destination, SessionOrders() ? SessionOrders()->GetDefaultDuration() : -1);
    // Has to come last, as it reads the type just selected. It also sets the durations again,
    // which matters when that type is ORDER_TYPE_DIRECT_PLUS and the list must shrink to one
    // entry.
    RunTypeLogic();
}

void COrderEntry::FillDurations(int destination, int select)
{
    CComboBox* combo = Combo(kDuration);
    if (!combo)
        return;
    CComboBoxAdapter adapter(*combo);
    FillTimeInForceCombo(GetAllowedTimeInForces(destination), adapter, select);
}

void COrderEntry::OnTypeChanged()
{
    RunTypeLogic();
}

void COrderEntry::RunTypeLogic()
{
    CComboBox* types = Combo(kType);
    if (!types)
        return;
    CComboBoxAdapter adapter(*types);
    const int type = GetComboSelData(adapter);
    // The two flags outlive this call: OnKey steps a price by key just where its flag is set.
    // Unchanged keeps the flags of the previous type, and the calls after the switch apply them
    // again.
    switch (PriceEditsForType(type)) {
    case PriceEdits::None:
        m_bLimitEnabled = m_bStopEnabled = false;
        break;
    case PriceEdits::LimitOnly:
        m_bLimitEnabled = true, m_bStopEnabled = false;
        break;
    case PriceEdits::StopOnly:
        m_bLimitEnabled = false, m_bStopEnabled = true;
        break;
    case PriceEdits::Unchanged:
        break;
    }
    EnableWithSpins(kLimitPrice, m_bLimitEnabled);
    EnableWithSpins(kStopPrice, m_bStopEnabled);
    ApplyReserveRule();
    // This type offers DAY alone, so the list is rebuilt by hand. The item data must be set as
    // well, because SubmitNew takes the time in force from there and not from the text.
    if (type == ORDER_TYPE_DIRECT_PLUS) {
        if (CComboBox* durations = Combo(kDuration)) {
            durations->ResetContent();
            const int index = durations->AddString("DAY");
            durations->SetItemData(index, TIF_DAY);
            durations->SetCurSel(index);
        }
    } else {
        // Refilled on each change to another type, so the full list returns after
        // ORDER_TYPE_DIRECT_PLUS. The selection goes back to the session's default duration, and a
        // duration picked before the type is lost.
        CComboBoxAdapter destinations(*Combo(kDestination));
        FillDurations(GetComboSelData(destinations), SessionOrders() ? SessionOrders()->GetDefaultDuration() : -1);
    }
}

void COrderEntry::ApplyReserveRule()
{
    CComboBox* types = Combo(kType);
    int type = 0;
    if (types) {
        CComboBoxAdapter adapter(*types);
        type = GetComboSelData(adapter);
    }
    const int reserveSize = SessionSettings() && SessionSettings()->GetSettings()
                                ? static_cast<int>(SessionSettings()->GetSettings()->orderDefaults.reserveSize)
                                : 0;
    // The rule supplies the text as well as the enabled state, and both are written on each run. A
    // reserve typed by hand is therefore replaced when the side, the type or the destination
    // changes.
    const RESERVE_STATE state = ReserveRule(m_bUpdateMode, Text(kSide), type, reserveSize);
    EnableWithSpins(kReserve, state.enabled);
    SetDlgItemText(static_cast<int>(kReserve), state.text);
}

// ---------------------------------------------------------------------------------------------
// submit

void COrderEntry::OnSubmit()
{
    if (m_bUpdateMode)
        SubmitUpdate();
    else
        SubmitNew();
}

FIELD_READING COrderEntry::Number(UINT id) const
{
    // The fields keep the mark of a key they dropped (the scale count is the length of the ladder sent,
    // so "1234.56" typed there, which shows "1", sends nothing).
    return CEdit::ReadNumberIn(*this, static_cast<int>(id));
}

namespace {

void ShowFailure(COrderEntry& window, const SUBMIT_FAILURE& failure)
{
    // The message comes before the focus change because a modal box takes the focus while it is
    // up. ownedByWindow chooses the ticket as the box's owner instead of the application.
    if (failure.ownedByWindow)
        window.MessageBox(failure.message, std::string(), MB_OK);
    else
        AfxMessageBox(failure.message, MB_OK);
    if (failure.focusId == 0)
        return;
    if (CWnd* control = window.GetDlgItem(static_cast<int>(failure.focusId))) {
        // Emptied for a new entry, even a box that was empty already (every key of "inf" dropped).
        if (failure.emptyField) {
            control->SetWindowText("");
            if (auto* edit = dynamic_cast<CEdit*>(control))
                edit->ClearTypingRefused();
        }
        control->SetFocus();
    }
}

}  // namespace

void COrderEntry::SubmitNew()
{
    ORDER_ENTRY_FORM form;
    form.symbol = Text(kSymbol);
    form.side = Text(kSide);
    // An unselected combo leaves hasDestination false, so BuildNewOrders can tell "nothing chosen"
    // from a real code. The duration below is treated in the same way.
    if (CComboBox* c = Combo(kDestination); c && c->GetCurSel() >= 0) {
        CComboBoxAdapter adapter(*c);
        form.hasDestination = true;
        form.destination = GetComboSelData(adapter);
    }
    if (CComboBox* c = Combo(kType)) {
        CComboBoxAdapter adapter(*c);
        form.orderType = GetComboSelData(adapter);
    }
    if (CComboBox* c = Combo(kDuration); c && c->GetCurSel() >= 0) {
        CComboBoxAdapter adapter(*c);
        form.hasDuration = true;
        form.timeInForce = adapter.GetItemData(c->GetCurSel());
    }
    form.size = Number(kSize);
    form.reserve = Number(kReserve);
    form.limitPrice = Number(kLimitPrice);
    form.stopPrice = Number(kStopPrice);
    form.scaleCount = Number(kScaleCount);
    form.scaleDifference = Number(kScaleDifference);
    form.linkedTraderId = m_nLinkedTraderId;
    form.linkedAccount = m_strLinkedAccount;
    // A scale count that can't be read is stored as 0; the form still carries the full reading, so
    // the builder sees why.
    m_nScaleCount = form.scaleCount.Taken() ? static_cast<int>(form.scaleCount.value) : 0;

    // The form becomes a complete batch before anything goes out. On a failure no order is sent,
    // and the ticket stays open with the focus on the field that the failure names, if it names
    // one.
    NEW_ORDER_BATCH batch = BuildNewOrders(form);
    if (!batch.ok) {
        ShowFailure(*this, batch.failure);
        return;
    }
    if (!(SessionLog() && SessionOrders() && SessionSettings()))
        return;
    for (size_t i = 0; i < batch.orders.size(); ++i) {
        // logLines runs in step with orders, one line for each, and the line is written before its
        // order is sent. The sender gets its own copy of each order.
        SessionLog()->WriteLog(batch.logLines[i]);
        SessionOrders()->SendOrder(std::make_unique<CMsgOrder>(batch.orders[i]), true, 0, false, false);
    }
    // With this setting the ticket closes after sending. Without it the ticket stays open with its
    // values, ready for the next order.
    if (SessionSettings()->GetSettings() && SessionSettings()->GetSettings()->orderDefaults.orderEntryClearBox)
        Close();
}

void COrderEntry::SubmitUpdate()
{
    ORDER_UPDATE_FORM form;
    form.replacedOrderId = m_nReplacedOrderId;
    if (CComboBox* c = Combo(kType)) {
        CComboBoxAdapter adapter(*c);
        form.orderType = GetComboSelData(adapter);
    }
    form.updateOrderType = m_nUpdateOrderType;
    form.traderId = SessionOrders() ? SessionOrders()->GetTraderId() : 0;
    form.limitPrice = Number(kLimitPrice);
    form.stopPrice = Number(kStopPrice);
    form.size = Number(kSize);
    if ((SessionOrders() && SessionRecords())) {
        bool known = false;
        // Looks for the working order behind the replace. known is set even for an order that
        // can't be worked further, such as 500 executed out of 500, and form.working is then left
        // unset.
        for (const CMsgOrder& order : SessionRecords()->GetOpenOrders())
            if (order.serverId == m_nReplacedOrderId && m_nReplacedOrderId != 0) {
                known = true;
                if (order.status != 3 && order.quantity > order.executed)
                    form.working = order;
            }
        const int32_t self = SessionOrders()->GetTraderId();
        // The copy kept by the ticket is used when the session's records don't hold the order and
        // it belongs to another trader. An order the records do hold is never taken from the copy,
        // so one that has finished there doesn't come back as working.
        if (!known && m_replacedOrder && m_replacedOrder->serverId == m_nReplacedOrderId &&
            m_replacedOrder->userId != 0 && m_replacedOrder->userId != self)
            form.working = *m_replacedOrder;
    }
    REPLACE_RESULT result = BuildCancelReplace(form);
    if (!result.ok) {
        ShowFailure(*this, result.failure);
        return;
    }
    if (!(SessionLog() && SessionOrders()))
        return;
    SessionLog()->WriteLog(result.logLine);
    SessionOrders()->SendMsgWithAccount(MakeMessagePtr(new CMsgCancelReplace(result.record)));
    // An update ticket serves one order, so it closes after sending, whatever the setting that
    // SubmitNew consults.
    Close();
}

void COrderEntry::Close()
{
    // Callers are still inside the ticket's own handlers, so its removal is handed to the
    // session's window service instead of being done on the spot.
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
}

void COrderEntry::OnOK()
{
    // Enter sends an update but never a new order. On a new ticket it loads the typed symbol and
    // puts the inside price into the price edits, and sending takes the submit button.
    if (m_bUpdateMode) {
        OnSubmit();
        return;
    }
    SetSymbol(Text(kSymbol));
    m_symbolEdit.SetFocus();
    // The focus stays on the symbol, and the next character accepted there replaces it, so another
    // symbol can be typed without deleting this one.
    m_bClearSymbolOnNextKey = true;
    m_bFillPricesOnSideChange = TRUE;
    RunSideLogic();
    m_bFillPricesOnSideChange = FALSE;
}

void COrderEntry::OnCancel()
{
    // Escape closes an update ticket and does nothing on a new one. The base handler isn't called,
    // so the dialog doesn't end by itself.
    if (m_bUpdateMode)
        Close();
}

void COrderEntry::OnDestroy()
{
    // Saves what OnInitDialog reads back; the link text travels in chart.symbol. The symbol saved
    // is the last one given to SetSymbol, not an unfinished entry in the edit, and the account is
    // cut to 31 characters. The link id isn't here because WindowProc stores it as it changes.
    if (m_pSettings) {
        SetField(m_pSettings->symbol, m_strSymbol);
        m_pSettings->alwaysOnTop = m_bAlwaysOnTop ? 1 : 0;
        SetField(m_pSettings->account, std::string_view(m_strLinkedAccount).substr(0, 31));
        m_pSettings->chart.symbol = m_strLinkText;
    }
    CBaseDlg::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// quotes (network thread, unless noted)

bool COrderEntry::AcceptsMessage(int32_t type)
{
    // These are the types that OnMessage handles, so the two have to be kept in step.
    return type == M_SYMBOL_DATA || type == M_INFO || type == M_LEVEL1 || type == M_TRADE;
}

COrderEntry::QuoteState COrderEntry::CopyQuoteState() const
{
    // Callers work on the copy with the lock released. That lets them call methods that lock
    // again, and gives them a symbol, precision and flags that belong together.
    std::lock_guard<std::mutex> lock(m_quoteLock);
    return m_quote;
}

void COrderEntry::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    // One copy serves the whole message, even if the interface thread changes the symbol
    // meanwhile. Messages for other symbols stop here.
    QuoteState state = CopyQuoteState();
    if (state.symbol.empty() || !SameSymbol(message->Symbol(), state.symbol))
        return;
    // Held as a shared pointer, so the cache can't be destroyed while this thread is still reading
    // from it.
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    if (message->type == M_SYMBOL_DATA) {
        {
            std::lock_guard<std::mutex> lock(m_quoteLock);
            m_quote.quoteLoaded = true;
        }
        LoadQuote(state, cache.get());
        return;
    }
    // Until a full load has succeeded, a single update isn't shown on its own. It is taken as a
    // cue to load the whole quote from the cache, and if that fails the next message tries again.
    if (!state.quoteLoaded) {
        if (LoadQuote(state, cache.get())) {
            std::lock_guard<std::mutex> lock(m_quoteLock);
            m_quote.quoteLoaded = true;
        }
        return;
    }
    switch (message->type) {
    case M_LEVEL1: {
        // A record shorter than its type is dropped before the cast, as its fields would be read
        // past the end. The other cases do the same.
        if (message->size < static_cast<int32_t>(sizeof(CMsgLevel1)))
            return;
        const auto* l1 = static_cast<const CMsgLevel1*>(message);
        ShowLevel1(state, l1->bidPrice, l1->askPrice, l1->word56, cache.get());
        break;
    }
    case M_INFO: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgInfo)))
            return;
        const auto* info = static_cast<const CMsgInfo*>(message);
        // The previous close is the record's second price (the first is the day's open).
        if (info->price2 != 0)
            m_close.SetText(BoxPriceText(info->price2, state.precision));
        // A 0 leaves the value on show as it is; LoadQuote, by contrast, writes whatever the cache
        // holds.
        if (info->low != 0)
            m_low.SetText(BoxPriceText(info->low, state.precision));
        if (info->high != 0)
            m_high.SetText(BoxPriceText(info->high, state.precision));
        break;
    }
    case M_TRADE: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgTrade)))
            return;
        const auto* trade = static_cast<const CMsgTrade*>(message);
        // A print that doesn't count towards the last price leaves the box, its colors and the
        // arrow alone, and causes no real-time step.
        if (!AcceptsPrintForLast(trade->market, std::string(FieldText(trade->marketCenter)), state.nasdaq,
                                 state.primaryOnly))
            return;
        if (state.colors) {
            COLORREF text = m_last.m_crText, back = m_last.m_crBack;
            GetTradeFlagColors(trade, *state.colors, &text, &back, static_cast<COLORREF>(-1));
            m_last.m_crText = text;
            m_last.m_crBack = back;
        }
        m_last.SetText(BoxPriceText(trade->price, state.precision));
        // For NASDAQ symbols the arrow follows the level 1 record in ShowLevel1; for the others it
        // follows the print.
        if (!state.nasdaq)
            m_arrow.SetArrow(trade->reserved4);
        RealTimeStep(state);
        break;
    }
    default:
        break;
    }
}

bool COrderEntry::LoadQuote(const QuoteState& state, CStockCache* cache)
{
    // On false no box has been touched, and the caller leaves quoteLoaded unset or retries later.
    if (!cache || state.symbol.empty())
        return false;
    CMsgSymbolData data(state.symbol.c_str());
    if (!cache->GetSymbolData(state.symbol.c_str(), data))
        return false;
    ShowLevel1(state, data.level1.bidPrice, data.level1.askPrice, data.level1.word56, cache);
    m_last.SetText(BoxPriceText(data.lastTrade.price, state.precision));
    m_close.SetText(BoxPriceText(data.info.price2, state.precision));
    m_low.SetText(BoxPriceText(data.info.low, state.precision));
    m_high.SetText(BoxPriceText(data.info.high, state.precision));
    m_arrow.SetArrow(state.nasdaq ? data.level1.word56 : data.lastTrade.reserved4);
    // ShowLevel1 has taken this step already, but while m_last still held the old text. The repeat
    // lets a price that follows the last print use the new one.
    RealTimeStep(state);
    return true;
}

void COrderEntry::ShowLevel1(const QuoteState& state, float bid, float ask, int tick, CStockCache* cache)
{
    m_bid.SetText(BoxPriceText(bid, state.precision));
    m_ask.SetText(BoxPriceText(ask, state.precision));
    int pending = 2;
    {
        // The side is read under the lock, the cache is asked without it, and the side is compared
        // again under the lock below. If it was cleared or switched in between, this price is
        // dropped.
        std::lock_guard<std::mutex> lock(m_quoteLock);
        pending = m_quote.pendingSide;
    }
    float inside = 0;
    if (pending != 2 && cache && !state.symbol.empty() &&
        cache->GetInsidePrice(state.symbol.c_str(), pending == 1 ? TRUE : FALSE, &inside)) {
        // The fill still waits only when no caller has set prices since (SetPrices clears it under this
        // lock); on a network thread it is handed over under the same lock, so it can't land after them.
        const std::string text = EditPriceText(inside);
        bool post = false, here = false;
        {
            std::lock_guard<std::mutex> lock(m_quoteLock);
            if (m_quote.pendingSide == pending) {
                m_quote.pendingSide = 2;
                here = IsInterfaceThread();
                // Store's result says whether a message is needed. It is kept in post so that
                // PostMessage can run after the lock is released.
                post = !here && m_pendingEdits.Store(text, text);
            }
        }
        if (here)
            PostPriceEdits(text, text);
        else if (post)
            PostMessage(WM_APPLY_PRICE_EDITS, 0, 0);
    }
    if (state.nasdaq)
        m_arrow.SetArrow(tick);
    RealTimeStep(state);
}

// Any thread: the interface thread passes the symbol edit's text, a network thread the stored symbol.
void COrderEntry::FillInsidePrice(int side, CStockCache* cache, const std::string& symbol)
{
    if (symbol.empty())
        return;
    // Pending first: a quote the cache takes after this reader missed it then still fills the edits.
    {
        std::lock_guard<std::mutex> lock(m_quoteLock);
        m_quote.pendingSide = side;
    }
    float price = 0;
    // A hit clears the wait and puts the same price in both edits. On a miss pendingSide stays
    // set, and ShowLevel1 completes the fill when a later quote makes the inside price available.
    if (cache && cache->GetInsidePrice(symbol.c_str(), side == 1 ? TRUE : FALSE, &price)) {
        {
            std::lock_guard<std::mutex> lock(m_quoteLock);
            m_quote.pendingSide = 2;
        }
        PostPriceEdits(EditPriceText(price), EditPriceText(price));
    }
}

void COrderEntry::RealTimeStep(const QuoteState& state)
{
    // Three things hold the edits still: real time switched off, a price typed on an update
    // ticket, and an offset that the field refused. The flags come from the caller's copy, while
    // the prices are read from the boxes as they stand now.
    if (!state.realTime || state.priceTyped || state.offsetRefused)
        return;
    const std::string price = RealTimePriceText(!state.bidAsk, state.passiveStyle, state.sellSide, m_last.GetText(),
                                                m_bid.GetText(), m_ask.GetText(), state.offset);
    // An empty text means that no price could be worked out, and the edits keep what they show.
    if (!price.empty())
        PostPriceEdits(price, price);
}

void COrderEntry::WritePriceEdits(const std::string& limit, const std::string& stop)
{
    // Texts the window writes are its own: the edits forget a swallowed keystroke when written.
    SetDlgItemText(static_cast<int>(kLimitPrice), limit);
    SetDlgItemText(static_cast<int>(kStopPrice), stop);
}

void COrderEntry::PostPriceEdits(const std::string& limit, const std::string& stop)
{
    // The interface thread writes at once. Another thread leaves the texts in m_pendingEdits and
    // posts a message when Store asks for one, so the edits are written on the thread that owns
    // them.
    if (IsInterfaceThread()) {
        WritePriceEdits(limit, stop);
        return;
    }
    if (m_pendingEdits.Store(limit, stop))
        PostMessage(WM_APPLY_PRICE_EDITS, 0, 0);
}

void COrderEntry::ApplyPriceEdits()
{
    std::string limit, stop;
    // Finding nothing is normal: SetPrices may have emptied the store after the message was
    // posted.
    if (m_pendingEdits.Take(limit, stop))
        WritePriceEdits(limit, stop);
}

// ---------------------------------------------------------------------------------------------
// input aids (interface thread)

void COrderEntry::OnRealTimeChanged()
{
    // Reads the check boxes and the offset into m_quote, where RealTimeStep finds them on whatever
    // thread it runs. The dependent controls are open while real time is on.
    const bool on = IsDlgButtonChecked(static_cast<int>(kRealTime)) == BST_CHECKED;
    for (UINT id : {kBidAsk, kLast, kOffsetLabel, kOffset, kOffsetSpin, kOffsetSpinBig})
        EnableControl(id, on);
    {
        std::lock_guard<std::mutex> lock(m_quoteLock);
        m_quote.realTime = on;
        m_quote.bidAsk = IsDlgButtonChecked(static_cast<int>(kBidAsk)) == BST_CHECKED;
        // An offset the field refuses moves no price: the edits keep what they show.
        const FIELD_READING offset = Number(kOffset);
        // A reading that isn't taken counts as an offset of 0. offsetRefused keeps a mistyped
        // offset apart from that, so it isn't priced as if it were 0.
        m_quote.offset = offset.Taken() ? offset.value : 0;
        m_quote.offsetRefused = offset.Refused();
    }
    RealTimeStep(CopyQuoteState());
}

void COrderEntry::OnValueBoxClicked(UINT id)
{
    // The box text is turned into a number and formatted anew for the edits. Both edits get the
    // price, and the switch to a limit order decides which of them is open.
    const std::string text = EditPriceText(ReadBoxPrice(ValueBox(id).GetText()));
    WritePriceEdits(text, text);
    SetOrderType(ORDER_TYPE_LIMIT);
}

bool COrderEntry::OnEditChar(CCharFilterEdit& edit, UINT ch)
{
    CharRule rule = CharRule::Beep;
    switch (static_cast<UINT>(edit.GetDlgCtrlID())) {
    case kSymbol:
        rule = SymbolCharRule(ch);
        // Cleared just ahead of the first accepted character after Enter, so that character starts
        // the new symbol. A refused key leaves both the old symbol and the flag in place.
        if (rule == CharRule::Pass && m_bClearSymbolOnNextKey) {
            edit.SetWindowText("");
            m_bClearSymbolOnNextKey = false;
        }
        break;
    case kLimitPrice:
    case kStopPrice:
        rule = PriceCharRule(ch);
        if (rule == CharRule::Pass)
            NotePriceTyped();
        break;
    case kOffset:
    case kScaleDifference:
        rule = SignedPriceCharRule(ch);
        break;
    case kSize:
    case kReserve:
        rule = (ch >= '0' && ch <= '9') || ch == kBackspace ? CharRule::Pass : CharRule::Beep;
        break;
    case kScaleCount:
        // The one rule here that also needs the text already in the edit, not just the new
        // character.
        rule = ScaleCountCharRule(edit.GetWindowText(), ch);
        break;
    default:
        return true;
    }
    if (rule == CharRule::Beep) {
        // What the edit keeps is no longer what was typed: the submit refuses it until it is entered anew.
        edit.MarkTypingRefused();
        Beep();
        return false;
    }
    return true;
}

void COrderEntry::NotePriceTyped()
{
    // On a new ticket real-time pricing goes on over a typed price. On an update ticket it is held
    // off until SetOrderTypeSet clears the mark.
    if (!m_bUpdateMode)
        return;
    std::lock_guard<std::mutex> lock(m_quoteLock);
    m_quote.priceTyped = true;
}

int COrderEntry::OnKey(UINT, UINT keyData, UINT modifiers)
{
    // Returns 1 when the key was used up here and 0 when it is left for normal handling, as when
    // it has no command or there are no settings.
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return 0;
    PROFILE_SETTINGS& s = *SessionSettings()->GetSettings();
    // The key code is the high word of keyData: 0x00700000 gives 0x70.
    const int command = static_cast<int>(s.layout.keyMap.GetCommand(static_cast<std::uint16_t>(keyData >> 16),
                                                                    static_cast<std::uint16_t>(modifiers), KEY_CONTEXT_LEVEL2));
    if (command == 0)
        return 0;
    const UINT focus = FocusId();
    if (IsQuickLotCommand(command)) {
        // In a price edit the key isn't taken, so it can act as ordinary typing there. With the
        // focus elsewhere the lot goes into the size, or into the reserve when that has the focus.
        if (focus == kLimitPrice || focus == kStopPrice)
            return 0;
        const int shares = QuickLotShares(command, IsOptionSymbol(m_strSymbol.c_str()));
        SetDlgItemText(static_cast<int>(focus == kReserve ? kReserve : kSize), std::to_string(shares));
        return 1;
    }
    // Steps each price edit that the order type leaves open. When StepPriceText gives no text the
    // edit is left alone, but the key still counts as used.
    if (const double step = PriceStepForCommand(command); step != 0) {
        NotePriceTyped();
        if (m_bLimitEnabled)
            if (auto text = StepPriceText(Number(kLimitPrice), step))
                SetDlgItemText(static_cast<int>(kLimitPrice), *text);
        if (m_bStopEnabled)
            if (auto text = StepPriceText(Number(kStopPrice), step))
                SetDlgItemText(static_cast<int>(kStopPrice), *text);
        return 1;
    }
    bool handled = false;
    // handled, not delta, tells whether the command is a size step. A known command with a step of
    // 0 changes nothing and is still used up.
    const int delta = SizeStepForCommand(command, static_cast<int>(s.orderDefaults.customSizeStep), handled);
    if (!handled)
        return 0;
    if (delta != 0)
        if (auto text = StepSizeText(Number(kSize), delta))
            SetDlgItemText(static_cast<int>(kSize), *text);
    return 1;
}

void COrderEntry::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) {
        CBaseDlg::OnVScroll(code, pos, bar);
        return;
    }
    const ORDER_DEFAULTS defaults = SessionSettings() && SessionSettings()->GetSettings()
                                        ? SessionSettings()->GetSettings()->orderDefaults
                                        : ORDER_DEFAULTS{};
    int sizeStep = static_cast<int>(defaults.sizeScroll);
    int sizeStepBig = static_cast<int>(defaults.sizeScrollBig);
    // Options are sized in contracts, so the share steps shrink a hundredfold: 100 becomes 1 and
    // 1000 becomes 10.
    if (IsOptionSymbol(m_strSymbol.c_str()))
        sizeStep /= 100, sizeStepBig /= 100;
    const float price = defaults.priceScroll, priceBig = defaults.priceScrollBig;
    switch (static_cast<UINT>(bar->GetDlgCtrlID())) {
    case kSizeSpin:
        SpinIntEdit(code, Edit(kSize), sizeStep, 0, 100000, FALSE);
        break;
    case kSizeSpinBig:
        SpinIntEdit(code, Edit(kSize), sizeStepBig, 0, 100000, FALSE);
        break;
    case kReserveSpin:
        SpinIntEdit(code, Edit(kReserve), sizeStep, 0, 100000, FALSE);
        break;
    case kReserveSpinBig:
        SpinIntEdit(code, Edit(kReserve), sizeStepBig, 0, 100000, FALSE);
        break;
    case kLimitSpin:
        // Spinning a price counts as typing it, so on an update ticket real-time pricing doesn't
        // overwrite the result. The other price spins do the same.
        NotePriceTyped();
        SpinPriceEdit(code, Edit(kLimitPrice), price, FALSE, 4);
        break;
    case kLimitSpinBig:
        NotePriceTyped();
        SpinPriceEdit(code, Edit(kLimitPrice), priceBig, FALSE, 4);
        break;
    case kStopSpin:
        NotePriceTyped();
        SpinPriceEdit(code, Edit(kStopPrice), price, FALSE, 4);
        break;
    case kStopSpinBig:
        NotePriceTyped();
        SpinPriceEdit(code, Edit(kStopPrice), priceBig, FALSE, 4);
        break;
    // No mark is needed here: a change to the offset edit raises EN_CHANGE, and OnRealTimeChanged
    // then prices with the new offset.
    case kOffsetSpin:
        SpinPriceEdit(code, Edit(kOffset), price, TRUE, 4);
        break;
    case kOffsetSpinBig:
        SpinPriceEdit(code, Edit(kOffset), priceBig, TRUE, 4);
        break;
    case kScaleCountSpin:
        SpinIntEdit(code, Edit(kScaleCount), 1, 0, 10, TRUE);
        break;
    case kScaleDifferenceSpin:
        SpinPriceEdit(code, Edit(kScaleDifference), price, TRUE, 4);
        break;
    case kScaleDifferenceSpinBig:
        SpinPriceEdit(code, Edit(kScaleDifference), priceBig, TRUE, 4);
        break;
    default:
        CBaseDlg::OnVScroll(code, pos, bar);
        break;
    }
}

void COrderEntry::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The check mark follows the window's actual state rather than m_bAlwaysOnTop.
    popup->CheckMenuItem(kAlwaysOnTop, IsTopMost() ? MF_CHECKED : MF_UNCHECKED);
    // Windows sends -1, -1 when the menu is opened from the keyboard. There is no mouse position
    // to use then, so the menu opens at the ticket's top left corner.
    if (point.x == -1 && point.y == -1) {
        RECT r{};
        CWnd::GetWindowRect(&r);
        point = POINT{r.left, r.top};
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void COrderEntry::OnAlwaysOnTop()
{
    // The flag is kept besides the window's state because OnDestroy saves it for the next run. The
    // zeros below are ignored, as the call changes neither place nor size.
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT COrderEntry::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Posted by PostPriceEdits and ShowLevel1 from network threads; the prices wait in
    // m_pendingEdits, not in the message.
    case WM_APPLY_PRICE_EDITS:
        ApplyPriceEdits();
        return 0;
    case LCN_SELCHANGE:
        // Stored as soon as the link changes, so OnDestroy has nothing to add for it.
        if (m_pSettings)
            m_pSettings->linkId = static_cast<int32_t>(wParam);
        return 0;
    case WM_SELECT_ALL_EDIT:
        if (CEdit* edit = Edit(static_cast<UINT>(wParam)))
            edit->SetSel(0, -1);
        return 0;
    case WM_COMMAND:
        // The selection is posted rather than made here, because the click that brings the focus
        // places the caret afterwards and would undo it. The break lets the base class handle the
        // command as usual.
        if (HIWORD(wParam) == EN_SETFOCUS) {
            const UINT id = LOWORD(wParam);
            if (id == kSize || id == kReserve || id == kLimitPrice || id == kStopPrice)
                PostMessage(WM_SELECT_ALL_EDIT, id, 0);
        }
        break;
    default:
        break;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}
