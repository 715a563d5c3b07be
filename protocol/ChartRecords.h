#pragma once

// What the chart server sends back on the chart connection: the 320-byte head of a chart reply (501)
// and of a time-and-sales history reply (506), the 40-byte bar of a chart reply, and the two packed
// records of an inflated time-and-sales history.

#include <cstdint>
#include <string_view>

#include "protocol/ServiceRecords.h"

#pragma pack(push, 4)

// Types 501 and 506: the request as it was asked (range, kind, interval), then the answer. The bars
// of a 501 follow at 320 (count of them); a 506 carries a zlib stream from 320 to the frame's end.
struct CMsgChartReply : public CMsgChartRequest {
    CMsgChartReply();

    std::string_view StatusText() const { return FieldText(statusText); }

    int32_t word212;
    char statusText[100];    // empty for a successful answer
    int32_t count;           // bar records (501) or history records (506); never trusted alone
};

// One bar of a chart reply. Note the order close, high, low.
struct CHART_BAR_RECORD {
    int32_t time;
    double open;
    double close;
    double high;
    double low;
    int32_t volume;
};

#pragma pack(pop)

#pragma pack(push, 1)

// An inflated history trade, 18 bytes.
struct TOS_TRADE_RECORD {
    int32_t time;
    char type;               // 'T'
    float price;
    int32_t size;            // shares
    char exchange[4];        // not terminated
    uint8_t mark;
};

// An inflated history quote, 26 bytes.
struct TOS_QUOTE_RECORD {
    int32_t time;
    char type;               // 'Q'
    float askPrice;
    float bidPrice;
    uint32_t askSize;        // shares
    uint32_t bidSize;
    char exchange[4];
    uint8_t mark;
};

#pragma pack(pop)

constexpr int32_t kChartReplyHeadSize = 320;

static_assert(sizeof(CMsgChartReply) == 320);
static_assert(sizeof(CHART_BAR_RECORD) == 40);
static_assert(sizeof(TOS_TRADE_RECORD) == 18);
static_assert(sizeof(TOS_QUOTE_RECORD) == 26);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgChartReply, word212, 212);
CP_WIRE_AT(CMsgChartReply, statusText, 216);
CP_WIRE_AT(CMsgChartReply, count, 316);
CP_WIRE_AT(CHART_BAR_RECORD, open, 4);
CP_WIRE_AT(CHART_BAR_RECORD, close, 12);
CP_WIRE_AT(CHART_BAR_RECORD, high, 20);
CP_WIRE_AT(CHART_BAR_RECORD, low, 28);
CP_WIRE_AT(CHART_BAR_RECORD, volume, 36);
CP_WIRE_AT(TOS_TRADE_RECORD, type, 4);
CP_WIRE_AT(TOS_TRADE_RECORD, price, 5);
CP_WIRE_AT(TOS_TRADE_RECORD, size, 9);
CP_WIRE_AT(TOS_TRADE_RECORD, exchange, 13);
CP_WIRE_AT(TOS_TRADE_RECORD, mark, 17);
CP_WIRE_AT(TOS_QUOTE_RECORD, askPrice, 5);
CP_WIRE_AT(TOS_QUOTE_RECORD, bidPrice, 9);
CP_WIRE_AT(TOS_QUOTE_RECORD, askSize, 13);
CP_WIRE_AT(TOS_QUOTE_RECORD, bidSize, 17);
CP_WIRE_AT(TOS_QUOTE_RECORD, exchange, 21);
CP_WIRE_AT(TOS_QUOTE_RECORD, mark, 25);
CP_WIRE_OFFSET_CHECKS_END
