#pragma once
// Commodity quote (type 130, 100 bytes): the quote of one futures contract or option. The header's
// symbol is the contract; root and option name the commodity with it. A low or high of 0 is not given.

#include <cstdint>

#include "protocol/CMessage.h"

#pragma pack(push, 4)
struct CMsgCommodityQuote : public CMessage {
    CMsgCommodityQuote();

    char root[8];            // the commodity root (exchange name)
    char option[16];         // the option (expiry) text
    int32_t word56;
    int32_t word60;
    float last;
    int32_t lastVolume;
    float bid;
    int32_t bidSize;
    float ask;
    int32_t askSize;
    int32_t volume;
    float low;
    float high;
};
#pragma pack(pop)
static_assert(sizeof(CMsgCommodityQuote) == 100);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgCommodityQuote, root, 32);
CP_WIRE_AT(CMsgCommodityQuote, option, 40);
CP_WIRE_AT(CMsgCommodityQuote, last, 64);
CP_WIRE_AT(CMsgCommodityQuote, lastVolume, 68);
CP_WIRE_AT(CMsgCommodityQuote, bid, 72);
CP_WIRE_AT(CMsgCommodityQuote, bidSize, 76);
CP_WIRE_AT(CMsgCommodityQuote, ask, 80);
CP_WIRE_AT(CMsgCommodityQuote, askSize, 84);
CP_WIRE_AT(CMsgCommodityQuote, volume, 88);
CP_WIRE_AT(CMsgCommodityQuote, low, 92);
CP_WIRE_AT(CMsgCommodityQuote, high, 96);
CP_WIRE_OFFSET_CHECKS_END
