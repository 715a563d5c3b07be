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

// Type 117, 88 bytes. The header's market word holds 52, the length of the body after 36 bytes.
struct CMsgSorterRequest : public CMessage {
    CMsgSorterRequest();

    int32_t period;          // minutes; 61 = the whole day
    float value36;
    float value40;
    int32_t word44;
    int32_t word48;
    int32_t word52;
    int32_t word56;
    float value60;
    float value64;
    float value68;
    float value72;
    float value76;
    float value80;
    int32_t word84;          // 2
};

// Type 301, 108 bytes: one ranked sorter entry; market word = listing market.
struct CMsgMarketSorter : public CMessage {
    CMsgMarketSorter();

    uint8_t field32[16];     // 0xFF from the constructor
    uint8_t field48[16];     // 0xFF
    uint8_t field64[16];     // 0xFF
    uint8_t tail[28];        // 0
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
CP_WIRE_AT(CMsgSorterRequest, period, 32);
CP_WIRE_AT(CMsgSorterRequest, value36, 36);
CP_WIRE_AT(CMsgSorterRequest, word44, 44);
CP_WIRE_AT(CMsgSorterRequest, value60, 60);
CP_WIRE_AT(CMsgSorterRequest, value76, 76);
CP_WIRE_AT(CMsgSorterRequest, value80, 80);
CP_WIRE_AT(CMsgSorterRequest, word84, 84);
CP_WIRE_AT(CMsgMarketSorter, field32, 32);
CP_WIRE_AT(CMsgMarketSorter, field48, 48);
CP_WIRE_AT(CMsgMarketSorter, field64, 64);
CP_WIRE_AT(CMsgMarketSorter, tail, 80);
CP_WIRE_AT(CMsgNewHighLow, price, 32);
CP_WIRE_AT(CMsgNewHighLow, price2, 36);
CP_WIRE_AT(CMsgCrossed, time, 32);
CP_WIRE_AT(CMsgCrossed, bidPrice, 36);
CP_WIRE_AT(CMsgCrossed, askPrice, 40);
CP_WIRE_OFFSET_CHECKS_END
