#pragma once
// The rules of the dummy trades window (type 175): the checks of a trade typed in by hand and the
// execution record (type 205, feed 13 "Clnt", status 3 "Done") that records it, and the confirmation
// text. Qt-free; CDummyTradesDlg reads its controls into DUMMY_TRADE_INPUT and sends the record.

#include <functional>
#include <string>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"

namespace DummyTradeIds {
constexpr unsigned kTicker = 1000;
constexpr unsigned kSide = 1242;
constexpr unsigned kQuantity = 1056;
constexpr unsigned kPrice = 1055;
constexpr unsigned kAssign = 1243;
constexpr unsigned kAccount = 1244;
constexpr unsigned kBasket = 1245;
constexpr unsigned kWave = 1246;
constexpr unsigned kSend = 1229;
constexpr unsigned kSendRepeat = 1247;
constexpr unsigned kCancel = 1303;
}  // namespace DummyTradeIds

struct DUMMY_TRADE_INPUT {
    bool assigned = false;        // "Assign To Basket/Wave" checked
    bool basketSelected = false;
    std::string basket;           // the selected basket's name
    std::string basketIndex;      // its index symbol
    // Whether the basket holds the (upper-cased, trimmed) symbol; asked only when assigned.
    std::function<bool(const std::string&)> basketHolds;
    bool waveSelected = false;
    std::string wave;
    std::string ticker;
    int side = 0;                 // 1 buy, 2 sell, 3 short, 4 cover; 0 none selected
    std::string sideText;         // the side combo's text
    std::string quantityText;     // the Quantity box as it reads, for the window's own checks
    FIELD_READING quantity;       // what the Quantity and Price fields answered
    FIELD_READING price;
    std::string priceShown;       // the Price box as it reads, for the confirmation question only
};

struct DUMMY_TRADE_RESULT {
    bool ok = false;
    std::string message;          // the refusal (title "Send Dummy Trade", stop icon)
    CMsgExecution record;
    std::string confirmText;      // the question asked when "Order Confirms" is on
};

// Runs the checks in their order; makeTag(side) gives the order tag for a trade without a wave.
DUMMY_TRADE_RESULT BuildDummyTrade(const DUMMY_TRADE_INPUT& in, const std::function<std::string(int)>& makeTag);
