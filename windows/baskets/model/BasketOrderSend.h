#pragma once
// The rules of the "New Order" window's sends (a whole index basket as one wave, a further slice of a
// wave, or one ticker): the form checks with their log lines and messages, the pricing methods, the side
// coded in a wave id, the wave's reference price and the shares of one basket symbol. Qt-free; the window
// reads its controls into ORDER_FORM, shows what FORM_CHECK says and builds the orders from the rest.

#include <functional>
#include <cstdint>
#include <string>
#include <string_view>

namespace basket {

// The method combo's item data, in list order.
enum BasketMethod {
    kMethodBid = 0,
    kMethodAsk = 1,
    kMethodLast = 2,
    kMethodMidpoint = 3,
    kMethodShaveBid = 4,
    kMethodShaveAsk = 5,
    kMethodHuntMkt = 6,
    kMethodGoForItMkt = 7,
    kMethodMoc = 8,
    kMethodMoo = 9,
};

// An order's type, route, time in force and price by method. `routed` false: the method leaves the
// destination and the time in force as a new order has them.
struct METHOD_ORDER {
    int orderType = 0;
    bool routed = false;
    int destination = 0;
    int timeInForce = 0;
    float price = 0;
};

METHOD_ORDER PriceByMethod(int method, bool nasdaq, float bid, float ask, float last);
// MOC and MOO cannot carry a NASDAQ symbol: a basket holding one is refused before anything is sent.
bool MethodRefusesNasdaq(int method);

// What the method selection enables: the price adjustment (edit and spin) and "Direct Plus Basket".
// Without a selection the adjustment keeps its state (`keepAdjust`).
struct METHOD_CONTROLS {
    bool keepAdjust = false;
    bool priceAdjust = true;
    bool directPlus = false;
};
METHOD_CONTROLS ControlsForMethod(bool selected, const std::string& methodText);

// The side letter of a wave id (its tenth character, with case): B 1, S 2, H 3, C 4; else 0.
int SideFromWaveId(std::string_view waveId);
// The wave's reference price: "PL Calc Buy" for BUY and COVER, else "PL Calc Sell"; BID 0, ASK 1,
// anything else 2 (last), without regard to case.
int WavePriceSource(int side, const std::string& plCalcBuy, const std::string& plCalcSell);
// bid for 0, ask for 1, last for 2, else 0.
double ReferencePrice(int source, float bid, float ask, float last);

// The shares of one basket symbol for `baskets` baskets: floor of baskets x per-basket shares (a DRM
// basket rounds half away from zero), then to the lot when it is above 1 (up from half a lot, else
// down). `shares` 0 means the order is not sent; `roundedToZero` when the lot rounding made it 0
// (`beforeLot` holds the shares before it, for the INFO line).
struct BASKET_SHARES_RESULT {
    int shares = 0;
    int beforeLot = 0;
    bool roundedToZero = false;
};
BASKET_SHARES_RESULT BasketShares(int baskets, double perBasket, bool drm, int lot);

// The window's controls as a send reads them.
struct ORDER_FORM {
    std::string defaultAccount;  // the session's default account
    bool basketChecked = false;
    bool tickerChecked = false;
    bool asWaveChecked = false;
    bool basketSelected = false;
    std::string basketText;
    std::string tickerText;
    bool waveSelected = false;
    std::string waveText;
    bool sideSelected = false;
    int sideData = 0;            // the side combo's item data
    int waveSide = 0;            // the side of the selected wave (As Wave:)
    bool methodSelected = false;
    std::string methodText;
    int64_t quantity = 0;   // the Quantity field's number (0 for an empty box)
    unsigned long maxBaskets = 1;  // "Max Baskets"
    int orderConfirms = 1;         // "Order Confirms"
};

enum class FormStop {
    None,        // the send goes on
    NoAccount,   // "Select Account": OK box without caption or icon, no log
    Refused,     // log line and message box "New Order" with the stop icon
};

struct FORM_CHECK {
    FormStop stop = FormStop::None;
    std::string logLine;
    std::string message;
    // Filled as the checks pass.
    std::string basket;
    std::string ticker;
    std::string waveId;
    int side = 0;
    std::string sideText;
    std::string methodText;
    int basketOrder = 0;
    int quantity = 0;
    // With "Order Confirms": the question, and the log line of a No.
    bool confirm = false;
    std::string question;
    std::string cancelLine;
};

// Whether the basket of that name holds the ticker (false also when the basket is gone).
using TickerInBasket = std::function<bool(const std::string& basket, const std::string& ticker)>;

// Checks 1-12 of a send, in order; the first that fails stops them.
FORM_CHECK CheckOrderForm(const ORDER_FORM& form, const TickerInBasket& tickerInBasket);

// The status and log texts of one order.
std::string SentBasketOrderText(const std::string& sideText, int shares, const std::string& symbol,
                                const std::string& basket);
std::string FailedBasketOrderText(const std::string& sideText, const std::string& symbol, const std::string& basket);
std::string BasketOrderLogLine(bool basketSend, const std::string& sideName, int shares, const std::string& symbol,
                               double price, const std::string& feedName);

}  // namespace basket
