// Writes the log line of an arbitrary received frame of every fixed record type, in both directions,
// plain and verbose. The frame holds exactly its bytes (as the frame cutter delivers it); the type
// word comes from a table so every record type is reached.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMessage.h"
#include "protocol/MessageLog.h"
#include "protocol/MessageTypes.h"

namespace {

constexpr int32_t kTypes[] = {
    M_SUBSCRIBE, M_INFO, M_LEVEL1, M_LEVEL2, M_LEVEL1_SUMMARY, M_TRADE, M_IMBALANCE, M_INDICATION,
    M_SECURITY_STATUS, M_MARKET_FILTER, M_RECOVERY_REQUEST, M_SORTER_REQUEST, M_COMPRESSION, M_RECOVERED_LEVEL1,
    M_RECOVERED_LEVEL2, M_RECOVERED_INFO, M_SETTINGS, M_BRANCH_SUBSCRIBE_REPLY, M_GROUP_INFO_REQUEST,
    M_BRANCH_INIT, M_NEWS_REQUEST, M_NEWS_STORY_REQUEST, M_COMMODITY_REQUEST, M_COMMODITY_RESPONSE,
    M_COMMODITY_DATA, M_OPTION_REQUEST, M_OPTION_RESPONSE, M_IMBALANCE_DETAIL, M_LOGIN, M_ORDER, M_CANCEL,
    M_REJECT, M_EXECUTION, M_POSITION, M_REQUEST, M_ACCOUNT, M_RISK, M_TEXT, M_ORDER_STATUS, M_CANCEL_REPLACE,
    M_CONVERSION_ORDER, M_LINK_TRADER, M_RECORD_LIST, M_PNL_EXPOSURE, M_RISK_PNL_EXPOSURE, M_RISK_PNL,
    M_MARKET_SORTER, M_NEW_HIGH_LOW, M_MARKET_FILTER_ENTRY, M_CROSSED, M_IMBALANCE_REC, M_INDICATION_REC,
    M_SECURITY_STATUS_REC, M_SORTER_ENTRY, M_NEWS_HEADLINE, M_NEWS_STORY, M_IMBALANCE_DETAIL_REC, M_PING,
    M_TIME, M_CHART_NOTICE, M_CHART_REQUEST, M_TIME_SALES_HISTORY, M_CHART_RELOAD, M_CHART_DATA_FIRST,
    M_CHART_DATA_LAST};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // First byte: the type's index; the rest is the frame from its size word on.
    if (size < 1 || size > (1u << 16))
        return 0;
    const int32_t type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    const size_t length = std::max<size_t>(size - 1 + 4, kMessageHeaderSize);
    // A heap block of exactly the frame's length (aligned as the reader hands frames on), so that a
    // read past the frame is caught.
    std::vector<uint8_t> frame(length, 0);
    std::memcpy(frame.data() + 4, data + 1, size - 1);
    const int32_t sizeWord = static_cast<int32_t>(length);
    std::memcpy(frame.data() + 4, &sizeWord, 4);
    std::memcpy(frame.data() + 8, &type, 4);
    const auto* message = reinterpret_cast<const CMessage*>(frame.data());
    std::string text;
    for (int32_t direction : {kLogDirectionReceived, kLogDirectionSent})
        for (bool verbose : {false, true})
            FormatMessageLogLine(message, direction, text, verbose);
    return 0;
}
