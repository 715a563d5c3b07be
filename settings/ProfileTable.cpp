/*
 * Describes the whole profile as one table that ties a section and key of the file to a member of
 * the settings block, and uses that table to set defaults, load and save. A row's rule decides
 * what happens when its key is missing, and its form says which type lies behind the untyped
 * member pointer. Keyed sections and arrays that do not fit a single value are rows too, with
 * their own reset, load and save functions. A load runs ApplyProfileDefaults first and
 * LoadProfileValue on the rows afterwards, in table order, since some rows rely on earlier ones.
 * SaveProfileValue is the reverse path, from the block into the store.
 */
#include "settings/ProfileTable.h"

#include <cstring>

#include "settings/CIniStore.h"
#include "settings/KeyedSections.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettingsIo.h"

namespace {

using P = PROFILE_SETTINGS;
using R = PROFILE_RULE;

// Gives two initializers, the form and the member accessor, from the same expression. This keeps
// the two in step: SetDefault casts the accessor's pointer by the form alone, so a form that did
// not match the member's type would write through a wrong pointer.
#define CP_P(expr) CP_VALUE_FORM(P, expr), CP_VALUE_MEMBER(P, expr)
// A number (or an empty collection with default 0), reset by every load.
#define V(sec, key, expr, def) PROFILE_VALUE{sec, key, CP_P(expr), R::Reset, def}
// The default goes in only when the block is constructed. A later load that lacks the key leaves
// the current value: with "Basket Show Warning Messages" (default 1) set to 0, a file without that
// key leaves it 0, where a V row would return to 1.
#define V_KEEP(sec, key, expr, def) PROFILE_VALUE{sec, key, CP_P(expr), R::Keep, def}
// Takes two fallbacks: `def` for a block no file has been loaded into, and `absent` for a load
// whose file lacks the key. They may differ: "Hunt Post to FEED" is 31 in a new block, but 0 after
// loading a file without it.
#define V_ABSENT(sec, key, expr, def, absent) PROFILE_VALUE{sec, key, CP_P(expr), R::Absent, def, absent}
// The initializers are positional, so the two zeros fill the number and absent fields to reach the
// text field. A field added to PROFILE_VALUE ahead of these would shift what every macro here
// fills in.
#define T(sec, key, expr, def) PROFILE_VALUE{sec, key, CP_P(expr), R::Reset, 0, 0, def}
// The text form of V_KEEP: the default is used at construction only, so the account list, for
// example, survives loading a layout that does not carry it.
#define T_KEEP(sec, key, expr, def) PROFILE_VALUE{sec, key, CP_P(expr), R::Keep, 0, 0, def}
// The four numbers are left, top, right and bottom, in RECT order, not a width and a height.
#define RC(sec, key, expr, l, t, r, b) PROFILE_VALUE{sec, key, CP_P(expr), R::Reset, 0, 0, nullptr, RECT{l, t, r, b}}
// Written by every save and ignored by a load. The member accessor is null, so code that walks the
// table must look at the rule before it calls row.member.
#define FIXED(sec, key, text) PROFILE_VALUE{sec, key, VALUE_FORM::Text, nullptr, R::SaveOnly, 0, 0, text}
// Has no section, key or member of its own; the three functions do the work and know their
// sections. `reset` may be null, which means that a load keeps the old values. `load` and `save`
// are called without a check, so each row must give both.
#define SECTION(reset, load, save) \
    PROFILE_VALUE{nullptr, nullptr, VALUE_FORM::Text, nullptr, R::Section, 0, 0, nullptr, RECT{}, reset, load, save}

// Short names for the sections of single-value rows. The sections without one here (windows,
// basket slots, both key maps) are reached only through the functions of SECTION rows, which pass
// the full constant.
constexpr const char* US = kSectionUserSettings;
constexpr const char* PP = kSectionPrymexPro;
constexpr const char* TR = kSectionTrading;
constexpr const char* MK = kSectionMarket;
constexpr const char* WV = kSectionWave;
constexpr const char* BS = kSectionBasketSettings;
constexpr const char* CO = kSectionColors;
constexpr const char* CN = kSectionConnections;

// Built-in texts. Each URL template is quoted at both ends; "%s" (itself quoted) takes the symbol.
constexpr const char* kNewsUrl1 = "\"https://finance.yahoo.com/q?s=\"%s\"\"";
constexpr const char* kNewsUrl2 = "\"https://www.google.com/finance?q=\"%s\"\"";
constexpr const char* kNewsUrl3 = "\"https://www.marketwatch.com/tools/quotes/quotes.asp?symb=\"%s\"\"";
// This template has two places to fill, the `d` and then the `s` parameter, so it needs two texts
// in that order where a news template needs one.
constexpr const char* kRiskReportUrl = "\"http://riskreports:8080/AutoLogin.aspx?d=\"%s\"&a=true&s=\"%s\"\"";
constexpr const char* kConnectionPassword = "corv@ntis";
// Default of all three server addresses: until a profile names a server, the block points at the
// local machine.
constexpr const char* kLoopback = "127.0.0.1";

// The keyed sections and arrays.
void ResetTraderKeys(P& s) { s.layout.traderKeys.clear(); }
// The map was emptied by ResetTraderKeys when the defaults were applied, so bindings of the
// previously loaded profile do not mix with those of this file.
void LoadTraderKeysRow(const CIniStore& st, P& s) { LoadTraderKeys(st, kSectionTraderKeys, s.layout.traderKeys); }
// Uses the same section constant as the load function; the two must change together or saved keys
// would not be found again.
void SaveTraderKeysRow(CIniStore& st, const P& s) { SaveTraderKeys(st, kSectionTraderKeys, s.layout.traderKeys); }

// The chart defaults keep their values over a load that lacks them.
void LoadChartDefaults(const CIniStore& st, P& s)
{
    // Walks the shared list of chart rows, so a row added to that list is loaded here and saved
    // below without a new line in the profile table. The keys sit directly in "User settings",
    // where they must not clash with the keys of the table's own rows.
    for (const auto& row : ChartSettingsRows())
        GetRow(st, US, row, s.layout.chartDefaults);
}
void SaveChartDefaults(CIniStore& st, const P& s)
{
    // Goes over the same rows and the same section as LoadChartDefaults, which is what makes the
    // values survive a save followed by a load.
    for (const auto& row : ChartSettingsRows())
        PutRow(st, US, row, s.layout.chartDefaults);
}

// Empties both arrays before a load, so a file without window sections gives an empty layout and
// not the windows of the profile before it.
void ResetWindows(P& s)
{
    // Only the records go here. The id list that belongs to defaultWindows, defaultsWinIds, is a
    // table row of its own and is emptied by that row's Reset rule.
    s.layout.windows.clear();
    s.layout.defaultWindows.clear();
}
// Passes the whole block along with the array, so the reader can use what earlier rows have
// loaded. That is why the "Defaults Win ID" row has to stay above the window row in the table.
void LoadWindows(const CIniStore& st, P& s)
{
    // The last argument tells the two kinds of section apart: false for the saved layout, true for
    // the per-id defaults. SaveWindows passes the same values for the same sections, and the pairs
    // must stay matched.
    LoadWindowSettings(st, kSectionWindowSettings, s.layout.windows, s, false);
    LoadWindowSettings(st, kSectionDefaultWindowSettings, s.layout.defaultWindows, s, true);
}
void SaveWindows(CIniStore& st, const P& s)
{
    // Saving needs only the arrays, not the block. The id list of the default windows is written
    // by its own row, so it has to agree with defaultWindows before a save starts.
    SaveWindowSettings(st, kSectionWindowSettings, s.layout.windows, false);
    SaveWindowSettings(st, kSectionDefaultWindowSettings, s.layout.defaultWindows, true);
}

// A load starts with no basket slots, so those of the profile loaded before do not stay when the
// new file has none.
void ResetBaskets(P& s) { s.layout.baskets.clear(); }
// Hands over the block as well as the slots, and so runs after the "User settings" and "Prymex
// Pro" rows, whose values are already loaded by then. Rows further down, such as those of
// "Trading", still hold their defaults or kept values at this point.
void LoadBaskets(const CIniStore& st, P& s) { LoadBasketSlots(st, kSectionBasketOrderManager, s.layout.baskets, &s); }
void SaveBaskets(CIniStore& st, const P& s) { SaveBasketSlots(st, kSectionBasketOrderManager, s.layout.baskets); }

// Every load starts from the defaults: the default key map and colours are built once and copied.
void ResetKeyMap(P& s)
{
    // Built on the first call only; the language guarantees that this initialization runs once
    // even if two threads arrive together. Being const, the map cannot pick up a user's changes,
    // so each later reset copies the same defaults.
    static const CKeyMap defaults = [] {
        CKeyMap keyMap;
        keyMap.SetDefaultKeys(0, true);
        return keyMap;
    }();
    // Replaces the whole map, which drops bindings the user or an earlier profile had put in.
    s.layout.keyMap = defaults;
}
// Works on a map that already holds the default keys, not on an empty one, because ResetKeyMap
// runs when the defaults are applied.
void LoadKeyMapRow(const CIniStore& st, P& s) { LoadKeyMap(st, kSectionKeyboardMap, s.layout.keyMap); }
void SaveKeyMapRow(CIniStore& st, const P& s) { SaveKeyMap(st, kSectionKeyboardMap, s.layout.keyMap); }

// Sets the colours only. The two scheme numbers are separate Absent rows, so changing the scheme
// built here does not change the number stored beside it.
void ResetColors(P& s)
{
    // Built once and then copied, as in ResetKeyMap, so repeated loads do not build the scheme
    // again.
    static const CColorMap original = [] {
        CColorMap colors;
        BuildColorScheme(COLOR_SCHEME_ORIGINAL, colors);
        return colors;
    }();
    s.layout.colors = original;
}
// The colour map shares its section with the two scheme numbers. Another single value put into
// "Colors" would have to be skipped by the map's reader too, or it could be taken for a colour.
void LoadColors(const CIniStore& st, P& s) { LoadColorMap(st, CO, s.layout.colors); }
void SaveColors(CIniStore& st, const P& s) { SaveColorMap(st, CO, s.layout.colors); }

// Row order is the order of defaults and lookups, so new rows go after whatever they depend on. A
// key is unique only within its section: "Basket Passive Style" feeds orderEntryPassiveStyle from
// "Prymex Pro" and passiveStyle from "Basket Settings". Keys are matched as text with files
// already on disk, so changing one, even its spelling, makes stored values go unread and the
// member fall back to its default. A row's place under a heading does not set its section; "Price
// Preference Symbols List" is listed with "Market" but stored in "Prymex Pro".
const PROFILE_VALUE kProfileValues[] = {
    // "User settings" ("Defaults Win ID" before the window sections that it lists).
    V(US, "MM Colors", layout.mmColors, 0),
    SECTION(ResetTraderKeys, LoadTraderKeysRow, SaveTraderKeysRow),
    V_KEEP(US, "Auto add symbols to Sorters", layout.autoAddSortSymbols, 0),
    V_KEEP(US, "Auto Add Exec Symbols", layout.autoAddExecSortSymbols, 0),
    V(US, "Level2 Spacing", layout.level2Spacing, 1.0),
    V(US, "Lowercase", layout.lowercaseMMs, 0),
    V(US, "Underline", layout.underlineMMs, 0),
    V(US, "Hide MM", layout.hiddenMMs, 0),
    V(US, "Hide TOS MM", layout.hiddenTosMMs, 0),
    V(US, "Defaults Win ID", layout.defaultsWinIds, 0),
    T_KEEP(US, "TimeSales Settings-Color", layout.timeSalesColor, ""),
    V(US, "TimeSales Settings-Font", layout.timeSalesFont, 0),
    T_KEEP(US, "CustomSettings", layout.chartCustomSettings, ""),
    T_KEEP(US, "DefaultSettings", layout.chartDefaultSettings, ""),
    SECTION(nullptr, LoadChartDefaults, SaveChartDefaults),
    V_KEEP(US, "Market Data Filters", layout.marketFilters, 0),
    V(US, "Price Alerts", layout.priceAlerts, 0),
    V(US, "Price Alerts Popup", layout.priceAlertsPopup, 0),
    V(US, "Play Sound On Price Alerts", layout.playSoundOnPriceAlerts, 0),
    V(US, "Add Phantom Position", layout.addPhantomPosition, 0),
    T(US, "Price Alerts Sound", layout.priceAlertsSound, ""),
    V(US, "Price Alert Background Color", layout.priceAlertBackColor, kButtonFaceColor),
    V(US, "Price Alert Text Color", layout.priceAlertTextColor, 0),
    RC(US, "Price Alert Dialog Position", layout.priceAlertDialogRect, 100, 100, 0, 0),

    // "Prymex Pro".
    RC(PP, "Main window's rectangle", mainWindowRect, 0, 0, 0, 0),
    T(PP, "Log directory", logDirectory, "C:\\Corvantis\\Logs"),
    T(PP, "Basket directory", basketDirectory, "C:\\Corvantis\\Baskets"),
    T(PP, "Sound File for Buy", soundFileBuy, ""),
    T(PP, "Sound File for Sell", soundFileSell, ""),
    T(PP, "Sound File for Short", soundFileShort, ""),
    T(PP, "Sound File for Cover", soundFileCover, ""),
    T(PP, "News URL 1", newsUrl[0], kNewsUrl1),
    T(PP, "News URL 2", newsUrl[1], kNewsUrl2),
    T(PP, "News URL 3", newsUrl[2], kNewsUrl3),
    T(PP, "Risk Monitor Report URL", riskReportUrl, kRiskReportUrl),
    T(PP, "Profile directory", profileDirectory, "C:\\Corvantis\\Profile"),
    T(PP, "User name", userName, "Demo"),
    V(PP, "Show Windows Icons", showWindowsIcons, 0),
    V(PP, "Unsubscriptions Expiration Time", unsubscribeExpiration, 300),
    V(PP, "Level2 Max Number Of Symbols", level2MaxSymbols, 5),
    V(PP, "Use Default Duration", orderDefaults.useDefaultDuration, 0),
    V(PP, "Keep Lot Size", orderDefaults.keepLotSize, 0),
    V(PP, "Keep Lot Size On New Symbol", orderDefaults.keepLotSizeOnNewSymbol, 0),
    V(PP, "Use Default Listed Feed", orderDefaults.useDefaultListedFeed, 0),
    V(PP, "Use Default NASDAQ Feed", orderDefaults.useDefaultNasdaqFeed, 0),
    V(PP, "Always On Top", orderDefaults.useDefaultListedOrder, 0),
    V(PP, "Use Default NASDAQ Order", orderDefaults.useDefaultNasdaqOrder, 0),
    V_ABSENT(PP, "Default Listed Feed", orderDefaults.defaultListedFeed, 0, 0),
    V_ABSENT(PP, "Default NASDAQ Feed", orderDefaults.defaultNasdaqFeed, 0, 0),
    V_ABSENT(PP, "Default Listed Feed Cover", orderDefaults.defaultListedFeedCover, 32, 32),
    V_ABSENT(PP, "Default NASDAQ Feed Cover", orderDefaults.defaultNasdaqFeedCover, 36, 36),
    V_ABSENT(PP, "Default Listed Order", orderDefaults.defaultListedOrder, 0, 0),
    V_ABSENT(PP, "Default Listed Order Cover", orderDefaults.defaultListedOrderCover, 2, 0),
    V_ABSENT(PP, "Default NASDAQ Order", orderDefaults.defaultNasdaqOrder, 0, 0),
    V_ABSENT(PP, "Default NASDAQ Order Cover", orderDefaults.defaultNasdaqOrderCover, 2, 0),
    V(PP, "Default Custom Cover Size", orderDefaults.defaultCustomCoverSize, 0),
    V_KEEP(PP, "Default Duration", orderDefaults.defaultDuration, 99999),
    V_KEEP(PP, "Default Listed Duration Cover", orderDefaults.defaultListedDurationCover, 99999),
    V_KEEP(PP, "Default NASDAQ Duration Cover", orderDefaults.defaultNasdaqDurationCover, 99999),
    V(PP, "Default Listed Price Cover", orderDefaults.defaultListedPriceCover, 1),
    V(PP, "Default NASDAQ Price Cover", orderDefaults.defaultNasdaqPriceCover, 1),
    V(PP, "Venues List", orderDefaults.venues, 0),
    V(PP, "Basket Passive Style", orderDefaults.orderEntryPassiveStyle, 0),
    V_KEEP(PP, "Order Entry Clear Box", orderDefaults.orderEntryClearBox, 0),
    V(PP, "Default Listed Pay thru Amount Cover", orderDefaults.defaultListedPayThruCover, 0),
    V(PP, "Default NASDAQ Pay thru Amount Cover", orderDefaults.defaultNasdaqPayThruCover, 0),
    V(PP, "Default Listed Routable Cover", orderDefaults.defaultListedRoutableCover, 1),  // the default listed cover (SDOT, PAYTHRU) routes
    V(PP, "Default NASDAQ Routable Cover", orderDefaults.defaultNasdaqRoutableCover, 0),
    FIXED(PP, "Corvantis Pro Client Version", "4.2.0"),
    FIXED(PP, "Corvantis Pro Chart Version", "3.7"),

    // The window arrays, the basket slots and the hotkey map.
    SECTION(ResetWindows, LoadWindows, SaveWindows),
    SECTION(ResetBaskets, LoadBaskets, SaveBaskets),
    SECTION(ResetKeyMap, LoadKeyMapRow, SaveKeyMapRow),

    // "Trading".
    V(TR, "Default lot size", orderDefaults.defaultLotSize, 100),
    V(TR, "Max Lot Size", orderDefaults.maxLotSize, 1000),
    V(TR, "Reserve Size", orderDefaults.reserveSize, 0),
    V(TR, "Custom Increase/Reduce Size", orderDefaults.customSizeStep, 0),
    V(TR, "Size Scroll", orderDefaults.sizeScroll, 100),
    V(TR, "Size Scroll Big", orderDefaults.sizeScrollBig, 1000),
    V(TR, "Price Scroll", orderDefaults.priceScroll, 0.01),
    V(TR, "Price Scroll Big", orderDefaults.priceScrollBig, 0.1),
    V(TR, "Wave Max", layout.trading.waveMax, 5),
    V(TR, "Wave Limit", layout.trading.waveLimit, 0.25),
    V(TR, "ECN Market Limit", layout.trading.ecnMarketLimit, 0.25),
    V(TR, "Stock Sorter List", layout.trading.stockSorterList, 0),
    T_KEEP(TR, "Account list", layout.trading.accountList, ""),
    T_KEEP(TR, "Last account", layout.trading.lastAccount, ""),
    V(TR, "Position Manager filter", layout.trading.positionManagerFilter, 0),
    V(TR, "Switch buy sell buttons", layout.trading.switchBuySellButtons, 0),
    V(TR, "Switch Stop Price Size", layout.trading.switchStopPriceSize, 0),
    V(TR, "Use Quick Lot Keys For Stop", layout.trading.useQuickLotKeysForStop, 0),
    V(TR, "Hunt Timeout", layout.trading.huntTimeout, 5),
    V(TR, "Hunt Post Balance", layout.trading.huntPostBalance, 1),
    V_ABSENT(TR, "Hunt Post to FEED", layout.trading.huntPostToFeed, 31, 0),
    V(TR, "Never Route ARCA Orders Outside", layout.trading.neverRouteArcaOutside, 0),
    V(TR, "Never Route INET Orders Outside", layout.trading.neverRouteInetOutside, 0),
    V(TR, "Never Route BATS Orders Outside", layout.trading.neverRouteBatsOutside, 0),
    V(TR, "Never Route SDOT Orders Outside", layout.trading.neverRouteSdotOutside, 0),
    V(TR, "Never Route Preference Orders", layout.trading.neverRoutePreference, 1),
    V(TR, "Never Route All Orders", layout.trading.neverRouteAll, 0),
    V(TR, "Never Route EDGA Orders Outside", layout.trading.neverRouteEdgaOutside, 0),
    V(TR, "Never Route EDGX Orders Outside", layout.trading.neverRouteEdgxOutside, 0),
    V(TR, "Send Preference As Day", layout.trading.sendPreferenceAsDay, 1),
    V(TR, "Check NX Order", layout.trading.checkNxOrder, 0),
    V(TR, "Big Paythru Price ARCA", layout.trading.bigPaythruArca, 0),
    V(TR, "Small Paythru Price ARCA", layout.trading.smallPaythruArca, 0),
    V(TR, "Big Paythru Price ALGO", layout.trading.bigPaythruAlgo, 0),
    V(TR, "Small Paythru Price ALGO", layout.trading.smallPaythruAlgo, 0),
    V(TR, "Big Paythru Price SDOT", layout.trading.bigPaythruSdot, 0),
    V(TR, "Small Paythru Price SDOT", layout.trading.smallPaythruSdot, 0),
    V(TR, "Skip SDOT from HUNT", layout.trading.skipSdotFromHunt, 0),
    V(TR, "Ask Save Layout", layout.trading.askSaveLayout, 0),
    V(TR, "Basket Check Spread", layout.trading.basketCheckSpread, 0),
    V(TR, "Basket Spread Limit", layout.trading.basketSpreadLimit, 0),
    V(TR, "Basket Spread Show Warning Message", layout.trading.basketSpreadShowWarning, 0),
    V(TR, "Use Sound File for Buy", layout.trading.useSoundFileBuy, 0),
    V(TR, "Use Sound File for Sell", layout.trading.useSoundFileSell, 0),
    V(TR, "Use Sound File for Short", layout.trading.useSoundFileShort, 0),
    V(TR, "Use Sound File for Cover", layout.trading.useSoundFileCover, 0),
    V(TR, "Preference Order Timeout", layout.trading.preferenceOrderTimeout, 0),
    V(TR, "Save Phantom Positions", layout.trading.savePhantomPositions, 0),
    V(TR, "Send All Orders Hidden", layout.trading.sendAllOrdersHidden, 0),
    V(TR, "True Nickel Increase/Decrease", layout.trading.trueNickelIncrement, 0),
    T(TR, "Commission", layout.trading.commission, "0"),
    V(TR, "Cancel All Orders on Exit", layout.trading.cancelAllOnExit, 0),
    V(TR, "Cancel Price Alerts Orders on Market Close", layout.trading.cancelAlertOrdersOnClose, 0),
    V(TR, "Cancel All Orders on Reset Key", layout.trading.cancelAllOnResetKey, 0),
    V(TR, "Send DAY orders Extended", layout.trading.sendDayOrdersExtended, 0),
    V_ABSENT(TR, "PnL Calculation", layout.trading.pnlCalculation, 0, 0),
    T(TR, "BasketName1", layout.quickBaskets[0].basketName, ""),
    T(TR, "Type1", layout.quickBaskets[0].type, ""),
    T(TR, "Side1", layout.quickBaskets[0].side, ""),
    V(TR, "Quantity1", layout.quickBaskets[0].quantity, 0),
    T(TR, "Account1", layout.quickBaskets[0].account, ""),
    T(TR, "BasketName2", layout.quickBaskets[1].basketName, ""),
    T(TR, "Type2", layout.quickBaskets[1].type, ""),
    T(TR, "Side2", layout.quickBaskets[1].side, ""),
    V(TR, "Quantity2", layout.quickBaskets[1].quantity, 0),
    T(TR, "Account2", layout.quickBaskets[1].account, ""),
    T(TR, "BasketName3", layout.quickBaskets[2].basketName, ""),
    T(TR, "Type3", layout.quickBaskets[2].type, ""),
    T(TR, "Side3", layout.quickBaskets[2].side, ""),
    V(TR, "Quantity3", layout.quickBaskets[2].quantity, 0),
    T(TR, "Account3", layout.quickBaskets[2].account, ""),
    V(TR, "Highlight MM", layout.options.highlightMM, 0),
    V(TR, "NYSE Keep Price Level", layout.options.nyseKeepPriceLevel, 0),
    V(TR, "OpenBook Keep Price Level", layout.options.openBookKeepPriceLevel, 0),
    V(TR, "Max Baskets", layout.maxBaskets, 1),
    V(TR, "Max Shares", layout.maxShares, 100),
    V(TR, "Date In Basket Name", layout.dateInBasketName, 0),
    V(TR, "Side", layout.basketSide, 0),
    T(TR, "Basket", layout.basketName, ""),
    T(TR, "Method", layout.basketMethod, ""),
    V(TR, "Round Lot", layout.basketRoundLot, 0),
    V(TR, "Quantity", layout.basketQuantity, 0),
    V(TR, "Order Confirms", layout.orderConfirms, 1),
    T(TR, "CostOfCarry Sell", layout.costOfCarrySell, "0"),
    T(TR, "CostOfCarry Buy", layout.costOfCarryBuy, "0"),
    T(TR, "PL Calc Buy", layout.plCalcBuy, "ASK"),
    T(TR, "PL Calc Sell", layout.plCalcSell, "BID"),
    T(TR, "Custom Screen Password", layout.customScreenPassword, ""),
    V(TR, "Go Flat", layout.goFlat, 1),
    V(TR, "Go Flat Net Exposure/Absolute", layout.goFlatNetExposure, 1),
    V(TR, "Allow SUMO Trades", layout.allowSumoTrades, 1),
    V(TR, "Separate Replace Window", layout.separateReplaceWindow, 1),
    V(TR, "Show Wave View", layout.showWaveView, 0),
    V(TR, "Use Fast Market Orders", layout.useFastMarketOrders, 0),
    V(TR, "Enable Excel Client", layout.enableExcelClient, 0),
    T(TR, "Slippage Sell", layout.slippageSell, "BID"),
    T(TR, "Slippage Buy", layout.slippageBuy, "ASK"),
    T(TR, "Symbol", layout.basketSymbol, ""),
    T(TR, "Account", layout.basketAccount, ""),
    V(TR, "Send Orders To Dorn Desk", layout.sendOrdersToDesk, 0),
    V(TR, "Replace Orders to Dorn Desl", layout.replaceOrdersToDesk, 0),

    // "Basket Settings".
    V(BS, "Basket Check Spread", basket.checkSpread, 0),
    V(BS, "Basket Spread Limit", basket.spreadLimit, 0),
    V(BS, "Basket Use Real Time Prices", basket.useRealTimePrices, 0),
    V(BS, "Basket Use Bid Ask", basket.useBidAsk, 1),
    V(BS, "Basket Use Last", basket.useLast, 0),
    V(BS, "Basket Use Close", basket.useClose, 0),
    V(BS, "Basket Use Open", basket.useOpen, 0),
    V(BS, "Basket Use Average", basket.useAverage, 0),
    V(BS, "Basket Use Percent Change", basket.usePercentChange, 0),
    V(BS, "Basket Real Time Price Diff", basket.realTimePriceDiff, 0),
    V(BS, "Basket Use Default Size", basket.useDefaultSize, 0),
    V(BS, "Basket Default Size", basket.defaultSize, 0),
    V(BS, "Basket Passive Style", basket.passiveStyle, 0),
    V_KEEP(BS, "Basket Clear Box", basket.clearBox, 0),
    V_KEEP(BS, "Basket Show Warning Messages", basket.showWarningMessages, 1),
    V_KEEP(BS, "Basket Keep Order Type", basket.keepOrderType, 0),
    V_KEEP(BS, "Basket Keep Order Duration", basket.keepOrderDuration, 0),

    // "Market".
    V_KEEP(MK, "Enter a basket order", layout.market.enterBasketOrder, 0),
    V(MK, "Price from", layout.market.priceFrom, 0),
    V(MK, "Price to", layout.market.priceTo, 0),
    V(MK, "Volume from", layout.market.volumeFrom, 0),
    V(MK, "Spread to", layout.market.spreadTo, 0),
    V(MK, "Net change from", layout.market.netChangeFrom, 0),
    V(MK, "Net change to", layout.market.netChangeTo, 0),
    V(MK, "Net change highlight from", layout.market.netChangeHighlightFrom, 0),
    V(MK, "Net change highlight to", layout.market.netChangeHighlightTo, 0),
    V(MK, "Price Group Size", layout.market.priceGroupSize, 0),
    V(MK, "INET Group Size", layout.market.inetGroupSize, 0),
    V(MK, "Click Entry", layout.market.clickEntryGroupSize, 0),
    V(MK, "BATS Group Size", layout.market.batsGroupSize, 0),
    V(MK, "EDGA Group Size", layout.market.edgaGroupSize, 0),
    V(MK, "EDGX Group Size", layout.market.edgxGroupSize, 0),
    V(MK, "Price Precision", layout.market.pricePrecision, 2),
    V(MK, "INET Display Type", layout.market.inetDisplayType, 2),
    V(MK, "ARCA Display Type", layout.market.arcaDisplayType, 2),
    V(MK, "BATS Display Type", layout.market.batsDisplayType, 2),
    V(MK, "EDGA Display Type", layout.market.edgaDisplayType, 2),
    V(MK, "EDGX Display Type", layout.market.edgxDisplayType, -1),
    V(MK, "NYSE Display Type", layout.market.nyseDisplayType, 2),
    V(MK, "ENC Display Type", layout.market.encDisplayType, 0),
    V(MK, "Select Top MM", layout.market.selectTopMM, 0),
    V(MK, "Lock Selected MM in Box orders", layout.market.lockSelectedMMInBox, 0),
    V(MK, "Lock Price", layout.market.lockPrice, 0),
    V(MK, "Lock Market Maker and Price", layout.market.lockMMAndPrice, 0),
    V(MK, "Clear the Box with Order Cancel", layout.market.clearBoxOnCancel, 0),
    V(MK, "Never Route NYSE Stocks to INET", layout.market.neverRouteNyseToInet, 0),
    V(MK, "Show Click Entry on MM start", layout.market.showClickEntryOnStart, 1),
    V(MK, "Level II Grouping by Basis Points", layout.market.level2GroupingBasisPoints, 0),
    V(MK, "Right Mouse Fast Orders", layout.market.rightMouseFastOrders, 0),
    V(MK, "Display Regional Quotes", layout.market.displayRegionalQuotes, 1),
    V(MK, "Display Regional Trades", layout.market.displayRegionalTrades, 1),
    V(MK, "Display L1 as MM Best Price", layout.market.displayL1AsMMBest, 0),
    V(MK, "Display Last Print only from Primary Exchanges", layout.market.lastPrintPrimaryOnly, 1),
    V(MK, "Realtime Box", layout.market.realtimeBox, 0),
    V(MK, "Show Open Orders", layout.market.showOpenOrders, 1),
    V(MK, "Show ECN Only Before", layout.market.showEcnOnlyBefore, 0),
    V(MK, "Show ECN Only After", layout.market.showEcnOnlyAfter, 0),
    V(MK, "Show ECN Prints", layout.market.showEcnPrints, 0),
    V(MK, "Switch Order Box To Preference", layout.market.switchBoxToPreference, 0),
    V(MK, "Box Follow MM Price", layout.market.boxFollowMMPrice, 0),
    V(PP, "Price Preference Symbols List", layout.market.pricePreferenceSymbols, 0),
    V(MK, "Preference By Size", layout.market.preferenceBySize, 0),

    // "Preference Wave Orders". Two members live under keys that name something else; the file
    // has always carried them so.
    V(WV, "ARCA Size", layout.wave.arcaSize, 0),
    V(WV, "BATS Size", layout.wave.batsSize, 0),
    V(WV, "INET Size", layout.wave.inetSize, 0),
    V(WV, "SUMO Size", layout.wave.sumoSize, 0),
    V(WV, "SDOT Size", layout.wave.sdotSize, 0),
    V(WV, "Slippage", layout.wave.slippage, 0),
    V(WV, "Use Wave ARCA Lot", layout.wave.useWaveArcaLot, 1),
    V(WV, "Use Wave BATS Lot", layout.wave.useWaveBatsLot, 1),
    V(WV, "USE Wave INET Lot", layout.wave.useWaveInetLot, 1),
    V(WV, "Wave OTC SOES Size", layout.wave.useWaveSumoLot, 1),
    V(WV, "Use Wave SDOT Lot", layout.wave.useWaveSdotLot, 1),
    V(WV, "Use Wave Day Order", layout.wave.useWaveDayOrder, 0),
    V(WV, "Use Wave ARCA OTC Lot Size", layout.wave.arcaOtcLotSize, 0),
    V(WV, "Use Wave BATS OTC Lot Size", layout.wave.batsOtcLotSize, 0),
    V(WV, "Use Wave INET OTC Lot Size", layout.wave.inetOtcLotSize, 0),
    V(WV, "Use Wave SOES OTC Lot Size", layout.wave.soesOtcLotSize, 0),
    V(WV, "Wave OTC Slippage", layout.wave.otcSlippage, 0),
    V(WV, "Wave OTC ARCA Size", layout.wave.otcArcaSize, 1),
    V(WV, "Wave OTC BATS Size", layout.wave.otcBatsSize, 1),
    V(WV, "Wave OTC INET Size", layout.wave.otcInetSize, 1),
    V(WV, "", layout.wave.otcSoesSize, 1),
    V(WV, "Wave OTC Day", layout.wave.otcDay, 0),
    V(WV, "Smart Sweep Venue 1", layout.wave.sweepVenue[0], 1),
    V(WV, "Smart Sweep Venue 2", layout.wave.sweepVenue[1], 2),
    V(WV, "Smart Sweep Venue 3", layout.wave.sweepVenue[2], 3),
    V(WV, "Smart Sweep Venue 4", layout.wave.sweepVenue[3], 4),
    V(WV, "Smart Sweep Venue 5", layout.wave.sweepVenue[4], 5),
    V(WV, "Smart Sweep Venue 6", layout.wave.sweepVenue[5], 6),
    V(WV, "Smart Sweep Venue 7", layout.wave.sweepVenue[6], 7),
    V(WV, "Smart Sweep Venue 8", layout.wave.sweepVenue[7], 8),
    V(WV, "Smart Sweep Venue 9", layout.wave.sweepVenue[8], 0),  // SDOT would repeat DIRECT+ of row 5
    V(WV, "Smart Sweep Venue Post Balance", layout.wave.sweepVenuePostBalance, 2),
    V(WV, "Smart Sweep TIF 1", layout.wave.sweepTif[0], 0),
    V(WV, "Smart Sweep TIF 2", layout.wave.sweepTif[1], 0),
    V(WV, "Smart Sweep TIF 3", layout.wave.sweepTif[2], 0),
    V(WV, "Smart Sweep TIF 4", layout.wave.sweepTif[3], 0),
    V(WV, "Smart Sweep TIF 5", layout.wave.sweepTif[4], 0),
    V(WV, "Smart Sweep TIF 6", layout.wave.sweepTif[5], 0),
    V(WV, "Smart Sweep TIF 7", layout.wave.sweepTif[6], 0),
    V(WV, "Smart Sweep TIF 8", layout.wave.sweepTif[7], 0),
    V(WV, "Smart Sweep TIF 9", layout.wave.sweepTif[8], 0),
    V(WV, "Smart Sweep TIF Post Balance", layout.wave.sweepTifPostBalance, 1),
    V(WV, "Smart Sweep Price 1", layout.wave.sweepPrice[0], 0),
    V(WV, "Smart Sweep Price 2", layout.wave.sweepPrice[1], 0),
    V(WV, "Smart Sweep Price 3", layout.wave.sweepPrice[2], 0),
    V(WV, "Smart Sweep Price 4", layout.wave.sweepPrice[3], 0),
    V(WV, "Smart Sweep Price 5", layout.wave.sweepPrice[4], 0),
    V(WV, "Smart Sweep Price 6", layout.wave.sweepPrice[5], 0),
    V(WV, "Smart Sweep Price 7", layout.wave.sweepPrice[6], 0),
    V(WV, "Smart Sweep Price 8", layout.wave.sweepPrice[7], 0),
    V(WV, "Smart Sweep Price 9", layout.wave.sweepPrice[8], 0),
    V(WV, "Smart Sweep Price Post Balance", layout.wave.sweepPricePostBalance, 0),
    V(WV, "Smart Sweep Routable 1", layout.wave.sweepRoutable[0], 0),
    V(WV, "Smart Sweep Routable 2", layout.wave.sweepRoutable[1], 0),
    V(WV, "Smart Sweep Routable 3", layout.wave.sweepRoutable[2], 0),
    V(WV, "Smart Sweep Routable 4", layout.wave.sweepRoutable[3], 0),
    V(WV, "Smart Sweep Routable 5", layout.wave.sweepRoutable[4], 0),
    V(WV, "Smart Sweep Routable 6", layout.wave.sweepRoutable[5], 0),
    V(WV, "Smart Sweep Routable 7", layout.wave.sweepRoutable[6], 0),
    V(WV, "Smart Sweep Routable 8", layout.wave.sweepRoutable[7], 0),
    V(WV, "Smart Sweep Routable 9", layout.wave.sweepRoutable[8], 0),
    V(WV, "Smart Sweep Routable Post Balance", layout.wave.sweepRoutablePostBalance, 0),
    V_KEEP(WV, "Smart Sweep Use Post Balance", layout.wave.sweepUsePostBalance, 1),
    V(WV, "Smart Sweep Pay Thru Amount Small", layout.wave.sweepPayThruSmall, 0.01),
    V(WV, "Smart Sweep Pay Thru Amount Big", layout.wave.sweepPayThruBig, 0.1),
    V(WV, "Smart Sweep Timeout", layout.wave.sweepTimeout, 0),

    // "Colors": the map first, then the two scheme numbers (whose keys the map skips).
    SECTION(ResetColors, LoadColors, SaveColors),
    V_ABSENT(CO, "Current Color Scheme", layout.colorScheme, 2, 0),
    V_ABSENT(CO, "ECN Color Scheme", layout.ecnColorScheme, 2, 0),

    // "Connections".
    T(CN, "Server address", connection.serverAddress[0], kLoopback),
    T(CN, "Server address 2", connection.serverAddress[1], kLoopback),
    T(CN, "Server address 3", connection.serverAddress[2], kLoopback),
    V(CN, "Market data port", connection.dataPort[0], 5200),
    V(CN, "Market data port 2", connection.dataPort[1], 5200),
    V(CN, "Market data port 3", connection.dataPort[2], 5200),
    V(CN, "Order entry port", connection.orderPort[0], 5000),
    V(CN, "Order entry port 2", connection.orderPort[1], 5000),
    V(CN, "Order entry port 3", connection.orderPort[2], 5000),
    V(CN, "Chart Port", connection.chartPort[0], 5300),
    V(CN, "Chart Port 2", connection.chartPort[1], 5300),
    V(CN, "Chart Port 3", connection.chartPort[2], 5300),
    V(CN, "Show All Executions", connection.showAllExecutions, 1),
    V(CN, "Show All Market Moves", connection.showAllMarketMoves, 0),
    V(CN, "CPU Conservation Mode", connection.cpuConservationMode, 1),
    V(CN, "Load Network Profile", connection.loadNetworkProfile, 0),
    V(CN, "Use eSignal API", connection.useESignalApi, 0),
    T(CN, "Connection Password", connection.connectionPassword, kConnectionPassword),
};

#undef CP_P
#undef V
#undef V_KEEP
#undef V_ABSENT
#undef T
#undef T_KEEP
#undef RC
#undef FIXED
#undef SECTION

void SetDefault(const PROFILE_VALUE& row, void* p)
{
    // Has no default branch: a form added to VALUE_FORM without a case here would leave its
    // members untouched, and a load would then keep old values despite a Reset rule.
    switch (row.form) {
    // The table holds numbers as floating point, since one field also serves defaults such as
    // 0.01. Whole numbers come back exactly: -1 for "EDGX Display Type" is stored as -1.
    case VALUE_FORM::Int:
        *static_cast<int32_t*>(p) = static_cast<int32_t>(row.number);
        break;
    // Colours take this path too: the button-face grey, RGB(192, 192, 192), is 12632256 as a
    // number. A default of -1 must not be given to an unsigned member, because converting it from
    // floating point is undefined.
    case VALUE_FORM::UInt:
        *static_cast<uint32_t*>(p) = static_cast<uint32_t>(row.number);
        break;
    // Narrows to single precision: 0.25 is kept exactly, while 0.01 becomes the nearest float, so
    // comparing the member with the double 0.01 would fail.
    case VALUE_FORM::Float:
        *static_cast<float*>(p) = static_cast<float>(row.number);
        break;
    // Text is null in rows made with the number macros, and assigning a null pointer to a
    // std::string is undefined, so null is turned into an empty text.
    case VALUE_FORM::Text:
        static_cast<std::string*>(p)->assign(row.text ? row.text : "");
        break;
    // The cast fixes the field length at 32, so a member of this form must be exactly char[32], as
    // userName is; changing its size means changing this line. CopyChars keeps at most 31
    // characters and zeroes the rest: "Demo" leaves 28 zero bytes after it.
    case VALUE_FORM::Chars:
        CopyChars(*static_cast<char(*)[32]>(p), row.text ? row.text : "");
        break;
    // Copies the four edges as the row gives them. The price-alert dialog starts as 100, 100, 0,
    // 0, so its right and bottom lie before its left and top; code that uses it cannot take the
    // size as right minus left.
    case VALUE_FORM::Rect:
        *static_cast<RECT*>(p) = row.rect;
        break;
    // The row's number is not used; a font falls back to a newly constructed LOGFONT.
    case VALUE_FORM::Font:
        *static_cast<LOGFONT*>(p) = LOGFONT();
        break;
    // From here on the forms are collections, whose default is to be empty. The 0 in their rows is
    // not read, so putting another number there has no effect.
    case VALUE_FORM::Vector:
        static_cast<STRING_VECTOR*>(p)->clear();
        break;
    case VALUE_FORM::List:
        static_cast<STRING_LIST*>(p)->clear();
        break;
    // Drops the highlight colours of the former profile, so only market makers named by the new
    // file are coloured.
    case VALUE_FORM::IntMap:
        static_cast<INT_MAP*>(p)->clear();
        break;
    // The filter row has the Keep rule, so this runs only while a block is constructed; a load
    // does not empty the filters.
    case VALUE_FORM::Filters:
        static_cast<std::vector<CMsgMarketFilter>*>(p)->clear();
        break;
    // The alerts row has the Reset rule, unlike the filters, so each load discards the alerts held
    // in the block before the file's own are read.
    case VALUE_FORM::Alerts:
        static_cast<PRICE_ALERT_LIST*>(p)->clear();
        break;
    }
}

}  // namespace

// A view of a constant array that lives as long as the program, so callers may hold on to it. They
// should go through it from front to back, because loading depends on the row order.
std::span<const PROFILE_VALUE> ProfileValues()
{
    return kProfileValues;
}

// Brings the block to the state a load starts from. `constructing` is true only for a new block,
// whose members need a first value whatever their rule; otherwise Keep rows are passed over and
// hold what they had. Section rows do not see the difference: their reset function runs in both
// cases.
void ApplyProfileDefaults(PROFILE_SETTINGS& settings, bool constructing)
{
    for (const PROFILE_VALUE& row : kProfileValues) {
        switch (row.rule) {
        case PROFILE_RULE::Keep:
            if (!constructing)
                break;
            // For a new block a Keep row is handled just like a Reset row.
            [[fallthrough]];
        case PROFILE_RULE::Reset:
        // Uses the ordinary default, not row.absent, which counts only in LoadProfileValue.
        // "Default Listed Order Cover" is therefore 2 after this step, and becomes 0 only if a
        // file without the key is then loaded.
        case PROFILE_RULE::Absent:
            SetDefault(row, row.member(settings));
            break;
        case PROFILE_RULE::Section:
            // The chart defaults have no reset function; skipping them here is what lets them
            // outlast a load.
            if (row.reset)
                row.reset(settings);
            break;
        // There is no member to set, and row.member is null, so this rule must not join the cases
        // above.
        case PROFILE_RULE::SaveOnly:
            break;
        }
    }
}

// Takes one row's value from the store. Reset and Keep are read alike, because their difference
// was settled earlier in ApplyProfileDefaults. Calling this without that step would let values of
// the previous profile show through wherever the new file lacks a key.
void LoadProfileValue(const CIniStore& store, const PROFILE_VALUE& row, PROFILE_SETTINGS& settings)
{
    switch (row.rule) {
    case PROFILE_RULE::Reset:
    case PROFILE_RULE::Keep:
        GetValue(store, row.section, row.key, row.form, row.member(settings));
        break;
    case PROFILE_RULE::Absent: {
        // The absent value is applied to int32_t members only, because the code below reads and
        // writes that type. Another form is read like a Reset row and its row.absent is ignored;
        // every V_ABSENT row in the table names an int32_t member.
        if (row.form != VALUE_FORM::Int) {
            GetValue(store, row.section, row.key, row.form, row.member(settings));
            break;
        }
        // Starts from the absent value and not from the member, which holds the ordinary default
        // by now. For "Current Color Scheme" the member holds 2, `value` starts at 0, and a file
        // without the key ends with 0, while a stored 3 gives 3.
        int32_t value = static_cast<int32_t>(row.absent);
        store.GetInt(row.section, row.key, value);
        *static_cast<int32_t*>(row.member(settings)) = value;
        break;
    }
    // The functions find their own sections, since the row's section and key are null here.
    case PROFILE_RULE::Section:
        row.load(store, settings);
        break;
    // The fixed texts describe the program that saved the file; whatever the file holds under
    // these keys changes nothing in the block.
    case PROFILE_RULE::SaveOnly:
        break;
    }
}

// Puts one row into the store under the same section, key and form that the load uses, so a row
// needs no separate save code. Nothing is compared with the defaults: a value equal to its default
// is handed over too, and a later change of a default in the table does not alter profiles that
// already hold the key.
void SaveProfileValue(CIniStore& store, const PROFILE_VALUE& row, const PROFILE_SETTINGS& settings)
{
    switch (row.rule) {
    case PROFILE_RULE::Reset:
    case PROFILE_RULE::Keep:
    // An Absent row is saved like the others. Its absent value therefore matters for files that
    // lack the key, not for one that this table has written in full.
    case PROFILE_RULE::Absent:
        // The accessor takes a non-const block because loading shares it, hence the cast. Nothing
        // on this path may write through the pointer: the caller passed the settings as const and
        // expects a save to leave them as they are.
        PutValue(store, row.section, row.key, row.form, row.member(const_cast<PROFILE_SETTINGS&>(settings)));
        break;
    // Unlike `reset`, `save` is not checked for null, so a section that should only be loaded
    // would still need a function that does nothing.
    case PROFILE_RULE::Section:
        row.save(store, settings);
        break;
    // The text comes from the table and not from the block, so a version text is changed in its
    // FIXED row. It must not be null there, as it is passed on without the check SetDefault makes.
    case PROFILE_RULE::SaveOnly:
        store.PutString(row.section, row.key, row.text);
        break;
    }
}
