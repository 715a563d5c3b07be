#pragma once

// The two news records the data server sends: one headline (315) and one story (316). The requests that
// ask for them (126, 127) are in ServiceRecords.h.

#include "protocol/CMessage.h"

#pragma pack(push, 4)

// Type 315, 628 bytes: one headline. Texts are read within their fields (a field may lack its zero).
struct CMsgNewsHeadline : public CMessage {
    int32_t reserved2;       // not read
    int32_t source;          // news source code (GetNewsSourceName)
    int32_t exchange;        // world exchange code (GetWorldExchangeName)
    char dateTime[20];       // shown as it comes
    char storyId[40];
    char headline[260];
    char synopsis[260];
    int32_t symbolNews;      // non-zero: kept out of a window that has no symbol
};

// Type 316: one story. The text starts at byte 72 and runs to its zero or the end of the frame.
struct CMsgNewsStory : public CMessage {
    uint8_t reserved2[40];   // not read
};

#pragma pack(pop)

constexpr int32_t kNewsHeadlineSize = 628;
constexpr int32_t kNewsStoryTextOffset = 72;

static_assert(sizeof(CMsgNewsHeadline) == kNewsHeadlineSize);
static_assert(sizeof(CMsgNewsStory) == kNewsStoryTextOffset);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgNewsHeadline, source, 36);
CP_WIRE_AT(CMsgNewsHeadline, exchange, 40);
CP_WIRE_AT(CMsgNewsHeadline, dateTime, 44);
CP_WIRE_AT(CMsgNewsHeadline, storyId, 64);
CP_WIRE_AT(CMsgNewsHeadline, headline, 104);
CP_WIRE_AT(CMsgNewsHeadline, synopsis, 364);
CP_WIRE_AT(CMsgNewsHeadline, symbolNews, 624);
CP_WIRE_OFFSET_CHECKS_END
