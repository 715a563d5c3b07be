#pragma once

// Service records of the data and chart side: multicast control and recovery, compression and
// settings switches, news requests, commodity and option requests, keep-alive, server time and the
// chart data request.

#include "protocol/CUserMessage.h"

#pragma pack(push, 4)

// Type 116, 48 bytes: multicast gap recovery request.
struct CMsgRecoveryRequest : public CMessage {
    CMsgRecoveryRequest();

    int32_t user;            // the trader id, 0 when there is none
    int32_t firstMissing;
    int32_t lastMissing;
    int32_t gapType;         // type of the message that showed the gap
};

// Type 118 (compression) and type 122 (multicast settings), at least 36 bytes: one switch word.
struct CMsgSwitch : public CMessage {
    int32_t on;
};

// Type 123, at least 56 bytes.
struct CMsgBranchSubscribeReply : public CMessage {
    int32_t level;           // 0 Level 1, 1 Level 2
    char address[16];        // group address as dotted IPv4 text
    int32_t port;
};

// Type 124, 36 bytes.
struct CMsgGroupInfoRequest : public CMessage {
    CMsgGroupInfoRequest();

    int32_t level;
};

// Type 125, at least 40 bytes.
struct CMsgBranchInit : public CMessage {
    int32_t level;
    int32_t sequence;        // sequence number of the server's snapshot of the stream
};

// Type 126, 40 bytes; market word 57 ("News"), symbol = the headline filter text.
struct CMsgNewsRequest : public CMessage {
    CMsgNewsRequest();

    uint8_t start;           // 1 start, 0 stop
    uint8_t reserved2[3];
    int32_t traderId;
};

// Type 127, 72 bytes; market word 57.
struct CMsgNewsStoryRequest : public CMessage {
    CMsgNewsStoryRequest();

    char reference[40];      // story reference, at most 39 characters
};

// The 56-byte head shared by the commodity request (128) and response (129).
struct CMsgCommodityBase : public CMessage {
    CMsgCommodityBase();

    char root[8];
    char text40[16];
};

// Type 128, 64 bytes; market word 15.
struct CMsgCommodityRequest : public CMsgCommodityBase {
    CMsgCommodityRequest();

    int32_t word56;          // 1
    int32_t word60;          // 3
};

// Type 132, 56 bytes; market word 15, symbol = the underlying.
struct CMsgOptionRequest : public CMessage {
    CMsgOptionRequest();

    float centrePrice;
    int32_t word36;          // 2
    int32_t word40;          // 2
    uint8_t bytes44[5];
    uint8_t reserved2[3];
    int32_t word52;          // 1
};

// Type 133 head (type 129 has the same shape): the request's fields 32 to 51, then the item counts and
// the item size; item i starts at kOptionItemsOffset + i x itemSize, a NUL-terminated symbol. None of
// the three words is trusted: readers bound them by the frame's size and the bytes received.
struct CMsgOptionResponseHead : public CMessage {
    float centrePrice;
    int32_t word36;
    int32_t word40;
    uint8_t bytes44[5];
    uint8_t reserved2[3];
    int32_t itemsCarried;    // items the frame holds; an index at or past it is an empty item
    int32_t itemsToRead;     // items the reader walks
    int32_t itemSize;        // 16
    int32_t pointerWord;     // the sender's own pointer: meaningless here
};
constexpr int32_t kOptionItemsOffset = 68;

// Type 402, 44 bytes; market word 13 ("Clnt").
struct CMsgPing : public CMessage {
    CMsgPing();

    int32_t seconds;         // local time in seconds
    uint16_t milliseconds;
    int16_t timeZoneMinutes; // minutes west of UTC
    int16_t daylightSaving;
    uint8_t reserved2[2];
};

// Type 404, at least 36 bytes.
struct CMsgTime : public CMessage {
    int32_t serverTime;      // seconds; kept sign-extended to 64 bits
};

// Types 501, 506, 509, 212 bytes; sent on the chart connection.
struct CMsgChartRequest : public CUserMessage {
    CMsgChartRequest();
    CMsgChartRequest(const CMsgChartRequest& other);
    CMsgChartRequest& operator=(const CMsgChartRequest& other);

    // Size and type words, word188, the symbol (through SetSymbol), the user id and 192..211. The copy
    // keeps its own basket id, wave id, texts and market word.
    void CopyFrom(const CMsgChartRequest& other);

    int32_t word188;
    int32_t kind;            // 2 from the constructor; an intraday request sends 1
    int32_t fromTime;        // earlier end of the range (now)
    int32_t toTime;          // later end (now)
    int32_t word204;
    int32_t word208;
};

#pragma pack(pop)

constexpr int32_t kMinCompressionSize = 36;
constexpr int32_t kMinSettingsSize = 36;
constexpr int32_t kMinBranchSubscribeReplySize = 56;
constexpr int32_t kMinBranchInitSize = 40;
constexpr int32_t kMinTimeSize = 36;

static_assert(sizeof(CMsgRecoveryRequest) == 48);
static_assert(sizeof(CMsgSwitch) == 36);
static_assert(sizeof(CMsgBranchSubscribeReply) == 56);
static_assert(sizeof(CMsgGroupInfoRequest) == 36);
static_assert(sizeof(CMsgBranchInit) == 40);
static_assert(sizeof(CMsgNewsRequest) == 40);
static_assert(sizeof(CMsgNewsStoryRequest) == 72);
static_assert(sizeof(CMsgCommodityBase) == 56);
static_assert(sizeof(CMsgCommodityRequest) == 64);
static_assert(sizeof(CMsgOptionRequest) == 56);
static_assert(sizeof(CMsgOptionResponseHead) == 68);
static_assert(sizeof(CMsgPing) == 44);
static_assert(sizeof(CMsgTime) == 36);
static_assert(sizeof(CMsgChartRequest) == 212);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgRecoveryRequest, user, 32);
CP_WIRE_AT(CMsgRecoveryRequest, firstMissing, 36);
CP_WIRE_AT(CMsgRecoveryRequest, lastMissing, 40);
CP_WIRE_AT(CMsgRecoveryRequest, gapType, 44);
CP_WIRE_AT(CMsgSwitch, on, 32);
CP_WIRE_AT(CMsgBranchSubscribeReply, level, 32);
CP_WIRE_AT(CMsgBranchSubscribeReply, address, 36);
CP_WIRE_AT(CMsgBranchSubscribeReply, port, 52);
CP_WIRE_AT(CMsgGroupInfoRequest, level, 32);
CP_WIRE_AT(CMsgBranchInit, level, 32);
CP_WIRE_AT(CMsgBranchInit, sequence, 36);
CP_WIRE_AT(CMsgNewsRequest, start, 32);
CP_WIRE_AT(CMsgNewsRequest, traderId, 36);
CP_WIRE_AT(CMsgNewsStoryRequest, reference, 32);
CP_WIRE_AT(CMsgCommodityBase, root, 32);
CP_WIRE_AT(CMsgCommodityBase, text40, 40);
CP_WIRE_AT(CMsgCommodityRequest, word56, 56);
CP_WIRE_AT(CMsgCommodityRequest, word60, 60);
CP_WIRE_AT(CMsgOptionRequest, centrePrice, 32);
CP_WIRE_AT(CMsgOptionRequest, word36, 36);
CP_WIRE_AT(CMsgOptionRequest, word40, 40);
CP_WIRE_AT(CMsgOptionRequest, bytes44, 44);
CP_WIRE_AT(CMsgOptionRequest, word52, 52);
CP_WIRE_AT(CMsgOptionResponseHead, itemsCarried, 52);
CP_WIRE_AT(CMsgOptionResponseHead, itemsToRead, 56);
CP_WIRE_AT(CMsgOptionResponseHead, itemSize, 60);
CP_WIRE_AT(CMsgOptionResponseHead, pointerWord, 64);
CP_WIRE_AT(CMsgPing, seconds, 32);
CP_WIRE_AT(CMsgPing, milliseconds, 36);
CP_WIRE_AT(CMsgPing, timeZoneMinutes, 38);
CP_WIRE_AT(CMsgPing, daylightSaving, 40);
CP_WIRE_AT(CMsgTime, serverTime, 32);
CP_WIRE_AT(CMsgChartRequest, word188, 188);
CP_WIRE_AT(CMsgChartRequest, kind, 192);
CP_WIRE_AT(CMsgChartRequest, fromTime, 196);
CP_WIRE_AT(CMsgChartRequest, toTime, 200);
CP_WIRE_AT(CMsgChartRequest, word204, 204);
CP_WIRE_AT(CMsgChartRequest, word208, 208);
CP_WIRE_OFFSET_CHECKS_END
