#pragma once

// The per-window settings record. Every tool window is created from one and keeps its own copy; the
// profile keeps the saved layout and the per-kind defaults as arrays of them (WindowSettingsIo.h).
// Scalars are the 32-bit fields the profile stores, the font the 60-byte font record, colours
// COLORREF (0x00BBGGRR). Copies share nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "settings/ListCodecs.h"

struct WINDOW_CHART_SETTINGS {
    int32_t loadAsDefault = 0;
    int32_t setAsDefault = 0;
    int32_t showMenuBar = 1;
    int32_t showVolume = 1;
    int32_t showVolumeColors = 0;
    int32_t showXGrid = 0;
    int32_t displayInfo = 1;
    int32_t showRegionalPrints = 0;
    int32_t showPriceView = 1;
    int32_t pinChart = 0;
    int32_t showDaySeparator = 0;
    int32_t showRealtimeLabel = 1;
    // Texts the chart window composes and parses itself.
    std::string symbol;
    std::string basicSettings;
    std::string overlay;
    std::string indicators;
    std::string indices;
    std::string property;
    int32_t previousBarCount = 25;
    RECT priceViewRect;
    RECT displayInfoRect;

    friend bool operator==(const WINDOW_CHART_SETTINGS&, const WINDOW_CHART_SETTINGS&) = default;
};

// What the market sorter puts into its ranking request (other scanners borrow a few limits).
struct WINDOW_SORTER_FILTER {
    int32_t timeSpan = 61;  // minutes, 2 to 60; 61 the whole day
    uint32_t stockCount = 30;
    float minPrice = 0;
    float maxPrice = 0;
    uint32_t minAvgVolume = 0;
    uint32_t maxAvgVolume = 0;
    uint32_t minVolumeRate = 0;
    uint32_t maxVolumeRate = 0;
    float minRange = 0;
    float maxRange = 0;
    float minChange = 0;
    float maxChange = 0;
    int32_t exchange = 2;
    uint32_t openingImbalance = 10000;
    uint32_t closingImbalance = 10000;

    friend bool operator==(const WINDOW_SORTER_FILTER&, const WINDOW_SORTER_FILTER&) = default;
};

// Window id of the main window's own record.
constexpr uint32_t kMainWindowId = 203;

struct WINDOW_SETTINGS {
    uint32_t windowId = 0;     // window-type id: the factory's switch key
    int32_t windowType = 0;    // kind within the id (market sorter ranking 1 to 10)
    RECT windowRect;           // left = right = 0: no position stored yet
    char symbol[32] = {};
    int32_t showCaption = 1;
    char account[32] = {};
    // Option slots: each window kind gives them a meaning of its own; the names tell the first use.
    int32_t linkedOpenBook = 0;
    RECT linkedOpenBookRect;
    int32_t linkedEcnBook = 0;
    int32_t linkedOrderTicket = 0;
    RECT linkedOrderTicketRect;
    RECT linkedEcnBookRect;
    int32_t changeColors = 1;
    int32_t hasBats = 0;
    int32_t hasArca = 0;
    int32_t hasEdga = 0;
    int32_t hasEdgx = 0;
    int32_t hasNyob = 0;
    STRING_LIST symbolList;
    int32_t autoAddSymbols = 0;
    int32_t autoAddExecSymbols = 0;
    std::string columnSettings;  // "name,width,...;" per list of the window
    LOGFONT font;                // empty face name: the window picks its own default
    int32_t showSmallTicket = 0;
    int32_t alwaysOnTop = 0;
    int32_t showTimeInPrints = 0;
    int32_t showPrints = 1;
    int32_t showLevel2Headers = 1;
    int32_t showInsideBidAsk = 1;
    int32_t showCloseAndOpen = 1;
    int32_t showLastAndNet = 1;
    int32_t linkId = 0;  // 0 none, 1 to 10 a coloured group, 11 all
    int32_t showLinkButton = 0;
    int32_t showAmex = 1;
    COLORREF backgroundColor = CLR_NONE;  // none: the colour scheme's item
    int32_t linkToFromMarketMaker = 0;
    WINDOW_CHART_SETTINGS chart;
    WINDOW_SORTER_FILTER sorterFilter;

    friend bool operator==(const WINDOW_SETTINGS&, const WINDOW_SETTINGS&) = default;
};

using WINDOW_SETTINGS_ARRAY = std::vector<WINDOW_SETTINGS>;

// Whether a stored window rectangle gives a place. Only a rectangle whose left and right are both 0
// stands for "no place stored": a window parked at the screen's left edge has a left of 0 and keeps its
// place.
inline bool HasStoredPlace(const RECT& rect) { return rect.left != 0 || rect.right != 0; }

static_assert(sizeof(LOGFONT) == 60 && sizeof(RECT) == 16 && sizeof(COLORREF) == 4);
