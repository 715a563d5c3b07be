#pragma once
// The rules of the index arbitrage window's custom order panels (template 171): the input checks, the
// method table that prices and routes each leg of a basket, the share scaling to the "Round Lot", the
// benchmark source and the texts of the confirmation. Qt-free; the panel (CCustOrderDlg) applies them.

#include <optional>
#include <string>
#include <vector>

struct CMsgOrder;

namespace CustOrderIds {
constexpr unsigned kBasket = 1127;
constexpr unsigned kMethod = 1119;
constexpr unsigned kBuy = 1382;
constexpr unsigned kSell = 1383;
constexpr unsigned kCover = 1060;
constexpr unsigned kShort = 1384;
constexpr unsigned kBaskets = 1056;
constexpr unsigned kAccount = 1132;
constexpr unsigned kSend = 1229;
}  // namespace CustOrderIds

// The side codes of a panel: 1 buy, 2 sell, 3 short, 4 cover, 0 none.
constexpr int kCustSideNone = 0, kCustSideBuy = 1, kCustSideSell = 2, kCustSideShort = 3, kCustSideCover = 4;

// "BUY", "SELL", "SHORT", "COVER"; "NONE" for anything else (the confirmation's word).
std::string CustOrderSideWord(int side);
// The slot's side text: "BUY", "SELL", "SHORT", "COVER", empty for none.
std::string CustOrderSlotSide(int side);
// Slot text back to a side without regard to case; anything else is a buy.
int CustOrderSideFromSlot(const std::string& text);

// A check that stopped the send: the log line and the box text (title "Custom Order", error icon).
struct CUST_ORDER_FAULT {
    std::string logText;
    std::string boxText;
};
// The checks in their order: basket, method, number of baskets, "Max Baskets".
std::optional<CUST_ORDER_FAULT> CheckCustOrderInput(bool basketSelected, bool methodSelected, int baskets,
                                                    unsigned maxBaskets);

// The method table, by the method combo's item data (0 "Bid" .. 9 "MOO").
struct CUST_ORDER_QUOTE {
    float bid = 0;
    float ask = 0;
    float last = 0;
};
constexpr int kCustMethodCount = 10;
constexpr int kCustMethodMoc = 8, kCustMethodMoo = 9;
// The method's order type (`ORDER_TYPE`); 0 for a method outside the table.
int CustOrderType(int method);
// Sets the order's type, limit price, destination and time in force by the method. Methods that leave
// the destination and time in force unset keep the record's own values. False for an unknown method.
bool ApplyCustOrderMethod(int method, const CUST_ORDER_QUOTE& quote, bool nasdaqSymbol, CMsgOrder& order);
// "MOC" and "MOO" cannot go out for a basket that holds a NASDAQ symbol.
bool IsCustOrderRefusedForNasdaq(int method, const std::vector<std::string>& symbols);

// "PL Calc Buy"/"PL Calc Sell": "BID" 0, "ASK" 1, anything else 2 (last), without regard to case.
int CustOrderBenchmarkSource(const std::string& plCalcText);
// The quote's price for the source (0 bid, 1 ask, 2 last); 0 for any other source.
double CustOrderBenchmarkPrice(int source, const CUST_ORDER_QUOTE& quote);

// n baskets of q shares each, rounded halves away from zero, then to the round lot L (L > 1: a remainder
// below L / 2 goes down, else up). False when nothing is left to send; `info` then holds the log line
// when the lot rounding took the count to zero.
struct CUST_ORDER_SHARES {
    bool ok = false;
    int shares = 0;
    std::string info;
};
CUST_ORDER_SHARES ScaleShares(int baskets, double perBasket, int roundLot, const std::string& symbol);

// "You are about to %s %d of %s using %s.\n\nDo you wish to continue?" and its declined log line.
std::string CustOrderConfirmText(int side, int baskets, const std::string& basket, const std::string& method);
std::string CustOrderDeclinedText(int side, int baskets, const std::string& basket, const std::string& method);
