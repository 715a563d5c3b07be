/*
 * Turns a hand-typed trade into an execution record and a confirmation question, or into the first
 * refusal met. The checks run in a fixed order (basket, symbol, side, quantity, price), and values
 * go into the record as they pass. Later steps lean on earlier ones: the basket test and the
 * question use the symbol as the record gives it back, and the content of the wave field decides
 * whether a tag is made.
 */
#include "windows/orderentry/model/DummyTradeRules.h"

#include <cctype>

#include "foundation/TextHelpers.h"
#include "protocol/MessageTypes.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

constexpr size_t kFieldChars = 18;

// Starts from a fresh result, so a refusal carries none of the fields already filled in and ok
// stays false.
DUMMY_TRADE_RESULT Refuse(const char* message)
{
    DUMMY_TRADE_RESULT r;
    r.message = message;
    return r;
}

}  // namespace

DUMMY_TRADE_RESULT BuildDummyTrade(const DUMMY_TRADE_INPUT& in, const std::function<std::string(int)>& makeTag)
{
    DUMMY_TRADE_RESULT r;
    CMsgExecution& e = r.record;
    e.market = FEED_CLNT;
    e.status = 3;

    if (in.assigned) {
        if (!in.basketSelected)
            return Refuse("You must select a basket when \"Assign to Basket/Wave\" is checked.");
        SetField(e.basketId, in.basket);
        if (in.waveSelected)
            SetField(e.waveId, in.wave);
    }

    const std::string ticker = in.ticker.substr(0, kFieldChars);
    if (ticker.find_first_not_of(" \t") == std::string::npos)
        return Refuse("You must provide a ticker symbol.");
    e.SetSymbol(ticker);
    const std::string symbol(e.Symbol());

    // The basket's own index symbol passes even when the basket does not hold it; without a
    // basketHolds function it is the one symbol that passes.
    if (in.assigned && !(in.basketHolds && in.basketHolds(symbol)) && UpperCase(in.basketIndex) != symbol)
        return Refuse("Symbol provided is not part of the basket you chose.");

    if (in.side < 1 || in.side > 4)
        return Refuse("You must select an order side.");
    e.side = in.side;
    if (FieldText(e.waveId) == kNoWaveId && makeTag)
        SetFieldTrimmed(e.waveId, makeTag(in.side));

    // The window's own checks of the quantity's first 18 characters, in their order: no word, more than
    // one, a character that is no digit ("1e3", "1,000", "-5"). Then the number must be one the field
    // takes (beyond any order, a key that never showed): refused in the field's words.
    const std::string quantityText = in.quantityText.substr(0, kFieldChars);
    // "12 3a" ends with two words and nonDigit set; the word count is reported first.
    size_t words = 0;
    bool nonDigit = false;
    for (size_t i = 0; i < quantityText.size();) {
        if (quantityText[i] == ' ' || quantityText[i] == '\t') {
            ++i;
            continue;
        }
        ++words;
        for (; i < quantityText.size() && quantityText[i] != ' ' && quantityText[i] != '\t'; ++i)
            nonDigit = nonDigit || !std::isdigit(static_cast<unsigned char>(quantityText[i]));
    }
    // A box with no words whose field refused goes on to ReadOrderBox, which supplies that
    // refusal.
    if (words == 0 && !in.quantity.Refused())
        return Refuse("You must provide a quantity.");
    if (words > 1)
        return Refuse("Quantity must be a single integer.");
    if (nonDigit)
        return Refuse("Quantity cannot contain non-numeric characters.");
    const ORDER_BOX_NUMBER quantity = ReadOrderBox(in.quantity, false);
    if (quantity.Refused())
        return Refuse(quantity.refusal.c_str());
    e.quantity = static_cast<int32_t>(quantity.value);

    const ORDER_BOX_NUMBER price = ReadOrderBox(in.price, true);
    if (price.Refused())
        return Refuse(price.refusal.c_str());
    // A blank price box arrives as 0 and is refused here; the negated comparison also catches a
    // NaN.
    if (!(price.value >= 0.001))
        return Refuse("Missing or invalid price.");
    e.price = static_cast<float>(price.value);

    r.confirmText = "You are about to " + UpperCase(in.sideText) + " " + std::to_string(e.quantity) + " of " + symbol +
                    " at " + in.priceShown;
    if (in.assigned) {
        r.confirmText += " and assign it to basket " + in.basket;
        if (in.waveSelected)
            r.confirmText += " and wave " + in.wave;
    }
    r.confirmText += ".\n\nDo you wish to continue?";
    r.ok = true;
    return r;
}
