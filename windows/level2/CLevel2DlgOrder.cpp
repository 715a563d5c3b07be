// CLevel2Dlg: the pending order: sending, clearing, title, price steps, close-out sizes, the venue
// rotation, the row selection and the Enter key.

#include "windows/level2/CLevel2Dlg.h"

#include "foundation/CLog.h"
#include "foundation/CLogDefer.h"
#include "foundation/PriceText.h"
#include "foundation/TypedNumber.h"
#include "hotkeys/CommandType.h"
#include "marketdata/COrderMap.h"
#include "marketdata/CStockCache.h"
#include "windows/orderentry/CStopLimitDlg.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ModalService.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Keys.h"
#include "windows/level2/model/Level2OrderMath.h"
#include "windows/level2/model/Level2Venues.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

constexpr UINT kRouteTimer = 51;

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

BOOL CLevel2Dlg::IsCloseoutCommand() const
{
    return IsCloseoutOrderCommand(m_nOrderCommand) || Has(m_strTraderKeyOrder, "CLOSE");
}

LEVEL2_VENUE_CONTEXT CLevel2Dlg::VenueContext() const
{
    const PROFILE_SETTINGS* s = Settings();
    LEVEL2_VENUE_CONTEXT context;
    context.symbol = GetLevel2Symbol();
    context.traderKeyText = m_strTraderKeyOrder;
    context.traderKey = m_bTraderKeyOrder != 0;
    context.orderCommand = m_nOrderCommand;
    context.venues = s ? &s->orderDefaults.venues : nullptr;
    return context;
}

int CLevel2Dlg::ResolveDestination(int apply, int index)
{
    const LEVEL2_VENUE_CONTEXT context = VenueContext();
    const VENUE_RESOLUTION result =
        ResolveLevel2Destination(context, apply != 0, static_cast<unsigned>(index < 0 ? 0 : index), m_nVenueIndex);
    if (result.applied) {
        m_nDefaultRoute = result.code;
        m_Order.market = result.code;
    }
    return result.code;
}

BOOL CLevel2Dlg::ConvertVenueSweep()
{
    const LEVEL2_VENUE_CONTEXT context = VenueContext();
    return ConvertLevel2VenueSweep(context, m_Order.market, std::string(FieldText(m_Order.destination)), m_nVenueIndex,
                                   m_nOrderCommand)
        ? TRUE
        : FALSE;
}

void CLevel2Dlg::ApplyCloseoutSize(CMsgOrder* order)
{
    if (!order || !SessionRecords())
        return;
    CMsgPosition position;
    if (!SessionRecords()->GetPosition(std::string(order->Symbol()), position))
        return;
    const bool half = IsHalfCloseoutCommand(m_nOrderCommand) || Has(m_strTraderKeyOrder, "HALF");
    order->quantity = Level2CloseoutSize(order->side, position.shares, order->quantity, m_nOrderShares.load(), half,
                                         m_bCloseoutToTier != 0);
}

void CLevel2Dlg::StepOrderPrice(BOOL up, float step)
{
    if (!m_bBoxKey && step != 0.0f)
        return;
    if (!m_bBoxKey)
        return;
    const PROFILE_SETTINGS* s = Settings();
    m_Order.price = StepLevel2Price(m_Order.price, up != 0, step, s && s->layout.trading.trueNickelIncrement,
                                    m_bOptionMode.load());
}

void CLevel2Dlg::WriteBookLines(const CMsgOrder& order)
{
    const bool buy = IsBuySide(order.side);
    CLevel2List* list = buy ? m_pAskList.get() : m_pBidList.get();
    if (!list || !SessionLog())
        return;
    const char* word = buy ? "Ask" : "Bid";
    std::vector<CMsgLevel2> rows;
    {
        std::lock_guard hold(list->LockRows());
        for (int i = 0, n = list->GetItemCount(); i < n && rows.size() < 6; ++i)
            if (const LEVEL2_ROW* row = list->PeekRow(i); row && row->entry)
                rows.push_back(*row->entry);
    }
    const std::string symbol(order.Symbol());
    char line[256];
    for (const CMsgLevel2& e : rows) {
        std::snprintf(line, sizeof(line), "Symbol=%s, MM=%s, %s Price=%.2f, %s Size=%d", symbol.c_str(),
                      std::string(e.MMID()).c_str(), word, buy ? e.askPrice : e.bidPrice, word,
                      buy ? e.askSize : e.bidSize);
        SessionLog()->WriteLog(line);
    }
}

BOOL CLevel2Dlg::SendOrder()
{
    if (m_Order.side == 0 || !(SessionLog() && SessionMarketData() && SessionOrders()))
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    auto order = std::make_unique<CMsgOrder>(m_Order);
    if (m_bCloseoutMode)
        m_bCloseoutOrder = TRUE;
    if (!m_bHiddenOrder && !m_bNoClickSheetFlag && ClickSheetHidden())
        m_bHiddenOrder = TRUE;
    LEVEL2_SEND_STATE state;
    state.orderSizeGiven = m_bOrderSizeGiven != 0;
    state.windowShares = m_nOrderShares.load();
    state.lastCommand = m_nLastCommand;
    state.forceDay = m_bForceDay != 0;
    state.hidden = m_bHiddenOrder != 0;
    state.directPlus = m_bDirectPlus != 0;
    state.closeOrder = m_bCloseOrder != 0;
    state.opgOrder = m_bOpgOrder != 0;
    state.routeTimer = m_bRouteTimerOn && m_bRouteTimerOrder;
    state.noShortMultiplier = m_bNoShortMultiplier != 0;
    state.optionMode = m_bOptionMode.load();
    if (ApplyLevel2SendRules(*order, state) == L2SEND_BAD_DURATION) {
        ::MessageBox(this, "Invalid Order Duration for this Destination!", "Corvantis Pro", MB_OK);
        return FALSE;
    }
    if (m_nExactShares >= 0)
        order->quantity = m_nExactShares;
    if (state.routeTimer) {
        KillTimer(kRouteTimer);
        m_bPriceKept = 0;
        m_Order.market = DEST_SDOT;
    }
    if (m_bCloseoutOrder) {
        m_bCloseoutOrder = FALSE;
        if (m_nExactShares < 0)
            ApplyCloseoutSize(order.get());
    }
    ResolveLevel2SendDestination(*order, std::string(FieldText(m_Order.destination)), state.optionMode);

    // The lines ahead of the order go to the file after it is on its way: eight synchronous writes were
    // most of a key's time to the wire.
    CLogDefer deferLog(SessionLog()->GetMessageLog());
    const std::string windowSymbol = GetLevel2Symbol();
    CStockCache* cache = SessionMarketData()->GetStockCache();
    CMsgLevel1 level1;
    char line[512];
    if (cache && cache->GetLevel1(windowSymbol.c_str(), &level1)) {
        std::snprintf(line, sizeof(line),
                      "(Level2Dlg->SendOrder) %s Level1 Info: Bid Price = %.2f, Ask Price = %.2f, Bid Size = %d, Ask Size = %d",
                      windowSymbol.c_str(), level1.bidPrice, level1.askPrice, level1.bidSize, level1.askSize);
        SessionLog()->WriteLog(line);
    }
    WriteBookLines(*order);

    const std::string symbol(order->Symbol());
    if (s && s->layout.trading.basketCheckSpread && s->layout.trading.basketSpreadLimit != 0.0f && cache &&
        cache->GetLevel1(symbol.c_str(), &level1)) {
        const float spread = std::fabs(level1.askPrice - level1.bidPrice);
        const float limit = std::fabs(s->layout.trading.basketSpreadLimit);
        if (limit <= spread) {
            std::snprintf(line, sizeof(line),
                          "Order for Symbol %s Exceeds Spread Limit - bid %.2f, ask %.2f, spread %.2f, spread limit %.2f",
                          symbol.c_str(), level1.bidPrice, level1.askPrice, spread, limit);
            SessionLog()->WriteLog(line);
            SessionOrders()->AddTickerLine(line, 0x32FF);
            if (!s->layout.trading.basketSpreadShowWarning)
                return FALSE;
            deferLog.Flush();
            if (::MessageBox(this, "Order Exceeds Spread Limit.\n\nAre you sure you want to send the order?",
                             "Corvantis Pro", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return FALSE;
        }
    }

    std::string keyA = OrderExecutionKeyText(m_nLastCommand), keyB;
    if (m_nLastCommand == 0 && m_bTraderKeyOrder) {
        keyA = "<" + m_strTraderKeyOrder + ">";
        keyB = "Trader";
    }
    if (keyB.empty()) {
        const char* name = GetCommandName(static_cast<COMMAND_TYPE>(m_nOrderCommand));
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> <%s>%s Key Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                      name ? name : "", keyA.c_str(), GetPositionSideName(order->side, true), order->quantity,
                      symbol.c_str(), ShownPriceValue(order->price), GetFeedName(order->market));
    } else {
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> %s %s Key Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                      keyA.c_str(), keyB.c_str(), GetPositionSideName(order->side, true), order->quantity,
                      symbol.c_str(), ShownPriceValue(order->price), GetFeedName(order->market));
    }
    SessionLog()->WriteLog(line);

    if (IsPreferenceBoxCommand(m_nOrderCommand))
        SessionOrders()->SendOrder(std::move(order), true,
                                   s ? static_cast<int>(s->layout.trading.preferenceOrderTimeout) : 0, false, false);
    else if (IsSmartOrderCommand(m_nLastCommand))
        SessionOrders()->SendSmartOrder(std::move(order));
    else
        SessionOrders()->SendOrder(std::move(order), true, 0, false, !m_strLastKeyText.empty());
    m_Order.stopPrice = 0;
    return TRUE;
}

int CLevel2Dlg::BoxOrderShares()
{
    CMsgOrder order = m_Order;
    if (!m_bOrderSizeGiven)
        order.quantity = m_nOrderShares.load();
    if (IsFixed100Command(m_nLastCommand))
        order.quantity = 100;
    if (m_bCloseoutMode || m_bCloseoutOrder)
        ApplyCloseoutSize(&order);
    return order.quantity;
}

BOOL CLevel2Dlg::SendBoxOrderAsShown()
{
    const int shares = BoxOrderShares();
    if (m_pOrderBox && m_pOrderBox->IsWindow()) {
        const std::string shown = m_pOrderBox->m_SharesBox.GetText();
        if (shown != std::to_string(shares) || m_fBoxPrice != m_Order.price) {
            // The position moved since the box opened (a fill of the last send), or the price moved
            // unseen: the box shows the order as it would go now and the trader confirms it.
            m_Order.quantity = shares;
            UpdateOrderTitle();
            MessageBeep(static_cast<UINT>(-1));
            if (SessionLog()) {
                char line[200];
                std::snprintf(line, sizeof(line), "Order box for %s shows %d shares now (was %s): not sent, Enter sends it",
                              std::string(m_Order.Symbol()).c_str(), shares, shown.c_str());
                SessionLog()->WriteLog(line);
            }
            return FALSE;
        }
    }
    m_nExactShares = shares;
    const BOOL sent = SendOrder();
    m_nExactShares = -1;
    return sent;
}

void CLevel2Dlg::ResetOrderState()
{
    m_bStepFlag = m_bBoxKey = m_bOrderSizeGiven = m_bForceDay = m_bCloseoutOrder = 0;
    m_bPriceKept = m_bRouteTimerOrder = m_bHiddenOrder = m_bNoClickSheetFlag = m_bCloseoutMode = 0;
    m_Order.side = 0;
    SetField(m_Order.destination, "");
    if (!(IsCloseoutCommand() &&
          (m_nLastCommand == CMD_PREFERENCE_BOX_BUY || m_nLastCommand == CMD_PREFERENCE_BOX_SELL)))
        m_Order.quantity = m_nOrderShares.load();
    m_Order.timeInForce = 0;
    m_Order.reserveFlag = 0;
    m_Order.price = 0;
    m_Order.flags = 0;
    SetField(m_Order.reference, "");
    if (m_pOrderList && !m_strSelRowMMID.empty()) {
        CSingleLock lock(m_csData);
        m_pOrderList->ClearRowMarks();
    }
    m_strSelRowMMID.clear();
    m_fSelRowPrice = 0;
    m_nSelRowFlag = 0;
    m_bSymbolShown = TRUE;
    if (m_pStopLimitDlg) {
        // The window takes the keyboard back only from its own box: reset because another window was
        // activated, it leaves the keyboard there.
        const bool boxHadKeys = m_pStopLimitDlg->IsWindow() && m_pStopLimitDlg->HoldsKeyboard();
        CloseStopLimitBox();
        if (boxHadKeys)
            SetFocus();
    }
    if (m_pOrderBox) {
        CloseOrderBox();
        if (IsPreferenceBoxCommand(m_nOrderCommand)) {
            m_nLastCommand = m_nOrderCommand = 0;
            m_pOrderList = nullptr;
        }
        SetFocus();
    }
    if (m_InfoEdit.IsWindow()) {
        std::string info;
        {
            CSingleLock lock(m_csData);
            const std::string typed = m_SymbolEdit.GetWindowText();
            if (typed == std::string(m_SymbolData.info.Symbol())) {
                const std::string description(FieldText(m_SymbolData.info.name));
                if (!description.empty())
                    info = GetListingPrefix() + description;
            }
        }
        m_InfoEdit.SetWindowText(info);
    }
    UpdateOrderTitle();
}

void CLevel2Dlg::UpdateOrderTitle()
{
    LEVEL2_TITLE_STATE state;
    state.symbol = GetLevel2Symbol();
    state.traderKeyText = m_strTraderKeyOrder;
    state.orderCommand = m_nOrderCommand;
    state.lastCommand = m_nLastCommand;
    state.routeTimer = m_bRouteTimerOn && m_bRouteTimerOrder;
    state.forceDay = m_bForceDay != 0;
    state.closeOrder = m_bCloseOrder != 0;
    state.opgOrder = m_bOpgOrder != 0;
    state.hidden = m_bHiddenOrder != 0;
    state.directPlus = m_bDirectPlus != 0;
    state.closeoutMode = m_bCloseoutMode != 0;
    state.closeoutToTier = m_bCloseoutToTier != 0;
    state.closeoutCommand = IsCloseoutCommand() != 0;
    state.doNotRoute = m_bDoNotRoute != 0;
    state.boxOpen = m_pOrderBox && m_pOrderBox->IsWindow();
    state.priceKept = m_bPriceKept != 0;
    state.optionMode = m_bOptionMode.load();
    const LEVEL2_TITLE title = FormatLevel2Title(m_Order, state);
    if (title.resetSpecialType) {
        m_Order.orderType = 0;
        m_Order.market = DEST_INET;
    }
    if (state.boxOpen) {
        const COLORREF back = Colour(m_Order.side == SIDE_BUY ? 18 : 19, RGB(255, 255, 255));
        // A box kept open after a send says so, so that a second Enter is a choice.
        std::string description = title.boxDescription;
        if (m_nBoxSends == 1)
            description += " - Sent";
        else if (m_nBoxSends > 1)
            description += " - Sent " + std::to_string(m_nBoxSends) + "x";
        m_pOrderBox->m_DescBox.SetText(description);
        m_pOrderBox->m_PriceBox.SetText(title.priceText);
        m_pOrderBox->m_SharesBox.SetText(std::to_string(m_Order.quantity));
        for (CTextBox* box : {&m_pOrderBox->m_DescBox, &m_pOrderBox->m_PriceBox, &m_pOrderBox->m_SharesBox}) {
            if (box->m_crBack != back) {
                box->m_crBack = back;
                box->Redraw();
            }
        }
    }
    m_fBoxPrice = m_Order.price;
    m_strTitle = title.title;
    // Without a symbol the window is titled by its kind: the order's route alone read " - INET".
    std::string caption = title.title;
    if (state.symbol.empty())
        if (const std::optional<DialogTemplate> t = FindDialogTemplate(m_pSettings->windowId); t && !t->caption.empty())
            caption = t->caption;
    SetCaption(caption);
    if (IsWindow())
        SetCaptionText(caption);
}

void CLevel2Dlg::OnTimer(UINT_PTR id)
{
    if (id == kRouteTimer) {
        m_bRouteTimerOn = 0;
        m_bRouteTimerOrder = 0;
        KillTimer(kRouteTimer);
        UpdateOrderTitle();
    }
    CBaseDlg::OnTimer(id);
}

void CLevel2Dlg::MoveRowSelection(int direction, BOOL repaint)
{
    CLevel2List* list = m_pOrderList;
    if (!list)
        return;
    const PROFILE_SETTINGS* s = Settings();
    const bool bid = list->IsBidSide();
    bool take = false;
    std::string mmid;
    float price = 0;
    {
        CSingleLock lock(m_csData);
        std::lock_guard hold(list->LockRows());
        const int count = list->GetItemCount();
        if (count == 0)
            return;
        int found = -1;
        if (!m_strSelRowMMID.empty()) {
            for (int i = 0; i < count && found < 0; ++i) {
                const LEVEL2_ROW* row = list->PeekRow(i);
                if (row && row->entry && std::string(row->entry->MMID()) == m_strSelRowMMID &&
                    row->SidePrice(bid) == m_fSelRowPrice)
                    found = i;
            }
            if (found < 0)
                direction = 2;
        } else {
            direction = 2;
        }
        int target = direction == 0 ? found - 1 : direction == 1 ? found + 1 : 0;
        // Rows without an entry (gaps) are never selected.
        const LEVEL2_ROW* row = target >= 0 && target < count ? list->PeekRow(target) : nullptr;
        if (!row || !row->entry) {
            m_Order.price = m_fSelRowPrice;
            SetFieldTrimmed(m_Order.destination, m_strSelRowMMID.substr(0, 15));
            m_fSelRowPrice = 0;
            m_strSelRowMMID.clear();
        } else {
            m_strSelRowMMID = std::string(row->entry->MMID());
            m_fSelRowPrice = row->SidePrice(bid);
            mmid = m_strSelRowMMID;
            price = m_fSelRowPrice;
            take = true;
        }
    }
    if (!take)
        return;
    list->ClearRowMarks();
    list->MarkRow(mmid, price);
    if (repaint)
        list->MarkAllRowsDirty();
    m_Order.price = price;
    SetFieldTrimmed(m_Order.destination, mmid.substr(0, 15));
    const std::string symbol(m_Order.Symbol());
    m_Order.market = GetDestinationForMarketMaker(std::string(FieldText(m_Order.destination)).c_str(), symbol.c_str());
    SetField(m_Order.reference, (mmid == "PHL" || mmid == "BOS" || mmid == "CHI") ? mmid : std::string());
    if (s && m_Order.orderType == ORDER_TYPE_LIMIT && s->layout.trading.neverRoutePreference) {
        const SETTINGS_STRINGS& t = s->layout.trading;
        int mark = 0;
        switch (m_Order.market) {
        case DEST_ARCA: mark = t.neverRouteArcaOutside ? kOrderRouteDisplayArca : 0; break;
        case DEST_INET: mark = t.neverRouteInetOutside ? kOrderRouteDisplayInet : 0; break;
        case DEST_BATS: mark = t.neverRouteBatsOutside ? kOrderRouteDisplayBats : 0; break;
        case DEST_SDOT: mark = t.neverRouteSdotOutside ? kOrderFlagSdotDisplay : 0; break;
        case DEST_EDGA: mark = t.neverRouteEdgaOutside ? kOrderFlagEdgaDisplay : 0; break;
        case DEST_EDGX: mark = t.neverRouteEdgxOutside ? kOrderFlagEdgxDisplay : 0; break;
        default: break;
        }
        if (mark) {
            m_Order.flags |= mark;
            m_Order.timeInForce = TIF_IOC;
        }
    }
    if (s && s->layout.trading.sendPreferenceAsDay)
        m_Order.timeInForce = TIF_DAY;
    UpdateOrderTitle();
}

// ---- Enter ----

BOOL CLevel2Dlg::EnterSymbol()
{
    if (m_bSymbolShown)
        return FALSE;
    const std::string text = m_SymbolEdit.GetWindowText();
    if (text.empty())
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    int remembered = 0;
    {
        CSingleLock lock(m_csData);
        if (text[0] == '/') {
            if (!m_bOptionMode) {
                lock.Unlock();
                SetOrderSize(1);
                lock.Lock();
                m_bOptionMode = true;
            }
            m_nDefaultRoute = 15;
            m_nSizeDivisor = 1;
        } else {
            m_nSizeDivisor = 100;
            m_bOptionMode = false;
        }
        if (m_nLastCommand != CMD_NEXT_SYMBOL && m_nLastCommand != CMD_PREVIOUS_SYMBOL) {
            auto it = std::find(m_SymbolHistory.begin(), m_SymbolHistory.end(), text);
            if (it != m_SymbolHistory.end()) {
                m_SymbolHistory.erase(it);
                if (!(s && s->orderDefaults.keepLotSizeOnNewSymbol)) {
                    auto shares = m_SharesBySymbol.find(text);
                    remembered = shares != m_SharesBySymbol.end() ? shares->second : 0;
                }
            }
            AddSymbolToHistory(text, 0);
            m_nHistoryPos = static_cast<int>(m_SymbolHistory.size()) - 1;
        }
    }
    if (m_bAggregateView && m_bOptionMode)
        SetAggregationView(FALSE, TRUE);
    if (s && s->layout.market.showClickEntryOnStart)
        ActivateClickSheet(TRUE);
    LoadSymbol(text, true, false);
    if (SessionWindows())
        SessionWindows()->SetCurrentSymbol(text);
    SetOrderSize(remembered != 0 ? remembered : (s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100));
    ResetOrderState();
    return TRUE;
}

void CLevel2Dlg::OnSymbolEditFocus()
{
    m_bActive = TRUE;
    const std::string text = m_SymbolEdit.GetWindowText();
    if (SessionWindows() && text != SessionWindows()->GetCurrentSymbol())
        SessionWindows()->SetCurrentSymbol(text);
}

void CLevel2Dlg::OnSharesEditChange()
{
    if (!m_pOrderBox || !m_pOrderBox->IsWindow())
        return;
    const std::string text = m_InfoEdit.GetWindowText();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return;
    // A count no order can carry changes nothing (Enter then refuses it), rather than going out cut.
    const TYPED_NUMBER typed = ReadTypedNumber(text, SharesField("Shares"));
    if (!typed.Taken())
        return;
    m_Order.quantity = static_cast<int>(typed.value);
    m_pOrderBox->m_SharesBox.SetText(text);
    m_bCloseoutOrder = FALSE;
}

BOOL CLevel2Dlg::EnterShares()
{
    const std::string text = m_InfoEdit.GetWindowText();
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits == 0) {
        ResetOrderState();
        return FALSE;
    }
    if (digits == text.size()) {
        // A share count typed whole: one the order cannot carry is refused, never cut to fit.
        const NUMBER_FIELD field = SharesField("Shares");
        const TYPED_NUMBER typed = ReadTypedNumber(text, field);
        if (typed.Refused()) {
            ResetOrderState();
            AfxMessageBox(TypedNumberRefusal(field, text), MB_OK);
            return TRUE;
        }
        const int n = static_cast<int>(typed.value);
        if (n == 0) {
            ResetOrderState();
            return FALSE;
        }
        m_Order.quantity = n;
        SetOrderSize(n);
    } else if (text.find_first_not_of('0') >= digits) {
        ResetOrderState();
        return FALSE;
    }
    ResetOrderState();
    return TRUE;
}

BOOL CLevel2Dlg::ExecuteBoxOrder(BOOL hidden)
{
    if (!m_pOrderBox)
        return FALSE;
    if (m_pOrderBox->IsWindow() && !m_bSymbolShown)
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    if (m_nLastCommand == CMD_SHAVE_ORDER_EXECUTION_NO_1 || m_nLastCommand == CMD_SHAVE_ORDER_EXECUTION_NO_2) {
        // The shave execution sends a cent better: the box shows that price as it goes.
        m_Order.price += m_Order.side == SIDE_BUY ? 0.01f : -0.01f;
        UpdateOrderTitle();
    }
    if (hidden)
        m_bHiddenOrder = 1;
    const int keptCloseout = m_bCloseoutOrder;
    BOOL sent = FALSE;
    if (IsSweepBoxCommand(m_nOrderCommand)) {
        // Each venue gets the window's size; the box shows it before any goes. The wave's slippage is
        // paid on the price shown each time, not added again to the last wave's price.
        if (m_pOrderBox->IsWindow() && m_pOrderBox->m_SharesBox.GetText() != std::to_string(m_nOrderShares.load())) {
            m_Order.quantity = m_nOrderShares.load();
            UpdateOrderTitle();
            MessageBeep(static_cast<UINT>(-1));
            return TRUE;
        }
        const float shownPrice = m_Order.price;
        SweepWave(m_nOrderCommand);
        m_Order.price = shownPrice;
        m_bOrderSizeGiven = 0;
        sent = TRUE;
    } else if (m_bRouteTimerOrder) {
        if (m_Order.orderType == ORDER_TYPE_STOP_MARKET || m_bPriceKept) {
            if (m_Order.orderType == ORDER_TYPE_STOP_MARKET) {
                m_Order.stopPrice = m_Order.price;
                m_Order.price = 0;
            }
            SendOrder();
            ResetOrderState();
        } else {
            m_Order.stopPrice = m_Order.price;
            m_bPriceKept = 1;
            UpdateOrderTitle();
        }
    } else {
        sent = SendBoxOrderAsShown();
    }
    m_bCloseoutOrder = keptCloseout;
    if (sent && m_pOrderBox) {
        ++m_nBoxSends;
        UpdateOrderTitle();
    }
    if (s && s->layout.market.clearBoxOnCancel) {
        m_bRouteTimerOn = 0;
        m_bHiddenOrder = 0;
        ResetOrderState();
    }
    return TRUE;
}

void CLevel2Dlg::ResetPendingOrder()
{
    // Another window's activation drops the pending order, not a symbol being typed here: with the
    // symbol state reset, the next letter would start the symbol anew.
    const BOOL typing = !m_bSymbolShown;
    ResetOrderState();
    if (typing)
        m_bSymbolShown = FALSE;
}

void CLevel2Dlg::ResetAfterHop()
{
    m_nVenueIndex = 0;
    m_nDefaultRoute = DEST_INET;
    m_Order.market = DEST_INET;
    m_bRouteTimerOn = 0;
    m_SymbolEdit.SetWindowText(GetLevel2Symbol());
    ResetOrderState();
}

// ---- the book moves under the pending order ----

void CLevel2Dlg::NoteRemovedRow(const CMsgLevel2& entry, bool bid, float price)
{
    // Bounded: a pass that fell behind only needs to know whether the selected row went.
    if (m_RemovedRows.size() < 512)
        m_RemovedRows.push_back({std::string(entry.MMID()), price, bid, entry.market});
    if (!m_bFollowPosted.exchange(true))
        PostMessage(kMsgBookFollow);
}

void CLevel2Dlg::NoteTopChanged(bool rebuild)
{
    (rebuild ? m_bTopsRebuilt : m_bTopChanged) = true;
    if (!m_bFollowPosted.exchange(true))
        PostMessage(kMsgBookFollow);
}

void CLevel2Dlg::ApplyBookFollow()
{
    std::vector<REMOVED_ROW> removed;
    bool topChanged = false, rebuilt = false;
    {
        CSingleLock lock(m_csData);
        m_bFollowPosted = false;
        removed.swap(m_RemovedRows);
        topChanged = m_bTopChanged;
        m_bTopChanged = false;
        rebuilt = m_bTopsRebuilt;
        m_bTopsRebuilt = false;
    }
    const PROFILE_SETTINGS* s = Settings();
    if (!s)
        return;
    const MARKET_SETTINGS& m = s->layout.market;

    // The selected row went from the book.
    if (m_pOrderList && !m_strSelRowMMID.empty()) {
        for (const REMOVED_ROW& r : removed) {
            if (r.bid != m_pOrderList->IsBidSide() || strcasecmp(r.mmid.c_str(), m_strSelRowMMID.c_str()) != 0 ||
                r.price != m_fSelRowPrice)
                continue;
            if (m_pOrderList->FindRowByMMIDAndPrice(m_strSelRowMMID, m_fSelRowPrice) >= 0)
                break;  // it came back at the same price
            const bool primary = IsPrimaryFeed(r.feed);
            bool toTop, drop;
            if (primary) {
                toTop = !m.lockSelectedMMInBox;
                drop = m.lockSelectedMMInBox && !m.lockMMAndPrice;
            } else {
                toTop = m.lockSelectedMMInBox != 0;
                drop = !m.lockSelectedMMInBox && !m.lockMMAndPrice;
            }
            if (toTop) {
                MoveRowSelection(2, TRUE);
            } else if (drop) {
                m_bStepFlag = m_bOrderSizeGiven = 0;
                m_Order.side = 0;
                SetField(m_Order.destination, "");
                m_Order.quantity = m_nOrderShares.load();
                m_Order.timeInForce = 0;
                m_Order.reserveFlag = 0;
                m_Order.price = 0;
                m_Order.flags = 0;
                m_pOrderList = nullptr;
                m_strSelRowMMID.clear();
                m_fSelRowPrice = 0;
                m_nSelRowFlag = 0;
                UpdateOrderTitle();
            }
            break;
        }
    }

    // The open box follows the best price of its side.
    if (!m_pOrderBox || m_pOrderBox->m_bPriceLocked)
        return;
    if (topChanged && m.realtimeBox && m.boxFollowMMPrice && !IsPreferenceBoxCommand(m_nOrderCommand)) {
        bool buy = m_Order.side == SIDE_BUY || m_Order.side == SIDE_COVER;
        if (m_Order.reserveFlag)
            buy = !buy;
        CStockCache* cache = SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr;
        float bidPrice = 0, askPrice = 0;
        const std::string symbol(m_Order.Symbol());
        if (!cache || !cache->GetBestLevel2(symbol.c_str(), &bidPrice, &askPrice,
                                            SessionMarketData()->IsPreMarket() ||
                                                SessionMarketData()->IsAfterClose(),
                                            m.arcaDisplayType != 0, m.batsDisplayType != 0, m.inetDisplayType != 0,
                                            m.edgaDisplayType != 0, m.edgxDisplayType != 0)) {
            char text[128];
            std::snprintf(text, sizeof(text), "Can't get best level2 price for %s", symbol.c_str());
            m_strOrderError = text;
            return;
        }
        const bool cross = IsCrossSideBoxCommand(m_nLastCommand, buy);
        m_Order.price = cross ? (buy ? askPrice : bidPrice) : (buy ? bidPrice : askPrice);
        UpdateOrderTitle();
    }
    // After the top prices were taken anew, the box keeps to the top row of the list it lies over.
    if (!rebuilt || !m_pOrderBox || m_pOrderBox->m_bPriceLocked)
        return;
    CLevel2List* list = m_pOrderBox->m_bOverBid ? m_pBidList.get() : m_pAskList.get();
    LEVEL2_ROW top;
    if (!list || !m_pBidList->GetItemCount() || !m_pAskList->GetItemCount() || !list->GetRow(0, top))
        return;
    const float price = top.SidePrice(list->IsBidSide());
    if (price == m_Order.price)
        return;
    m_Order.price = price;
    if (!IsEcnBookFeed(m_Order.market) && m_Order.market != DEST_SUMO)
        SetFieldTrimmed(m_Order.destination, std::string(top.entry->MMID()).substr(0, 15));
    UpdateOrderTitle();
}
