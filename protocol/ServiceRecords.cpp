/*
 * Builds the service requests ready to send: each constructor clears or presets the fields, then
 * stamps size and type, and some also set the feed in the market word. The ping fills itself from
 * the local clock, and the chart request defines what a copy takes over.
 */
#include "protocol/ServiceRecords.h"

#include "platform/core/CClock.h"

CMsgRecoveryRequest::CMsgRecoveryRequest() : user(0), firstMissing(0), lastMissing(0), gapType(0) {
    size = sizeof(CMsgRecoveryRequest);
    type = M_RECOVERY_REQUEST;
}

CMsgGroupInfoRequest::CMsgGroupInfoRequest() : level(0) {
    size = sizeof(CMsgGroupInfoRequest);
    type = M_GROUP_INFO_REQUEST;
}

CMsgNewsRequest::CMsgNewsRequest() : start(0), reserved2{}, traderId(0) {
    market = FEED_NEWS;
    size = sizeof(CMsgNewsRequest);
    type = M_NEWS_REQUEST;
}

CMsgNewsStoryRequest::CMsgNewsStoryRequest() : reference{} {
    market = FEED_NEWS;
    size = sizeof(CMsgNewsStoryRequest);
    type = M_NEWS_STORY_REQUEST;
}

// Sets no type, which is left to the derived record; that one also raises size from 56 to 64.
CMsgCommodityBase::CMsgCommodityBase() : root{}, text40{} { size = sizeof(CMsgCommodityBase); }

CMsgCommodityRequest::CMsgCommodityRequest() : word56(1), word60(3) {
    market = FEED_CME;
    size = sizeof(CMsgCommodityRequest);
    type = M_COMMODITY_REQUEST;
}

CMsgOptionRequest::CMsgOptionRequest()
    : centrePrice(0), word36(2), word40(2), bytes44{}, reserved2{}, word52(1) {
    market = FEED_CME;
    size = sizeof(CMsgOptionRequest);
    type = M_OPTION_REQUEST;
}

CMsgPing::CMsgPing() : seconds(0), milliseconds(0), timeZoneMinutes(0), daylightSaving(0), reserved2{} {
    market = FEED_CLNT;
    // One clock reading serves all the fields, so seconds and milliseconds belong to the same
    // instant.
    const LOCAL_TIME now = CClock::LocalTime();
    seconds = static_cast<int32_t>(now.epochSeconds);
    milliseconds = static_cast<uint16_t>(now.millisecond);
    timeZoneMinutes = static_cast<int16_t>(now.minutesWest);
    daylightSaving = static_cast<int16_t>(now.dst ? 1 : 0);
    size = sizeof(CMsgPing);
    type = M_PING;
}

// toTime copies fromTime, so the range starts out empty. This relies on fromTime being declared
// first, since members initialise in declaration order.
CMsgChartRequest::CMsgChartRequest()
    : word188(0), kind(2), fromTime(WireTimeNow()), toTime(fromTime), word204(0), word208(0) {
    userId = 0;
    size = sizeof(CMsgChartRequest);
    type = M_CHART_REQUEST;
}

// The default constructor runs first so that the fields CopyFrom skips hold defined values.
CMsgChartRequest::CMsgChartRequest(const CMsgChartRequest& other) : CMsgChartRequest() { CopyFrom(other); }

CMsgChartRequest& CMsgChartRequest::operator=(const CMsgChartRequest& other) {
    CopyFrom(other);
    return *this;
}

void CMsgChartRequest::CopyFrom(const CMsgChartRequest& other) {
    // Assignment relies on this test for self-assignment, as it has none of its own.
    if (&other == this) return;
    size = other.size;
    type = other.type;
    word188 = other.word188;
    SetSymbol(FieldText(other.symbol));
    userId = other.userId;
    kind = other.kind;
    fromTime = other.fromTime;
    toTime = other.toTime;
    word204 = other.word204;
    word208 = other.word208;
}
