#include "windows/orderentry/model/DummyTradeRules.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "protocol/MessageTypes.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

constexpr size_t kFieldChars = 18;

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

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

    if (in.assigned && !(in.basketHolds && in.basketHolds(symbol)) && Upper(in.basketIndex) != symbol)
        return Refuse("Symbol provided is not part of the basket you chose.");

    if (in.side < 1 || in.side > 4)
        return Refuse("You must select an order side.");
    e.side = in.side;
    if (FieldText(e.waveId) == kNoWaveId && makeTag)
        SetFieldTrimmed(e.waveId, makeTag(in.side));

    const std::vector<std::string> words = Words(in.quantity.substr(0, kFieldChars));
    if (words.empty())
        return Refuse("You must provide a quantity.");
    if (words.size() > 1)
        return Refuse("Quantity must be a single integer.");
    for (char c : words[0])
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return Refuse("Quantity cannot contain non-numeric characters.");
    // Eighteen digits do not fit a share count: such a number is no single integer the record can carry.
    const unsigned long long shares = std::strtoull(words[0].c_str(), nullptr, 10);
    if (shares > static_cast<unsigned long long>(INT_MAX))
        return Refuse("Quantity must be a single integer.");
    e.quantity = static_cast<int32_t>(shares);

    const ORDER_BOX_NUMBER price = ReadOrderBox(in.price, PriceField("Price"), true);
    if (price.Refused())
        return Refuse(price.refusal.c_str());
    if (!(price.value >= 0.001))
        return Refuse("Missing or invalid price.");
    e.price = static_cast<float>(price.value);

    r.confirmText = "You are about to " + Upper(in.sideText) + " " + std::to_string(e.quantity) + " of " + symbol +
                    " at " + in.price;
    if (in.assigned) {
        r.confirmText += " and assign it to basket " + in.basket;
        if (in.waveSelected)
            r.confirmText += " and wave " + in.wave;
    }
    r.confirmText += ".\n\nDo you wish to continue?";
    r.ok = true;
    return r;
}
