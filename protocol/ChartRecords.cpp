/*
 * Builds an empty chart reply head, sized without any bars.
 */
#include "protocol/ChartRecords.h"

#include <cstring>

CMsgChartReply::CMsgChartReply() : word212(0), count(0)
{
    std::memset(statusText, 0, sizeof(statusText));
    size = sizeof(CMsgChartReply);
}
