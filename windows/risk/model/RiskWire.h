#pragma once
// Named access to the wire fields the risk monitor reads: the trader-list entry, the risk report (234)
// and the maximum exposure of the Risk PnL Exposure record (233), whose record fields carry
// positional names.

#include <cstdint>
#include <cstring>

#include "protocol/OrderRecords.h"

// The 20 words of the risk report from offset 36, in order (money figures in whole units).
enum RISK_PNL_WORD : int {
    RP_OPENING_EQUITY = 0,
    RP_BUYING_POWER,
    RP_EXPOSURE,
    RP_CLOSED_PNL,
    RP_OPEN_PNL,
    RP_SHARES,
    RP_OPEN_SHARES,
    RP_OPEN_ORDERS,
    RP_CANCELS,
    RP_OPTIONS_EXPOSURE,
    RP_SHORT_OPTIONS_EXPOSURE,
    RP_LONG_EXPOSURE,
    RP_SHORT_EXPOSURE,
    RP_OPTION_SHARES,
    RP_LONG_EXPOSURE_MOC,
    RP_SHORT_EXPOSURE_MOC,
    RP_MAX_EXPOSURE,
    RP_MAX_EXPOSURE_TIME,
    RP_HOUSE_REQUIREMENTS,
    RP_OCC_REQUIREMENTS,
};

inline int32_t RiskPnlWord(const CMsgRiskPnl& m, RISK_PNL_WORD w) { return m.words36[w]; }
// The record id: the word where other records carry the user id.
inline int32_t RiskPnlRecordId(const CMsgRiskPnl& m) { return m.word32; }

// Trader-list entry: branch (char[4] at 0), login (4), account (24), record id (44), opening equity
// (float at 48), name (52), status (84).
inline int32_t ListEntryRecordId(const LIST_ENTRY_RECORD& e) { return e.word44; }
inline float ListEntryOpeningEquity(const LIST_ENTRY_RECORD& e)
{
    float value = 0;
    std::memcpy(&value, &e.word48, sizeof(value));
    return value;
}

// The maximum exposure (float at 252) of a Risk PnL Exposure record.
inline float RiskPnlExposureMaxExposure(const CMsgRiskPnlExposure& m)
{
    float value = 0;
    std::memcpy(&value, &m.reserved2, sizeof(value));
    return value;
}
