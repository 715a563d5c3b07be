/*
 * Turns the row objects of four lists into cell text and decides which of two colours a cell
 * takes. A list walks its order span for the keys to show, finds each key's entry with
 * FindColumnIn, then calls the entry's getter with the row as an untyped pointer and the decimals
 * setting. Where an entry has real colours, the list's own UseBuyColor rule picks between them.
 * The tables are constant and the getters only read the row, so no state is kept between calls. A
 * row must stay alive and unchanged while its getter runs.
 */
#include "windows/indexarb/model/IndexArbColumns.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/PriceText.h"
#include "protocol/CUserMessage.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/CWaveViewListItem.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace {

// These three casts are unchecked, so a row must go only to getters of its own list's table. A
// wave row passed to an order getter would be read with the wrong layout, which is undefined
// behaviour. The pointer must also have become void* from exactly this type, because static_cast
// cannot adjust for a base or derived class.
const CIndexArbListItem& Order(const void* item) { return *static_cast<const CIndexArbListItem*>(item); }
const CNetExposureListItem& Leg(const void* item) { return *static_cast<const CNetExposureListItem*>(item); }
const CWaveViewListItem& Wave(const void* item) { return *static_cast<const CWaveViewListItem*>(item); }

std::string Decimal(long long value) { return std::to_string(value); }

// ---- order rows (open and pending lists) ----

std::string OrderBranch(const void* i, int) { return Order(i).m_strBranch; }
// An id of -1 means the row has none, so the cell stays blank instead of showing -1.
// OrderInternalId follows the same rule.
std::string OrderId(const void* i, int)
{
    return Order(i).m_nOrderId == -1 ? std::string() : Decimal(Order(i).m_nOrderId);
}
std::string OrderInternalId(const void* i, int)
{
    return Order(i).m_nClientOrderId == -1 ? std::string() : Decimal(Order(i).m_nClientOrderId);
}
// A time of 0 means unset and gives a blank cell; otherwise it would appear as the epoch in local
// time.
std::string OrderTime(const void* i, int)
{
    if (Order(i).m_nTime == 0)
        return std::string();
    const std::time_t when = static_cast<std::time_t>(Order(i).m_nTime);
    std::tm local{};
    // localtime_r fills a local buffer, so getters running on different threads do not share the
    // static result that localtime uses.
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
std::string OrderSide(const void* i, int) { return OrderSideText(Order(i).m_nSide); }
// The first quantity that applies wins: executed shares if nonzero, then m_nShares for a row
// without a client order id, else the remaining shares. A row with 300 executed and 200 remaining
// shows 300, and the same row before any execution shows its remaining count.
std::string OrderRequested(const void* i, int)
{
    const CIndexArbListItem& r = Order(i);
    if (r.m_nExecuted != 0)
        return Decimal(r.m_nExecuted);
    return Decimal(r.m_nClientOrderId == -1 ? r.m_nShares : r.m_nRemaining);
}
std::string OrderRemaining(const void* i, int) { return Decimal(Order(i).m_nRemaining); }
std::string OrderPctRemain(const void* i, int) { return PercentRemainingText(Order(i).m_fPctRemaining); }
std::string OrderSymbol(const void* i, int) { return Order(i).m_strSymbol; }
// A price of exactly 0 on a row with a client order id is replaced by a word for order types 1,
// 104 and 106. Other types, and rows without a client order id, fall through and show the number,
// zero included.
std::string OrderPrice(const void* i, int decimals)
{
    const CIndexArbListItem& r = Order(i);
    if (r.m_nClientOrderId != -1 && r.m_fOrderPrice == 0.0f) {
        if (r.m_nOrderType == 1 || r.m_nOrderType == 104)
            return "MKT";
        if (r.m_nOrderType == 106)
            return "GMKT";
    }
    return IndexArbNumberText(r.m_fOrderPrice, decimals);
}
// Rows without a client order id show nothing. The rest are split by order type alone, so a type
// 104 row reads MKT here even when it carries a price and OrderPrice shows a number.
std::string OrderTif(const void* i, int)
{
    const CIndexArbListItem& r = Order(i);
    if (r.m_nClientOrderId == -1)
        return std::string();
    return r.m_nOrderType == 1 || r.m_nOrderType == 104 || r.m_nOrderType == 106 ? "MKT" : "GTC";
}
std::string OrderAccount(const void* i, int) { return Order(i).m_strAccount; }
std::string OrderExecPrice(const void* i, int decimals) { return IndexArbNumberText(Order(i).m_fExecPrice, decimals); }
std::string OrderBid(const void* i, int decimals) { return IndexArbNumberText(Order(i).m_fBid, decimals); }
std::string OrderAsk(const void* i, int decimals) { return IndexArbNumberText(Order(i).m_fAsk, decimals); }
std::string OrderCancel(const void* i, int) { return Order(i).m_nCancelPending ? "Cancel" : std::string(); }
// Getter for columns that have a place in the table but no data, so that the text pointer can be
// called without a null check.
std::string Empty(const void*, int) { return std::string(); }
std::string OrderBasket(const void* i, int) { return Order(i).m_strBasketId; }
// The wave id appears only while the execution price is practically zero and the row has shares.
// The 0.001 tolerance avoids an exact float comparison. A row filled at 25.10 shows a blank.
std::string OrderWave(const void* i, int)
{
    const CIndexArbListItem& r = Order(i);
    return std::fabs(r.m_fExecPrice) < 0.001f && r.m_nShares != 0 ? r.m_strWaveId : std::string();
}
std::string OrderSlippage(const void* i, int)
{
    char text[48];
    const double cents = RoundMoney(static_cast<double>(Order(i).m_fSlippage), 2);
    // A tiny negative value can round to negative zero, which printf would show as "-0.00".
    // Negative zero compares equal to 0, so the conditional swaps in a plain 0.0.
    std::snprintf(text, sizeof text, "%.2f", cents == 0 ? 0.0 : cents);
    return text;
}

// ---- net exposure rows ----

std::string LegSymbol(const void* i, int) { return Leg(i).m_strSymbol; }
// An index row keeps its position in m_nStockPosition, so this column reads that field for it and
// LegStkPosition leaves its own cell blank. Other rows show both fields, each in its own column.
std::string LegIdxPosition(const void* i, int)
{
    return Decimal(Leg(i).m_bIndexRow ? Leg(i).m_nStockPosition : Leg(i).m_nIndexPosition);
}
std::string LegStkPosition(const void* i, int)
{
    return Leg(i).m_bIndexRow ? std::string() : Decimal(Leg(i).m_nStockPosition);
}
// A row under kNoBasketId has no basket to net against, so this column and LegExposure show "n/a"
// for it. The mark and P&L columns still show numbers.
std::string LegNetExposure(const void* i, int)
{
    return Leg(i).m_strBasketId == kNoBasketId ? "n/a" : Decimal(Leg(i).m_nNetExposure);
}
std::string LegMark(const void* i, int decimals) { return IndexArbNumberText(Leg(i).m_fMarkPrice, decimals); }
std::string LegExposure(const void* i, int)
{
    return Leg(i).m_strBasketId == kNoBasketId ? "n/a" : IndexArbMoneyText(Leg(i).m_dDollarExposure, 2);
}
std::string LegPL(const void* i, int) { return IndexArbMoneyText(Leg(i).m_dRealizedPL + Leg(i).m_dUnrealizedPL, 2); }
std::string LegBasket(const void* i, int) { return Leg(i).m_strBasketId; }

// ---- wave rows (money with one decimal) ----

std::string WaveBasket(const void* i, int) { return Wave(i).m_strBasketId; }
// Shows the part before the first dash. Without a dash, find returns npos and substr then takes
// the whole id. WaveSide and WaveViewUseBuyColor work from the full id, not from this shortened
// text.
std::string WaveId(const void* i, int) { return Wave(i).m_strWaveId.substr(0, Wave(i).m_strWaveId.find('-')); }
std::string WaveQty(const void* i, int) { return Decimal(Wave(i).m_nBasketQty); }
std::string WaveSide(const void* i, int) { return WaveSideText(Wave(i).m_strWaveId); }
std::string WaveShares(const void* i, int) { return Decimal(Wave(i).m_nExecShares); }
std::string WaveDollars(const void* i, int) { return IndexArbMoneyText(Wave(i).m_dExecDollars, 1); }
std::string WavePerBasket(const void* i, int) { return IndexArbMoneyText(Wave(i).m_dDollarsPerBasket, 1); }
std::string WaveSlippage(const void* i, int) { return IndexArbMoneyText(Wave(i).m_dSlippage, 1); }
// The shown P&L is the sum of two stored parts, so code that updates one of them must leave the
// other consistent.
std::string WavePL(const void* i, int) { return IndexArbMoneyText(Wave(i).m_dPLBase + Wave(i).m_dPL, 1); }

constexpr uint32_t B = kIndexArbBuyColor, S = kIndexArbSellColor, N = kIndexArbNoColor;

// Keys are matched as exact text by FindColumnIn, so a key changed here must change in kOpenOrder
// as well. Order_Side and Symbol are the entries with real colours, and OpenUseBuyColor tests for
// those same two names.
constexpr INDEX_ARB_COLUMN kOpenTable[] = {
    {"Branch", 1184, 55, 1, N, N, OrderBranch, 0},
    {"Order_ID", 1185, 90, 1, N, N, OrderId, 0},
    {"Trade_Time", 1120, 60, 1, N, N, OrderTime, 0},
    {"Order_Side", 1186, 45, 1, B, S, OrderSide, 0},
    {"Requested", 1114, 45, 1, N, N, OrderRequested, 0},
    {"Pct_Remain", 1431, 55, 1, N, N, OrderPctRemain, 0},
    {"Symbol", 1187, 60, 1, B, S, OrderSymbol, 0},
    {"Exec_Price", 1190, 80, 1, N, N, OrderExecPrice, 0},
    {"Slippage", 1216, 120, 1, N, N, OrderSlippage, 0},
    {"Basket_ID", 1193, 80, 1, N, N, OrderBasket, 0},
};
constexpr const char* kOpenOrder[] = {"Branch",     "Order_ID", "Trade_Time", "Order_Side", "Requested",
                                      "Pct_Remain", "Symbol",   "Exec_Price", "Slippage",   "Basket_ID"};

// Requested and Remaining both sit under label 1114, and kPendingOrder names just Remaining, so
// the two do not compete for that header. Account, Exec_Price, Order_Type, Market_ID and
// Internal_ID are likewise absent from the order but can still be looked up by key.
constexpr INDEX_ARB_COLUMN kPendingTable[] = {
    {"Order_ID", 1185, 80, 1, N, N, OrderId, 0},
    {"Trade_Time", 1120, 58, 1, N, N, OrderTime, 0},
    {"Order_Side", 1186, 44, 1, B, S, OrderSide, 0},
    {"Requested", 1114, 44, 1, N, N, OrderRequested, 0},
    {"Symbol", 1187, 48, 1, B, S, OrderSymbol, 0},
    {"Order_Price", 1115, 56, 1, N, N, OrderPrice, 0},
    {"TIF", 1188, 40, 1, N, N, OrderTif, 0},
    {"Account", 1189, 70, 1, N, N, OrderAccount, 0},
    {"Exec_Price", 1190, 80, 1, N, N, OrderExecPrice, 0},
    {"Bid_Price", 1081, 47, 1, N, N, OrderBid, 0},
    {"Ask_Price", 1082, 47, 1, N, N, OrderAsk, 0},
    {"Cancel", 1191, 56, 1, N, N, OrderCancel, 0},
    {"Stop", 1192, 56, 1, N, N, Empty, 0},
    {"Basket_ID", 1193, 80, 1, N, N, OrderBasket, 0},
    {"Wave_ID", 1194, 140, 1, N, N, OrderWave, 0},
    {"Remaining", 1114, 40, 1, N, N, OrderRemaining, 0},
    {"Order_Type", -1, 50, 1, N, N, Empty, 0},
    {"Market_ID", -1, 50, 1, N, N, Empty, 0},
    {"Internal_ID", -1, 50, 1, N, N, OrderInternalId, 0},
};
// Display order is independent of table order: Remaining is near the end of the table but is shown
// fourth, and TIF comes after the bid and ask.
constexpr const char* kPendingOrder[] = {"Order_ID",  "Trade_Time", "Order_Side", "Remaining", "Symbol",
                                         "Order_Price", "Bid_Price", "Ask_Price", "TIF",       "Cancel",
                                         "Stop",      "Basket_ID",  "Wave_ID"};

constexpr INDEX_ARB_COLUMN kNetTable[] = {
    {"Symbol", 1187, 60, 1, B, S, LegSymbol, 0},
    {"IdxPosition", 1206, 60, 1, N, N, LegIdxPosition, 0},
    {"StkPosition", 1215, 60, 1, N, N, LegStkPosition, 0},
    {"NetExposure", 1207, 70, 1, N, N, LegNetExposure, 0},
    {"MkToMkt", 1115, 80, 1, N, N, LegMark, 0},
    {"Exposure", 1208, 95, 1, N, N, LegExposure, 0},
    {"PL", 1119, 70, 1, N, N, LegPL, 0},
    {"Basket_ID", 1193, 80, 1, N, N, LegBasket, 0},
};
constexpr const char* kNetOrder[] = {"Symbol",  "IdxPosition", "StkPosition", "NetExposure",
                                     "MkToMkt", "Exposure",    "PL",          "Basket_ID"};

constexpr INDEX_ARB_COLUMN kWaveTable[] = {
    {"Basket_ID", 1193, 70, 1, N, N, WaveBasket, 0},
    {"Wave_ID", 1194, 135, 1, N, N, WaveId, 0},
    {"Basket_Qty", 1368, 45, 1, N, N, WaveQty, 0},
    {"Order_Side", 1186, 45, 1, B, S, WaveSide, 0},
    {"Exec_Shares", 1114, 40, 1, N, N, WaveShares, 0},
    {"Exec_Dollars", 1369, 65, 1, N, N, WaveDollars, 0},
    {"Dollars_Per_Basket", 1370, 70, 1, N, N, WavePerBasket, 0},
    {"Slippage", 1216, 60, 1, N, N, WaveSlippage, 0},
    {"PL", 1119, 60, 1, N, N, WavePL, 0},
};
constexpr const char* kWaveOrder[] = {"Basket_ID",    "Wave_ID",           "Basket_Qty", "Order_Side", "Exec_Shares",
                                      "Exec_Dollars", "Dollars_Per_Basket", "Slippage",   "PL"};

// Only the column name is upper-cased, so upperKey must already be in capitals or the test can
// never match.
bool IsKey(const std::string& column, const char* upperKey) { return UpperCased(column) == upperKey; }

}  // namespace

// The spans returned here and below point into arrays that live as long as the program, so callers
// may keep them, as well as the column pointers found through them.
IndexArbTable OpenColumnTable() { return kOpenTable; }
IndexArbNames OpenColumnOrder() { return kOpenOrder; }
IndexArbTable PendingColumnTable() { return kPendingTable; }
IndexArbNames PendingColumnOrder() { return kPendingOrder; }
IndexArbTable NetExposureColumnTable() { return kNetTable; }
IndexArbNames NetExposureColumnOrder() { return kNetOrder; }
IndexArbTable WaveViewColumnTable() { return kWaveTable; }
IndexArbNames WaveViewColumnOrder() { return kWaveOrder; }

const INDEX_ARB_COLUMN* FindColumnIn(IndexArbTable table, const std::string& name)
{
    for (const INDEX_ARB_COLUMN& column : table)
        if (name == column.name)
            return &column;
    return nullptr;
}

std::string IndexArbNumberText(double value, int decimals)
{
    std::string text;
    FormatNumber(value, text, true, true, false, decimals, true);
    return text;
}

std::string IndexArbMoneyText(double value, int decimals)
{
    std::string text;
    FormatMoney(value, text, decimals, false, true);
    return text;
}

// The sign is tested before rounding, so -0.001 gives UNKN and not 0.
std::string PercentRemainingText(float fraction)
{
    if (fraction < 0)
        return "UNKN";
    // Rounded to whole percent in one step: rounding to 0.01 and then multiplying by 100 in floating
    // point would show 0.29 as 28.
    return Decimal(std::llround(static_cast<double>(fraction) * 100.0));
}

// Returning true for other columns is harmless, because both of their colours are
// kIndexArbNoColor. Any side code other than 2 and 3 takes the buy colour.
bool OpenUseBuyColor(const CIndexArbListItem& row, const std::string& column)
{
    if (!IsKey(column, "SYMBOL") && !IsKey(column, "ORDER_SIDE"))
        return true;
    return row.m_nSide != 2 && row.m_nSide != 3;
}

// Keys are compared here in their exact case. Once there is an execution price, the sign of the
// executed count decides, so -200 takes the sell colour whatever the side field says. Before that,
// each side other than 1 takes the sell colour.
bool PendingUseBuyColor(const CIndexArbListItem& row, const std::string& column)
{
    if (column != "Symbol" && column != "Order_Side")
        return true;
    if (row.m_fExecPrice > 0)
        return row.m_nExecuted > 0;
    return row.m_nSide == 1;
}

// A flat position of 0 counts as not short and takes the buy colour.
bool NetExposureUseBuyColor(const CNetExposureListItem& row, const std::string& column)
{
    return !IsKey(column, "SYMBOL") || row.m_nStockPosition >= 0;
}

bool WaveViewUseBuyColor(const CWaveViewListItem& row, const std::string& column)
{
    if (!IsKey(column, "ORDER_SIDE"))
        return true;
    const std::string& wave = row.m_strWaveId;
    // The side letter is the tenth character of the wave id. The length test must come first,
    // since it keeps the index in range; a shorter id takes the sell colour.
    return wave.size() >= 10 && (wave[9] == 'B' || wave[9] == 'C');
}
