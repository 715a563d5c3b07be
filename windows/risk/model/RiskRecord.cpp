/*
 * Carries risk figures from decoded messages into row records, from records into branch records,
 * and from both into the totals block. The Apply...Message functions and ApplyListEntry fill one
 * record; ApplyRiskDelta and CopyRiskGroup then bring a branch up to date, choosing fields by
 * update group through two tables of member pointers. The totals block has three writers:
 * WriteServerTotals for a server total record, AddToRiskTotals for a sum over records, and
 * SetRiskBranchTotals for one branch. Nothing is kept between calls, so a caller that wants a
 * delta must hold the record as it was before the message.
 */
#include "windows/risk/model/RiskRecord.h"

#include "foundation/PriceText.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "protocol/CMessage.h"
#include "protocol/OrderRecords.h"
#include "windows/risk/model/RiskWire.h"

namespace {

// Groups a field belongs to, as bits 1 << group (groups 0 and 5 take every field).
constexpr unsigned G1 = 1u << 1, G2 = 1u << 2, G3 = 1u << 3, G4 = 1u << 4;

// A mask of 0 leaves the field out of groups 1 to 4, so it moves only with groups 0 and 5, which
// skip the mask.
struct FloatField {
    float RISK_RECORD::*member;
    unsigned groups;
};
// Separate from FloatField because a pointer to member fixes the field's type, and because counts
// need saturating sums and a time flag.
struct IntField {
    int32_t RISK_RECORD::*member;
    unsigned groups;
    bool time;  // never moved by a delta
};

// Max loss is in neither table: a branch never takes one.
constexpr FloatField kFloats[] = {
    {&RISK_RECORD::openingEquity, G1},
    {&RISK_RECORD::buyingPower, G2},
    {&RISK_RECORD::exposure, G2},
    {&RISK_RECORD::closedPnl, G2},
    {&RISK_RECORD::openPnl, G2},
    {&RISK_RECORD::totalPnl, G2},
    {&RISK_RECORD::accountEquity, G1 | G2},
    {&RISK_RECORD::optionsExposure, G3 | G4},
    {&RISK_RECORD::longExposure, G3 | G4},
    {&RISK_RECORD::shortOptionsExposure, G3 | G4},
    {&RISK_RECORD::shortExposure, G3 | G4},
    {&RISK_RECORD::netExposure, G3 | G4},
    {&RISK_RECORD::longExposureMoc, G4},
    {&RISK_RECORD::shortExposureMoc, G4},
    {&RISK_RECORD::netExposureMoc, G4},
    {&RISK_RECORD::maxExposure, G4},
    {&RISK_RECORD::houseRequirements, G4},
    {&RISK_RECORD::occRequirements, G4},
    {&RISK_RECORD::maxOccRequirements, 0},
    {&RISK_RECORD::occRatio, 0},
    {&RISK_RECORD::maxOccRatio, 0},
    {&RISK_RECORD::exposureRatio, 0},
    {&RISK_RECORD::maxExposureRatio, 0},
};

// Delta, copy, zeroing and the all-zero test all walk these tables, so a new figure missing from
// them is skipped by all four. The requirement type is 16 bits wide, fits neither table and is
// handled by hand.
constexpr IntField kInts[] = {
    {&RISK_RECORD::shares, G2, false},
    {&RISK_RECORD::openShares, G2, false},
    {&RISK_RECORD::openOrders, G3 | G4, false},
    {&RISK_RECORD::cancels, G3 | G4, false},
    {&RISK_RECORD::optionShares, G4, false},
    {&RISK_RECORD::maxExposureTime, G4, true},
    {&RISK_RECORD::maxOccTime, 0, true},
    {&RISK_RECORD::maxOccRatioTime, 0, true},
    {&RISK_RECORD::maxExposureRatioTime, 0, true},
};

// Example: group 3 tests bit 8, and a field marked G3 | G4 holds 24, so it belongs. The range
// check stands before the shift, so a number outside 0 to 5 matches nothing and never shifts by a
// negative amount.
bool InGroup(unsigned groups, int group)
{
    if (group == RISK_GROUP_ALL || group == RISK_GROUP_RISK_PNL)
        return true;
    return group >= 1 && group <= 4 && (groups & (1u << group)) != 0;
}

// A delta of whole counts, held within 32 bits.
int32_t AddCount(int32_t base, int64_t delta)
{
    // Added in 64 bits because 2147483647 + 1 would overflow in 32; here it is held at 2147483647.
    const int64_t sum = static_cast<int64_t>(base) + delta;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(sum);
}


// A template because it serves floats, 32-bit counts and the 64-bit counts of the totals. A
// not-a-number compares false and stays.
template <class T>
void ClampAtZero(T& value)
{
    if (value < 0)
        value = 0;
}

}  // namespace

double RiskWhole(double value)
{
    // Without this, one not-a-number figure would turn every later sum it enters into
    // not-a-number.
    if (std::isnan(value))
        return 0;
    // Money to the whole unit as every figure is rounded, never cut (RoundMoney keeps huge values).
    return RoundMoney(value, 0);
}

// The comparison is strict: with a max loss of 500, a total of -500 has not exceeded it and -501
// has. A max loss of 0 means no limit.
bool HasExceededMaxLoss(const RISK_RECORD& r)
{
    return r.totalPnl < 0 && r.maxLoss != 0 && r.maxLoss < std::fabs(r.totalPnl);
}

// Example: a trader's shares go from 300 to 450, so a branch at 1000 becomes 1150. With a default
// record as before, the trader's figures are added whole; with one as after, they are taken out.
// Nothing is clamped at 0 here; ClampBranchFigures does that separately.
void ApplyRiskDelta(RISK_RECORD& branch, const RISK_RECORD& before, const RISK_RECORD& after, int group)
{
    for (const FloatField& f : kFloats)
        if (InGroup(f.groups, group))
            branch.*f.member += after.*f.member - before.*f.member;
    // Times are left out because a difference of two clock times means nothing in a sum. Both
    // counts are widened before subtracting, since 2000000000 - (-2000000000) does not fit in 32
    // bits.
    for (const IntField& f : kInts)
        if (!f.time && InGroup(f.groups, group))
            branch.*f.member =
                AddCount(branch.*f.member, static_cast<int64_t>(after.*f.member) - static_cast<int64_t>(before.*f.member));
}

// Overwrites where ApplyRiskDelta adds, so repeating it is harmless and the branch's earlier
// figures of the group are lost. Fields outside the group, the texts, the id and max loss stay.
void CopyRiskGroup(RISK_RECORD& branch, const RISK_RECORD& source, int group)
{
    for (const FloatField& f : kFloats)
        if (InGroup(f.groups, group))
            branch.*f.member = source.*f.member;
    for (const IntField& f : kInts)
        if (InGroup(f.groups, group))
            branch.*f.member = source.*f.member;
    // True for groups 0, 4 and 5, the same rule as for a table entry marked G4.
    if (InGroup(G4, group))
        branch.houseRequirementsType = source.houseRequirementsType;
}

// Changes the stored figures, so the next delta starts from the clamped value: 100 shares moved by
// -150 are kept as 0, and a later +20 gives 20.
void ClampBranchFigures(RISK_RECORD& branch)
{
    ClampAtZero(branch.buyingPower);
    ClampAtZero(branch.shares);
    ClampAtZero(branch.openShares);
    ClampAtZero(branch.openOrders);
    ClampAtZero(branch.cancels);
}

// Id, texts and status stay, so the row keeps its identity while its figures go.
void ZeroRiskFigures(RISK_RECORD& record)
{
    // Neither table holds max loss today; saving and restoring it keeps the rule even if one of
    // them gains it.
    const float maxLoss = record.maxLoss;
    for (const FloatField& f : kFloats)
        record.*f.member = 0;
    for (const IntField& f : kInts)
        record.*f.member = 0;
    record.houseRequirementsType = 0;
    record.maxLoss = maxLoss;
}

// Times and the requirement type count as figures, so a record with only a time set is not all
// zero. Max loss is not looked at. A record just passed through ZeroRiskFigures gives true.
bool RiskFiguresAllZero(const RISK_RECORD& record)
{
    for (const FloatField& f : kFloats)
        if (record.*f.member != 0)
            return false;
    for (const IntField& f : kInts)
        if (record.*f.member != 0)
            return false;
    return record.houseRequirementsType == 0;
}

// Group 0 takes every table field and the requirement type; the target keeps its own id, texts,
// status and max loss.
void CopyRiskFigures(RISK_RECORD& to, const RISK_RECORD& from) { CopyRiskGroup(to, from, RISK_GROUP_ALL); }

void ApplyAccountMessage(RISK_RECORD& r, const CMsgAccount& m)
{
    r.buyingPower = static_cast<float>(m.buyingPower);
    // The record's exposure is filled from the message member called openingEquity; the record's
    // own opening equity is not touched here.
    r.exposure = static_cast<float>(m.openingEquity);
    r.closedPnl = static_cast<float>(m.closedProfit);
    r.openPnl = static_cast<float>(m.openProfit);
    r.shares = m.sharesTraded;
    r.openShares = m.openShares;
    // Summed before narrowing to float, so the two parts are not rounded separately first.
    r.totalPnl = static_cast<float>(m.closedProfit + m.openProfit);
    // Relies on an opening equity already in the record, from ApplyListEntry or
    // ApplyRiskPnlMessage. Example: opening 10000, closed 300 and open -50 give a total of 250 and
    // an account equity of 10250.
    r.accountEquity = r.openingEquity + r.totalPnl;
}

// Net exposure is taken as sent, while ApplyRiskPnlMessage computes it from long and short.
// Balances and P&L keep their earlier values.
void ApplyPnlExposureMessage(RISK_RECORD& r, const CMsgPnlExposure& m)
{
    r.openOrders = m.openOrders;
    r.cancels = m.cancels;
    r.optionsExposure = static_cast<float>(m.optionExposure);
    r.shortOptionsExposure = static_cast<float>(m.shortOptionExposure);
    r.longExposure = static_cast<float>(m.longExposure);
    r.shortExposure = static_cast<float>(m.shortExposure);
    r.netExposure = static_cast<float>(m.netExposure);
}

void ApplyRiskPnlExposureMessage(RISK_RECORD& r, const CMsgRiskPnlExposure& m)
{
    ApplyPnlExposureMessage(r, m);
    // A negative option share count is stored as 0 here; ApplyRiskPnlMessage stores the count as
    // it comes.
    r.optionShares = m.optionShares > 0 ? m.optionShares : 0;
    r.longExposureMoc = m.longExposureMOC;
    r.shortExposureMoc = m.shortExposureMOC;
    r.netExposureMoc = m.netExposureMOC;
    r.maxExposure = RiskPnlExposureMaxExposure(m);
    r.maxExposureTime = m.maxExposureTime;
    r.houseRequirements = m.houseRequirement;
    r.houseRequirementsType = m.houseRequirementType;
    r.occRequirements = m.occRequirement;
}

void ApplyRiskPnlMessage(RISK_RECORD& r, const CMsgRiskPnl& m)
{
    // w gives the word itself and f the same word as a float. The sums at the end read w again
    // instead of the stored floats, because a float holds every whole number exactly only up to
    // 16777216.
    auto w = [&m](RISK_PNL_WORD word) { return RiskPnlWord(m, word); };
    auto f = [&w](RISK_PNL_WORD word) { return static_cast<float>(w(word)); };
    r.openingEquity = f(RP_OPENING_EQUITY);
    r.buyingPower = f(RP_BUYING_POWER);
    r.exposure = f(RP_EXPOSURE);
    r.closedPnl = f(RP_CLOSED_PNL);
    r.openPnl = f(RP_OPEN_PNL);
    r.shares = w(RP_SHARES);
    r.openShares = w(RP_OPEN_SHARES);
    r.openOrders = w(RP_OPEN_ORDERS);
    r.cancels = w(RP_CANCELS);
    r.optionsExposure = f(RP_OPTIONS_EXPOSURE);
    r.shortOptionsExposure = f(RP_SHORT_OPTIONS_EXPOSURE);
    r.longExposure = f(RP_LONG_EXPOSURE);
    r.shortExposure = f(RP_SHORT_EXPOSURE);
    r.optionShares = w(RP_OPTION_SHARES);
    r.longExposureMoc = f(RP_LONG_EXPOSURE_MOC);
    r.shortExposureMoc = f(RP_SHORT_EXPOSURE_MOC);
    r.maxExposure = f(RP_MAX_EXPOSURE);
    r.maxExposureTime = w(RP_MAX_EXPOSURE_TIME);
    r.houseRequirements = f(RP_HOUSE_REQUIREMENTS);
    r.occRequirements = f(RP_OCC_REQUIREMENTS);
    r.houseRequirementsType = m.half116;
    r.maxOccRequirements = static_cast<float>(m.word120);
    r.maxOccTime = m.word124;
    r.occRatio = m.value128;
    r.maxOccRatio = m.value132;
    r.maxOccRatioTime = m.word136;
    r.exposureRatio = m.value140;
    r.maxExposureRatio = m.value144;
    r.maxExposureRatioTime = m.word148;
    // Sums of whole units, in 64 bits so that two large figures do not overflow.
    const int64_t total = static_cast<int64_t>(w(RP_CLOSED_PNL)) + w(RP_OPEN_PNL);
    // Example: closed 2000000000 and open 500000000 make 2500000000, which is beyond 32 bits.
    r.totalPnl = static_cast<float>(total);
    // Net is a plain sum, so a short side sent as -200 against a long side of 500 gives 300.
    r.netExposure = static_cast<float>(static_cast<int64_t>(w(RP_LONG_EXPOSURE)) + w(RP_SHORT_EXPOSURE));
    r.netExposureMoc = static_cast<float>(static_cast<int64_t>(w(RP_LONG_EXPOSURE_MOC)) + w(RP_SHORT_EXPOSURE_MOC));
    r.accountEquity = static_cast<float>(static_cast<int64_t>(w(RP_OPENING_EQUITY)) + total);
}

// Replaces identity, status and equity, and leaves the other figures and max loss alone. Run it
// before MarkServerBranchRecord, whose branch text and description it would overwrite.
void ApplyListEntry(RISK_RECORD& r, const LIST_ENTRY_RECORD& e)
{
    r.id = static_cast<uint32_t>(ListEntryRecordId(e));
    r.name = std::string(FieldText(e.text52));
    r.login = std::string(FieldText(e.text4));
    r.branch = std::string(FieldText(e.shortText));
    r.description.clear();
    r.account = std::string(FieldText(e.text24));
    r.status = e.word84;
    r.openingEquity = ListEntryOpeningEquity(e);
    // Account equity restarts at the opening figure, without P&L, until an account or risk P&L
    // message computes it again.
    r.accountEquity = r.openingEquity;
}

// Needs id and name in place. Example: id 0x01000007 has number 7, so the branch text is "7". The
// number has at most 24 bits, hence 8 digits, and fits the buffer.
void MarkServerBranchRecord(RISK_RECORD& r)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(RiskNumber(r.id)));
    r.branch = text;
    r.description = r.name;
}

// Copies only the figures that belong to the message type and leaves the rest of the block as it
// was. The record must already have taken the message, since the values are read from it. An
// unknown type changes nothing.
void WriteServerTotals(RISK_TOTALS& t, const RISK_RECORD& r, int type)
{
    // Balances go over unrounded, while exposures and most requirements are rounded to whole units
    // on the way.
    auto balances = [&] {
        t.buyingPower = r.buyingPower;
        t.exposure = r.exposure;
        t.closedPnl = r.closedPnl;
        t.openPnl = r.openPnl;
        t.shares = r.shares;
        t.openShares = r.openShares;
        t.totalPnl = r.totalPnl;
        t.accountEquity = r.accountEquity;
    };
    auto exposures = [&] {
        t.openOrders = r.openOrders;
        t.cancels = r.cancels;
        t.optionsExposure = RiskWhole(r.optionsExposure);
        t.shortOptionsExposure = RiskWhole(r.shortOptionsExposure);
        t.longExposure = RiskWhole(r.longExposure);
        t.shortExposure = RiskWhole(r.shortExposure);
        t.netExposure = RiskWhole(r.netExposure);
    };
    auto requirements = [&] {
        t.optionShares = r.optionShares;
        t.longExposureMoc = RiskWhole(r.longExposureMoc);
        t.shortExposureMoc = RiskWhole(r.shortExposureMoc);
        t.netExposureMoc = RiskWhole(r.netExposureMoc);
        t.maxExposure = r.maxExposure;
        t.maxExposureTime = r.maxExposureTime;
        t.houseRequirements = RiskWhole(r.houseRequirements);
        t.occRequirements = RiskWhole(r.occRequirements);
        t.houseRequirementsType = r.houseRequirementsType;
    };
    auto ratios = [&] {
        t.occRatio = r.occRatio;
        t.maxOccRatio = r.maxOccRatio;
        t.exposureRatio = r.exposureRatio;
        t.maxExposureRatio = r.maxExposureRatio;
    };
    switch (type) {
    case M_ACCOUNT:
        balances();
        break;
    case M_RISK:
    case M_RECORD_LIST:
        t.openingEquity = r.openingEquity;
        t.accountEquity = r.accountEquity;
        break;
    case M_PNL_EXPOSURE:
        exposures();
        break;
    // The ratios come from the record as it stands; ApplyRiskPnlExposureMessage does not set them.
    case M_RISK_PNL_EXPOSURE:
        exposures();
        requirements();
        ratios();
        break;
    case M_RISK_PNL:
        t.openingEquity = r.openingEquity;
        balances();
        exposures();
        requirements();
        t.maxOccRequirements = r.maxOccRequirements;
        t.maxOccTime = r.maxOccTime;
        ratios();
        t.maxOccRatioTime = r.maxOccRatioTime;
        t.maxExposureRatioTime = r.maxExposureRatioTime;
        break;
    default:
        break;
    }
}

// Each figure is rounded before it is added, so 0.6 and 0.6 sum to 2 and not 1. Total P&L is
// rounded on its own and can differ by a unit from closed plus open: 0.4 and 0.4 give 0 and 0, but
// a total of 1. Times and the requirement type have no sum and are left alone.
void AddToRiskTotals(RISK_TOTALS& t, const RISK_RECORD& r)
{
    t.openingEquity += RiskWhole(r.openingEquity);
    t.closedPnl += RiskWhole(r.closedPnl);
    t.openPnl += RiskWhole(r.openPnl);
    t.totalPnl += RiskWhole(r.totalPnl);
    t.accountEquity += RiskWhole(r.accountEquity);
    t.buyingPower += RiskWhole(r.buyingPower);
    t.exposure += RiskWhole(r.exposure);
    t.shares += r.shares;
    t.openShares += r.openShares;
    t.openOrders += r.openOrders;
    t.cancels += r.cancels;
    t.optionShares += r.optionShares;
    // Clamped after every record, so the order of records matters: -5 then +8 ends at 8, while +8
    // then -5 ends at 3.
    ClampAtZero(t.shares);
    ClampAtZero(t.openShares);
    ClampAtZero(t.openOrders);
    ClampAtZero(t.cancels);
    ClampAtZero(t.optionShares);
    t.optionsExposure += RiskWhole(r.optionsExposure);
    t.shortOptionsExposure += RiskWhole(r.shortOptionsExposure);
    t.longExposure += RiskWhole(r.longExposure);
    t.shortExposure += RiskWhole(r.shortExposure);
    t.netExposure += RiskWhole(r.netExposure);
    t.longExposureMoc += RiskWhole(r.longExposureMoc);
    t.shortExposureMoc += RiskWhole(r.shortExposureMoc);
    t.netExposureMoc += RiskWhole(r.netExposureMoc);
    // Max exposure and the ratios are added unrounded, so the fractions of ratios are not lost.
    t.maxExposure += r.maxExposure;
    t.occRatio += r.occRatio;
    t.maxOccRatio += r.maxOccRatio;
    t.exposureRatio += r.exposureRatio;
    t.maxExposureRatio += r.maxExposureRatio;
    t.houseRequirements += RiskWhole(r.houseRequirements);
    t.occRequirements += RiskWhole(r.occRequirements);
    t.maxOccRequirements += RiskWhole(r.maxOccRequirements);
}

bool SetRiskBranchTotals(RISK_TOTALS& t, const RISK_RECORD& b)
{
    bool changed = false;
    // Converts to the field's own type before comparing, so a difference that the stored type
    // cannot hold does not count as a change.
    auto put = [&changed](auto& field, auto value) {
        using T = std::remove_reference_t<decltype(field)>;
        const T converted = static_cast<T>(value);
        if (field != converted) {
            field = converted;
            changed = true;
        }
    };
    // Negative counts are written as 0 without touching the branch record, so a count moving from
    // -3 to -1 reports no change.
    auto count = [](int32_t v) { return v < 0 ? 0 : v; };
    put(t.openingEquity, RiskWhole(b.openingEquity));
    put(t.closedPnl, RiskWhole(b.closedPnl));
    put(t.openPnl, RiskWhole(b.openPnl));
    put(t.totalPnl, RiskWhole(b.totalPnl));
    put(t.accountEquity, RiskWhole(b.accountEquity));
    put(t.optionsExposure, RiskWhole(b.optionsExposure));
    put(t.shortOptionsExposure, RiskWhole(b.shortOptionsExposure));
    put(t.longExposure, RiskWhole(b.longExposure));
    put(t.shortExposure, RiskWhole(b.shortExposure));
    put(t.netExposure, RiskWhole(b.netExposure));
    put(t.longExposureMoc, RiskWhole(b.longExposureMoc));
    put(t.shortExposureMoc, RiskWhole(b.shortExposureMoc));
    put(t.netExposureMoc, RiskWhole(b.netExposureMoc));
    put(t.buyingPower, RiskWhole(b.buyingPower));
    put(t.exposure, RiskWhole(b.exposure));
    put(t.houseRequirements, RiskWhole(b.houseRequirements));
    put(t.occRequirements, RiskWhole(b.occRequirements));
    put(t.maxOccRequirements, RiskWhole(b.maxOccRequirements));
    put(t.occRatio, RiskWhole(b.occRatio));
    put(t.maxOccRatio, RiskWhole(b.maxOccRatio));
    put(t.exposureRatio, RiskWhole(b.exposureRatio));
    put(t.maxExposureRatio, RiskWhole(b.maxExposureRatio));
    put(t.maxExposure, b.maxExposure);
    put(t.maxExposureTime, b.maxExposureTime);
    put(t.maxOccTime, b.maxOccTime);
    put(t.maxOccRatioTime, b.maxOccRatioTime);
    put(t.maxExposureRatioTime, b.maxExposureRatioTime);
    put(t.houseRequirementsType, b.houseRequirementsType);
    put(t.shares, count(b.shares));
    put(t.openShares, count(b.openShares));
    put(t.openOrders, count(b.openOrders));
    put(t.cancels, count(b.cancels));
    put(t.optionShares, count(b.optionShares));
    return changed;
}
