/*
 * Builds and copies the order-side wire records declared in the header. A constructor fills in the
 * record's own fields and then stamps the size and type words that identify it on the wire, so a
 * fresh object already carries a valid header. The copy routines skip self-copies, hand the shared
 * 188-byte user part to the base class and then copy their own fields. Records derived from
 * another record run the base version first and stamp their own size and type afterwards. The
 * record list at the end is read in place, with entries located behind its fixed head.
 */
#include "protocol/OrderRecords.h"

CMsgLogin::CMsgLogin()
    : request(0), version{}, userName{}, password{}, accounts{}, replyText{} {
    // result (188) and the word at 196 are left as the server or the sender sets them; they start at 0
    // here so that no stale memory goes on the wire.
    result = 0;
    reserved2 = 0;
    SetField(version, "5.0");
    size = sizeof(CMsgLogin);
    type = M_LOGIN;
}

// The time is taken at construction, so an order object built early and sent later carries the
// earlier time unless the caller sets it again.
CMsgOrder::CMsgOrder()
    : time(WireTimeNow()), price(0), stopPrice(0), flags(0), quantity(0), displaySize(0), executed(0), side(0),
      orderType(0), clientOrderId(0), status(0), reserveFlag(0), timeInForce(0), locateId(0), destination{},
      account{}, reference{}, reservedText{} {
    size = sizeof(CMsgOrder);
    type = M_ORDER;
}

void CMsgOrder::CopyFrom(const CMsgOrder& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    // Stamped after the base copy, so the target is labelled as a plain 300-byte order even when
    // the source is the order part of a longer record, such as the 596-byte cancel-replace.
    size = sizeof(CMsgOrder);
    type = M_ORDER;
    time = other.time;
    price = other.price;
    stopPrice = other.stopPrice;
    flags = other.flags;
    quantity = other.quantity;
    displaySize = other.displaySize;
    executed = other.executed;
    side = other.side;
    orderType = other.orderType;
    clientOrderId = other.clientOrderId;
    status = other.status;
    reserveFlag = other.reserveFlag;
    timeInForce = other.timeInForce;
    locateId = other.locateId;
    // The four texts are copied as texts through the field helpers, unlike the cancel and reject
    // records, which copy the raw bytes.
    SetField(destination, FieldText(other.destination));
    SetField(account, FieldText(other.account));
    SetField(reference, FieldText(other.reference));
    SetField(reservedText, FieldText(other.reservedText));
}

CMsgCancel::CMsgCancel()
    : reservedText{}, account{}, reference{}, branchCode{}, cancelId(0), status(0), quantity(0), price(0),
      reserved2(0), side(0), reserved3(0), reserved4(0), time(WireTimeNow()), branchNumber(0), reserved5(0),
      reserved6(0) {
    size = sizeof(CMsgCancel);
    type = M_CANCEL;
}

// Unlike the order's copy, this does not stamp size and type itself; the header words are whatever
// the base copy leaves.
void CMsgCancel::CopyFrom(const CMsgCancel& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    // The whole array is copied, so a text that fills its field without a closing zero, and any
    // bytes after a zero, arrive unchanged.
    std::memcpy(reservedText, other.reservedText, sizeof(reservedText));
    std::memcpy(account, other.account, sizeof(account));
    std::memcpy(reference, other.reference, sizeof(reference));
    std::memcpy(branchCode, other.branchCode, sizeof(branchCode));
    cancelId = other.cancelId;
    status = other.status;
    quantity = other.quantity;
    price = other.price;
    reserved2 = other.reserved2;
    side = other.side;
    reserved3 = other.reserved3;
    reserved4 = other.reserved4;
    time = other.time;
    branchNumber = other.branchNumber;
    reserved5 = other.reserved5;
    reserved6 = other.reserved6;
}

CMsgReject::CMsgReject()
    : text188{}, text204{}, reason{}, reference{}, text300{}, quantity(0), price(0), price2(0), reserved2(0),
      cancelId(0), clientOrderId(0), side(0), kind(0), status(0), reserved3(0) {
    size = sizeof(CMsgReject);
    type = M_REJECT;
}

void CMsgReject::CopyFrom(const CMsgReject& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    std::memcpy(text188, other.text188, sizeof(text188));
    std::memcpy(text204, other.text204, sizeof(text204));
    std::memcpy(reason, other.reason, sizeof(reason));
    std::memcpy(reference, other.reference, sizeof(reference));
    std::memcpy(text300, other.text300, sizeof(text300));
    quantity = other.quantity;
    price = other.price;
    price2 = other.price2;
    reserved2 = other.reserved2;
    cancelId = other.cancelId;
    clientOrderId = other.clientOrderId;
    side = other.side;
    kind = other.kind;
    status = other.status;
    reserved3 = other.reserved3;
}

CMsgExecution::CMsgExecution()
    : executionId(0), time(WireTimeNow()), status(0), price(0), reserved2(0), quantity(0), positionSize(0),
      left(0), side(0), branchNumber(0), venue{}, account{}, reference{}, branchCode{}, text284{}, lastWord(0) {
    size = sizeof(CMsgExecution);
    type = M_EXECUTION;
}

// Not the same as copy construction, which is defaulted and takes all 16 bytes of text284. Here
// bytes 4 to 15 of that field keep what the target held before.
CMsgExecution& CMsgExecution::operator=(const CMsgExecution& other) {
    if (&other == this) return *this;
    CUserMessage::CopyFrom(other);
    executionId = other.executionId;
    time = other.time;
    status = other.status;
    price = other.price;
    reserved2 = other.reserved2;
    quantity = other.quantity;
    positionSize = other.positionSize;
    left = other.left;
    side = other.side;
    branchNumber = other.branchNumber;
    SetFieldTrimmed(venue, FieldText(other.venue));
    SetFieldTrimmed(account, FieldText(other.account));
    SetFieldTrimmed(reference, FieldText(other.reference));
    SetFieldTrimmed(branchCode, FieldText(other.branchCode));
    std::memcpy(text284, other.text284, 4);  // only the first 4 bytes travel with the assignment
    lastWord = other.lastWord;
    return *this;
}

// With 4-byte packing the doubles follow the floats and words without gaps: amount at 188, price
// at 196, profit at 200, shares at 208, profitChange at 212, for 220 bytes in all.
CMsgPosition::CMsgPosition() : amount(0), price(0), profit(0), shares(0), profitChange(0) {
    size = sizeof(CMsgPosition);
    type = M_POSITION;
}

void CMsgPosition::CopyFrom(const CMsgPosition& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    amount = other.amount;
    price = other.price;
    profit = other.profit;
    shares = other.shares;
    profitChange = other.profitChange;
}

// Kind 0 is not one of the request kinds listed in the header, so the caller has to set it before
// sending.
CMsgRequest::CMsgRequest() : kind(0) {
    size = sizeof(CMsgRequest);
    type = M_REQUEST;
}

CMsgAccount::CMsgAccount()
    : buyingPower(0), openingEquity(0), closedProfit(0), openProfit(0), sharesTraded(0), openShares(0) {
    size = sizeof(CMsgAccount);
    type = M_ACCOUNT;
}

void CMsgAccount::CopyFrom(const CMsgAccount& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    buyingPower = other.buyingPower;
    openingEquity = other.openingEquity;
    closedProfit = other.closedProfit;
    openProfit = other.openProfit;
    sharesTraded = other.sharesTraded;
    openShares = other.openShares;
}

// Until real limits are copied in, canTrade 0 means trading disabled, while both multipliers are
// neutral at 1.0 and the stock price range is 0 to 1000.
CMsgRisk::CMsgRisk()
    : maxOrderSize(0), maxPositionSize(0), maxGrossLoss(0), openingEquity(0), maxNetLoss(0), maxOpenOrders(0),
      maxPositions(0), canTrade(0), shortRule(1), shortMultiplier(0), balance(0), softMultiplier(1.0),
      hardMultiplier(1.0), minStockPrice(0), maxStockPrice(1000.0f), excludedExchanges{}, stockFilter{},
      reserved2{}, extendedHours(1) {
    size = sizeof(CMsgRisk);
    type = M_RISK;
}

void CMsgRisk::CopyFrom(const CMsgRisk& other) {
    if (&other == this) return;
    CUserMessage::CopyFrom(other);
    maxOrderSize = other.maxOrderSize;
    maxPositionSize = other.maxPositionSize;
    maxGrossLoss = other.maxGrossLoss;
    openingEquity = other.openingEquity;
    maxNetLoss = other.maxNetLoss;
    maxOpenOrders = other.maxOpenOrders;
    maxPositions = other.maxPositions;
    canTrade = other.canTrade;
    shortRule = other.shortRule;
    shortMultiplier = other.shortMultiplier;
    balance = other.balance;
    softMultiplier = other.softMultiplier;
    hardMultiplier = other.hardMultiplier;
    minStockPrice = other.minStockPrice;
    maxStockPrice = other.maxStockPrice;
    std::memcpy(excludedExchanges, other.excludedExchanges, sizeof(excludedExchanges));
    std::memcpy(stockFilter, other.stockFilter, sizeof(stockFilter));
    std::memcpy(reserved2, other.reserved2, sizeof(reserved2));
    extendedHours = other.extendedHours;
}

CMsgText::CMsgText() : text{} {
    size = sizeof(CMsgText);
    type = M_TEXT;
}

// The order constructor runs first and stamps 300 and 202; the body then replaces them with this
// record's 812 and 222.
CMsgOrderStatus::CMsgOrderStatus() : statusText{} {
    size = sizeof(CMsgOrderStatus);
    type = M_ORDER_STATUS;
}

// The embedded cancel is built by its own constructor and keeps its own header, 292 and 203. The
// outer size covers everything: 300 for the order, 292 for the cancel and 4 for the last word make
// 596.
CMsgCancelReplace::CMsgCancelReplace() : reserved3(0) {
    size = sizeof(CMsgCancelReplace);
    type = M_CANCEL_REPLACE;
}

// Delegates to the default constructor first, so both headers and all fields are set before the
// copy runs.
CMsgCancelReplace::CMsgCancelReplace(const CMsgCancelReplace& other) : CMsgCancelReplace() { CopyFrom(other); }

CMsgCancelReplace& CMsgCancelReplace::operator=(const CMsgCancelReplace& other) {
    CopyFrom(other);
    return *this;
}

void CMsgCancelReplace::CopyFrom(const CMsgCancelReplace& other) {
    if (&other == this) return;
    CMsgOrder::CopyFrom(other);
    cancel.CopyFrom(other.cancel);
    reserved3 = other.reserved3;
    // Must come after the order copy, which has just stamped 300 and 202 on this object.
    size = sizeof(CMsgCancelReplace);
    type = M_CANCEL_REPLACE;
}

CMsgConversionOrder::CMsgConversionOrder() : reserved2(0), shares(0) {
    size = sizeof(CMsgConversionOrder);
    type = M_CONVERSION_ORDER;
}

// A fresh record means stop for trader 0, so a start request needs traderId and start filled in.
CMsgLinkTrader::CMsgLinkTrader() : traderId(0), kind(0), start(0) {
    size = sizeof(CMsgLinkTrader);
    type = M_LINK_TRADER;
}

// The size covers the head alone, so a new list reports no usable entries.
CMsgRecordList::CMsgRecordList() : count(0) {
    size = sizeof(CMsgRecordList);
    type = M_RECORD_LIST;
}

// Takes the smaller of the claimed count and the number of whole entries that fit in size. With
// count 5 and size 400, (400 - 192) / 88 gives 2, so 2 is returned and the 32 bytes left over are
// ignored.
int32_t CMsgRecordList::UsableCount() const {
    if (count <= 0 || size < kRecordListHeadSize) return 0;
    const int32_t fit = (size - kRecordListHeadSize) / static_cast<int32_t>(sizeof(LIST_ENTRY_RECORD));
    return count < fit ? count : fit;
}

// Returns a pointer into the bytes behind this object, so the record must still lie in the buffer
// it arrived in; a copy of the struct holds just the 192-byte head. Index 1 is at byte 192 + 88 =
// 280. An index outside the usable range gives null, which callers must check.
const LIST_ENTRY_RECORD* CMsgRecordList::Entry(int32_t index) const {
    if (index < 0 || index >= UsableCount()) return nullptr;
    return reinterpret_cast<const LIST_ENTRY_RECORD*>(reinterpret_cast<const char*>(this) + kRecordListHeadSize +
                                                      static_cast<std::size_t>(index) * sizeof(LIST_ENTRY_RECORD));
}
