/*
 * Builds trader key codes from a definition, reads them back, and packs them with shortcut and
 * description into comma-separated records. BuildKeyCode writes the "_"-joined tokens; ScanTokens
 * collects them in one pass, and both DecodeKeyCode (texts) and ParseTraderKeyOrder (order
 * numbers) work from its TokenSet. MakeTraderKeyRecord and SplitTraderKeyRecord must agree on
 * field order, and ValidateTraderKeyTexts refuses the characters that would break a record. The
 * functions share constants only and keep no state between calls.
 */
#include "hotkeys/TraderKeys.h"

#include "foundation/TextHelpers.h"
#include "hotkeys/KeyCodeTokens.h"
#include "hotkeys/KeyText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Numbers that ParseTraderKeyOrder puts into an order. kTifIoc is 0, which is also the timeInForce
// of a code without a duration, so hasTimeInForce must be asked to tell the two apart.
constexpr int kTifDay = 99999;
constexpr int kTifIoc = 0;
constexpr int kTifFok = 99997;
constexpr int kTifOpg = 99995;
constexpr int kTifClo = 99998;
constexpr int kTypeMarket = 1;
constexpr int kTypeLimit = 2;
constexpr int kTypeDirectPlus = 14;
constexpr int kTypeHuntMarket = 104;
constexpr int kTypeHuntLimit = 105;

// Destinations in the order a reader tries them.
constexpr std::string_view kDestinations[] = {"INET", "ARCA", "BATS", "EDGX", "EDGA", "NITE",
                                              "CSFB", "SUMO", "SDOT", "HUNT", "VENUE"};

std::string FormatOffset(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}

// A text read as C reads a number ("0.5x" reads 0.5), narrowed to a float.
float ReadFloat(std::string_view text)
{
    // strtod needs a terminated string, which a view into a key code is not. A text without a
    // number reads as 0.
    const std::string s(text);
    return static_cast<float>(std::strtod(s.c_str(), nullptr));
}

// Which of the tokens of interest a key code holds, collected in one pass.
struct TokenSet {
    // Points at the text in kDestinations, not into the key code, so it stays valid after the key
    // code is gone.
    std::string_view destination;
    std::size_t destinationRank = std::size(kDestinations);
    // 0 for none, 1 BUY, 2 SELL, 3 SHORT; DecodeKeyCode uses it as an index.
    int side = 0;
    int duration = -1;  // index into DAY, IOC, FOK, OPG, CLO
    bool limit = false, market = false, directPlus = false, box = false, hunt = false, huntMarket = false;
    bool bid = false, ask = false, big = false, small = false;
    bool half = false, hidden = false, closeout = false, dnr = false;
    bool hasCustom = false;
    float custom = 0.0f;
    int quantity = 0;
    bool hasQuantity = false;
};

// Up to nine digits: larger share counts are no size any lot limit allows, and would overflow.
bool ReadQuantityToken(std::string_view t, int& quantity)
{
    // The first digit must be 1 to 9, so "0" and "007" are not quantities.
    if (t.empty() || t.size() > 9 || t[0] < '1' || t[0] > '9')
        return false;
    // Summed up separately, so quantity stays untouched when a later character fails, as in "12A".
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    quantity = v;
    return true;
}

// Visits every token, since the lambda never returns true. Destination, side and duration go by
// rank, whatever their order in the text: "ARCA_INET" and "INET_ARCA" both give INET. The first
// custom offset and the first quantity win, and the flags only note presence.
TokenSet ScanTokens(std::string_view keyCode)
{
    TokenSet s;
    std::string_view previous;
    static constexpr std::string_view kDurations[] = {"DAY", "IOC", "FOK", "OPG", "CLO"};
    ForEachKeyCodeToken(keyCode, [&](std::string_view t) {
        for (std::size_t i = 0; i < std::size(kDestinations); ++i)
            if (t == kDestinations[i] && i < s.destinationRank) {
                s.destinationRank = i;
                s.destination = kDestinations[i];
            }
        if (t == "BUY" || t == "SELL" || t == "SHORT") {
            const int side = t == "BUY" ? 1 : t == "SELL" ? 2 : 3;
            if (s.side == 0 || side < s.side)
                s.side = side;
        }
        for (int i = 0; i < 5; ++i)
            if (t == kDurations[i] && (s.duration < 0 || i < s.duration))
                s.duration = i;
        s.limit |= t == "LIMIT";
        s.market |= t == "MARKET";
        // Needs HUNT directly before MARKET, while the hunt flag accepts HUNT anywhere.
        s.huntMarket |= t == "MARKET" && previous == "HUNT";
        s.directPlus |= t == "DIRECT+";
        s.box |= t == "BOX";
        s.hunt |= t == "HUNT";
        s.bid |= t == "BID";
        s.ask |= t == "ASK";
        s.big |= t == "BIG";
        s.small |= t == "SMALL";
        s.half |= t == "HALF";
        s.hidden |= t == "HIDDEN";
        s.closeout |= t == "CLOSE";
        s.dnr |= t == "DNR";
        if (!s.hasCustom && t.substr(0, 5) == "CUST=") {
            s.hasCustom = true;
            s.custom = ReadFloat(t.substr(5));
        }
        if (!s.hasQuantity)
            s.hasQuantity = ReadQuantityToken(t, s.quantity);
        // Must stay after the huntMarket test, which needs the token before t.
        previous = t;
        return false;
    });
    return s;
}

const char* YesNo(bool on)
{
    return on ? "Yes" : "No";
}

}  // namespace

// Joins the parts in a fixed order and leaves out empty ones. ARCA, Limit, BUY, bid, DAY and size
// 100 add "ARCA_LIMIT_BUY_BID_DAY_100" to the prefix. d is not const because a nonzero custom
// offset is written back to it.
std::string BuildKeyCode(TRADER_KEY_DEFINITION& d)
{
    std::string code = TRADER_KEY_PREFIX;
    // The placeholder matches no entry of kDestinations, so such a code reads back without a
    // destination.
    code += d.destination.empty() ? std::string("...") : d.destination;
    // A box key drops its type; both readers treat BOX as a limit order.
    if (d.box) {
        code += "_BOX";
    } else if (!d.type.empty()) {
        code += '_';
        // Cuts the first five characters, "Hunt ", from a hunt type: with destination HUNT, "Hunt
        // Market" ends as "HUNT_MARKET", the adjacent pair ScanTokens looks for. The length test
        // keeps substr(5) from throwing on a four-letter "Hunt".
        code += d.type.find("Hunt") != std::string::npos && d.type.size() >= 5 ? d.type.substr(5) : d.type;
    }
    if (!d.side.empty())
        code += "_" + d.side;
    if (d.bidAsk == TRADER_KEY_BID)
        code += "_BID";
    else if (d.bidAsk == TRADER_KEY_ASK)
        code += "_ASK";
    if (!d.duration.empty())
        code += "_" + d.duration;
    if (d.half)
        code += "_HALF";
    if (d.hidden)
        code += "_HIDDEN";
    if (d.bigSmall == TRADER_KEY_BIG)
        code += "_BIG";
    else if (d.bigSmall == TRADER_KEY_SMALL)
        code += "_SMALL";
    // An empty size is no size: it would leave an empty token behind.
    if (!d.size.empty() && !EqualsNoCase(d.size, "0"))
        code += "_" + d.size;
    if (d.closeout)
        code += "_CLOSE";
    const float offset = ReadFloat(d.custom);
    // Zero, or a text without a number, adds no token and leaves d.custom as it was; "0.5" becomes
    // "0.50" in both d and the code.
    if (offset != 0.0f) {
        d.custom = FormatOffset(offset);
        code += "_CUST=" + d.custom;
    }
    if (d.doNotRoute)
        code += "_DNR";
    // ScanTokens compares with upper-case words exactly, so "Limit" or "Venue" would not be found
    // without this.
    return UpperCase(std::move(code));
}

std::string DefaultOrderTypeText(std::string_view destination)
{
    // The spelling matters: BuildKeyCode looks for "Hunt" in exactly this case.
    return EqualsNoCase(destination, "HUNT") ? "Hunt Limit" : "Limit";
}

TRADER_KEY_FIELDS DecodeKeyCode(std::string_view keyCode)
{
    const TokenSet s = ScanTokens(keyCode);
    TRADER_KEY_FIELDS f;
    f.destination = s.destination == "VENUE" ? std::string("Venue") : std::string(s.destination);
    static constexpr const char* kSides[] = {"", "BUY", "SELL", "SHORT"};
    f.side = kSides[s.side];
    // LIMIT or BOX wins over MARKET, and MARKET over DIRECT+; with none of them f.type keeps its
    // default.
    if (s.limit || s.box)
        f.type = s.hunt ? "HUNT LIMIT" : "LIMIT";
    else if (s.market)
        f.type = s.huntMarket ? "HUNT MARKET" : "MARKET";
    else if (s.directPlus)
        f.type = "DIRECT+";
    static constexpr const char* kDurations[] = {"DAY", "IOC", "FOK", "OPG", "CLO"};
    if (s.duration >= 0)
        f.duration = kDurations[s.duration];
    f.size = s.hasQuantity ? std::to_string(s.quantity) : "0";
    f.bidAsk = s.bid ? "Bid" : s.ask ? "Ask" : "None";
    f.bigSmall = s.big ? "Big" : s.small ? "Small" : "None";
    f.hidden = YesNo(s.hidden);
    f.half = YesNo(s.half);
    f.closeout = YesNo(s.closeout);
    f.box = YesNo(s.box);
    f.doNotRoute = YesNo(s.dnr);
    f.custom = s.hasCustom ? FormatOffset(s.custom) : "0";
    return f;
}

// Repeats the type and book side precedence of DecodeKeyCode in numbers, so a change to one must
// be made in the other, or the displayed fields and the order differ.
TRADER_KEY_ORDER ParseTraderKeyOrder(std::string_view keyCode)
{
    const TokenSet s = ScanTokens(keyCode);
    TRADER_KEY_ORDER o;
    o.destination = s.destination;
    o.side = s.side;
    if (s.limit || s.box)
        o.orderType = s.hunt ? kTypeHuntLimit : kTypeLimit;
    else if (s.market)
        o.orderType = s.huntMarket ? kTypeHuntMarket : kTypeMarket;
    else if (s.directPlus)
        o.orderType = kTypeDirectPlus;
    static constexpr int kTifs[] = {kTifDay, kTifIoc, kTifFok, kTifOpg, kTifClo};
    o.hasTimeInForce = s.duration >= 0;
    o.timeInForce = o.hasTimeInForce ? kTifs[s.duration] : 0;
    o.quantity = s.hasQuantity ? s.quantity : 0;
    // With both tokens present BID wins here, while joins below goes by ASK.
    o.bidAsk = s.bid ? TRADER_KEY_BID : s.ask ? TRADER_KEY_ASK : TRADER_KEY_BID_ASK_NONE;
    o.box = s.box;
    o.half = s.half;
    o.hidden = s.hidden;
    o.closeout = s.closeout;
    o.doNotRoute = s.dnr;
    o.big = s.big;
    o.small = s.small;
    o.hasCustomOffset = s.hasCustom;
    o.customOffset = s.hasCustom ? s.custom : 0.0f;
    // ASK counts when present, BID only without it.
    if (s.ask)
        o.joins = s.side == 2 || s.side == 3;
    else if (s.bid)
        o.joins = s.side == 1;
    return o;
}

std::string_view KeyCodeDestination(std::string_view keyCode)
{
    // The whole code is scanned because rank, not position, picks the destination; the view is
    // empty when none is found.
    return ScanTokens(keyCode).destination;
}

int KeyCodeQuantity(std::string_view keyCode)
{
    int quantity = 0;
    // Stops at the first token that reads as a quantity, the same pick as ScanTokens; without one
    // the result stays 0.
    ForEachKeyCodeToken(keyCode, [&](std::string_view t) { return ReadQuantityToken(t, quantity); });
    return quantity;
}

// Only the first "CUST=" token counts; without one offset is left untouched.
bool KeyCodeCustomOffset(std::string_view keyCode, float& offset)
{
    return ForEachKeyCodeToken(keyCode, [&](std::string_view t) {
        if (t.substr(0, 5) != "CUST=")
            return false;
        offset = ReadFloat(t.substr(5));
        return true;
    });
}

std::string MakeTraderKeyRecord(std::string_view keyCode, std::string_view shortcut, std::string_view description)
{
    std::string record;
    record.reserve(keyCode.size() + shortcut.size() + description.size() + 3);
    // The last comma closes the description, so SplitTraderKeyRecord counts three commas in such a
    // record.
    record.append(keyCode).append(",").append(shortcut).append(",").append(description).append(",");
    return record;
}

TRADER_KEY_RECORD SplitTraderKeyRecord(std::string_view record)
{
    TRADER_KEY_RECORD r;
    std::string* fields[] = {&r.keyCode, &r.shortcut, &r.description};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = record.find(',', start);
        // Without a further comma the rest fills this field and the later ones stay empty: "A,B"
        // gives key code "A", shortcut "B" and one comma counted. Text after a third comma is not
        // read.
        if (comma == std::string_view::npos) {
            *fields[i] = std::string(record.substr(start));
            break;
        }
        *fields[i] = std::string(record.substr(start, comma - start));
        ++r.commas;
        start = comma + 1;
    }
    return r;
}

bool IsTraderKeyValue(std::string_view value)
{
    // The prefix may stand anywhere in the value, not just at its start.
    return !value.empty() && value.find(TRADER_KEY_PREFIX) != std::string_view::npos;
}

// Gathers at most one Problem per field, so a single message names them all. Commas are refused in
// shortcut and description because SplitTraderKeyRecord would cut there; the name is not part of
// the record. message is written only on failure.
bool ValidateTraderKeyTexts(std::string_view name, std::string_view shortcut, std::string_view description,
                            std::string& message)
{
    struct Problem {
        const char* field;
        std::string what;
    };
    std::vector<Problem> problems;
    const auto check = [&](const char* field, std::string_view text, bool comma, bool equals) {
        std::string what;
        const auto add = [&](const char* s) {
            if (!what.empty())
                what += ", ";
            what += s;
        };
        if (comma && text.find(',') != std::string_view::npos)
            add("a comma (,)");
        if (equals && text.find('=') != std::string_view::npos)
            add("an equals sign (=)");
        if (text.find_first_of("\r\n") != std::string_view::npos)
            add("a line break");
        if (!what.empty())
            problems.push_back({field, what});
    };
    check("Name", name, false, true);
    check("Shortcut Key", shortcut, true, false);
    check("Description", description, true, false);
    if (problems.empty())
        return true;
    const bool many = problems.size() > 1;
    message = many ? "Characters not allowed:\n\n" : "Character not allowed:\n\n";
    for (const Problem& p : problems)
        message += std::string("\t") + p.field + ": " + p.what + "\n";
    message += "\nThe Trader Order Execution Key could not be stored with ";
    message += many ? "these characters" : "this character";
    message += ". Please modify ";
    message += many ? "these fields." : "this field.";
    return false;
}

TRADER_KEY_ROW FillKeyRow(std::string_view name, std::string_view keyCode, std::string_view shortcut,
                          std::string_view description)
{
    TRADER_KEY_ROW row;
    row.name = name;
    row.keyCode = keyCode;
    row.shortcut = shortcut;
    row.description = description;
    // Derived from keyCode at this moment, so a row whose keyCode changes later must be filled
    // again.
    row.fields = DecodeKeyCode(keyCode);
    return row;
}

void StoreTraderKeys(const std::vector<TRADER_KEY_ROW>& rows, std::map<std::string, std::string>& traderKeys)
{
    // Drops keys that are no longer in rows; it also ends the life of the names and records a
    // TRADER_KEY_MATCH from this map points to.
    traderKeys.clear();
    // When two rows share a name, the later one replaces the earlier.
    for (const TRADER_KEY_ROW& row : rows)
        traderKeys[row.name] = MakeTraderKeyRecord(row.keyCode, row.shortcut, row.description);
}

std::string DescribeTraderKey(const TRADER_KEY_ROW& row)
{
    const TRADER_KEY_FIELDS& f = row.fields;
    // The table order is the output order. The values are pointers into row, so no text is copied
    // to build the table; an empty one shows as "[]".
    const std::pair<const char*, const std::string*> parts[] = {
        {"\n\tName: ", &row.name},
        {"\n\tDescription: ", &row.description},
        {"\n\tShortcut Key: ", &row.shortcut},
        {"\n\tDestination: ", &f.destination},
        {"\n\tBox: ", &f.box},
        {"\n\tSide: ", &f.side},
        {"\n\tBid/Ask: ", &f.bidAsk},
        {"\n\tCustom: ", &f.custom},
        {"\n\tType: ", &f.type},
        {"\n\tDuration: ", &f.duration},
        {"\n\tSize: ", &f.size},
        {"\n\tBig/Small: ", &f.bigSmall},
        {"\n\tHidden: ", &f.hidden},
        {"\n\tHalf: ", &f.half},
        {"\n\tCloseout: ", &f.closeout},
        {"\n\tDo Not Route: ", &f.doNotRoute},
        {"\n\tKey Code: ", &row.keyCode},
    };
    std::string text;
    for (const auto& [label, value] : parts) {
        text += label;
        text += BracketText(*value);
    }
    return text;
}

PAYTHRU_DISPLAY ShowPaythruPrices(std::string_view destination, const PAYTHRU_PRICES& prices)
{
    PAYTHRU_DISPLAY d;
    // Returns before a price is set, so big and small keep their defaults.
    if (EqualsNoCase(destination, "Venue")) {
        d.bigSmallEnabled = false;
        d.forceCustom = true;
        return d;
    }
    // Known destinations show prices with two decimals, as "0.05"; HUNT takes the Algo pair. Any
    // other destination shows a plain "0".
    if (EqualsNoCase(destination, "ARCA")) {
        d.big = FormatOffset(prices.bigArca);
        d.small = FormatOffset(prices.smallArca);
    } else if (EqualsNoCase(destination, "SDOT")) {
        d.big = FormatOffset(prices.bigSdot);
        d.small = FormatOffset(prices.smallSdot);
    } else if (EqualsNoCase(destination, "HUNT")) {
        d.big = FormatOffset(prices.bigAlgo);
        d.small = FormatOffset(prices.smallAlgo);
    } else {
        // assign(count, char): GCC 12 misreads a literal assignment here as an overlapping copy.
        d.big.assign(1, '0');
        d.small.assign(1, '0');
    }
    return d;
}
