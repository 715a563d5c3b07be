#pragma once
// The rules of replacing working basket orders, free of Qt: the thirteen price methods of the replace
// panel and how a replacement order is built from a working row, the rows of the Replace window's own
// working-order list, and the placing time of a wave shown by the Reverse Wave dialog.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/TypedNumber.h"
#include "windows/indexarb/model/IIndexArbHost.h"

struct CMsgOrder;
struct CMsgReject;
class CIndexArbListItem;
class CPendingItemStore;

// ---- price methods (the Method list's entries, item data = position) ----
constexpr int kReplaceMethodCount = 13;
constexpr int kMethodBid = 0, kMethodAsk = 1, kMethodLast = 2, kMethodMidpoint = 3, kMethodGoForIt = 7,
              kMethodLimit = 10;
const std::array<const char*, kReplaceMethodCount>& ReplaceMethodNames();
// The method whose name equals the text without regard to case; -1 for none.
int FindReplaceMethod(const std::string& name);
// "Go For It Mkt" (without regard to case) has no price to adjust.
bool MethodTakesPriceAdj(const std::string& name);

constexpr int32_t kDestArca = 8, kDestSdot = 32, kTifDay = 99999;
constexpr int32_t kTypeLimit = 2, kTypeShave = 101, kTypeHuntMarket = 104, kTypeHuntLimit = 105, kTypeGoForIt = 106;

// Why a replacement could not be built (the row's old order is then left alone).
enum class ReplaceBuild {
    Ok,
    NoMethod,
    NoQuote,
    // A limit priced below 0.01 (an empty Price box counts as 0): the zero-price warning goes first.
    ZeroLimitPrice,
};

// What the panel's boxes answer: each box's field's number, its empty box, or its refusal.
struct REPLACE_INPUT {
    int method = -1;
    FIELD_READING priceAdj;   // added to the methods that price from the quote; empty adds 0
    FIELD_READING price;      // the Price box: wins over the method's price when it is not empty
};

// Fills a new order (type 202) that replaces the working row: the row's symbol, side, remaining shares,
// wave, basket and account (leading blanks removed), priced by the method from the quote (null: the cache
// has no Level 1 for the symbol).
ReplaceBuild BuildReplacementOrder(CMsgOrder& order, const CIndexArbListItem& row, const REPLACE_INPUT& input,
                                   const INDEX_ARB_QUOTE* quote);
// The refusal of the first box whose field refused its text (`priceBox` tells which), empty when both
// are taken or empty. A refused input is never built.
std::string ReplaceInputRefusal(const REPLACE_INPUT& input, bool& priceBox);

// ---- texts ----
std::string CouldNotGetOrderText(int32_t clientOrderId);
extern const char* const kZeroLimitPriceWarning;
std::string ZeroSharesAlertText(int32_t orderId);
// "Time wave placed:  HH:MM:SS.mmm" from the wave id's first nine characters; empty for no wave ("",
// "_NAB_", "000000000-00000000") or a wave id too short to hold a time.
std::string WavePlacedText(const std::string& wave);

// ---- the Replace window's working-order rows (each under the store's lock) ----
// An order message: updates the row of its client order id (when the order has its server id), removes it
// once the order is done or fully executed, or adds a new unselected row unless the order is done.
void ApplyReplaceWindowOrder(CPendingItemStore& store, const CMsgOrder& order);
// A confirmed cancel (status 3) removes the row of that order; true when a row went.
bool ApplyReplaceWindowCancel(CPendingItemStore& store, int32_t status, int32_t serverId);
