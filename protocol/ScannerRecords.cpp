/*
 * Sets the starting state of the scanner and sorter records and copies full records into their
 * compact forms. Constructors fill the fields with neutral values, then stamp size and type. The
 * From methods take over symbol, market word and payload but leave size and type alone. The market
 * filter copies itself by its own rules, built on CriteriaInForce and CopyFields. The market
 * sorter keeps age bytes that AgeMoves advances and CountMoves turns into counts.
 */
#include "protocol/ScannerRecords.h"

#include <cstring>

CMsgImbalance::CMsgImbalance() : time(WireTimeNow()), imbalance(0), volume(0) {
    size = sizeof(CMsgImbalance);
    type = M_IMBALANCE;
}

CMsgImbalanceDetail::CMsgImbalanceDetail()
    : pairedVolume(0), estimatedPrice(0), currentTime(WireTimeNow()), currentImbalance(0) {
    // The base constructor has already stamped its own size and type, so both must be set again
    // here: size goes from 200 to 216.
    size = sizeof(CMsgImbalanceDetail);
    type = M_IMBALANCE_DETAIL;
}

CMsgImbalanceRec::CMsgImbalanceRec() : time(WireTimeNow()), imbalance(0), volume(0) {
    size = sizeof(CMsgImbalanceRec);
    type = M_IMBALANCE_REC;
}

void CMsgImbalanceRec::FromImbalance(const CMsgImbalance& source) {
    SetSymbol(FieldText(source.symbol));
    market = source.market;
    time = source.time;
    imbalance = source.imbalance;
    volume = source.volume;
}

CMsgImbalanceDetailRec::CMsgImbalanceDetailRec()
    : pairedVolume(0), estimatedPrice(0), currentTime(WireTimeNow()), currentImbalance(0), code(' '),
      reserved2{}, reserved3(0), reserved4(0) {
    size = sizeof(CMsgImbalanceDetailRec);
    type = M_IMBALANCE_DETAIL_REC;
}

void CMsgImbalanceDetailRec::FromImbalanceDetail(const CMsgImbalanceDetail& source) {
    // Works on the detail record because the base method writes only symbol, market and the three
    // shared fields, so this record keeps its own size and type. The code and reserved fields are
    // not touched.
    FromImbalance(source);
    pairedVolume = source.pairedVolume;
    estimatedPrice = source.estimatedPrice;
    currentTime = source.currentTime;
    currentImbalance = source.currentImbalance;
}

CMsgIndication::CMsgIndication() : bidPrice(0), askPrice(0), price3(0) {
    size = sizeof(CMsgIndication);
    type = M_INDICATION;
}

CMsgIndicationRec::CMsgIndicationRec() : bidPrice(0), askPrice(0), price3(0) {
    size = sizeof(CMsgIndicationRec);
    type = M_INDICATION_REC;
}

void CMsgIndicationRec::FromIndication(const CMsgIndication& source) {
    SetSymbol(FieldText(source.symbol));
    market = source.market;
    bidPrice = source.bidPrice;
    askPrice = source.askPrice;
    price3 = source.price3;
}

CMsgSecurityStatus::CMsgSecurityStatus() : status(0), reason(0), time(0) {
    size = sizeof(CMsgSecurityStatus);
    type = M_SECURITY_STATUS;
}

// Time starts at now here but at 0 in the full record; FromSecurityStatus replaces it with the
// source's time, even a 0.
CMsgSecurityStatusRec::CMsgSecurityStatusRec() : status(0), reason(0), time(WireTimeNow()) {
    size = sizeof(CMsgSecurityStatusRec);
    type = M_SECURITY_STATUS_REC;
}

void CMsgSecurityStatusRec::FromSecurityStatus(const CMsgSecurityStatus& source) {
    SetSymbol(FieldText(source.symbol));
    market = source.market;
    status = source.status;
    reason = source.reason;
    time = source.time;
}

CMsgMarketFilter::CMsgMarketFilter()
    : subscribe(0), reserved2{}, traderId(0), filterId(0), nyse(0), nasdaq(0), reserved3{}, tickCondition(0), count(0),
      criteria{} {
    size = sizeof(CMsgMarketFilter);
    type = M_MARKET_FILTER;
}

// Delegating first zeroes all ten criteria, so with a source count of 3, entries 3 to 9 are zero
// in the copy.
CMsgMarketFilter::CMsgMarketFilter(const CMsgMarketFilter& source) : CMsgMarketFilter() {
    size = source.size;
    type = source.type;
    CopyFields(source);
    const int n = source.CriteriaInForce();
    for (int i = 0; i < n; ++i)
        criteria[i] = source.criteria[i];
}

CMsgMarketFilter& CMsgMarketFilter::operator=(const CMsgMarketFilter& source) {
    // Also keeps memcpy from being given the same block as source and destination, which it does
    // not allow.
    if (this == &source)
        return *this;
    CopyFields(source);
    const int n = source.CriteriaInForce();
    for (int i = 0; i < n; ++i)
        criteria[i] = source.criteria[i];
    return *this;
}

// Bounds the copy loops, while the count field itself is copied raw: a count of 12 stays 12 in the
// copy, but ten criteria are copied; -1 copies none.
int CMsgMarketFilter::CriteriaInForce() const {
    return count < 0 ? 0 : (count > kMaxCriteria ? kMaxCriteria : count);
}

// The literals follow the layout: 32 is where subscribe starts and 32 + 24 = 56 is where criteria
// start. A field added between them must change the 24.
void CMsgMarketFilter::CopyFields(const CMsgMarketFilter& source) {
    // Offsets 32 to 55, padding included, as one block.
    std::memcpy(reinterpret_cast<char*>(this) + 32, reinterpret_cast<const char*>(&source) + 32, 24);
}

CMsgMarketFilterHit::CMsgMarketFilterHit()
    : hit(0), reserved2{}, filterId(0), bid(0), ask(0), last(0), open(0), close(0), high(0), low(0), sma(0),
      bidSize(0), askSize(0), lastSize(0), volume(0) {
    size = sizeof(CMsgMarketFilterHit);
    type = M_MARKET_FILTER_ENTRY;
}

CMsgSorterRequest::CMsgSorterRequest()
    : timeSpan(0), minPrice(0), maxPrice(0), minAvgVolume(0), maxAvgVolume(0), minVolumeRate(0), maxVolumeRate(0),
      minRange(0), maxRange(0), minChange(0), maxChange(0), minChange2(0), maxChange2(0), exchange(2) {
    // 88 - 36 = 52; a change to the record's length must change this literal too.
    market = 52;  // length of the body after the first 36 bytes
    size = sizeof(CMsgSorterRequest);
    type = M_SORTER_REQUEST;
}

CMsgMarketSorter::CMsgMarketSorter() : upCount(0), downCount(0), printCount(0), change(0), volume(0), reserved2{} {
    // 0xFF is above the oldest shown age, so unused slots are neither counted nor aged.
    std::memset(upAges, 0xFF, sizeof(upAges));
    std::memset(downAges, 0xFF, sizeof(downAges));
    std::memset(printAges, 0xFF, sizeof(printAges));
    size = sizeof(CMsgMarketSorter);
    type = M_MARKET_SORTER;
}

namespace {

constexpr uint8_t kOldestShownAge = 8;

int32_t CountShown(const uint8_t (&ages)[16])
{
    int32_t n = 0;
    for (uint8_t age : ages)
        n += age <= kOldestShownAge ? 1 : 0;
    return n;
}

// Stopping at 9 keeps a byte from wrapping round to 0 and looking new. Ages 0, 8, 9, 255 count as
// 2 shown; after one step they are 1, 9, 9, 255 and count as 1.
void Age(uint8_t (&ages)[16])
{
    for (uint8_t& age : ages)
        if (age <= kOldestShownAge)
            ++age;
}

}  // namespace

void CMsgMarketSorter::CountMoves() {
    upCount = CountShown(upAges);
    downCount = CountShown(downAges);
    printCount = CountShown(printAges);
}

// Leaves the three counts as they were; call CountMoves afterwards to bring them in line.
void CMsgMarketSorter::AgeMoves() {
    Age(upAges);
    Age(downAges);
    Age(printAges);
}

CMsgTopMover::CMsgTopMover()
    : timeSpan(0), price(0), change(0), percentChange(0), range(0), volumeRate(0), avgVolume(0), time(0),
      direction(0) {
    size = sizeof(CMsgTopMover);
    type = M_SORTER_ENTRY;
}

CMsgNewHighLow::CMsgNewHighLow() : price(0), price2(0) {
    size = sizeof(CMsgNewHighLow);
    type = M_NEW_HIGH_LOW;
}

CMsgCrossed::CMsgCrossed() : time(0), bidPrice(0), askPrice(0) {
    size = sizeof(CMsgCrossed);
    type = M_CROSSED;
}
