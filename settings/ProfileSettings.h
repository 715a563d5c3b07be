#pragma once

// The settings block: every user setting of the workstation. The session creates one, LoadProfile
// fills it from the profile, the settings pages edit it in place, SaveProfile writes it back, and
// windows and the network threads read it. It is never copied as a whole and has no lock: members
// change on the interface thread only.
//
// "flag" members are 32-bit integers used as booleans. The key and default of every stored member
// are in the profile's value table (ProfileTable.cpp); the constructor sets those defaults.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "platform/core/WinTypes.h"
#include "protocol/ScannerRecords.h"
#include "settings/BasketSlots.h"
#include "settings/CColorMap.h"
#include "settings/ColorScheme.h"
#include "settings/ListCodecs.h"
#include "settings/PriceAlert.h"
#include "settings/WindowSettings.h"

struct CONNECTION_SETTINGS {
    // Index 0, 1 and 2: the primary, second and third server.
    std::string serverAddress[3];
    uint32_t dataPort[3] = {};
    uint32_t orderPort[3] = {};
    uint32_t chartPort[3] = {};
    int32_t showAllExecutions = 0;
    int32_t showAllMarketMoves = 0;
    int32_t cpuConservationMode = 0;
    int32_t loadNetworkProfile = 0;
    int32_t useESignalApi = 0;
    std::string connectionPassword;  // asked before the addresses may be edited
};

struct SETTINGS_STRINGS {
    uint32_t waveMax = 0;
    float waveLimit = 0;
    float ecnMarketLimit = 0;
    STRING_LIST stockSorterList;
    std::string accountList;
    std::string defaultAccount;  // not stored: put into orders that name no account
    std::string lastAccount;
    int32_t positionManagerFilter = 0;
    double accountCheckValue = 0;  // not stored: 0 after every load
    int32_t switchBuySellButtons = 0;
    int32_t switchStopPriceSize = 0;
    int32_t useQuickLotKeysForStop = 0;
    uint32_t huntTimeout = 0;
    int32_t huntPostBalance = 0;
    int32_t huntPostToFeed = 0;
    int32_t neverRouteArcaOutside = 0;
    int32_t neverRouteInetOutside = 0;
    int32_t neverRouteBatsOutside = 0;
    int32_t neverRouteSdotOutside = 0;
    int32_t neverRoutePreference = 0;
    int32_t neverRouteAll = 0;
    int32_t neverRouteEdgaOutside = 0;
    int32_t neverRouteEdgxOutside = 0;
    int32_t sendPreferenceAsDay = 0;
    int32_t checkNxOrder = 0;
    float bigPaythruArca = 0;
    float smallPaythruArca = 0;
    float bigPaythruAlgo = 0;
    float smallPaythruAlgo = 0;
    float bigPaythruSdot = 0;
    float smallPaythruSdot = 0;
    int32_t skipSdotFromHunt = 0;
    int32_t askSaveLayout = 0;
    int32_t basketCheckSpread = 0;
    float basketSpreadLimit = 0;
    int32_t basketSpreadShowWarning = 0;
    int32_t useSoundFileBuy = 0;
    int32_t useSoundFileSell = 0;
    int32_t useSoundFileShort = 0;
    int32_t useSoundFileCover = 0;
    uint32_t preferenceOrderTimeout = 0;
    int32_t savePhantomPositions = 0;
    int32_t sendAllOrdersHidden = 0;
    int32_t trueNickelIncrement = 0;
    std::string commission;  // decimal text
    int32_t cancelAllOnExit = 0;
    int32_t cancelAlertOrdersOnClose = 0;
    int32_t cancelAllOnResetKey = 0;
    int32_t sendDayOrdersExtended = 0;
    int32_t pnlCalculation = 0;  // 0 last trade, 1 bid/ask, 2 midpoint
};

struct MARKET_SETTINGS {
    uint32_t enterBasketOrder = 0;
    float priceFrom = 0;
    float priceTo = 0;
    uint32_t volumeFrom = 0;
    float spreadTo = 0;
    float netChangeFrom = 0;
    float netChangeTo = 0;
    float netChangeHighlightFrom = 0;
    float netChangeHighlightTo = 0;
    float priceGroupSize = 0;
    float inetGroupSize = 0;
    float clickEntryGroupSize = 0;
    float batsGroupSize = 0;
    float edgaGroupSize = 0;
    float edgxGroupSize = 0;
    int32_t pricePrecision = 0;
    int32_t inetDisplayType = 0;
    int32_t arcaDisplayType = 0;
    int32_t batsDisplayType = 0;
    int32_t edgaDisplayType = 0;
    int32_t edgxDisplayType = 0;
    int32_t nyseDisplayType = 0;
    int32_t encDisplayType = 0;  // -1 to 5
    int32_t selectTopMM = 0;
    int32_t lockSelectedMMInBox = 0;
    int32_t lockPrice = 0;
    int32_t lockMMAndPrice = 0;
    int32_t clearBoxOnCancel = 0;
    int32_t neverRouteNyseToInet = 0;
    int32_t showClickEntryOnStart = 0;
    float level2GroupingBasisPoints = 0;
    int32_t rightMouseFastOrders = 0;
    int32_t displayRegionalQuotes = 0;
    int32_t displayRegionalTrades = 0;
    int32_t displayL1AsMMBest = 0;
    int32_t lastPrintPrimaryOnly = 0;
    int32_t realtimeBox = 0;
    int32_t showOpenOrders = 0;
    int32_t showEcnOnlyBefore = 0;
    int32_t showEcnOnlyAfter = 0;
    int32_t showEcnPrints = 0;
    int32_t switchBoxToPreference = 0;
    int32_t boxFollowMMPrice = 0;
    STRING_VECTOR pricePreferenceSymbols;
    int32_t preferenceBySize = 0;
};

struct QUICK_BASKET {
    std::string basketName;
    std::string type;
    std::string side;
    uint32_t quantity = 0;
    std::string account;
};

// Slots no profile key carries, for the windows' own use.
struct SETTINGS_OPTIONS {
    char text[18][16] = {};
    int32_t flag[18] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1};
    int32_t highlightMM = 0;
    int32_t nyseKeepPriceLevel = 0;
    int32_t openBookKeepPriceLevel = 0;
};

// Wave and smart-sweep order options.
struct SETTINGS_TABLE {
    uint32_t arcaSize = 0;
    uint32_t batsSize = 0;
    uint32_t inetSize = 0;
    uint32_t sumoSize = 0;
    uint32_t sdotSize = 0;
    float slippage = 0;
    int32_t useWaveArcaLot = 0;
    int32_t useWaveBatsLot = 0;
    int32_t useWaveInetLot = 0;
    int32_t useWaveSumoLot = 0;
    int32_t useWaveSdotLot = 0;
    int32_t useWaveDayOrder = 0;
    uint32_t arcaOtcLotSize = 0;
    uint32_t batsOtcLotSize = 0;
    uint32_t inetOtcLotSize = 0;
    uint32_t soesOtcLotSize = 0;
    float otcSlippage = 0;
    int32_t otcArcaSize = 0;
    int32_t otcBatsSize = 0;
    int32_t otcInetSize = 0;
    int32_t otcSoesSize = 0;
    int32_t otcDay = 0;
    // The nine smart-sweep steps and the post-balance step.
    int32_t sweepVenue[9] = {};
    int32_t sweepVenuePostBalance = 0;
    int32_t sweepTif[9] = {};
    int32_t sweepTifPostBalance = 0;
    int32_t sweepPrice[9] = {};
    int32_t sweepPricePostBalance = 0;
    int32_t sweepRoutable[9] = {};
    int32_t sweepRoutablePostBalance = 0;
    int32_t sweepUsePostBalance = 0;
    float sweepPayThruSmall = 0;
    float sweepPayThruBig = 0;
    uint32_t sweepTimeout = 0;
};

struct ORDER_DEFAULTS {
    uint32_t defaultLotSize = 0;
    uint32_t maxLotSize = 0;
    uint32_t reserveSize = 0;
    uint32_t customSizeStep = 0;
    uint32_t sizeScroll = 0;
    uint32_t sizeScrollBig = 0;
    float priceScroll = 0;
    float priceScrollBig = 0;
    int32_t useDefaultDuration = 0;
    int32_t keepLotSize = 0;
    int32_t keepLotSizeOnNewSymbol = 0;
    int32_t useDefaultListedFeed = 0;
    int32_t useDefaultNasdaqFeed = 0;
    int32_t useDefaultListedOrder = 0;  // stored under "Always On Top"
    int32_t useDefaultNasdaqOrder = 0;
    int32_t defaultListedFeed = 0;  // feed codes
    int32_t defaultNasdaqFeed = 0;
    int32_t defaultListedFeedCover = 0;
    int32_t defaultNasdaqFeedCover = 0;
    int32_t defaultListedOrder = 0;  // order codes
    int32_t defaultListedOrderCover = 0;
    int32_t defaultNasdaqOrder = 0;
    int32_t defaultNasdaqOrderCover = 0;
    uint32_t defaultCustomCoverSize = 0;
    int32_t defaultDuration = 0;  // time-in-force codes
    int32_t defaultListedDurationCover = 0;
    int32_t defaultNasdaqDurationCover = 0;
    int32_t defaultListedPriceCover = 0;
    int32_t defaultNasdaqPriceCover = 0;
    STRING_VECTOR venues;
    int32_t orderEntryPassiveStyle = 0;
    int32_t orderEntryClearBox = 0;
    float defaultListedPayThruCover = 0;
    float defaultNasdaqPayThruCover = 0;
    int32_t defaultListedRoutableCover = 0;
    int32_t defaultNasdaqRoutableCover = 0;
    // A double click on a price opens the ticket at that side's price (set) or at the other side's
    // (clear). No profile key keeps it: every run starts with it clear.
    int32_t doubleClickAtMarket = 0;
};

// Basket window options.
struct SETTINGS_FLAGS {
    int32_t checkSpread = 0;
    float spreadLimit = 0;
    int32_t useRealTimePrices = 0;
    int32_t useBidAsk = 0;
    int32_t useLast = 0;
    int32_t useClose = 0;
    int32_t useOpen = 0;
    int32_t useAverage = 0;
    int32_t usePercentChange = 0;
    float realTimePriceDiff = 0;
    int32_t useDefaultSize = 0;
    int32_t defaultSize = 0;
    int32_t passiveStyle = 0;
    int32_t clearBox = 0;
    int32_t showWarningMessages = 0;
    int32_t keepOrderType = 0;
    int32_t keepOrderDuration = 0;
};

struct PROFILE_LAYOUT {
    WINDOW_SETTINGS_ARRAY windows;         // the saved layout, one record per open tool window
    WINDOW_SETTINGS_ARRAY defaultWindows;  // per window id, the record a new window starts from
    BASKET_SLOT_ARRAY baskets;
    SETTINGS_STRINGS trading;
    MARKET_SETTINGS market;
    CColorMap colors;
    INT_MAP mmColors;  // market-maker id -> highlight colour
    int32_t autoAddSortSymbols = 0;
    int32_t autoAddExecSortSymbols = 0;
    CKeyMap keyMap;
    int32_t colorScheme = 0;     // COLOR_SCHEME of `colors`
    int32_t ecnColorScheme = 0;  // COLOR_SCHEME of the session's ECN colour map
    QUICK_BASKET quickBaskets[3];
    SETTINGS_OPTIONS options;
    SETTINGS_TABLE wave;
    uint32_t maxBaskets = 0;
    uint32_t maxShares = 0;
    int32_t dateInBasketName = 0;
    int32_t basketSide = 0;
    std::string basketName;
    std::string basketMethod;
    int32_t basketRoundLot = 0;
    int32_t basketQuantity = 0;
    int32_t orderConfirms = 0;
    std::string costOfCarrySell;
    std::string costOfCarryBuy;
    std::string plCalcBuy;
    std::string plCalcSell;
    std::string customScreenPassword;
    int32_t goFlat = 0;
    int32_t goFlatNetExposure = 0;
    int32_t allowSumoTrades = 0;
    int32_t separateReplaceWindow = 0;
    int32_t showWaveView = 0;
    int32_t useFastMarketOrders = 0;
    int32_t enableExcelClient = 0;
    std::string slippageSell;
    std::string slippageBuy;
    std::string basketSymbol;
    std::string basketAccount;
    int32_t sendOrdersToDesk = 0;
    int32_t replaceOrdersToDesk = 0;
    float level2Spacing = 0;
    STRING_LIST lowercaseMMs;
    STRING_LIST underlineMMs;
    STRING_LIST hiddenMMs;
    STRING_LIST hiddenTosMMs;
    STRING_VECTOR defaultsWinIds;  // ids (decimal texts) that have a record in defaultWindows
    std::string timeSalesColor;
    LOGFONT timeSalesFont;
    std::string chartCustomSettings;
    std::string chartDefaultSettings;
    WINDOW_CHART_SETTINGS chartDefaults;  // what a new chart starts from
    std::vector<CMsgMarketFilter> marketFilters;  // only the first record is stored
    PRICE_ALERT_LIST priceAlerts;
    int32_t priceAlertsPopup = 0;
    int32_t playSoundOnPriceAlerts = 0;
    int32_t addPhantomPosition = 0;
    std::string priceAlertsSound;
    COLORREF priceAlertBackColor = 0;
    COLORREF priceAlertTextColor = 0;
    RECT priceAlertDialogRect;
    std::map<std::string, std::string> traderKeys;  // key text -> "...TRADER_KEY_..." text
};

struct PROFILE_SETTINGS {
    PROFILE_SETTINGS();
    PROFILE_SETTINGS(const PROFILE_SETTINGS&) = delete;
    PROFILE_SETTINGS& operator=(const PROFILE_SETTINGS&) = delete;

    RECT mainWindowRect;
    std::string logDirectory;
    std::string basketDirectory;
    std::string soundFileBuy;
    std::string soundFileSell;
    std::string soundFileShort;
    std::string soundFileCover;
    std::string newsUrl[3];  // "%s" stands for the symbol
    std::string riskReportUrl;
    std::string profileDirectory;  // root of the per-user network profiles
    char userName[32] = {};
    int32_t showWindowsIcons = 0;
    CONNECTION_SETTINGS connection;
    PROFILE_LAYOUT layout;
    ORDER_DEFAULTS orderDefaults;
    SETTINGS_FLAGS basket;
    int32_t unsubscribeExpiration = 0;  // seconds
    uint32_t level2MaxSymbols = 0;
};

// The colour of button faces (the interface layer's fixed system colour of that name), which the
// price-alert pop-up takes as its default background.
constexpr COLORREF kButtonFaceColor = RGB(192, 192, 192);
