#pragma once

// Market-data records of the data connection: subscription, symbol information, Level 1, Level 2,
// the day-volume summary and trades. All are built on the bare 32-byte header.

#include "protocol/CMessage.h"

#pragma pack(push, 4)

// Type 101, 72 bytes. Sent on the data connection.
struct CMsgSubscribe : public CMessage {
    CMsgSubscribe();

    int32_t subscribe;     // 1 subscribe, 0 unsubscribe
    int32_t kind;          // 0 symbol, 1 sorter, 2 highs/lows, 3 alerts, 4 crossed, 5/6/7/13/15 executions
    int32_t flags;         // kind 0: kSubscribeLevel1 | kSubscribeLevel2 [| kSubscribeOverTcp]
    uint8_t reserved2[28];
};

constexpr int32_t kSubscribeLevel1 = 0x01;
constexpr int32_t kSubscribeLevel2 = 0x10;
constexpr int32_t kSubscribeOverTcp = 0x1000000;  // over the data connection even while multicast is on

// Type 103, 248 bytes: static and daily information of a symbol.
struct CMsgInfo : public CMessage {
    CMsgInfo();

    char name[128];          // security name
    uint8_t codes[5];        // [0] listing market, [1] security kind, then three further codes
    uint8_t reserved2[59];
    int32_t time;            // stamped by the receiving symbol record when a day high or low arrives
    float price1;            // first price of the day's set
    float price2;            // second price of the day's set
    float high;              // day high
    float low;               // day low
    int32_t reserved3;
};

// Type 104, 72 bytes: the inside quote; the header's market word names the feed.
struct CMsgLevel1 : public CMessage {
    CMsgLevel1();

    // Merges an update into this quote. What the update lacks (bid/ask price or size not above 0, word64
    // of 0) is written back into the update, so that it carries the whole quote onwards.
    void MergeFrom(CMsgLevel1& update);

    float bidPrice;
    int32_t bidSize;
    char bidCode;
    uint8_t reserved2[3];
    float askPrice;
    int32_t askSize;
    char askCode;
    uint8_t reserved3[3];
    int32_t word56;
    int32_t word60;          // 1 from the constructor
    int32_t word64;
    int32_t word68;
};

// Type 105, 60 bytes: one Level 2 entry, a market maker's quote or an ECN order.
struct CMsgLevel2 : public CMessage {
    CMsgLevel2();

    // At most 7 characters, trimmed, upper case.
    void SetMMID(std::string_view text);
    template <std::size_t M>
    void SetMMID(const char (&text)[M]) { SetMMID(FieldText(text)); }
    std::string_view MMID() const { return FieldText(mmid); }

    uint32_t reference;      // ECN order reference; as signed -2/-3/-4 a command (clear feed, remove MM, remove price)
    float bidPrice;
    int32_t bidSize;
    float askPrice;
    int32_t askSize;
    char mmid[8];            // "ORDER" for entries built for the trader's own orders
};

// Type 107, 44 bytes: the day volume summary, carried only inside the symbol snapshot.
struct CMsgLevel1Summary : public CMessage {
    CMsgLevel1Summary();

    uint32_t volume;         // day's cumulative volume (read unsigned)
    uint8_t code;
    uint8_t reserved2[3];
    int32_t word40;
};

// Type 108, 72 bytes: one trade.
struct CMsgTrade : public CMessage {
    CMsgTrade();

    float price;
    int32_t shares;          // trade size
    int32_t time;            // now, from the constructor
    int32_t reserved2;
    uint8_t flags;           // high four bits: position against the quote (set by the receiving record)
    uint8_t reserved3[3];
    float vwap;              // volume-weighted average price, set by the receiving record
    int32_t reserved4;
    int32_t reserved5;
    char marketCenter[8];    // e.g. "ADF"
};

// Trade position against the quote, in the high four bits of CMsgTrade::flags.
constexpr uint8_t kTradeAtBid = 0x00;
constexpr uint8_t kTradeAtAsk = 0x10;
constexpr uint8_t kTradeBelowBid = 0x20;
constexpr uint8_t kTradeAboveAsk = 0x30;
constexpr uint8_t kTradeInside = 0x40;

#pragma pack(pop)

static_assert(sizeof(CMsgSubscribe) == 72);
static_assert(sizeof(CMsgInfo) == 248);
static_assert(sizeof(CMsgLevel1) == 72);
static_assert(sizeof(CMsgLevel2) == 60);
static_assert(sizeof(CMsgLevel1Summary) == 44);
static_assert(sizeof(CMsgTrade) == 72);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgSubscribe, subscribe, 32);
CP_WIRE_AT(CMsgSubscribe, kind, 36);
CP_WIRE_AT(CMsgSubscribe, flags, 40);
CP_WIRE_AT(CMsgSubscribe, reserved2, 44);
CP_WIRE_AT(CMsgInfo, name, 32);
CP_WIRE_AT(CMsgInfo, codes, 160);
CP_WIRE_AT(CMsgInfo, reserved2, 165);
CP_WIRE_AT(CMsgInfo, time, 224);
CP_WIRE_AT(CMsgInfo, price1, 228);
CP_WIRE_AT(CMsgInfo, price2, 232);
CP_WIRE_AT(CMsgInfo, high, 236);
CP_WIRE_AT(CMsgInfo, low, 240);
CP_WIRE_AT(CMsgInfo, reserved3, 244);
CP_WIRE_AT(CMsgLevel1, bidPrice, 32);
CP_WIRE_AT(CMsgLevel1, bidSize, 36);
CP_WIRE_AT(CMsgLevel1, bidCode, 40);
CP_WIRE_AT(CMsgLevel1, askPrice, 44);
CP_WIRE_AT(CMsgLevel1, askSize, 48);
CP_WIRE_AT(CMsgLevel1, askCode, 52);
CP_WIRE_AT(CMsgLevel1, word56, 56);
CP_WIRE_AT(CMsgLevel1, word60, 60);
CP_WIRE_AT(CMsgLevel1, word64, 64);
CP_WIRE_AT(CMsgLevel1, word68, 68);
CP_WIRE_AT(CMsgLevel2, reference, 32);
CP_WIRE_AT(CMsgLevel2, bidPrice, 36);
CP_WIRE_AT(CMsgLevel2, bidSize, 40);
CP_WIRE_AT(CMsgLevel2, askPrice, 44);
CP_WIRE_AT(CMsgLevel2, askSize, 48);
CP_WIRE_AT(CMsgLevel2, mmid, 52);
CP_WIRE_AT(CMsgLevel1Summary, volume, 32);
CP_WIRE_AT(CMsgLevel1Summary, code, 36);
CP_WIRE_AT(CMsgLevel1Summary, word40, 40);
CP_WIRE_AT(CMsgTrade, price, 32);
CP_WIRE_AT(CMsgTrade, shares, 36);
CP_WIRE_AT(CMsgTrade, time, 40);
CP_WIRE_AT(CMsgTrade, reserved2, 44);
CP_WIRE_AT(CMsgTrade, flags, 48);
CP_WIRE_AT(CMsgTrade, vwap, 52);
CP_WIRE_AT(CMsgTrade, reserved4, 56);
CP_WIRE_AT(CMsgTrade, reserved5, 60);
CP_WIRE_AT(CMsgTrade, marketCenter, 64);
CP_WIRE_OFFSET_CHECKS_END
