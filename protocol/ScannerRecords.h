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

// One criterion of the market filter, 48 bytes.
struct MARKET_FILTER_CRITERION {
    int32_t word0;
    int32_t word4;
    double value8;
    int32_t word16;
    int32_t word20;
    int32_t word24;
    double value28;
    int32_t word36;
    double value40;
};

// Type 114, 536 bytes. The profile stores these 536 bytes for a filter.
struct CMsgMarketFilter : public CMessage {
    CMsgMarketFilter();

    uint8_t byte32;
    uint8_t reserved2[3];
    int32_t word36;
    int32_t word40;
    uint8_t byte44;
    uint8_t byte45;
    uint8_t reserved3[2];
    int32_t word48;
    int32_t word52;
    MARKET_FILTER_CRITERION criteria[10];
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
CP_WIRE_AT(MARKET_FILTER_CRITERION, value8, 8);
CP_WIRE_AT(MARKET_FILTER_CRITERION, word16, 16);
CP_WIRE_AT(MARKET_FILTER_CRITERION, value28, 28);
CP_WIRE_AT(MARKET_FILTER_CRITERION, word36, 36);
CP_WIRE_AT(MARKET_FILTER_CRITERION, value40, 40);
CP_WIRE_AT(CMsgMarketFilter, byte32, 32);
CP_WIRE_AT(CMsgMarketFilter, word36, 36);
CP_WIRE_AT(CMsgMarketFilter, word40, 40);
CP_WIRE_AT(CMsgMarketFilter, byte44, 44);
CP_WIRE_AT(CMsgMarketFilter, byte45, 45);
CP_WIRE_AT(CMsgMarketFilter, word48, 48);
CP_WIRE_AT(CMsgMarketFilter, word52, 52);
CP_WIRE_AT(CMsgMarketFilter, criteria, 56);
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
