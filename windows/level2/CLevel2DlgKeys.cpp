// CLevel2Dlg: the key handler. A key press becomes a trader-key order, a key-map command tested in a
// fixed order (model/Level2Keys), or typing into the symbol and share fields.

#include "windows/level2/CLevel2Dlg.h"

#include "foundation/PriceText.h"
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
#include "windows/common/WindowTypes.h"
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

// Identifies the timer the stop-market key starts in ModeKey; it must not clash with another timer
// of this window.
constexpr UINT kRouteTimer = 51;

// A plain, case-sensitive substring test: the word also counts inside a longer one.
bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Cuts to the length first and strips spaces afterwards, so a blank left at the cut goes too. "
// INET  " becomes "INET", and text made of spaces becomes empty.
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

// Null when there is no session or it has no settings, so callers test the result and fall back to
// 0 or off.
const PROFILE_SETTINGS* CLevel2Dlg::Settings() const { return SessionSettings() ? SessionSettings()->GetSettings() : nullptr; }

// Without settings the present trader keys stay as they are; the order session is reloaded either
// way.
void CLevel2Dlg::RebuildTraderKeys()
{
    if (const PROFILE_SETTINGS* s = Settings())
        m_TraderKeys.Rebuild(s->layout.traderKeys);
    if (m_pOrderSession)
        m_pOrderSession->Reload();
}

// Gives the order text bound to a key press, or an empty string for none. Empty also comes back
// for a bare modifier such as Shift, and m_bModifierOnlyKey tells the two apart. The key's own
// code is not used: the high word of keyData carries the scan code and flags.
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

// Turns one key press into one action. A trader key fills m_Order from its text, otherwise the key
// map gives a command; then Level2NextStep decides which group of handlers sees it. The members
// set here are read by OrderPath, ModeKey, PreferenceKey and ResidualKey, so they must be settled
// before the loop starts.
int CLevel2Dlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // Saved before the next line overwrites it, because m_strLastKeyText may need it further down.
    const std::string previousKeyText = m_strTraderKeyOrder;
    m_strTraderKeyOrder = MatchTraderKeyText(key, keyData, modifiers);
    m_bTraderKeyOrder = FALSE;
    // A modifier pressed on its way to a combination leaves the last command and the pending order
    // untouched.
    if (m_bModifierOnlyKey)
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    if (!m_strTraderKeyOrder.empty()) {
        // Normalized in place before the reference below is taken, so all the parsers read the
        // same cleaned text.
        m_strTraderKeyOrder = NormalizeKeyOrderText(m_strTraderKeyOrder);
        const std::string& code = m_strTraderKeyOrder;
        // The previous command moves to m_nOrderCommand and the present one becomes 0: a trader
        // key has no key-map command and is recognized by m_bTraderKeyOrder.
        m_nOrderCommand = m_nLastCommand;
        m_nLastCommand = 0;
        m_Order.SetSymbol(GetLevel2Symbol());
        SetField(m_Order.destination, Trimmed(DestinationFromOrderString(code)));
        m_Order.side = GetSideFromOrderString(code);
        m_Order.orderType = OrderTypeFromOrderString(code);
        m_Order.timeInForce = TimeInForceFromOrderString(code);
        // A quantity of 0 means the text names none; the order then keeps its size and the size is
        // not marked as given.
        if (const int quantity = GetQuantityFromOrderString(code)) {
            m_Order.quantity = quantity;
            m_bOrderSizeGiven = TRUE;
        }
        m_Order.reserveFlag = Has(code, "HIDDEN") ? 1 : 0;
        m_bBoxKey = Has(code, "BOX") ? 1 : 0;
        // Assigned rather than combined, so flag bits left from an earlier key, such as
        // do-not-route, are dropped.
        m_Order.flags = Has(code, "DIRECT+") ? kOrderFlagDirectPlus : 0;
        // Clears the last order's price, which OrderPath would otherwise accept as a usable one
        // when no market price can be had.
        m_Order.price = 0;
        m_bTraderKeyOrder = TRUE;
        m_strLastKeyText = code;
    } else {
        m_nLastCommand = s ? s->layout.keyMap.GetCommand(static_cast<std::uint16_t>(keyData >> 16),
                                                         static_cast<std::uint16_t>(modifiers), KEY_CONTEXT_LEVEL2)
                           : 0;
        // The do-not-route key is left out because ModeKey checks the last key's text for "DNR";
        // overwriting it here would spoil that check.
        if (m_nLastCommand != CMD_DO_NOT_ROUTE)
            m_strLastKeyText = previousKeyText;
    }

    const bool trader = m_bTraderKeyOrder != 0;
    BOOL arrowPreference = FALSE;
    BOOL previousCloseout = FALSE;
    if (key == kVkUp || key == kVkDown) {
        // While a preference box order is pending, the arrows walk the rows (0 for up, 1 for down)
        // and the key ends here.
        if (IsPreferenceBoxCommand(m_nOrderCommand)) {
            MoveRowSelection(key == kVkUp ? 0 : 1, TRUE);
            return TRUE;
        }
        // With this setting on, an arrow pressed over another kind of box is turned into the
        // preference command for the box's side. The closeout mark is saved because OrderPath
        // clears it before building the order.
        if (s && s->layout.market.switchBoxToPreference && m_pOrderBox) {
            m_nLastCommand = m_pOrderBox->m_bOverBid ? CMD_PREFERENCE_BOX_BUY : CMD_PREFERENCE_BOX_SELL;
            arrowPreference = TRUE;
            previousCloseout = m_bCloseoutOrder;
        }
    }
    const int command = m_nLastCommand;
    const bool hasBox = m_pOrderBox != nullptr;
    // Tells whether the key may begin a symbol: a bare letter, the key TypeSymbolKey turns into
    // "/", or the one it turns into "$", which needs modifier 8 or 64.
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
    // The loop has no end condition of its own: it asks for the next step that fits this command
    // until a case returns. A case that breaks has done its part and lets later steps see the same
    // command.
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
            // Records that the key has had an effect, so that the default branch below refreshes
            // the title and does not treat the key as typing.
            wentOn = true;
            break;
        case L2STEP_MM_DIALOG:
            wentOn = true;
            break;
        case L2STEP_NEWS:
            return PreferenceKey(command);
        case L2STEP_EXECUTE_BOX:
            // A box order that could not be executed ends the key at once, before the later steps
            // are tried.
            if (!ExecuteBoxOrder(IsHiddenExecutionCommand(command)))
                return FALSE;
            wentOn = true;
            break;
        case L2STEP_POSITION_SIZE:
        case L2STEP_MODE_TOGGLE:
        case L2STEP_TIER_TOGGLE:
            return ModeKey(command);
        case L2STEP_NOW_MARK:
            // No order is made here: the mark is handed to OrderPath if the search reaches the
            // order step.
            nowMark = TRUE;
            wentOn = true;
            break;
        case L2STEP_LOCATE:
            SendLocate();
            return TRUE;
        case L2STEP_SMART_SWEEP: {
            SMART_SWEEP_KEY sweep;
            GetSmartSweepKey(command, sweep);
            // The sweep key picks one of two pay-through amounts from the settings; without
            // settings it is 0.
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
            // The title is refreshed when the handler returns TRUE, but the key counts as handled
            // either way. The news step above passes the handler's own result on instead.
            if (PreferenceKey(command))
                UpdateOrderTitle();
            return TRUE;
        default:
            if (wentOn) {
                UpdateOrderTitle();
                return TRUE;
            }
            // No step wanted the key, so it is judged as typing into the fields.
            return ResidualKey(key, keyData, modifiers);
        }
    }
}

// Builds m_Order for a command or trader key and then sends it, sweeps it or opens the order box.
// The sequence matters: closeout marks, reset of the older order, NOW mark, building, closeout
// size, sending. A failed build stops it with m_strOrderError set.
void CLevel2Dlg::OrderPath(int command, BOOL arrowPreference, BOOL previousCloseout, BOOL nowMark)
{
    const bool trader = m_bTraderKeyOrder != 0;
    // A copy, so it survives m_strTraderKeyOrder being cleared below. For a key-map command it is
    // empty, which makes each Has test on it false.
    const std::string keyCode = trader ? m_strTraderKeyOrder : std::string();
    m_bCloseoutOrder = FALSE;
    if (IsHalfCloseoutCommand(command) || Has(keyCode, "HALF"))
        m_bCloseoutOrder = TRUE;
    // Pressing the same key again, or having nothing pending, keeps the order's state; another
    // key-map command starts from a clean one. A trader key skips the reset because OnKey has
    // already filled m_Order, and closes an open box unless its text asks for one.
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
    // An arrow turned into a preference command has no closeout of its own, so it inherits the
    // mark that was cleared at the top.
    if (IsCloseoutCommand() || (arrowPreference && previousCloseout))
        m_bCloseoutOrder = TRUE;

    int reset = 0, boxKey = 0, built = 0, spare = 0;
    if (!m_pOrderMap)
        return;
    // Of the values returned, this method uses boxKey, built and the size mark. errorText explains
    // a FALSE result and is read below.
    BOOL ok = m_pOrderMap->BuildOrder(&m_Order, command, &reset, &boxKey, &built, &spare, &m_bOrderSizeGiven, keyCode);
    m_bBoxKey = boxKey || (trader && Has(keyCode, "BOX")) ? 1 : 0;
    if (!ok) {
        bool use = false;
        // Of the build errors, a lack of market price is the one that can be overcome: the order
        // may already have a price, or a box order may start from the symbol's stored price2.
        // Other errors end the key.
        if (m_pOrderMap->errorText.find("Can't get market price for") != std::string::npos) {
            if (m_Order.price != 0.0f) {
                use = true;
            } else if (trader ? Has(keyCode, "BOX") : IsBoxOrderCommand(command)) {
                float close = 0;
                {
                    // Held for the one read, so the lock is not kept through the sending below.
                    CSingleLock lock(m_csData);
                    close = m_SymbolData.info.price2;
                }
                if (close != 0.0f) {
                    m_Order.price = close;
                    use = true;
                }
            }
        }
        // Nothing is sent. The trader key's text is cleared as well, so the failed order does not
        // remain as the current one.
        if (!use) {
            char text[320];
            std::snprintf(text, sizeof(text), "Order error: %s", m_pOrderMap->errorText.c_str());
            m_strOrderError = text;
            if (trader)
                m_strTraderKeyOrder.clear();
            return;
        }
    }
    // Forgets an earlier trader key, so its "DNR" no longer blocks the do-not-route toggle in
    // ModeKey.
    if (!trader)
        m_strLastKeyText.clear();
    // The direct-plus mode stays on between orders, but the flag is added here just for these two
    // destinations.
    if (m_bDirectPlus && (m_Order.market == DEST_DIRECT_PLUS || m_Order.market == DEST_SDOT))
        m_Order.flags |= kOrderFlagDirectPlus;
    if (command == CMD_PREFERENCE_BOX_BUY || command == CMD_PREFERENCE_BOX_BUY_CLOSEOUT ||
        command == CMD_PREFERENCE_BOX_SELL || command == CMD_PREFERENCE_BOX_SELL_CLOSEOUT) {
        // A buy chooses among the sellers, so it walks the ask list, and a sell walks the bid
        // list. The list must be set before the selection is moved.
        const bool buy = command == CMD_PREFERENCE_BOX_BUY || command == CMD_PREFERENCE_BOX_BUY_CLOSEOUT;
        m_pOrderList = buy ? m_pAskList.get() : m_pBidList.get();
        MoveRowSelection(2, TRUE);
    }
    if (m_Order.reserveFlag)
        m_bHiddenOrder = TRUE;

    // A trader key goes on even when BuildOrder left built at 0, since its order came from the
    // key's text.
    if (built || trader) {
        // A sweep sends one order per destination itself, so the box and the single send are
        // skipped.
        if (command == CMD_SWEEP_BUY || command == CMD_SWEEP_SELL) {
            SweepWave(command);
            return;
        }
        const BOOL venueSweep = ConvertVenueSweep();
        // Applied before the box opens or the order goes, so both work with the closeout size and
        // not the typed one.
        if (m_bCloseoutOrder)
            ApplyCloseoutSize(&m_Order);
        if (m_bBoxKey)
            OpenOrderBox(venueSweep);
        else
            SendOrder();
    }
    // Stands outside the block above, so these commands open their box whether or not an order was
    // built.
    if (command == CMD_SDOT_STOP_MARKET_BUY || command == CMD_SDOT_STOP_MARKET_SELL || command == CMD_PRICE_ALERT_BUY ||
        command == CMD_PRICE_ALERT_SELL)
        OpenStopLimitBox(command);
    UpdateOrderTitle();
}

// Puts the pending order into a box, from one of three sources: the box already open, the hidden
// spare, or a new one. m_Order must be complete, because its side and flags decide how the box is
// set up.
void CLevel2Dlg::OpenOrderBox(BOOL venueSweep)
{
    // A box still open takes the next order where it stands: hiding it and showing it again in the same
    // key stroke changes nothing on the screen but costs an unmap, a map and an activation round.
    CLevel2Box* open = nullptr;
    // A price the user has locked outlives the change of order: m_fBoxPrice replaces the newly
    // built price, and the lock is noted to be put back below.
    if (m_pOrderBox) {
        if (m_pOrderBox->m_bPriceLocked)
            m_Order.price = m_fBoxPrice;
        m_bBoxPriceLocked = m_pOrderBox->m_bPriceLocked;
        if (m_pOrderBox->IsWindow() && IsWindow() && !IsClosing())
            open = m_pOrderBox;
        else
            CloseOrderBox();
    } else {
        // With no box before it, the old box price is forgotten. The venue index restarts too,
        // unless ConvertVenueSweep has just used it for this order.
        m_fBoxPrice = 0;
        if (!venueSweep)
            m_nVenueIndex = 0;
    }
    m_nBoxSends = 0;
    ResolveDestination(1, 0);
    // A buy starts as over the bid and a sell does not; commands for which InvertsBoxSide holds
    // swap the two.
    bool overBid = m_Order.side == SIDE_BUY;
    if (InvertsBoxSide(m_nOrderCommand, m_Order.reserveFlag != 0, m_bTraderKeyOrder ? m_strTraderKeyOrder : ""))
        overBid = !overBid;
    if (open) {
        open->Reuse(overBid ? 1 : 0);
    } else {
        if (m_pSpareBox && m_pSpareBox->IsWindow()) {
            m_pOrderBox = m_pSpareBox;
            // The box must not be both open and spare, or the next order would take the one still
            // on screen.
            m_pSpareBox = nullptr;
            m_pOrderBox->Reuse(overBid ? 1 : 0);
        } else {
            // Held by a raw pointer and not deleted here; OnOrderBoxGone clears the pointers when
            // the box goes.
            m_pOrderBox = new CLevel2Box(this, overBid ? 1 : 0);
            m_pOrderBox->Create(168, this);
        }
        m_pOrderBox->ShowWindow(SW_SHOWNOACTIVATE);
        ClickSheetOrderBox(true);
    }
    if (ClickSheetHidden())
        m_bHiddenOrder = TRUE;
    // Put back after Reuse or creation, so the lock noted above wins; the setting can add a lock
    // but not remove one.
    m_pOrderBox->m_bPriceLocked = m_bBoxPriceLocked;
    if (const PROFILE_SETTINGS* s = Settings(); s && s->layout.market.lockPrice)
        m_pOrderBox->m_bPriceLocked = TRUE;
    UpdateOrderTitle();
    // Keeps the keyboard with this window, so the next key still reaches OnKey and not the box.
    SetFocus();
}

// Hides the box for reuse when it can, otherwise closes it. m_pOrderBox is cleared first, so code
// reached through the hide or close already sees no open box.
void CLevel2Dlg::CloseOrderBox()
{
    if (!m_pOrderBox)
        return;
    CLevel2Box* box = m_pOrderBox;
    m_pOrderBox = nullptr;
    m_nBoxSends = 0;
    // One spare is kept at most, and none while the window is closing, when a hidden box would
    // have no further use.
    if (!m_pSpareBox && box->IsWindow() && IsWindow() && !IsClosing()) {
        box->ShowWindow(SW_HIDE);
        m_pSpareBox = box;
        ClickSheetOrderBox(false);
        return;
    }
    box->Close();
}

// Gives up the hidden box. The pointer is cleared before the close, so the box cannot be picked
// for reuse while it is going.
void CLevel2Dlg::DropSpareOrderBox()
{
    CLevel2Box* box = m_pSpareBox;
    m_pSpareBox = nullptr;
    if (box)
        box->Close();
}

// Clears whichever pointer still names the box. Losing the hidden spare changes nothing on screen
// and so leaves the sheet alone.
void CLevel2Dlg::OnOrderBoxGone(CLevel2Box* box)
{
    if (m_pSpareBox == box) {
        m_pSpareBox = nullptr;
        return;
    }
    // Compared first because CloseOrderBox may have cleared the pointer already, or another box
    // may have taken its place.
    if (m_pOrderBox == box)
        m_pOrderBox = nullptr;
    ClickSheetOrderBox(false);
}

// Sends the order that OrderPath built to several destinations in turn, at a price moved by the
// slippage so that it reaches past the present one.
void CLevel2Dlg::SweepWave(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    // The sweep uses the window's share count, so the closeout size must not be applied to it.
    m_bCloseoutOrder = FALSE;
    m_bOrderSizeGiven = TRUE;
    const std::string symbol(m_Order.Symbol());
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    const bool buy = command == CMD_SWEEP_BUY || command == CMD_SWEEP_BOX_BUY || command == CMD_SWEEP_BOX_BUY_ASK ||
                     command == CMD_SWEEP_BOX_BUY_ASK_CLOSEOUT;
    const float slippage = s ? (nasdaq ? s->layout.wave.otcSlippage : s->layout.wave.slippage) : 0.0f;
    // With 20.00 and a slippage of 0.05, a buy goes at 20.05 and a sell at 19.95. A sell at 0.03
    // would fall to -0.02 and is held at 0.01.
    if (buy) {
        m_Order.price += slippage;
    } else {
        m_Order.price -= slippage;
        if (m_Order.price <= 0.01f)
            m_Order.price = 0.01f;
    }
    // Immediate-or-cancel is the default; the day mode or the setting for this kind of symbol
    // makes the orders last the day.
    const bool day = m_bForceDay || (s && (nasdaq ? s->layout.wave.otcDay : s->layout.wave.useWaveDayOrder));
    m_Order.timeInForce = day ? TIF_DAY : TIF_IOC;
    // Each destination gets the full share count and not a part of it: 200 shares over five
    // destinations can be 1000 in all. The size is set anew each time because m_Order is shared by
    // the sends, and a destination whose defaults cannot be applied is skipped.
    auto sendTo = [&](int code) {
        m_Order.market = code;
        m_Order.quantity = m_nOrderShares.load();
        if (m_pOrderMap && m_pOrderMap->ApplyDestinationDefaults(&m_Order))
            SendOrder();
    };
    // A name without a feed id gives 0 and is passed over.
    for (const char* name : {"INET", "BATS", "ARCA"})
        if (const int code = GetEcnFeedId(name))
            sendTo(code);
    sendTo(DEST_SUMO);
    if (!nasdaq)
        sendTo(DEST_SDOT);
}

// Works on an order of its own, so the pending order and an open box stay as they are. Without a
// log as well as the order service nothing is sent.
void CLevel2Dlg::SendLocate()
{
    if (!(SessionLog() && SessionOrders()))
        return;
    auto order = std::make_unique<CMsgOrder>();
    const std::string symbol = GetLevel2Symbol();
    order->SetSymbol(symbol);
    order->quantity = m_nOrderShares.load();
    order->market = kLocateMarket;
    order->side = SIDE_BUY;
    char line[320];
    std::snprintf(line, sizeof(line),
                  "***** Market Maker -> <Locate Stock> Key Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(order->side, true), order->quantity, symbol.c_str(), ShownPriceValue(order->price),
                  GetFeedName(order->market));
    // Logged before the send, because the order is given away there and cannot be read afterwards.
    SessionLog()->WriteLog(line);
    SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
}

// Adds to or covers a held position by a share of its size. Without a symbol or a position nothing
// happens. The selector must be 0 to 4, as it indexes the label table: cover with 2 gives "Cover
// 50%".
void CLevel2Dlg::SendPositionOrder(int selector, BOOL cover, const std::string& symbol)
{
    if (symbol.empty() || !(SessionOrders() && SessionRecords()))
        return;
    CMsgPosition position;
    if (!SessionRecords()->GetPosition(symbol, position))
        return;
    static const char* const kSelectors[] = {"CUSTOM", "25%", "50%", "75%", "100%"};
    const std::string label = std::string(cover ? "Cover " : "Add ") + kSelectors[selector];
    auto order = std::make_unique<CMsgOrder>();
    // Despite its name this call is handed the order to fill, and the order goes out below just
    // when it succeeds.
    if (SessionOrders()->SendCoverOrder(*order, symbol, position.shares, selector, cover != 0,
                                  "Market Maker -> <" + label + "> Key Pressed", false))
        SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
}

// ---- keys without an order of their own ----

BOOL CLevel2Dlg::ModeKey(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    const bool hasBox = m_pOrderBox != nullptr;
    // Cases that break refresh the title and return TRUE; those that return themselves leave the
    // title alone.
    switch (command) {
    case CMD_GET_POSITION_SIZE: {
        CMsgPosition position;
        // A short position has negative shares, so -300 sets a size of 300.
        if (SessionRecords() && SessionRecords()->GetPosition(GetLevel2Symbol(), position))
            SetOrderSize(std::abs(position.shares));
        return TRUE;
    }
    case CMD_DIRECT_PLUS:
        m_bDirectPlus = !m_bDirectPlus;
        // Turning the mode on moves an SDOT order to direct plus. The other branch serves both
        // turning it off and pressing the key while the order already goes there; either way the
        // mode ends off and the order returns to SDOT.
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
    case CMD_CLO:
        // Closing, opening and day orders exclude each other, so turning one on clears the other
        // two. A second press falls back to a day order.
        if (!m_bCloseOrder) {
            m_bCloseOrder = TRUE;
            m_Order.timeInForce = TIF_CLO;
            m_bForceDay = m_bOpgOrder = FALSE;
        } else {
            m_bCloseOrder = FALSE;
            m_Order.timeInForce = TIF_DAY;
        }
        break;
    case CMD_OPG:
        if (!m_bOpgOrder) {
            m_bOpgOrder = TRUE;
            m_Order.timeInForce = TIF_OPG;
            m_bForceDay = m_bCloseOrder = FALSE;
        } else {
            m_bOpgOrder = FALSE;
            m_Order.timeInForce = TIF_DAY;
        }
        break;
    case CMD_DO_NOT_ROUTE:
        // If the last trader key's text already held "DNR", this press does not toggle the flag.
        // The text is cleared afterwards, so the next press does.
        if (m_strLastKeyText.empty() || !Has(m_strLastKeyText, "DNR")) {
            m_bDoNotRoute = !m_bDoNotRoute;
            if (m_bDoNotRoute)
                m_Order.flags |= 1;
            else
                m_Order.flags &= ~1;
        }
        m_strLastKeyText.clear();
        break;
    case CMD_CLOSEOUT_TO_TIER:
        m_bCloseoutToTier = !m_bCloseoutToTier;
        break;
    case CMD_DONT_USE_SHORT_MULTIPLIER:
        m_bNoShortMultiplier = !m_bNoShortMultiplier;
        return TRUE;
    case CMD_ORDER_NONE:
        m_Order.orderType = ORDER_TYPE_NONE;
        break;
    case CMD_HUNT_MARKET:
        m_Order.orderType = ORDER_TYPE_HUNT_MARKET;
        break;
    case CMD_DAY_ORDER:
        // Acts on an order shown in a box. The second press returns it to immediate-or-cancel, not
        // to the time in force it had before.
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
    case CMD_HIDDEN:
        // Hiding applies where the order's market is an ECN book; elsewhere the key does nothing
        // but refresh the title.
        if (hasBox && IsEcnBookFeed(m_Order.market)) {
            m_bHiddenOrder = !m_bHiddenOrder;
            m_bNoClickSheetFlag = TRUE;
        }
        break;
    case CMD_STOP_MARKET:
        if (hasBox && !IsNasdaqSymbol(GetLevel2Symbol().c_str())) {
            // A running timer is stopped and started again, so the 15 seconds count from the
            // latest press.
            if (m_bRouteTimerOn)
                KillTimer(kRouteTimer);
            else
                m_bRouteTimerOn = TRUE;
            SetTimer(kRouteTimer, 15000);
            m_bRouteTimerOrder = TRUE;
            m_Order.orderType = ORDER_TYPE_STOP_MARKET;
        }
        break;
    case CMD_CLOSEOUT:
        if (hasBox)
            m_bCloseoutMode = !m_bCloseoutMode;
        break;
    case CMD_VENUE_ARCA:
    case CMD_VENUE_BATS:
    case CMD_VENUE_INET:
    case CMD_VENUE_SUMO:
    case CMD_VENUE_SDOT: {
        // In option mode the route is fixed at 15, whichever venue key was pressed.
        if (m_bOptionMode) {
            m_nDefaultRoute = 15;
            return FALSE;
        }
        const bool listed = !IsNasdaqSymbol(GetLevel2Symbol().c_str());
        static const int kVenues[] = {DEST_ARCA, DEST_BATS, DEST_INET, DEST_SUMO};
        // The subtraction needs the first four venue commands to be consecutive and in the table's
        // order, with the SDOT command after them. CMD_VENUE_INET is then offset 2, DEST_INET.
        if (command < CMD_VENUE_SDOT)
            m_nDefaultRoute = kVenues[command - CMD_VENUE_ARCA];
        else if (listed)
            m_nDefaultRoute = DEST_SDOT;
        m_Order.market = m_nDefaultRoute;
        // An order to SDOT lasts the day, so the direct-plus flag and the opening and closing
        // modes are taken off with it. The order's own symbol is tested here, not the window's.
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

// Sets the size from a quick-lot key. The stop-limit box hears of it first, even in option mode,
// where the rest is skipped.
void CLevel2Dlg::SetQuickLot(int command)
{
    ClickSheetQuickLot(command);
    if (m_bOptionMode)
        return;
    const int size = QuickLotShares(command, false);
    const PROFILE_SETTINGS* s = Settings();
    // With a box open the pending order's size changes at once, and keepLotSize then protects the
    // window's own default from it. Without a box that default is all there is to set.
    if (m_pOrderBox) {
        if (!(s && s->orderDefaults.keepLotSize))
            SetOrderSize(size);
        m_bOrderSizeGiven = TRUE;
        m_bCloseoutOrder = FALSE;
        // Option orders count contracts of 100 shares: a lot of 500 becomes 5.
        m_Order.quantity = IsOptionSymbol(std::string(m_Order.Symbol()).c_str()) ? size / 100 : size;
        UpdateOrderTitle();
    } else {
        SetOrderSize(size);
    }
}

// Handles the commands that adjust, cancel or look something up. The result matters to OnKey:
// after the preference step TRUE refreshes the title, and for news it becomes the key's own
// result.
BOOL CLevel2Dlg::PreferenceKey(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    const std::string symbol = GetLevel2Symbol();
    switch (command) {
    case CMD_INCREASE_PRICE_P1: case CMD_INCREASE_PRICE_P01: case CMD_INCREASE_PRICE_P05:
    case CMD_INCREASE_PRICE_P005: case CMD_INCREASE_PRICE_P001:
    case CMD_DECREASE_PRICE_P1: case CMD_DECREASE_PRICE_P01: case CMD_DECREASE_PRICE_P05:
    case CMD_DECREASE_PRICE_P005: case CMD_DECREASE_PRICE_P001: {
        static const float kSteps[] = {0.1f, 0.01f, 0.05f, 0.005f, 0.001f};
        // Relies on the commands being consecutive, five increases and then five decreases, in the
        // table's order. CMD_DECREASE_PRICE_P05 is then offset 7, and 7 % 5 = 2 picks 0.05.
        const bool up = command <= CMD_INCREASE_PRICE_P001;
        float step = kSteps[(command - CMD_INCREASE_PRICE_P1) % 5];
        // The box order moves when the pending key is a box key. In option mode the 0.05 keys
        // alone move it, by 25.
        if (m_bBoxKey && (!m_bOptionMode || command == CMD_INCREASE_PRICE_P05 || command == CMD_DECREASE_PRICE_P05)) {
            if (m_bOptionMode)
                step = 25.0f;
            // Locking the box makes OpenOrderBox keep the stepped price when another order
            // follows.
            if (m_pOrderBox)
                m_pOrderBox->m_bPriceLocked = TRUE;
            StepOrderPrice(up, step);
        }
        // The sheet or stop-limit box gets the table's step, not the option step of 25.
        ClickSheetStepPrice(up, kSteps[(command - CMD_INCREASE_PRICE_P1) % 5]);
        return TRUE;
    }
    case CMD_INCREASE_SIZE_TO_NEXT_100: case CMD_INCREASE_SIZE_TO_NEXT_1000:
    case CMD_REDUCE_SIZE_TO_NEXT_100: case CMD_REDUCE_SIZE_TO_NEXT_1000:
    case CMD_INCREASE_SIZE_TO_NEXT_CUSTOM: case CMD_REDUCE_SIZE_TO_NEXT_CUSTOM: {
        ClickSheetStepShares(command);
        if (!m_pOrderBox)
            return TRUE;
        const int custom = s ? static_cast<int>(s->orderDefaults.customSizeStep) : 0;
        // Besides being meaningless as a step, 0 would be a divisor in the custom cases below.
        if ((command == CMD_INCREASE_SIZE_TO_NEXT_CUSTOM || command == CMD_REDUCE_SIZE_TO_NEXT_CUSTOM) && custom < 1)
            return TRUE;
        const int shares = m_Order.quantity;
        int result = 0;
        switch (command) {
        // Integer division drops the odd part, so the size lands on a round lot: 250 goes up to
        // 300, and 300 to 400.
        case CMD_INCREASE_SIZE_TO_NEXT_100: result = (shares / 100 + 1) * 100; break;
        case CMD_INCREASE_SIZE_TO_NEXT_1000: result = (shares / 1000 + 1) * 1000; break;
        case CMD_REDUCE_SIZE_TO_NEXT_100: result = (shares / 100 - 1) * 100; break;
        case CMD_REDUCE_SIZE_TO_NEXT_1000: result = (shares / 1000 - 1) * 1000; break;
        case CMD_INCREASE_SIZE_TO_NEXT_CUSTOM: result = custom * (shares / custom + 1); break;
        default: result = custom * (shares / custom - 1); break;
        }
        // Keeps the size between 100 and 9000: reducing 100 would give 0 and stays at 100, and
        // 9000 plus 1000 stays at 9000.
        result = std::min(std::max(result, 100), 9000);
        m_Order.quantity = result;
        // A size chosen by hand replaces the closeout size, which would otherwise be applied over
        // it.
        m_bCloseoutOrder = FALSE;
        m_bOrderSizeGiven = TRUE;
        return TRUE;
    }
    case CMD_CANCEL_SYMBOL_ORDERS: {
        if (!(SessionLog() && SessionOrders() && SessionWindows()))
            return TRUE;
        auto cancel = std::make_unique<CMsgCancel>();
        cancel->SetSymbol(symbol);
        // Open dialogs of these two types see the cancel before it is sent. They get a borrowed
        // pointer; the message still belongs to this method.
        for (uint32_t type : {282u, 132u})
            if (CBaseDlg* w = SessionWindows()->FindDialog(type))
                w->OnMessage(cancel.get());
        char line[320];
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> <%s> Key Pressed - Cancel Order: %s %d of %s at %.4f on %s *****",
                      GetCommandName(static_cast<COMMAND_TYPE>(command)), GetPositionSideName(cancel->side, true),
                      cancel->quantity, symbol.c_str(), ShownPriceValue(cancel->price), GetFeedName(cancel->market));
        SessionLog()->WriteLog(line);
        // release hands the message over, so the log line above had to read its fields first.
        SessionOrders()->SendMsg(MakeMessagePtr(cancel.release()), 0);
        if (s && s->layout.market.clearBoxOnCancel) {
            m_bRouteTimerOn = FALSE;
            m_bHiddenOrder = FALSE;
            ResetOrderState();
        }
        return TRUE;
    }
    case CMD_LOWERCASE_MM: case CMD_SELECT_MM_COLOR: case CMD_UNDERLINE_MM: case CMD_HIDE_MM:
        // Lowercase, colour, underline and hide: the market-maker dialogs.
        OpenMarketMakerDialog(command == CMD_HIDE_MM ? 3 : command - CMD_LOWERCASE_MM);
        return TRUE;
    case CMD_CANCEL_SYMBOL_BUY_ORDERS:
    case CMD_CANCEL_SYMBOL_SELL_ORDERS:
        if ((SessionLog() && SessionOrders() && SessionWindows())) {
            SessionLog()->WriteLog(command == CMD_CANCEL_SYMBOL_BUY_ORDERS
                                    ? "***** <Cancel Symbol Buy Orders> Key Pressed (Level2Dld -> OnKey()) *****"
                                    : "***** <Cancel Symbol Sell Orders> Key Pressed (Level2Dld -> OnKey()) *****");
            // Side is 1 for buys and 2 for sells. The symbol is the session's current one, which
            // need not be the one this window shows.
            SessionOrders()->CancelBuySellOrders(command == CMD_CANCEL_SYMBOL_BUY_ORDERS ? 1 : 2,
                                                 SessionWindows()->GetCurrentSymbol());
        }
        return FALSE;
    case CMD_NEXT_SYMBOL:
    case CMD_PREVIOUS_SYMBOL:
    case CMD_DELETE_SYMBOL: {
        std::string target;
        {
            // Covers the lookup and the change of the history. The block ends before the symbol is
            // entered, so that work runs without this lock.
            CSingleLock lock(m_csData);
            const int count = static_cast<int>(m_SymbolHistory.size());
            // Steps from the front of the history each time; the index must lie inside it.
            auto at = [&](int index) { return *std::next(m_SymbolHistory.begin(), index); };
            if (command == CMD_NEXT_SYMBOL) {
                // Goes forward through the history and, once at its end, on into m_RecentSymbols,
                // counted from the back. With 3 and 5 symbols and position 2, the position becomes
                // 3 and index 5 - 3 - 1 = 1 is taken.
                if (m_nHistoryPos < count - 1) {
                    target = at(++m_nHistoryPos);
                } else if (m_nHistoryPos < static_cast<int>(m_RecentSymbols.size()) - 1) {
                    ++m_nHistoryPos;
                    target = m_RecentSymbols[m_RecentSymbols.size() - m_nHistoryPos - 1];
                }
            } else if (command == CMD_PREVIOUS_SYMBOL) {
                if (m_nHistoryPos >= 1)
                    target = at(--m_nHistoryPos);
            } else if (count >= 2 && m_nHistoryPos >= 0 && m_nHistoryPos < count) {
                // At least two symbols are required, so one is left to show. Removing the last of
                // three leaves position 2 out of range, and it steps back to 1.
                m_SymbolHistory.erase(std::next(m_SymbolHistory.begin(), m_nHistoryPos));
                auto it = std::find(m_RecentSymbols.begin(), m_RecentSymbols.end(), symbol);
                if (it != m_RecentSymbols.end())
                    m_RecentSymbols.erase(it);
                if (m_nHistoryPos >= static_cast<int>(m_SymbolHistory.size()))
                    --m_nHistoryPos;
                target = at(m_nHistoryPos);
            }
        }
        // At either end of the history, or with too little to delete, the window stays as it is.
        if (target.empty())
            return TRUE;
        if (command != CMD_DELETE_SYMBOL && SessionLog()) {
            char line[256];
            const char* format = command == CMD_NEXT_SYMBOL
                                     ? "***** <Next MM Symbol> Key Pressed - current symbol %s, next symbol %s *****"
                                     : "***** <Prev MM Symbol> Key Pressed - current symbol %s, prev symbol %s *****";
            std::snprintf(line, sizeof(line), format, symbol.c_str(), target.c_str());
            SessionLog()->WriteLog(line);
        }
        // The text goes in as if typed: the field no longer counts as showing the traded symbol
        // until EnterSymbol takes it.
        m_bSymbolShown = FALSE;
        m_SymbolEdit.SetWindowText(target);
        EnterSymbol();
        if (!(s && s->orderDefaults.keepLotSizeOnNewSymbol)) {
            CSingleLock lock(m_csData);
            if (command == CMD_DELETE_SYMBOL) {
                m_SharesBySymbol.erase(target);
            } else {
                auto it = m_SharesBySymbol.find(target);
                if (it != m_SharesBySymbol.end() && it->second != 0) {
                    const int shares = it->second;
                    // The size is copied and the lock released before SetOrderSize, so that call
                    // does not run under it.
                    lock.Unlock();
                    SetOrderSize(shares);
                }
            }
        }
        return TRUE;
    }
    case CMD_SWITCH_FOCUS_BETWEEN_MM_AND_OE:
        // The order entry window registers its maker with its own library; the session opens it.
        if (SessionWindows()) {
            if (CBaseDlg* w = SessionWindows()->FindDialog(WT_ORDER_ENTRY)) {
                w->ShowWindow(SW_SHOWNORMAL);
                w->SetSymbol(symbol);
            }
        }
        return FALSE;
    case CMD_MAXIMIZE_RESTORE_WINDOW: {
        RECT r{};
        GetWindowRect(&r);
        // The key toggles. Full height keeps the left edge and width and takes the work area's
        // height; the second press restores the rectangle saved in the settings. The mode changes
        // before the move, so code that runs during the move sees the new one.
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
    case CMD_RESET:
        if (m_bOptionMode) {
            m_Order.market = 15;
            m_nDefaultRoute = 15;
        }
        m_bRouteTimerOn = FALSE;
        // Puts back the traded symbol over anything half typed.
        m_SymbolEdit.SetWindowText(symbol);
        ResetOrderState();
        if (s && s->layout.trading.cancelAllOnResetKey && SessionOrders())
            SessionOrders()->CancelAllOpenOrders();
        return TRUE;
    case CMD_INCREASE_PHANTOM_POSITION:
    case CMD_DECREASE_PHANTOM_POSITION:
        if (SessionRecords())
            SessionRecords()->ChangePhantomPosition(symbol, command);
        return TRUE;
    case CMD_NEWS_1:
    case CMD_NEWS_2:
    case CMD_NEWS_3: {
        if (symbol.empty())
            return FALSE;
        // The three news commands must be consecutive, as their offset picks the address text.
        // Without settings the text is empty.
        const std::string& format = s ? s->newsUrl[command - CMD_NEWS_1] : std::string();
        // The profile's text is no printf format: only its first "%s" takes the symbol.
        std::string url = format;
        const size_t at = url.find("%s");
        // An address without "%s" is opened as it stands.
        if (at != std::string::npos)
            url.replace(at, 2, symbol);
        ShellExecute(this, "open", url);
        return TRUE;
    }
    case CMD_COVER_25_PCT: case CMD_COVER_50_PCT: case CMD_COVER_75_PCT: case CMD_COVER_100_PCT: case CMD_COVER_CUSTOM:
    case CMD_ADD_25_PCT: case CMD_ADD_50_PCT: case CMD_ADD_75_PCT: case CMD_ADD_100_PCT: case CMD_ADD_CUSTOM: {
        // GetPositionKey splits the command into the table index and the direction that
        // SendPositionOrder expects.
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

// Starts a new symbol with its first character. It declines when a symbol is already being typed
// or the key has a command.
BOOL CLevel2Dlg::TypeSymbolKey(UINT key, UINT modifiers)
{
    if (!m_bSymbolShown || m_nLastCommand != 0)
        return FALSE;
    m_InfoEdit.SetWindowText("");
    // The size typed for the old symbol no longer counts, so the next digit starts a fresh one.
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
    // Selects from after the first character to the end, which is empty here. The caret therefore
    // stands behind the character, and the next one is added instead of replacing it.
    m_SymbolEdit.SetSel(1, -1);
    return TRUE;
}

// Decides what an unclaimed key may do to the fields: letters go to the symbol, digits to the
// shares, a few editing keys pass with FALSE, and the rest are stopped with TRUE.
BOOL CLevel2Dlg::ResidualKey(UINT key, UINT keyData, UINT modifiers)
{
    // The keypad digits' codes overlap the second letter range below: 0x65 is keypad 5. They are
    // set apart here so that they reach the digit branch.
    const bool keypadDigit = key >= 0x60 && key <= 0x69;
    if (((key >= 0x41 && key <= 0x5A) || (key >= 0x61 && key <= 0x7A)) && !keypadDigit) {
        // A letter with Ctrl or Alt types none (Ctrl+A selects, Ctrl+C copies): the box keeps showing the
        // symbol the window trades.
        const bool typesLetter = (modifiers & ~static_cast<UINT>(KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT)) == 0;
        // Empties the field without putting the letter in. Unlike TypeSymbolKey, the method then
        // returns FALSE and leaves the letter itself to be typed.
        if (typesLetter && m_bSymbolShown && m_nLastCommand == 0) {
            m_SymbolEdit.SetWindowText("");
            m_bSymbolShown = FALSE;
        }
        return FALSE;
    }
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x60 && key <= 0x69)) {
        // While a symbol is being typed, a digit does not jump to the share field.
        if (!m_bSymbolShown)
            return TRUE;
        m_InfoEdit.SetFocus();
        // The first digit replaces the old size; later ones are added to it, since the mark is
        // then set.
        if (!m_bOrderSizeGiven) {
            m_InfoEdit.SetWindowText("");
            m_bOrderSizeGiven = TRUE;
        }
        // Typed into the share field as if there: the field's own rules judge it (a refusal marks it).
        const char digit = static_cast<char>(key >= 0x60 ? key - 0x30 : key);
        // Keypad codes are shifted to characters first: 0x65 - 0x30 = 0x35, which is '5'. The
        // codes of the top-row digits are the characters already.
        m_InfoEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(digit), static_cast<LPARAM>(keyData));
        return TRUE;
    }
    switch (key) {
    // Backspace, Tab, Enter, minus and period keep their usual effect.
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
