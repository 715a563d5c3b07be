#pragma once

// Scanner and sorter records: imbalances, indications, security status (full and compact forms), the
// market filter, the sorter request and entries, new highs and lows, crossed markets.

#include "protocol/CUserMessage.h"

#pragma pack(push, 4)

// Type 110, 200 bytes.
struct CMsgImbalance : public CUserMessage {
    CMsgImbalance();

    int32_t time;            // time word of the first imbalance (now)
    int32_t imbalance;       // shares at that time
    int32_t volume;
};

// Type 136, 216 bytes.
struct CMsgImbalanceDetail : public CMsgImbalance {
    CMsgImbalanceDetail();

    int32_t pairedVolume;
    float estimatedPrice;
    int32_t currentTime;     // now
    int32_t currentImbalance;
};

// Type 306, 44 bytes: compact imbalance kept per symbol.
struct CMsgImbalanceRec : public CMessage {
    CMsgImbalanceRec();
    void FromImbalance(const CMsgImbalance& source);

    int32_t time;            // now
    int32_t imbalance;
    int32_t volume;
};

// Type 317, 72 bytes.
struct CMsgImbalanceDetailRec : public CMsgImbalanceRec {
    CMsgImbalanceDetailRec();
    void FromImbalanceDetail(const CMsgImbalanceDetail& source);

    int32_t pairedVolume;
    float estimatedPrice;
    int32_t currentTime;     // now
    int32_t currentImbalance;
    char code;               // blank
    uint8_t reserved2[3];
    int32_t reserved3;
    int32_t reserved4;
};

// Type 111, 200 bytes.
struct CMsgIndication : public CUserMessage {
    CMsgIndication();

    float bidPrice;          // indicated bid
    float askPrice;          // indicated ask
    float price3;
};

// Type 312, 44 bytes.
struct CMsgIndicationRec : public CMessage {
    CMsgIndicationRec();
    void FromIndication(const CMsgIndication& source);

    float bidPrice;
    float askPrice;
    float price3;
};

// Type 113, 200 bytes.
struct CMsgSecurityStatus : public CUserMessage {
    CMsgSecurityStatus();

    int32_t status;          // 1 opening delay, 2 halt, 3 resume, 4 no open / no resume
    int32_t reason;
    int32_t time;
};

// Type 313, 44 bytes.
struct CMsgSecurityStatusRec : public CMessage {
    CMsgSecurityStatusRec();
    void FromSecurityStatus(const CMsgSecurityStatus& source);

    int32_t status;
    int32_t reason;
    int32_t time;            // now
};

// One criterion of the market filter, 48 bytes (codes in protocol/MarketFilterCodes.h).
struct MARKET_FILTER_CRITERION {
    int32_t firstIndicator;   // MARKET_INDICATOR
    int32_t firstDays;        // days ago (Open .. Low, Volume) or the period (SMA, Avg. Volume)
    double valueFrom;         // the lower number of a Between comparison
    int32_t action;           // MARKET_ACTION
    int32_t secondIndicator;  // MARKET_INDICATOR; Value compares with a number
    int32_t secondDays;
    double value;             // the number compared with; the upper number of a Between comparison
    int32_t mathOperation;    // MATH_OPERATOR applied to the second operand
    double mathOperand;       // 0: no math operation
};

// Type 114, 536 bytes: subscribes (flag 1), replaces or ends (flag 0) a scan the data server runs. Also
// the stored form of a filter (the settings block's list, the profile). Copies take only the criteria
// in force, as many as the count says (never more than ten).
struct CMsgMarketFilter : public CMessage {
    static constexpr int kMaxCriteria = 10;

    CMsgMarketFilter();
    // The header of a new record with the source's size and type, the fields from offset 32 to 55 and
    // the source's criteria in force; the others zero.
    CMsgMarketFilter(const CMsgMarketFilter& source);
    // The fields from offset 32 to 55 and the source's criteria in force; the header and the criteria
    // beyond the source's count keep what this record held.
    CMsgMarketFilter& operator=(const CMsgMarketFilter& source);
    ~CMsgMarketFilter() = default;

    // The criteria count clamped to 0 .. 10 (a stored record may hold anything).
    int CriteriaInForce() const;
    // Fields 32 .. 55 of this record from the source's.
    void CopyFields(const CMsgMarketFilter& source);

    uint8_t subscribe;        // 1 subscribe, 0 end the scan
    uint8_t reserved2[3];
    int32_t traderId;         // the session's in every record sent; 0 in stored copies
    int32_t filterId;         // 1 or more: the scan and its hits
    uint8_t nyse;             // 1: NYSE symbols are scanned
    uint8_t nasdaq;           // 1: NASDAQ symbols are scanned
    uint8_t reserved3[2];
    int32_t tickCondition;    // 0 none, 1 tick up, 2 tick down
    int32_t count;            // criteria in force
    MARKET_FILTER_CRITERION criteria[kMaxCriteria];
};

// Type 303, 92 bytes: the data server's answer to a market filter. Header market word 0: the
// subscription is acknowledged; 52: a hit of the filter; other words mean nothing here.
struct CMsgMarketFilterHit : public CMessage {
    static constexpr int32_t kAcknowledgement = 0;
    static constexpr int32_t kHit = 52;

    CMsgMarketFilterHit();

    uint8_t hit;              // not 0 for a hit to be shown
    uint8_t reserved2[7];
    int32_t filterId;
    float bid;
    float ask;
    float last;
    float open;
    float close;
    float high;
    float low;
    float sma;
    int32_t bidSize;
    int32_t askSize;
    int32_t lastSize;
    int32_t volume;
};

// Type 117, 88 bytes: the ranking a top-movers window asks the data server for. The header's market
// word holds 52, the length of the body after 36 bytes. A bound of 0 means none.
struct CMsgSorterRequest : public CMessage {
    CMsgSorterRequest();

    int32_t timeSpan;        // minutes; 61 = the whole day
    float minPrice;
    float maxPrice;
    int32_t minAvgVolume;
    int32_t maxAvgVolume;
    int32_t minVolumeRate;
    int32_t maxVolumeRate;
    float minRange;
    float maxRange;
    float minChange;
    float maxChange;
    float minChange2;        // the server reads the change bounds a second time here
    float maxChange2;
    int32_t exchange;        // 1 NASDAQ, 2 NYSE, 4 AMEX, 8 OTC; 2 from the constructor
};

// Type 301, 108 bytes: a symbol's recent moves; market word = listing market (1 NASDAQ, 2 NYSE,
// 33 AMEX, 49 OTC BB). Age bytes: 0 newest, 9 and above not shown, 0xFF from the constructor.
struct CMsgMarketSorter : public CMessage {
    CMsgMarketSorter();

    // Counts the ages below 9 of each array into the three counts.
    void CountMoves();
    // Every shown age grows by one, up to 9; ages above 8 stay as they are.
    void AgeMoves();

    uint8_t upAges[16];
    uint8_t downAges[16];
    uint8_t printAges[16];
    int32_t upCount;
    int32_t downCount;
    int32_t printCount;
    float change;
    uint32_t volume;
    uint8_t reserved2[8];
};

// Type 314, 68 bytes: one symbol of a top-movers ranking, answering a type 117 request.
struct CMsgTopMover : public CMessage {
    CMsgTopMover();

    int32_t timeSpan;        // minutes the figures were computed for; 61 = the day
    float price;
    float change;
    float percentChange;
    float range;
    uint32_t volumeRate;
    uint32_t avgVolume;
    int32_t time;            // hour * 100 + minute
    int32_t direction;       // last move: 1 up, -1 down, anything else none
};

// Type 302, 40 bytes.
struct CMsgNewHighLow : public CMessage {
    CMsgNewHighLow();

    float price;
    float price2;
};

// Type 304, 44 bytes.
struct CMsgCrossed : public CMessage {
    CMsgCrossed();

    int32_t time;
    float bidPrice;
    float askPrice;
};

#pragma pack(pop)

static_assert(sizeof(CMsgImbalance) == 200);
static_assert(sizeof(CMsgImbalanceDetail) == 216);
static_assert(sizeof(CMsgImbalanceRec) == 44);
static_assert(sizeof(CMsgImbalanceDetailRec) == 72);
static_assert(sizeof(CMsgIndication) == 200);
static_assert(sizeof(CMsgIndicationRec) == 44);
static_assert(sizeof(CMsgSecurityStatus) == 200);
static_assert(sizeof(CMsgSecurityStatusRec) == 44);
static_assert(sizeof(MARKET_FILTER_CRITERION) == 48);
static_assert(sizeof(CMsgMarketFilter) == 536);
static_assert(sizeof(CMsgMarketFilterHit) == 92);
static_assert(sizeof(CMsgSorterRequest) == 88);
static_assert(sizeof(CMsgMarketSorter) == 108);
static_assert(sizeof(CMsgTopMover) == 68);
static_assert(sizeof(CMsgNewHighLow) == 40);
static_assert(sizeof(CMsgCrossed) == 44);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgImbalance, time, 188);
CP_WIRE_AT(CMsgImbalance, imbalance, 192);
CP_WIRE_AT(CMsgImbalance, volume, 196);
CP_WIRE_AT(CMsgImbalanceDetail, pairedVolume, 200);
CP_WIRE_AT(CMsgImbalanceDetail, estimatedPrice, 204);
CP_WIRE_AT(CMsgImbalanceDetail, currentTime, 208);
CP_WIRE_AT(CMsgImbalanceDetail, currentImbalance, 212);
CP_WIRE_AT(CMsgImbalanceRec, time, 32);
CP_WIRE_AT(CMsgImbalanceRec, imbalance, 36);
CP_WIRE_AT(CMsgImbalanceRec, volume, 40);
CP_WIRE_AT(CMsgImbalanceDetailRec, pairedVolume, 44);
CP_WIRE_AT(CMsgImbalanceDetailRec, estimatedPrice, 48);
CP_WIRE_AT(CMsgImbalanceDetailRec, currentTime, 52);
CP_WIRE_AT(CMsgImbalanceDetailRec, currentImbalance, 56);
CP_WIRE_AT(CMsgImbalanceDetailRec, code, 60);
CP_WIRE_AT(CMsgImbalanceDetailRec, reserved3, 64);
CP_WIRE_AT(CMsgImbalanceDetailRec, reserved4, 68);
CP_WIRE_AT(CMsgIndication, bidPrice, 188);
CP_WIRE_AT(CMsgIndication, askPrice, 192);
CP_WIRE_AT(CMsgIndication, price3, 196);
CP_WIRE_AT(CMsgIndicationRec, bidPrice, 32);
CP_WIRE_AT(CMsgIndicationRec, askPrice, 36);
CP_WIRE_AT(CMsgIndicationRec, price3, 40);
CP_WIRE_AT(CMsgSecurityStatus, status, 188);
CP_WIRE_AT(CMsgSecurityStatus, reason, 192);
CP_WIRE_AT(CMsgSecurityStatus, time, 196);
CP_WIRE_AT(CMsgSecurityStatusRec, status, 32);
CP_WIRE_AT(CMsgSecurityStatusRec, reason, 36);
CP_WIRE_AT(CMsgSecurityStatusRec, time, 40);
CP_WIRE_AT(MARKET_FILTER_CRITERION, firstDays, 4);
CP_WIRE_AT(MARKET_FILTER_CRITERION, valueFrom, 8);
CP_WIRE_AT(MARKET_FILTER_CRITERION, action, 16);
CP_WIRE_AT(MARKET_FILTER_CRITERION, secondIndicator, 20);
CP_WIRE_AT(MARKET_FILTER_CRITERION, secondDays, 24);
CP_WIRE_AT(MARKET_FILTER_CRITERION, value, 28);
CP_WIRE_AT(MARKET_FILTER_CRITERION, mathOperation, 36);
CP_WIRE_AT(MARKET_FILTER_CRITERION, mathOperand, 40);
CP_WIRE_AT(CMsgMarketFilter, subscribe, 32);
CP_WIRE_AT(CMsgMarketFilter, traderId, 36);
CP_WIRE_AT(CMsgMarketFilter, filterId, 40);
CP_WIRE_AT(CMsgMarketFilter, nyse, 44);
CP_WIRE_AT(CMsgMarketFilter, nasdaq, 45);
CP_WIRE_AT(CMsgMarketFilter, tickCondition, 48);
CP_WIRE_AT(CMsgMarketFilter, count, 52);
CP_WIRE_AT(CMsgMarketFilter, criteria, 56);
CP_WIRE_AT(CMsgMarketFilterHit, hit, 32);
CP_WIRE_AT(CMsgMarketFilterHit, filterId, 40);
CP_WIRE_AT(CMsgMarketFilterHit, bid, 44);
CP_WIRE_AT(CMsgMarketFilterHit, sma, 72);
CP_WIRE_AT(CMsgMarketFilterHit, bidSize, 76);
CP_WIRE_AT(CMsgMarketFilterHit, volume, 88);
CP_WIRE_AT(CMsgSorterRequest, timeSpan, 32);
CP_WIRE_AT(CMsgSorterRequest, minPrice, 36);
CP_WIRE_AT(CMsgSorterRequest, minAvgVolume, 44);
CP_WIRE_AT(CMsgSorterRequest, minVolumeRate, 52);
CP_WIRE_AT(CMsgSorterRequest, minRange, 60);
CP_WIRE_AT(CMsgSorterRequest, minChange, 68);
CP_WIRE_AT(CMsgSorterRequest, maxChange, 72);
CP_WIRE_AT(CMsgSorterRequest, minChange2, 76);
CP_WIRE_AT(CMsgSorterRequest, maxChange2, 80);
CP_WIRE_AT(CMsgSorterRequest, exchange, 84);
CP_WIRE_AT(CMsgMarketSorter, upAges, 32);
CP_WIRE_AT(CMsgMarketSorter, downAges, 48);
CP_WIRE_AT(CMsgMarketSorter, printAges, 64);
CP_WIRE_AT(CMsgMarketSorter, upCount, 80);
CP_WIRE_AT(CMsgMarketSorter, downCount, 84);
CP_WIRE_AT(CMsgMarketSorter, printCount, 88);
CP_WIRE_AT(CMsgMarketSorter, change, 92);
CP_WIRE_AT(CMsgMarketSorter, volume, 96);
CP_WIRE_AT(CMsgTopMover, timeSpan, 32);
CP_WIRE_AT(CMsgTopMover, price, 36);
CP_WIRE_AT(CMsgTopMover, change, 40);
CP_WIRE_AT(CMsgTopMover, percentChange, 44);
CP_WIRE_AT(CMsgTopMover, range, 48);
CP_WIRE_AT(CMsgTopMover, volumeRate, 52);
CP_WIRE_AT(CMsgTopMover, avgVolume, 56);
CP_WIRE_AT(CMsgTopMover, time, 60);
CP_WIRE_AT(CMsgTopMover, direction, 64);
CP_WIRE_AT(CMsgNewHighLow, price, 32);
CP_WIRE_AT(CMsgNewHighLow, price2, 36);
CP_WIRE_AT(CMsgCrossed, time, 32);
CP_WIRE_AT(CMsgCrossed, bidPrice, 36);
CP_WIRE_AT(CMsgCrossed, askPrice, 40);
CP_WIRE_OFFSET_CHECKS_END
