/*
 * Gives each market-data record its size word, type code and starting values, mostly zero, so a
 * new record can be filled in field by field. Level 1 quotes also fold updates into themselves,
 * changing both sides. Level 2 entries store their market maker text in one normal form.
 */
#include "protocol/DataRecords.h"

CMsgSubscribe::CMsgSubscribe() : subscribe(1), kind(0), flags(0), reserved2{} {
    size = sizeof(CMsgSubscribe);
    type = M_SUBSCRIBE;
}

CMsgInfo::CMsgInfo()
    : name{}, codes{}, reserved2{}, time(0), price1(0), price2(0), high(0), low(0), reserved3(0) {
    size = sizeof(CMsgInfo);
    type = M_INFO;
}

CMsgLevel1::CMsgLevel1()
    : bidPrice(0), bidSize(0), bidCode(0), reserved2{}, askPrice(0), askSize(0), askCode(0), reserved3{},
      word56(0), word60(1), word64(0), word68(0) {
    size = sizeof(CMsgLevel1);
    type = M_LEVEL1;
}

// Zero means "not sent", so an update cannot clear a held value. Holding bid 10.5 and given only
// ask 10.6, this quote takes the ask and the update leaves with bid 10.5 too. The header and
// word60 stay as they were.
void CMsgLevel1::MergeFrom(CMsgLevel1& u) {
    // Two-way fields: what the update lacks is filled into the update, so it carries the whole quote on.
    if (u.bidPrice > 0) bidPrice = u.bidPrice; else u.bidPrice = bidPrice;
    if (u.bidSize > 0) bidSize = u.bidSize; else u.bidSize = bidSize;
    if (u.askPrice > 0) askPrice = u.askPrice; else u.askPrice = askPrice;
    if (u.askSize > 0) askSize = u.askSize; else u.askSize = askSize;
    // Tested for nonzero, not above zero, so a negative word64 is taken too.
    if (u.word64 != 0) word64 = u.word64; else u.word64 = word64;
    // One-way fields: taken when set, never filled back.
    if (u.askCode != 0) askCode = u.askCode;
    if (u.bidCode != 0) bidCode = u.bidCode;
    if (u.word56 != 0) word56 = u.word56;
    if (u.word68 != 0) word68 = u.word68;
}

CMsgLevel2::CMsgLevel2() : reference(0), bidPrice(0), bidSize(0), askPrice(0), askSize(0), mmid{} {
    size = sizeof(CMsgLevel2);
    type = M_LEVEL2;
}

void CMsgLevel2::SetMMID(std::string_view text) {
    CopyTextTrimmed(mmid, sizeof(mmid), text);
    UpperCase(mmid);
}

CMsgLevel1Summary::CMsgLevel1Summary() : volume(0), code(0), reserved2{}, word40(0) {
    size = sizeof(CMsgLevel1Summary);
    type = M_LEVEL1_SUMMARY;
}

CMsgTrade::CMsgTrade()
    : price(0), shares(0), time(WireTimeNow()), reserved2(0), flags(0), reserved3{}, vwap(0), reserved4(0),
      reserved5(0), marketCenter{} {
    size = sizeof(CMsgTrade);
    type = M_TRADE;
}
