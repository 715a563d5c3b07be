/*
 * Turns one wire record into one line of log text. FormatMessageLogLine first decides from the
 * type, the verbose flag and the size word whether the record gets a line, and only then casts it
 * to its own struct and prints its fields. The helpers above it turn prices, amounts, fixed-length
 * fields and side codes into strings; feed, status and order type texts come from the name tables.
 * Print writes the finished line into the caller's string. Nothing is kept between calls.
 */
#include "protocol/MessageLog.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/PriceText.h"
#include "foundation/TextHelpers.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"

namespace {

// A record's price at four decimals, as the windows show a price: a typed 4096.07 (held as the float
// 4096.0698...) is "4,096.0700", never the float's "4,096.0698".
std::string Price(float value) {
    std::string text;
    FormatNumber(value, text, true, true, false, 4, true);
    return text;
}

// Money a record holds as a double keeps every decimal of its four, as it was worked out.
std::string Amount(double value) {
    std::string text;
    FormatNumberFixed(value, text, true, true, false, 4, true);
    return text;
}

// Received text fields are printed up to their zero or their length, never beyond.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
    // Returns an owned string, so c_str() has the closing zero that %s needs even when the field
    // is filled to its last byte. The temporary lives until the end of the full expression, which
    // is long enough for the Print call it is passed to; its c_str() must not be stored for later.
    return std::string(FieldText(field));
}

// The side as an order names it, indexed by ORDER_SIDE. The bound 5 belongs to the six entries, so
// a new side needs both changed.
const char* SideName(int32_t side) {
    static const char* const kNames[] = {"NONE", "BUY", "SELL", "SHORT", "COVER", "EXEMPT"};
    return side >= 0 && side <= 5 ? kNames[side] : "???";
}

// The same side codes in the past tense for fills: side 3 is "SHORT" on an order line and
// "SHORTED" here.
const char* ExecutionSideName(int32_t side) {
    static const char* const kNames[] = {"NONE", "BOUGHT", "SOLD", "SHORTED", "COVERED", "SHORTED EXEMPT"};
    return side >= 0 && side <= 5 ? kNames[side] : "???";
}

// Formats in two passes, so a line has no fixed maximum length: the first vsnprintf only measures,
// the second writes. The format attribute lets the compiler check each call's arguments against
// its format string, which matters with lists as long as the ones below.
__attribute__((format(printf, 2, 3))) void Print(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
    // args fresh for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The size passed is one more than the line's length because vsnprintf also writes a closing
    // zero, which lands on the string's own terminator. If measuring failed or gave 0, this pass
    // is skipped and text ends up empty.
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    text = std::move(line);
}

// The bytes a type's line reads; a received record whose size word is smaller gives no line.
int32_t RequiredSize(int32_t type) {
    // Most types need their whole struct. The two exposure records are measured against minimum
    // constants instead of sizeof, and a request only against the user message part that its line
    // reads. A type that gains a line needs a case here as well, or the default lets it through
    // with just a header's worth of bytes.
    switch (type) {
    case M_SUBSCRIBE: return sizeof(CMsgSubscribe);
    case M_LOGIN: return sizeof(CMsgLogin);
    case M_ORDER: return sizeof(CMsgOrder);
    case M_ORDER_STATUS: return sizeof(CMsgOrderStatus);
    case M_EXECUTION: return sizeof(CMsgExecution);
    case M_POSITION: return sizeof(CMsgPosition);
    case M_CANCEL: return sizeof(CMsgCancel);
    case M_CANCEL_REPLACE: return sizeof(CMsgCancelReplace);
    case M_REJECT: return sizeof(CMsgReject);
    case M_REQUEST: return kUserMessageSize;
    case M_ACCOUNT: return sizeof(CMsgAccount);
    case M_PNL_EXPOSURE: return kMinPnlExposureSize;
    case M_RISK_PNL_EXPOSURE: return kMinRiskPnlExposureSize;
    case M_RISK: return sizeof(CMsgRisk);
    default: return kMessageHeaderSize;
    }
}

}  // namespace

// Even codes point right and odd codes left: kLogDirectionReceived (2) gives "==>",
// kLogDirectionSent (3) gives "<==".
const char* GetDirectionArrow(int32_t direction) {
    static const char* const kArrows[] = {"-->", "<--", "==>", "<==", ">>>", "<<<"};
    return direction >= 0 && direction <= 5 ? kArrows[direction] : "???";
}

bool FormatMessageLogLine(const CMessage* record, int32_t direction, std::string& text, bool verbose) {
    // A null record is treated like a type without a line: false, with text untouched.
    if (record == nullptr) return false;
    const int32_t type = record->type;
    // This first switch settles whether the type has a line at all, reading nothing but the type
    // word. The second switch below has to list the same types: one added only here would pass
    // this test and still end in that switch's default, giving false.
    switch (type) {
    case M_SUBSCRIBE: case M_SYMBOL_DATA: case M_POSITION: case M_ACCOUNT: case M_RISK: case M_PNL_EXPOSURE:
    case M_RISK_PNL_EXPOSURE:
        // The types in this group are dropped before their size or fields are looked at, so
        // without verbose they cost next to nothing.
        if (!verbose) return false;
        break;
    case M_LOGIN: case M_ORDER: case M_CANCEL: case M_REJECT: case M_EXECUTION: case M_REQUEST: case M_ORDER_STATUS:
    case M_CANCEL_REPLACE: case M_CUSTOM_ORDER:
        break;
    default:
        return false;
    }
    // 102 and 225 are decoded objects whose size word is set by packing; everything else may be a frame.
    if (type != M_SYMBOL_DATA && type != M_CUSTOM_ORDER && record->size < RequiredSize(type)) return false;
    // These three values are shared by the lines below. The symbol and the feed are taken from the
    // record after the size test, so a record that is too short has already been turned away.
    const char* arrow = GetDirectionArrow(direction);
    const std::string symbol(record->Symbol());
    const char* feed = GetFeedName(record->market);

    switch (type) {
    case M_LOGIN: {
        const auto& m = *static_cast<const CMsgLogin*>(record);
        Print(text, "%s Login: Name=%s, UserID=%d, Version=%s, ", arrow, Text(m.userName).c_str(), m.userId,
              Text(m.version).c_str());
        return true;
    }
    // The kind is shown by name, but the subscribe field as its plain number.
    case M_SUBSCRIBE: {
        const auto& m = *static_cast<const CMsgSubscribe*>(record);
        Print(text, "%s Subscribe: '%s', Type=%s, Subscribe=%d, ", arrow, symbol.c_str(), GetSubscribeKindName(m.kind),
              m.subscribe);
        return true;
    }
    // The size is in whole kilobytes, rounded down by the integer division: 1,023 bytes print as
    // 0K and 2,047 as 1K.
    case M_SYMBOL_DATA: {
        const auto& m = *static_cast<const CMsgSymbolData*>(record);
        Print(text, "%s Symbol data: %s, size=%dK", arrow, symbol.c_str(), m.GetDataSize() / 1024);
        return true;
    }
    // Passing true to GetOrderTypeName asks for the long form, which keeps the market and limit
    // variants apart: type 104 prints "Hunt market" and 105 "Hunt limit", where the short form
    // gives "Hunt" for both.
    case M_ORDER: {
        const auto& m = *static_cast<const CMsgOrder*>(record);
        Print(text,
              "%s Order: %s %d %s @ %s, %s on %s, Stop=%s, Exec.= %d, Timeout=%s, Sts=%s, Type=%s, SmID=%d, OrdID=%d, "
              "Ref=%s, WaveID=%s, BsktID=%s, LocateID=%d, UID=%d, ClntID=%d, Account=%s",
              arrow, SideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), Text(m.destination).c_str(),
              feed, Price(m.stopPrice).c_str(), m.executed, TimeInForceName(m.timeInForce).c_str(),
              GetStatusName(m.status), GetOrderTypeName(m.orderType, true), m.serverId, m.orderId,
              Text(m.reference).c_str(), Text(m.waveId).c_str(), Text(m.basketId).c_str(), m.locateId, m.userId,
              m.clientOrderId, Text(m.account).c_str());
        return true;
    }
    // Shows two statuses: Sts is the name of the numeric code, Rep.Status the text the record
    // itself carries. The two are printed side by side and not compared.
    case M_ORDER_STATUS: {
        const auto& m = *static_cast<const CMsgOrderStatus*>(record);
        Print(text,
              "%s OrderStatus: %s %d %s @ %s, %s on %s, Stop=%s, Exec.= %d, Sts=%s, Rep.Status=%s Type=%s, SmID=%d, "
              "OrdID=%d, Ref=%s, LocateID=%d, UID=%d, ClntID=%d",
              arrow, SideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), Text(m.destination).c_str(),
              feed, Price(m.stopPrice).c_str(), m.executed, GetStatusName(m.status), Text(m.statusText).c_str(),
              GetOrderTypeName(m.orderType, true), m.serverId, m.orderId, Text(m.reference).c_str(), m.locateId,
              m.userId, m.clientOrderId);
        return true;
    }
    case M_EXECUTION: {
        const auto& m = *static_cast<const CMsgExecution*>(record);
        // Status 0 is tested before Print, so text keeps its old content on this false return too.
        // The field can be read here because the size test has already covered the whole execution
        // record.
        if (m.status == 0) return false;
        // The side comes from ExecutionSideName, so a buy reads "BOUGHT". The branch number is
        // padded with zeros to four digits: 42 prints as 0042, and a longer number is printed in
        // full.
        Print(text,
              "%s Exec: %s %d of %s at %s, %s on %s, Left=%d, Status=%s, SmID=%d, OrdID=%d, Ref=%s, Brn=%s %04d, "
              "ExecID=%d, PosSize=%d, UID=%d, Account=%s",
              arrow, ExecutionSideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), Text(m.venue).c_str(),
              feed, m.left, GetStatusName(m.status), m.serverId, m.orderId, Text(m.reference).c_str(),
              Text(m.branchCode).c_str(), m.branchNumber, m.executionId, m.positionSize, m.userId,
              Text(m.account).c_str());
        return true;
    }
    // The record must be the message part of a real CMsgCustomOrder object, because the downcast
    // through CMsgOrder steps from that part to the object around it. Type 225 also skips the size
    // test above, so nothing but the type word vouches for the record.
    case M_CUSTOM_ORDER: {
        // A decoded custom order: the message part of a CMsgCustomOrder. The number after the side is the
        // order's quantity, as on every other order line.
        const auto& m = *static_cast<const CMsgCustomOrder*>(static_cast<const CMsgOrder*>(record));
        // Offset and discretion go through ShownPriceValue and are printed with %.4f, so they show
        // four decimals but no thousands separators, unlike the price and stop texts from Price.
        Print(text,
              "%s Custom Order: %s %d %s @ %s, %s on %s, Stop=%s, Offset=%.4f, Discretion=%.4f, Reserve=%d, Exec.= %d, "
              "Timeout=%s, Sts=%s, Type=%s, SmID=%d, OrdID=%d, Ref=%s, WaveID=%s, BsktID=%s, LocateID=%d, UID=%d, "
              "ClntID=%d",
              arrow, SideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), Text(m.destination).c_str(),
              feed, Price(m.stopPrice).c_str(), ShownPriceValue(m.priceOffset), ShownPriceValue(m.discretionAmount), m.reserveShares, m.executed,
              TimeInForceName(m.timeInForce).c_str(), GetStatusName(m.status), GetOrderTypeName(m.orderType, true),
              m.serverId, m.orderId, Text(m.reference).c_str(), Text(m.waveId).c_str(), Text(m.basketId).c_str(),
              m.locateId, m.userId, m.clientOrderId);
        return true;
    }
    // The price goes through Price and the two money values through Amount, following the float
    // and double rules given at those helpers.
    case M_POSITION: {
        const auto& m = *static_cast<const CMsgPosition*>(record);
        Print(text, "%s Pos: %d of %s at %s, Amt=%s, Prof=%s, UID=%d", arrow, m.shares, symbol.c_str(),
              Price(m.price).c_str(), Amount(m.amount).c_str(), Amount(m.profit).c_str(), m.userId);
        return true;
    }
    case M_CANCEL: {
        const auto& m = *static_cast<const CMsgCancel*>(record);
        Print(text,
              "%s Cancel: %s %d of %s at %s on %s, Sts=%s, SmID=%d, OrderID=%d, WaveID=%s, BsktID=%sRef=%s, "
              "Brn=%s %04d, CncID=%d, UserID=%d, Account=%s",
              arrow, SideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), feed,
              GetStatusName(m.status), m.serverId, m.orderId, Text(m.waveId).c_str(), Text(m.basketId).c_str(),
              Text(m.reference).c_str(), Text(m.branchCode).c_str(), m.branchNumber, m.cancelId, m.userId,
              Text(m.account).c_str());
        return true;
    }
    // The record carries two sets of ids: its own are those of the replacing order, and those in
    // the nested cancel part name the order being replaced, printed with the prefix "Orig".
    case M_CANCEL_REPLACE: {
        const auto& m = *static_cast<const CMsgCancelReplace*>(record);
        Print(text,
              "%s Cancel/Replace: %s %d %s @ %s, %s on %s, Stop=%s, Timeout=%s, Sts=%s, Type=%s, SmID=%d, OrdID=%d, "
              "OrigSmID=%d, OrigOrdID=%d, OrigBrn=%s %04d, UID=%d, ClntID=%d",
              arrow, SideName(m.side), m.quantity, symbol.c_str(), Price(m.price).c_str(), Text(m.destination).c_str(),
              feed, Price(m.stopPrice).c_str(), TimeInForceName(m.timeInForce).c_str(), GetStatusName(m.status),
              GetOrderTypeName(m.orderType, true), m.serverId, m.orderId, m.cancel.serverId, m.cancel.orderId,
              Text(m.cancel.branchCode).c_str(), m.cancel.branchNumber, m.userId, m.clientOrderId);
        return true;
    }
    case M_REJECT: {
        const auto& m = *static_cast<const CMsgReject*>(record);
        Print(text,
              "%s Reject %s: %s %d of %s at %s on %s, Rsn='%s', SmID=%d, OrdID=%d, Ref=%s, CncID=%d, Sts=%s, UID=%d, "
              "ClntID=%d",
              arrow, GetOrderCancelKindName(m.kind), SideName(m.side), m.quantity, symbol.c_str(),
              Price(m.price).c_str(), feed, Text(m.reason).c_str(), m.serverId, m.orderId, Text(m.reference).c_str(),
              m.cancelId, GetStatusName(m.status), m.userId, m.clientOrderId);
        return true;
    }
    // The record is read as its CUserMessage base, which matches the kUserMessageSize demanded
    // above. Printing a field that lies beyond that base would need a larger required size.
    case M_REQUEST: {
        const auto& m = *static_cast<const CUserMessage*>(record);
        Print(text, "%s Request: UserID=%d", arrow, m.userId);
        return true;
    }
    // Amounts here are plain %0.2f numbers without separators: 1234567.891 prints as 1234567.89.
    case M_ACCOUNT: {
        const auto& m = *static_cast<const CMsgAccount*>(record);
        Print(text, "%s Accnt: Pwr=%0.2f, OpEq=%0.2f, ClPrf=%0.2f, OpPrf=%0.2f, Traded=%d, OpShares=%d, UserID=%d",
              arrow, m.buyingPower, m.openingEquity, m.closedProfit, m.openProfit, m.sharesTraded, m.openShares,
              m.userId);
        return true;
    }
    // The size test guarantees just kMinPnlExposureSize bytes, not the whole struct, so a field
    // added to this line must lie within that minimum or have the minimum raised.
    case M_PNL_EXPOSURE: {
        const auto& m = *static_cast<const CMsgPnlExposure*>(record);
        Print(text,
              "%s PnL Exposure: OpenOrders=%d, Cancels=%d, OptExp=%0.2f, ShortOptExp=%0.2f, LongExp=%0.2f, "
              "ShortExp=%0.2f, NetExp=%0.2f",
              arrow, m.openOrders, m.cancels, m.optionExposure, m.shortOptionExposure, m.longExposure, m.shortExposure,
              m.netExposure);
        return true;
    }
    // The same limit applies here with kMinRiskPnlExposureSize. The casts give the variadic call
    // exactly the double and int arguments that %f and %d expect, whatever the fields' own types
    // are.
    case M_RISK_PNL_EXPOSURE: {
        const auto& m = *static_cast<const CMsgRiskPnlExposure*>(record);
        Print(text,
              "%s Risk PnL Exposure: OptionShares=%d, LongExposureMOC=%0.2f, ShortExposureMOC=%0.2f, "
              "NetExposureMOC=%0.2f, MaxExpTime=%d, HouseReq=%0.2f, OCCReq=%0.2f, HouseReqType=%d",
              arrow, m.optionShares, static_cast<double>(m.longExposureMOC), static_cast<double>(m.shortExposureMOC),
              static_cast<double>(m.netExposureMOC), m.maxExposureTime, static_cast<double>(m.houseRequirement),
              static_cast<double>(m.occRequirement), static_cast<int>(m.houseRequirementType));
        return true;
    }
    // CanTrade and ShortRule are printed as their stored numbers, and BalanceMul is the record's
    // softMultiplier.
    case M_RISK: {
        const auto& m = *static_cast<const CMsgRisk*>(record);
        Print(text,
              "%s Risk: UserID=%d, MaxOrdSize=%d, MaxPosSize=%d, MaxGrossLoss=%0.2f, OpeningEquity=%0.2f, "
              "MaxNetLoss=%0.2f, MaxOpenOrd=%d, MaxPos=%d, CanTrade=%d, ShortRule=%d, ShortMult=%0.2f, Balance=%0.2f, "
              "BalanceMul=%0.2f",
              arrow, m.userId, m.maxOrderSize, m.maxPositionSize, m.maxGrossLoss, m.openingEquity, m.maxNetLoss,
              m.maxOpenOrders, m.maxPositions, m.canTrade, m.shortRule, static_cast<double>(m.shortMultiplier),
              m.balance, m.softMultiplier);
        return true;
    }
    default:
        return false;
    }
}
