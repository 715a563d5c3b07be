#pragma once
// One row's data of the risk monitor (a trader, a branch, or the server's own branch and total
// records), the totals block behind the totals row, and the field arithmetic both need: update groups,
// branch deltas and copies, the count clamps, the sums and the exceeded test.
//
// The record id carries a kind in bits 24-31 (0 trader, 1 server branch record, 2 server total record)
// and a number in bits 0-23; in messages it travels as the user id word.

#include <cstdint>
#include <string>

struct CMsgAccount;
struct CMsgPnlExposure;
struct CMsgRiskPnlExposure;
struct CMsgRiskPnl;
struct LIST_ENTRY_RECORD;

enum RISK_KIND : uint32_t { RISK_KIND_TRADER = 0, RISK_KIND_BRANCH = 1, RISK_KIND_TOTAL = 2 };

inline uint32_t RiskKind(uint32_t id) { return id >> 24; }
inline uint32_t RiskNumber(uint32_t id) { return id & 0x00FFFFFFu; }

// Update groups: which fields a message changed (and which cells are redrawn).
enum RISK_GROUP : int {
    RISK_GROUP_ALL = 0,        // rebuild
    RISK_GROUP_EQUITY = 1,     // 209
    RISK_GROUP_ACCOUNT = 2,    // 208
    RISK_GROUP_EXPOSURE = 3,   // 232
    RISK_GROUP_RISK_PNL_EXPOSURE = 4,  // 233
    RISK_GROUP_RISK_PNL = 5,   // 234: all
};

struct RISK_RECORD {
    uint32_t id = 0;
    std::string name;
    std::string login;
    std::string branch;
    std::string description;
    std::string account;
    int32_t status = 0;  // 2 enabled
    float openingEquity = 0;
    float buyingPower = 0;
    float exposure = 0;
    float closedPnl = 0;
    float openPnl = 0;
    int32_t shares = 0;
    int32_t openShares = 0;
    float totalPnl = 0;
    float accountEquity = 0;
    float maxLoss = 0;
    int32_t openOrders = 0;
    int32_t cancels = 0;
    float optionsExposure = 0;
    float longExposure = 0;
    float shortOptionsExposure = 0;
    float shortExposure = 0;
    float netExposure = 0;
    int32_t optionShares = 0;
    float longExposureMoc = 0;
    float shortExposureMoc = 0;
    float netExposureMoc = 0;
    float maxExposure = 0;
    int32_t maxExposureTime = 0;
    float houseRequirements = 0;
    float occRequirements = 0;
    int16_t houseRequirementsType = 0;
    float maxOccRequirements = 0;
    int32_t maxOccTime = 0;
    float occRatio = 0;
    float maxOccRatio = 0;
    int32_t maxOccRatioTime = 0;
    float exposureRatio = 0;
    float maxExposureRatio = 0;
    int32_t maxExposureRatioTime = 0;
};

// The totals row's figures. Money is kept in doubles and counts in 64 bits, so sums of many traders
// neither lose whole units nor overflow.
struct RISK_TOTALS {
    double openingEquity = 0;
    double buyingPower = 0;
    double exposure = 0;
    double closedPnl = 0;
    double openPnl = 0;
    int64_t shares = 0;
    int64_t openShares = 0;
    double totalPnl = 0;
    double accountEquity = 0;
    int64_t openOrders = 0;
    int64_t cancels = 0;
    double optionsExposure = 0;
    double shortOptionsExposure = 0;
    double longExposure = 0;
    double shortExposure = 0;
    double netExposure = 0;
    int64_t optionShares = 0;
    double longExposureMoc = 0;
    double shortExposureMoc = 0;
    double netExposureMoc = 0;
    double maxExposure = 0;
    int32_t maxExposureTime = 0;
    double houseRequirements = 0;
    int16_t houseRequirementsType = 0;
    double occRequirements = 0;
    double maxOccRequirements = 0;
    int32_t maxOccTime = 0;
    double occRatio = 0;
    double maxOccRatio = 0;
    int32_t maxOccRatioTime = 0;
    double exposureRatio = 0;
    double maxExposureRatio = 0;
    int32_t maxExposureRatioTime = 0;

    friend bool operator==(const RISK_TOTALS&, const RISK_TOTALS&) = default;
};

// Rounded to a whole number, halves away from zero, as money is (a figure beyond 2^31 shows as written,
// a negative one with its sign); not-a-number gives 0.
double RiskWhole(double value);

// Exceeded: a loss (total P&L < 0) above a non-zero max loss.
bool HasExceededMaxLoss(const RISK_RECORD& record);
inline bool IsActiveRecord(const RISK_RECORD& record) { return record.shares + record.openShares != 0; }

// Branch delta: every figure of the group moves by new - old; the time fields, the requirement type
// and max loss never move. Group 1 moves opening and account equity only.
void ApplyRiskDelta(RISK_RECORD& branch, const RISK_RECORD& before, const RISK_RECORD& after, int group);
// Branch copy (server totals): every figure of the group, time fields and requirement type included.
void CopyRiskGroup(RISK_RECORD& branch, const RISK_RECORD& source, int group);
// Buying power and the four counts of a branch never go below 0 (option shares may).
void ClampBranchFigures(RISK_RECORD& branch);
// Every figure from opening equity to the last time field, max loss excepted.
void ZeroRiskFigures(RISK_RECORD& record);
bool RiskFiguresAllZero(const RISK_RECORD& record);
void CopyRiskFigures(RISK_RECORD& to, const RISK_RECORD& from);

// Message fields into a record (the figures the message carries, and the computed sums).
void ApplyAccountMessage(RISK_RECORD& record, const CMsgAccount& message);
void ApplyPnlExposureMessage(RISK_RECORD& record, const CMsgPnlExposure& message);
void ApplyRiskPnlExposureMessage(RISK_RECORD& record, const CMsgRiskPnlExposure& message);
void ApplyRiskPnlMessage(RISK_RECORD& record, const CMsgRiskPnl& message);
// Identity and opening equity of a trader-list entry.
void ApplyListEntry(RISK_RECORD& record, const LIST_ENTRY_RECORD& entry);
// A server branch record shows its number as branch text and its name as description.
void MarkServerBranchRecord(RISK_RECORD& record);

// What a server total record's message (208, 209, 231 list entry, 232, 233 or 234) writes into the
// totals block.
void WriteServerTotals(RISK_TOTALS& totals, const RISK_RECORD& record, int messageType);
// Adds one admitted record to computed totals; the counts are held at 0 whenever a sum goes below.
void AddToRiskTotals(RISK_TOTALS& totals, const RISK_RECORD& record);
// The selected branch's server figures: true when any converted value changed.
bool SetRiskBranchTotals(RISK_TOTALS& totals, const RISK_RECORD& branch);
