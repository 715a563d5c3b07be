#include "protocol/LinkHelpers.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"

std::string LinkFormat(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        va_end(copy);
        return text;
    }
    if (static_cast<size_t>(n) < sizeof(small)) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, copy);
    }
    va_end(copy);
    return text;
}

int32_t MinimumFrameSize(int32_t type)
{
    switch (type) {
    case M_SUBSCRIBE: return sizeof(CMsgSubscribe);
    case M_INFO: return sizeof(CMsgInfo);
    case M_LEVEL1: return sizeof(CMsgLevel1);
    case M_LEVEL2: return sizeof(CMsgLevel2);
    case M_TRADE: return sizeof(CMsgTrade);
    case M_IMBALANCE: return sizeof(CMsgImbalance);
    case M_INDICATION: return sizeof(CMsgIndication);
    case M_SECURITY_STATUS: return sizeof(CMsgSecurityStatus);
    case M_IMBALANCE_DETAIL: return sizeof(CMsgImbalanceDetail);
    case M_RECOVERY_REQUEST: return sizeof(CMsgRecoveryRequest);
    case M_COMPRESSION: return kMinCompressionSize;
    case M_SETTINGS: return kMinSettingsSize;
    case M_BRANCH_SUBSCRIBE_REPLY: return kMinBranchSubscribeReplySize;
    case M_BRANCH_INIT: return kMinBranchInitSize;
    // Recovered records are rewritten in place into their live types: they must hold those records.
    case M_RECOVERED_LEVEL1: return sizeof(CMsgLevel1);
    case M_RECOVERED_LEVEL2: return sizeof(CMsgLevel2);
    case M_RECOVERED_INFO: return sizeof(CMsgInfo);
    case M_LOGIN: return sizeof(CMsgLogin);
    case M_ORDER: return sizeof(CMsgOrder);
    case M_CANCEL: return sizeof(CMsgCancel);
    case M_REJECT: return sizeof(CMsgReject);
    case M_EXECUTION: return sizeof(CMsgExecution);
    case M_POSITION: return sizeof(CMsgPosition);
    case M_ACCOUNT: return sizeof(CMsgAccount);
    case M_ORDER_STATUS: return sizeof(CMsgOrderStatus);
    case M_CANCEL_REPLACE: return sizeof(CMsgCancelReplace);
    case M_PING: return sizeof(CMsgPing);
    case M_TIME: return kMinTimeSize;
    default: return kMessageHeaderSize;
    }
}

uint32_t MaximumFrameSize(int32_t type)
{
    switch (type) {
    case M_INFO: return sizeof(CMsgInfo);
    case M_LEVEL1: return sizeof(CMsgLevel1);
    case M_LEVEL2: return sizeof(CMsgLevel2);
    case M_TRADE: return sizeof(CMsgTrade);
    case M_IMBALANCE: return sizeof(CMsgImbalance);
    case M_INDICATION: return sizeof(CMsgIndication);
    case M_SECURITY_STATUS: return sizeof(CMsgSecurityStatus);
    case M_IMBALANCE_DETAIL: return sizeof(CMsgImbalanceDetail);
    case M_LOGIN: return sizeof(CMsgLogin);
    case M_ORDER: return sizeof(CMsgOrder);
    case M_CANCEL: return sizeof(CMsgCancel);
    case M_REJECT: return sizeof(CMsgReject);
    case M_EXECUTION: return sizeof(CMsgExecution);
    case M_POSITION: return sizeof(CMsgPosition);
    case M_ACCOUNT: return sizeof(CMsgAccount);
    case M_RISK: return sizeof(CMsgRisk);
    case M_TEXT: return sizeof(CMsgText);
    case M_ORDER_STATUS: return sizeof(CMsgOrderStatus);
    case M_CONVERSION_ORDER: return sizeof(CMsgConversionOrder);
    case M_MARKET_SORTER: return sizeof(CMsgMarketSorter);
    case M_NEW_HIGH_LOW: return sizeof(CMsgNewHighLow);
    case M_CROSSED: return sizeof(CMsgCrossed);
    case M_IMBALANCE_REC: return sizeof(CMsgImbalanceRec);
    case M_INDICATION_REC: return sizeof(CMsgIndicationRec);
    case M_SECURITY_STATUS_REC: return sizeof(CMsgSecurityStatusRec);
    case M_IMBALANCE_DETAIL_REC: return sizeof(CMsgImbalanceDetailRec);
    default: return 0;
    }
}
