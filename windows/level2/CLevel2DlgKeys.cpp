// CLevel2Dlg: the key handler. A key press becomes a trader-key order, a key-map command tested in a
// fixed order (model/Level2Keys), or typing into the symbol and share fields.

#include "windows/level2/CLevel2Dlg.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeyShortcuts.h"
#include "marketdata/COrderMap.h"
#include "platform/core/CSingleLock.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "windows/level2/CLevel2OrderSession.h"
#include "marketdata/CStockCache.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "marketdata/QuickLot.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Keys.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr UINT kRouteTimer = 51;

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

std::string Trimmed(std::string text, size_t most = 15)
{
    if (text.size() > most)
        text.resize(most);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.substr(start);
}

}  // namespace

const PROFILE_SETTINGS* CLevel2Dlg::Settings() const { return m_pClient ? SessionSettings()->GetSettings() : nullptr; }

void CLevel2Dlg::RebuildTraderKeys()
{
    if (const PROFILE_SETTINGS* s = Settings())
        m_TraderKeys.Rebuild(s->layout.traderKeys);
    if (m_pOrderSession)
        m_pOrderSession->Reload();
}

std::string CLevel2Dlg::MatchTraderKeyText(UINT, UINT keyData, UINT modifiers)
{
    const std::string text = KeyPressText(static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(modifiers));
    if (IsModifierOnlyText(text)) {
        m_bModifierOnlyKey = TRUE;
        return std::string();
    }
    m_bModifierOnlyKey = FALSE;
    const TRADER_KEY_MATCH match = m_TraderKeys.Match(text);
    return match ? std::string(match.keyCode) : std::string();
}

int CLevel2Dlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    const std::string previousKeyText = m_strTraderKeyOrder;
    m_strTraderKeyOrder = MatchTraderKeyText(key, keyData, modifiers);
    m_bTraderKeyOrder = FALSE;
    if (m_bModifierOnlyKey)
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    if (!m_strTraderKeyOrder.empty()) {
        m_strTraderKeyOrder = NormalizeKeyOrderText(m_strTraderKeyOrder);
        const std::string& code = m_strTraderKeyOrder;
        m_nOrderCommand = m_nLastCommand;
        m_nLastCommand = 0;
        m_Order.SetSymbol(GetLevel2Symbol());
        SetField(m_Order.destination, Trimmed(DestinationFromOrderString(code)));
        m_Order.side = GetSideFromOrderString(code);
        m_Order.orderType = OrderTypeFromOrderString(code);
        m_Order.timeInForce = TimeInForceFromOrderString(code);
        if (const int quantity = GetQuantityFromOrderString(code)) {
            m_Order.quantity = quantity;
            m_bOrderSizeGiven = TRUE;
        }
        m_Order.reserveFlag = Has(code, "HIDDEN") ? 1 : 0;
        m_bBoxKey = Has(code, "BOX") ? 1 : 0;
        m_Order.flags = Has(code, "DIRECT+") ? kOrderFlagDirectPlus : 0;
        m_Order.price = 0;
        m_bTraderKeyOrder = TRUE;
        m_strLastKeyText = code;
    } else {
        m_nLastCommand = s ? s->layout.keyMap.GetCommand(static_cast<std::uint16_t>(keyData >> 16),
                                                         static_cast<std::uint16_t>(modifiers), 129)
                           : 0;
        if (m_nLastCommand != 513)
            m_strLastKeyText = previousKeyText;
    }

    const bool trader = m_bTraderKeyOrder != 0;
    BOOL arrowPreference = FALSE;
    BOOL previousCloseout = FALSE;
    if (key == kVkUp || key == kVkDown) {
        if (IsPreferenceBoxCommand(m_nOrderCommand)) {
            MoveRowSelection(key == kVkUp ? 0 : 1, TRUE);
            return TRUE;
        }
        if (s && s->layout.market.switchBoxToPreference && m_pOrderBox) {
            m_nLastCommand = m_pOrderBox->m_bOverBid ? 209 : 210;
            arrowPreference = TRUE;
            previousCloseout = m_bCloseoutOrder;
        }
    }
    const int command = m_nLastCommand;
    const bool hasBox = m_pOrderBox != nullptr;
    const bool symbolKey = [&] {
        if (key >= 0x60 && key <= 0x7B)
            return false;  // keypad and F-keys never start a symbol
        if (key >= 'A' && key <= 'Z')
            return modifiers == 0;
        if (key == 0xBF)
            return modifiers == 0 || modifiers == 8 || modifiers == 64;
        if (key == '4')
            return modifiers == 8 || modifiers == 64;
        return false;
    }();

    BOOL nowMark = FALSE;
    bool wentOn = false;
    for (int step = Level2NextStep(L2STEP_ARROW_DOWN, 0, command, trader, hasBox, symbolKey);;
         step = Level2NextStep(step, 0, command, trader, hasBox, symbolKey)) {
        switch (step) {
        case L2STEP_FOCUS_ORDER_ENTRY:
            PreferenceKey(command);
            return TRUE;
        case L2STEP_TWO_SIDED_UP:
            ClickSheetTwoSided(true);
            return TRUE;
        case L2STEP_TWO_SIDED_DOWN:
            ClickSheetTwoSided(false);
            wentOn = true;
            break;
        case L2STEP_MM_DIALOG:
            wentOn = true;
            break;
        case L2STEP_NEWS:
            return PreferenceKey(command);
        case L2STEP_EXECUTE_BOX:
            if (!ExecuteBoxOrder(IsHiddenExecutionCommand(command)))
                return FALSE;
            wentOn = true;
            break;
        case L2STEP_POSITION_SIZE:
        case L2STEP_MODE_TOGGLE:
        case L2STEP_TIER_TOGGLE:
            return ModeKey(command);
        case L2STEP_NOW_MARK:
            nowMark = TRUE;
            wentOn = true;
            break;
        case L2STEP_LOCATE:
            SendLocate();
            return TRUE;
        case L2STEP_SMART_SWEEP: {
            SMART_SWEEP_KEY sweep;
            GetSmartSweepKey(command, sweep);
            const float amount = s ? (sweep.big ? s->layout.wave.sweepPayThruBig : s->layout.wave.sweepPayThruSmall) : 0.0f;
            SmartSweep(sweep.buy, sweep.closeout, amount);
            return TRUE;
        }
        case L2STEP_ORDER:
            OrderPath(command, arrowPreference, previousCloseout, nowMark);
            return TRUE;
        case L2STEP_QUICK_LOT:
            SetQuickLot(command);
            return TRUE;
        case L2STEP_VENUE:
            return ModeKey(command);
        case L2STEP_SYMBOL_TYPING:
            return TypeSymbolKey(key, modifiers);
        case L2STEP_ORDER_MODE:
            ModeKey(command);
            UpdateOrderTitle();
            return TRUE;
        case L2STEP_PREFERENCE:
            if (PreferenceKey(command))
                UpdateOrderTitle();
            return TRUE;
        default:
            if (wentOn) {
                UpdateOrderTitle();
                return TRUE;
            }
            return ResidualKey(key, keyData, modifiers);
        }
    }
}

void CLevel2Dlg::OrderPath(int command, BOOL arrowPreference, BOOL previousCloseout, BOOL nowMark)
{
    const bool trader = m_bTraderKeyOrder != 0;
    const std::string keyCode = trader ? m_strTraderKeyOrder : std::string();
    m_bCloseoutOrder = FALSE;
    if (IsHalfCloseoutCommand(command) || Has(keyCode, "HALF"))
        m_bCloseoutOrder = TRUE;
    if (trader || m_bCloseoutOrder || m_nOrderCommand == command || m_nOrderCommand == 0) {
        if (trader && !Has(keyCode, "BOX") && m_pOrderBox)
            CloseOrderBox();
    } else {
        ResetOrderState();
    }
    // The NOW keys' mark goes on after the reset above, so it is sent whether or not another order
    // was pending.
    if (nowMark) {
        m_Order.orderType = ORDER_TYPE_LIMIT;
        m_Order.timeInForce = TIF_IOC;
        m_Order.flags |= 0x70000000;
    }
    m_Order.market = m_nDefaultRoute;
    m_Order.SetSymbol(GetLevel2Symbol());
    m_nOrderCommand = command;
    if (IsCloseoutCommand() || (arrowPreference && previousCloseout))
        m_bCloseoutOrder = TRUE;

    int reset = 0, boxKey = 0, built = 0, spare = 0;
    if (!m_pOrderMap)
        return;
    BOOL ok = m_pOrderMap->BuildOrder(&m_Order, command, &reset, &boxKey, &built, &spare, &m_bOrderSizeGiven, keyCode);
    m_bBoxKey = boxKey || (trader && Has(keyCode, "BOX")) ? 1 : 0;
    if (!ok) {
        bool use = false;
        if (m_pOrderMap->errorText.find("Can't get market price for") != std::string::npos) {
            if (m_Order.price != 0.0f) {
                use = true;
            } else if (trader ? Has(keyCode, "BOX") : IsBoxOrderCommand(command)) {
                float close = 0;
                {
                    CSingleLock lock(m_csData);
                    close = m_SymbolData.info.price2;
                }
                if (close != 0.0f) {
                    m_Order.price = close;
                    use = true;
                }
            }
        }
        if (!use) {
            char text[320];
            std::snprintf(text, sizeof(text), "Order error: %s", m_pOrderMap->errorText.c_str());
            m_strOrderError = text;
            if (trader)
                m_strTraderKeyOrder.clear();
            return;
        }
    }
    if (!trader)
        m_strLastKeyText.clear();
    if (m_bDirectPlus && (m_Order.market == DEST_DIRECT_PLUS || m_Order.market == DEST_SDOT))
        m_Order.flags |= kOrderFlagDirectPlus;
    if (command == 209 || command == 815 || command == 210 || command == 816) {
        m_pOrderList = (command == 209 || command == 815) ? m_pAskList.get() : m_pBidList.get();
        MoveRowSelection(2, TRUE);
    }
    if (m_Order.reserveFlag)
        m_bHiddenOrder = TRUE;

    if (built || trader) {
        if (command == 195 || command == 197) {
            SweepWave(command);
            return;
        }
        const BOOL venueSweep = ConvertVenueSweep();
        if (m_bCloseoutOrder)
            ApplyCloseoutSize(&m_Order);
        if (m_bBoxKey)
            OpenOrderBox(venueSweep);
        else
            SendOrder();
    }
    if (command == 145 || command == 147 || command == 833 || command == 834)
        OpenStopLimitBox(command);
    UpdateOrderTitle();
}

void CLevel2Dlg::OpenOrderBox(BOOL venueSweep)
{
    // A box still open takes the next order where it stands: hiding it and showing it again in the same
    // key stroke changes nothing on the screen but costs an unmap, a map and an activation round.
    CLevel2Box* open = nullptr;
    if (m_pOrderBox) {
        if (m_pOrderBox->m_bPriceLocked)
            m_Order.price = m_fBoxPrice;
        m_bBoxPriceLocked = m_pOrderBox->m_bPriceLocked;
        if (m_pOrderBox->IsWindow() && IsWindow() && !IsClosing())
            open = m_pOrderBox;
        else
            CloseOrderBox();
    } else {
        m_fBoxPrice = 0;
        if (!venueSweep)
            m_nVenueIndex = 0;
    }
    m_nBoxSends = 0;
    ResolveDestination(1, 0);
    bool overBid = m_Order.side == SIDE_BUY;
    if (InvertsBoxSide(m_nOrderCommand, m_Order.reserveFlag != 0, m_bTraderKeyOrder ? m_strTraderKeyOrder : ""))
        overBid = !overBid;
    if (open) {
        open->Reuse(overBid ? 1 : 0);
    } else {
        if (m_pSpareBox && m_pSpareBox->IsWindow()) {
            m_pOrderBox = m_pSpareBox;
            m_pSpareBox = nullptr;
            m_pOrderBox->Reuse(overBid ? 1 : 0);
        } else {
            m_pOrderBox = new CLevel2Box(this, overBid ? 1 : 0);
            m_pOrderBox->Create(168, this);
        }
        m_pOrderBox->ShowWindow(SW_SHOWNOACTIVATE);
        ClickSheetOrderBox(true);
    }
    if (ClickSheetHidden())
        m_bHiddenOrder = TRUE;
    m_pOrderBox->m_bPriceLocked = m_bBoxPriceLocked;
    if (const PROFILE_SETTINGS* s = Settings(); s && s->layout.market.lockPrice)
        m_pOrderBox->m_bPriceLocked = TRUE;
    UpdateOrderTitle();
    SetFocus();
}

void CLevel2Dlg::CloseOrderBox()
{
    if (!m_pOrderBox)
        return;
    CLevel2Box* box = m_pOrderBox;
    m_pOrderBox = nullptr;
    m_nBoxSends = 0;
    if (!m_pSpareBox && box->IsWindow() && IsWindow() && !IsClosing()) {
        box->ShowWindow(SW_HIDE);
        m_pSpareBox = box;
        ClickSheetOrderBox(false);
        return;
    }
    box->Close();
}

void CLevel2Dlg::DropSpareOrderBox()
{
    CLevel2Box* box = m_pSpareBox;
    m_pSpareBox = nullptr;
    if (box)
        box->Close();
}

void CLevel2Dlg::OnOrderBoxGone(CLevel2Box* box)
{
    if (m_pSpareBox == box) {
        m_pSpareBox = nullptr;
        return;
    }
    if (m_pOrderBox == box)
        m_pOrderBox = nullptr;
    ClickSheetOrderBox(false);
}

void CLevel2Dlg::SweepWave(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    m_bCloseoutOrder = FALSE;
    m_bOrderSizeGiven = TRUE;
    const std::string symbol(m_Order.Symbol());
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    const bool buy = command == 195 || command == 196 || command == 282 || command == 825;
    const float slippage = s ? (nasdaq ? s->layout.wave.otcSlippage : s->layout.wave.slippage) : 0.0f;
    if (buy) {
        m_Order.price += slippage;
    } else {
        m_Order.price -= slippage;
        if (m_Order.price <= 0.01f)
            m_Order.price = 0.01f;
    }
    const bool day = m_bForceDay || (s && (nasdaq ? s->layout.wave.otcDay : s->layout.wave.useWaveDayOrder));
    m_Order.timeInForce = day ? TIF_DAY : TIF_IOC;
    auto sendTo = [&](int code) {
        m_Order.market = code;
        m_Order.quantity = m_nOrderShares.load();
        if (m_pOrderMap && m_pOrderMap->ApplyDestinationDefaults(&m_Order))
            SendOrder();
    };
    for (const char* name : {"INET", "BATS", "ARCA"})
        if (const int code = GetEcnFeedId(name))
            sendTo(code);
    sendTo(DEST_SUMO);
    if (!nasdaq)
        sendTo(DEST_SDOT);
}

void CLevel2Dlg::SendLocate()
{
    if (!m_pClient)
        return;
    auto order = std::make_unique<CMsgOrder>();
    const std::string symbol = GetLevel2Symbol();
    order->SetSymbol(symbol);
    order->quantity = m_nOrderShares.load();
    order->market = 44;
    order->side = SIDE_BUY;
    char line[320];
    std::snprintf(line, sizeof(line),
                  "***** Market Maker -> <Locate Stock> Key Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(order->side, true), order->quantity, symbol.c_str(), order->price,
                  GetFeedName(order->market));
    SessionLog()->WriteLog(line);
    SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
}

void CLevel2Dlg::SendPositionOrder(int selector, BOOL cover, const std::string& symbol)
{
    if (symbol.empty() || !m_pClient)
        return;
    CMsgPosition position;
    if (!SessionRecords()->GetPosition(symbol, position))
        return;
    static const char* const kSelectors[] = {"CUSTOM", "25%", "50%", "75%", "100%"};
    const std::string label = std::string(cover ? "Cover " : "Add ") + kSelectors[selector];
    auto order = std::make_unique<CMsgOrder>();
    if (SessionOrders()->SendCoverOrder(*order, symbol, position.shares, selector, cover != 0,
                                  "Market Maker -> <" + label + "> Key Pressed", false))
        SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
}

// ---- keys without an order of their own ----

BOOL CLevel2Dlg::ModeKey(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    const bool hasBox = m_pOrderBox != nullptr;
    switch (command) {
    case 668: {
        CMsgPosition position;
        if (m_pClient && SessionRecords()->GetPosition(GetLevel2Symbol(), position))
            SetOrderSize(std::abs(position.shares));
        return TRUE;
    }
    case 509:
        m_bDirectPlus = !m_bDirectPlus;
        if (m_bDirectPlus && m_Order.market != DEST_DIRECT_PLUS) {
            m_Order.flags |= kOrderFlagDirectPlus;
            if (m_Order.market == DEST_SDOT)
                m_Order.market = DEST_DIRECT_PLUS;
        } else {
            m_bDirectPlus = FALSE;
            m_Order.flags &= ~kOrderFlagDirectPlus;
            if (m_Order.market == DEST_DIRECT_PLUS)
                m_Order.market = DEST_SDOT;
        }
        break;
    case 504:
        if (!m_bCloseOrder) {
            m_bCloseOrder = TRUE;
            m_Order.timeInForce = TIF_CLO;
            m_bForceDay = m_bOpgOrder = FALSE;
        } else {
            m_bCloseOrder = FALSE;
            m_Order.timeInForce = TIF_DAY;
        }
        break;
    case 512:
        if (!m_bOpgOrder) {
            m_bOpgOrder = TRUE;
            m_Order.timeInForce = TIF_OPG;
            m_bForceDay = m_bCloseOrder = FALSE;
        } else {
            m_bOpgOrder = FALSE;
            m_Order.timeInForce = TIF_DAY;
        }
        break;
    case 513:
        if (m_strLastKeyText.empty() || !Has(m_strLastKeyText, "DNR")) {
            m_bDoNotRoute = !m_bDoNotRoute;
            if (m_bDoNotRoute)
                m_Order.flags |= 1;
            else
                m_Order.flags &= ~1;
        }
        m_strLastKeyText.clear();
        break;
    case 511:
        m_bCloseoutToTier = !m_bCloseoutToTier;
        break;
    case 657:
        m_bNoShortMultiplier = !m_bNoShortMultiplier;
        return TRUE;
    case 501:
        m_Order.orderType = ORDER_TYPE_NONE;
        break;
    case 502:
        m_Order.orderType = ORDER_TYPE_HUNT_MARKET;
        break;
    case 505:
        if (hasBox) {
            if (!m_bForceDay) {
                m_bForceDay = TRUE;
                m_Order.timeInForce = TIF_DAY;
                m_bCloseOrder = m_bOpgOrder = FALSE;
            } else {
                m_bForceDay = FALSE;
                m_Order.timeInForce = TIF_IOC;
            }
        }
        break;
    case 506:
        if (hasBox && IsEcnBookFeed(m_Order.market)) {
            m_bHiddenOrder = !m_bHiddenOrder;
            m_bNoClickSheetFlag = TRUE;
        }
        break;
    case 507:
        if (hasBox && !IsNasdaqSymbol(GetLevel2Symbol().c_str())) {
            if (m_bRouteTimerOn)
                KillTimer(kRouteTimer);
            else
                m_bRouteTimerOn = TRUE;
            SetTimer(kRouteTimer, 15000);
            m_bRouteTimerOrder = TRUE;
            m_Order.orderType = ORDER_TYPE_STOP_MARKET;
        }
        break;
    case 510:
        if (hasBox)
            m_bCloseoutMode = !m_bCloseoutMode;
        break;
    case 401:
    case 402:
    case 403:
    case 404:
    case 405: {
        if (m_bOptionMode) {
            m_nDefaultRoute = 15;
            return FALSE;
        }
        const bool listed = !IsNasdaqSymbol(GetLevel2Symbol().c_str());
        static const int kVenues[] = {DEST_ARCA, DEST_BATS, DEST_INET, DEST_SUMO};
        if (command < 405)
            m_nDefaultRoute = kVenues[command - 401];
        else if (listed)
            m_nDefaultRoute = DEST_SDOT;
        m_Order.market = m_nDefaultRoute;
        if (m_nDefaultRoute == DEST_SDOT && !IsNasdaqSymbol(std::string(m_Order.Symbol()).c_str())) {
            m_Order.timeInForce = TIF_DAY;
            m_bForceDay = TRUE;
            m_Order.flags &= ~kOrderFlagDirectPlus;
            m_bCloseOrder = m_bOpgOrder = FALSE;
        }
        break;
    }
    default:
        break;
    }
    (void)s;
    UpdateOrderTitle();
    return TRUE;
}

void CLevel2Dlg::SetQuickLot(int command)
{
    ClickSheetQuickLot(command);
    if (m_bOptionMode)
        return;
    const int size = QuickLotShares(command, false);
    const PROFILE_SETTINGS* s = Settings();
    if (m_pOrderBox) {
        if (!(s && s->orderDefaults.keepLotSize))
            SetOrderSize(size);
        m_bOrderSizeGiven = TRUE;
        m_bCloseoutOrder = FALSE;
        m_Order.quantity = IsOptionSymbol(std::string(m_Order.Symbol()).c_str()) ? size / 100 : size;
        UpdateOrderTitle();
    } else {
        SetOrderSize(size);
    }
}

BOOL CLevel2Dlg::PreferenceKey(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    const std::string symbol = GetLevel2Symbol();
    switch (command) {
    case 605: case 606: case 607: case 608: case 609:
    case 610: case 611: case 612: case 613: case 614: {
        static const float kSteps[] = {0.1f, 0.01f, 0.05f, 0.005f, 0.001f};
        const bool up = command <= 609;
        float step = kSteps[(command - 605) % 5];
        if (m_bBoxKey && (!m_bOptionMode || command == 607 || command == 612)) {
            if (m_bOptionMode)
                step = 25.0f;
            if (m_pOrderBox)
                m_pOrderBox->m_bPriceLocked = TRUE;
            StepOrderPrice(up, step);
        }
        ClickSheetStepPrice(up, kSteps[(command - 605) % 5]);
        return TRUE;
    }
    case 615: case 616: case 617: case 618: case 671: case 672: {
        ClickSheetStepShares(command);
        if (!m_pOrderBox)
            return TRUE;
        const int custom = s ? static_cast<int>(s->orderDefaults.customSizeStep) : 0;
        if ((command == 671 || command == 672) && custom < 1)
            return TRUE;
        const int shares = m_Order.quantity;
        int result = 0;
        switch (command) {
        case 615: result = (shares / 100 + 1) * 100; break;
        case 616: result = (shares / 1000 + 1) * 1000; break;
        case 617: result = (shares / 100 - 1) * 100; break;
        case 618: result = (shares / 1000 - 1) * 1000; break;
        case 671: result = custom * (shares / custom + 1); break;
        default: result = custom * (shares / custom - 1); break;
        }
        result = std::min(std::max(result, 100), 9000);
        m_Order.quantity = result;
        m_bCloseoutOrder = FALSE;
        m_bOrderSizeGiven = TRUE;
        return TRUE;
    }
    case 603: {
        if (!m_pClient)
            return TRUE;
        auto cancel = std::make_unique<CMsgCancel>();
        cancel->SetSymbol(symbol);
        for (uint32_t type : {282u, 132u})
            if (CBaseDlg* w = SessionWindows()->FindDialog(type))
                w->OnMessage(cancel.get());
        char line[320];
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> <%s> Key Pressed - Cancel Order: %s %d of %s at %.4f on %s *****",
                      GetCommandName(static_cast<COMMAND_TYPE>(command)), GetPositionSideName(cancel->side, true),
                      cancel->quantity, symbol.c_str(), cancel->price, GetFeedName(cancel->market));
        SessionLog()->WriteLog(line);
        SessionOrders()->SendMsg(MakeMessagePtr(cancel.release()), 0);
        if (s && s->layout.market.clearBoxOnCancel) {
            m_bRouteTimerOn = FALSE;
            m_bHiddenOrder = FALSE;
            ResetOrderState();
        }
        return TRUE;
    }
    case 646: case 647: case 648: case 650:
        // Lowercase, colour, underline and hide: the market-maker dialogs.
        OpenMarketMakerDialog(command == 650 ? 3 : command - 646);
        return TRUE;
    case 644:
    case 645:
        if (m_pClient) {
            SessionLog()->WriteLog(command == 644
                                    ? "***** <Cancel Symbol Buy Orders> Key Pressed (Level2Dld -> OnKey()) *****"
                                    : "***** <Cancel Symbol Sell Orders> Key Pressed (Level2Dld -> OnKey()) *****");
            SessionOrders()->CancelBuySellOrders(command == 644 ? 1 : 2, SessionWindows()->GetCurrentSymbol());
        }
        return FALSE;
    case 622:
    case 623:
    case 631: {
        std::string target;
        {
            CSingleLock lock(m_csData);
            const int count = static_cast<int>(m_SymbolHistory.size());
            auto at = [&](int index) { return *std::next(m_SymbolHistory.begin(), index); };
            if (command == 622) {
                if (m_nHistoryPos < count - 1) {
                    target = at(++m_nHistoryPos);
                } else if (m_nHistoryPos < static_cast<int>(m_RecentSymbols.size()) - 1) {
                    ++m_nHistoryPos;
                    target = m_RecentSymbols[m_RecentSymbols.size() - m_nHistoryPos - 1];
                }
            } else if (command == 623) {
                if (m_nHistoryPos >= 1)
                    target = at(--m_nHistoryPos);
            } else if (count >= 2 && m_nHistoryPos >= 0 && m_nHistoryPos < count) {
                m_SymbolHistory.erase(std::next(m_SymbolHistory.begin(), m_nHistoryPos));
                auto it = std::find(m_RecentSymbols.begin(), m_RecentSymbols.end(), symbol);
                if (it != m_RecentSymbols.end())
                    m_RecentSymbols.erase(it);
                if (m_nHistoryPos >= static_cast<int>(m_SymbolHistory.size()))
                    --m_nHistoryPos;
                target = at(m_nHistoryPos);
            }
        }
        if (target.empty())
            return TRUE;
        if (command != 631 && m_pClient) {
            char line[256];
            std::snprintf(line, sizeof(line),
                          command == 622 ? "***** <Next MM Symbol> Key Pressed - current symbol %s, next symbol %s *****"
                                         : "***** <Prev MM Symbol> Key Pressed - current symbol %s, prev symbol %s *****",
                          symbol.c_str(), target.c_str());
            SessionLog()->WriteLog(line);
        }
        m_bSymbolShown = FALSE;
        m_SymbolEdit.SetWindowText(target);
        EnterSymbol();
        if (!(s && s->orderDefaults.keepLotSizeOnNewSymbol)) {
            CSingleLock lock(m_csData);
            if (command == 631) {
                m_SharesBySymbol.erase(target);
            } else {
                auto it = m_SharesBySymbol.find(target);
                if (it != m_SharesBySymbol.end() && it->second != 0) {
                    const int shares = it->second;
                    lock.Unlock();
                    SetOrderSize(shares);
                }
            }
        }
        return TRUE;
    }
    case 624:
        // The order entry window registers its maker with its own library; the session opens it.
        if (m_pClient) {
            if (CBaseDlg* w = SessionWindows()->FindDialog(271)) {
                w->ShowWindow(SW_SHOWNORMAL);
                w->SetSymbol(symbol);
            }
        }
        return FALSE;
    case 625: {
        RECT r{};
        GetWindowRect(&r);
        if (!GetFullHeight()) {
            SetFullHeight(true);
            const RECT work = GetWorkArea();
            MoveWindow(r.left, 0, r.right - r.left, work.bottom - work.top, TRUE);
        } else {
            SetFullHeight(false);
            const RECT& saved = m_pSettings->windowRect;
            MoveWindow(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, TRUE);
        }
        SetFocus();
        return TRUE;
    }
    case 627:
        if (m_bOptionMode) {
            m_Order.market = 15;
            m_nDefaultRoute = 15;
        }
        m_bRouteTimerOn = FALSE;
        m_SymbolEdit.SetWindowText(symbol);
        ResetOrderState();
        if (s && s->layout.trading.cancelAllOnResetKey && m_pClient)
            SessionOrders()->CancelAllOpenOrders();
        return TRUE;
    case 635:
    case 636:
        if (m_pClient)
            SessionRecords()->ChangePhantomPosition(symbol, command);
        return TRUE;
    case 652:
    case 653:
    case 654: {
        if (symbol.empty())
            return FALSE;
        const std::string& format = s ? s->newsUrl[command - 652] : std::string();
        // The profile's text is no printf format: only its first "%s" takes the symbol.
        std::string url = format;
        const size_t at = url.find("%s");
        if (at != std::string::npos)
            url.replace(at, 2, symbol);
        ShellExecute(this, "open", url);
        return TRUE;
    }
    case 658: case 659: case 660: case 661: case 662:
    case 663: case 664: case 665: case 666: case 667: {
        int selector = 0;
        bool cover = false;
        GetPositionKey(command, selector, cover);
        SendPositionOrder(selector, cover, symbol);
        return FALSE;
    }
    default:
        return TRUE;
    }
}

BOOL CLevel2Dlg::TypeSymbolKey(UINT key, UINT modifiers)
{
    if (!m_bSymbolShown || m_nLastCommand != 0)
        return FALSE;
    m_InfoEdit.SetWindowText("");
    m_bOrderSizeGiven = FALSE;
    std::string text;
    if (key == 0xBF)
        text = "/";
    else if (key == '4')
        text = "$";
    else
        text = std::string(1, static_cast<char>(key));
    (void)modifiers;
    m_SymbolEdit.SetWindowText(text);
    m_bSymbolShown = FALSE;
    m_SymbolEdit.SetFocus();
    m_SymbolEdit.SetSel(1, -1);
    return TRUE;
}

BOOL CLevel2Dlg::ResidualKey(UINT key, UINT, UINT)
{
    const bool keypadDigit = key >= 0x60 && key <= 0x69;
    if (((key >= 0x41 && key <= 0x5A) || (key >= 0x61 && key <= 0x7A)) && !keypadDigit) {
        if (m_bSymbolShown && m_nLastCommand == 0) {
            m_SymbolEdit.SetWindowText("");
            m_bSymbolShown = FALSE;
        }
        return FALSE;
    }
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x60 && key <= 0x69)) {
        if (!m_bSymbolShown)
            return TRUE;
        m_InfoEdit.SetFocus();
        if (!m_bOrderSizeGiven) {
            m_InfoEdit.SetWindowText("");
            m_bOrderSizeGiven = TRUE;
        }
        const char digit = static_cast<char>(key >= 0x60 ? key - 0x30 : key);
        m_InfoEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(digit), 0);
        return TRUE;
    }
    switch (key) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0xBD:
    case 0xBE:
        return FALSE;
    default:
        return TRUE;
    }
}
