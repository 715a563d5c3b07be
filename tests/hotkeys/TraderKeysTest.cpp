/*
 * Checks how a trader key is built, stored and read. Editor fields become a key code, a string of
 * tokens joined by underscores, which can be decoded into display texts or parsed into the numbers
 * of an order. The code, shortcut and description then form a comma-separated record, held in a
 * map under the key's name. Because commas separate the fields, texts are validated before they go
 * into a record. The last tests cover the rows of the key grid and the prices and defaults shown
 * in the editor.
 */
#include "hotkeys/TraderKeys.h"

#include <gtest/gtest.h>

namespace {

// The base that tests copy and then change in one field, so that a difference in the code comes
// from that field. Its custom offset "0" writes no CUST token.
TRADER_KEY_DEFINITION WorkedExample()
{
    TRADER_KEY_DEFINITION d;
    d.destination = "ARCA";
    d.type = "Limit";
    d.side = "BUY";
    d.bidAsk = TRADER_KEY_ASK;
    d.duration = "DAY";
    d.hidden = true;
    d.bigSmall = TRADER_KEY_BIG;
    d.size = "500";
    d.custom = "0";
    return d;
}

TEST(TraderKeyCode, BuildFromEditorFields)
{
    struct Row {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so the table can hold them,
        // and each row makes a definition of its own.
        TRADER_KEY_DEFINITION (*make)();
        const char* expected;
    };
    const Row rows[] = {
        {"worked example", [] { return WorkedExample(); }, "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500"},
        {"no destination",
         [] {
             TRADER_KEY_DEFINITION d = WorkedExample();
             // Without a destination three dots take its place, so the tokens after it keep their
             // positions.
             d.destination.clear();
             return d;
         },
         "TRADER_KEY_..._LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500"},
        {"hunt limit",
         [] {
             TRADER_KEY_DEFINITION d;
             d.destination = "HUNT";
             // The destination already supplies HUNT, so only the second word of the type is
             // written: HUNT_LIMIT, not HUNT_HUNT_LIMIT.
             d.type = "Hunt Limit";
             d.side = "SELL";
             d.duration = "DAY";
             return d;
         },
         "TRADER_KEY_HUNT_LIMIT_SELL_DAY"},
        {"hunt market",
         [] {
             TRADER_KEY_DEFINITION d;
             d.destination = "HUNT";
             d.type = "Hunt Market";
             d.side = "BUY";
             return d;
         },
         "TRADER_KEY_HUNT_MARKET_BUY"},
        {"box replaces the type, upper case throughout, every flag",
         [] {
             // This row fixes the full token order: destination, box or type, side, book side,
             // duration, HALF, HIDDEN, big or small, size, CLOSE, CUST and DNR. BOX stands where
             // LIMIT would, and the type that was set is left out.
             TRADER_KEY_DEFINITION d;
             d.destination = "Venue";
             d.box = true;
             d.type = "Limit";
             d.side = "SHORT";
             d.bidAsk = TRADER_KEY_BID;
             d.duration = "OPG";
             d.half = d.hidden = d.closeout = d.doNotRoute = true;
             d.bigSmall = TRADER_KEY_SMALL;
             d.size = "12000";
             d.custom = "1.25";
             return d;
         },
         "TRADER_KEY_VENUE_BOX_SHORT_BID_OPG_HALF_HIDDEN_SMALL_12000_CLOSE_CUST=1.25_DNR"},
        {"size 0 and empty lists write nothing",
         [] {
             TRADER_KEY_DEFINITION d;
             d.destination = "INET";
             d.size = "0";
             return d;
         },
         "TRADER_KEY_INET"},
    };
    for (const Row& r : rows) {
        // The definition cannot be const, because BuildKeyCode writes the formatted custom offset
        // back into it.
        TRADER_KEY_DEFINITION d = r.make();
        EXPECT_EQ(BuildKeyCode(d), r.expected) << r.what;
    }
}

TEST(TraderKeyCode, CustomOffsetIsWrittenWithTwoDecimals)
{
    TRADER_KEY_DEFINITION d = WorkedExample();
    // The offset is reformatted both in the code and in the caller's definition: ".5" turns into
    // "0.50" in the two places.
    d.custom = ".5";
    EXPECT_EQ(BuildKeyCode(d), "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500_CUST=0.50");
    EXPECT_EQ(d.custom, "0.50");
    // A zero offset writes no token however it is spelled, so the code ends at the size.
    d.custom = "0.00";
    EXPECT_EQ(BuildKeyCode(d), "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500");
    EXPECT_EQ(d.custom, "0.00");  // a zero offset keeps its text
}

TEST(TraderKeyCode, DecodeWorkedExampleAndEdgeCodes)
{
    // Decoding gives texts for display, and a token that is absent still gets one: "No" for a
    // flag, "0" for the custom offset or size. The type keeps the capitals of the code, while book
    // side and big or small are written as Ask and Big.
    const TRADER_KEY_FIELDS f = DecodeKeyCode("TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500");
    EXPECT_EQ(f.destination, "ARCA");
    EXPECT_EQ(f.side, "BUY");
    EXPECT_EQ(f.type, "LIMIT");
    EXPECT_EQ(f.duration, "DAY");
    EXPECT_EQ(f.size, "500");
    EXPECT_EQ(f.bidAsk, "Ask");
    EXPECT_EQ(f.bigSmall, "Big");
    EXPECT_EQ(f.custom, "0");
    EXPECT_EQ(f.hidden, "Yes");
    EXPECT_EQ(f.half, "No");
    EXPECT_EQ(f.closeout, "No");
    EXPECT_EQ(f.box, "No");
    EXPECT_EQ(f.doNotRoute, "No");

    struct Row {
        const char* code;
        const char* destination;
        const char* type;
        const char* duration;
        const char* size;
        const char* custom;
    };
    // The dots written for an empty destination read back as empty. For HUNT the type is put
    // together again from two tokens, and a box there shows as HUNT LIMIT. VENUE comes back as
    // Venue, since known destinations have a display spelling. A size must be a whole token of
    // digits: A500 and the digits of CUST=1.00 leave it at "0".
    const Row rows[] = {
        {"TRADER_KEY_..._LIMIT_BUY", "", "LIMIT", "", "0", "0"},
        {"TRADER_KEY_HUNT_BOX_BUY_BID_DAY", "HUNT", "HUNT LIMIT", "DAY", "0", "0"},
        {"TRADER_KEY_HUNT_MARKET_SELL_DAY", "HUNT", "HUNT MARKET", "DAY", "0", "0"},
        {"TRADER_KEY_VENUE_LIMIT_BUY_ASK_DAY", "Venue", "LIMIT", "DAY", "0", "0"},
        {"TRADER_KEY_SDOT_DIRECT+_SELL_BID_DAY_300", "SDOT", "DIRECT+", "DAY", "300", "0"},
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_CLOSE", "ARCA", "LIMIT", "", "0", "0"},  // CLOSE is not CLO
        {"TRADER_KEY_SUMO_LIMIT_BUY_ASK_CLO_CLOSE", "SUMO", "LIMIT", "CLO", "0", "0"},
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_123456", "ARCA", "LIMIT", "DAY", "123456", "0"},
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_CUST=1.00", "ARCA", "LIMIT", "", "0", "1.00"},
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_A500", "ARCA", "LIMIT", "", "0", "0"},
        {"TRADER_KEY_INETX_MARKETS_BUY", "", "", "", "0", "0"},  // words are tokens, not substrings
    };
    for (const Row& r : rows) {
        const TRADER_KEY_FIELDS d = DecodeKeyCode(r.code);
        EXPECT_EQ(d.destination, r.destination) << r.code;
        EXPECT_EQ(d.type, r.type) << r.code;
        EXPECT_EQ(d.duration, r.duration) << r.code;
        EXPECT_EQ(d.size, r.size) << r.code;
        EXPECT_EQ(d.custom, r.custom) << r.code;
    }
}

TEST(TraderKeyCode, BuildThenDecodeRoundTrip)
{
    // Uses the values that the worked example leaves out, such as SHORT, FOK, half, small and
    // closeout, so that a token written in a form the decoder does not know shows up here.
    TRADER_KEY_DEFINITION d;
    d.destination = "SDOT";
    d.type = "Limit";
    d.side = "SHORT";
    d.bidAsk = TRADER_KEY_BID;
    d.duration = "FOK";
    d.half = true;
    d.bigSmall = TRADER_KEY_SMALL;
    d.size = "2500";
    d.closeout = true;
    d.custom = "0.07";
    d.doNotRoute = true;
    const TRADER_KEY_FIELDS f = DecodeKeyCode(BuildKeyCode(d));
    EXPECT_EQ(f.destination, "SDOT");
    // The round trip keeps the meaning but not the spelling: "Limit" went in, and the capitals of
    // the code come out.
    EXPECT_EQ(f.type, "LIMIT");
    EXPECT_EQ(f.side, "SHORT");
    EXPECT_EQ(f.bidAsk, "Bid");
    EXPECT_EQ(f.duration, "FOK");
    EXPECT_EQ(f.half, "Yes");
    EXPECT_EQ(f.hidden, "No");
    EXPECT_EQ(f.bigSmall, "Small");
    EXPECT_EQ(f.size, "2500");
    EXPECT_EQ(f.closeout, "Yes");
    EXPECT_EQ(f.custom, "0.07");
    EXPECT_EQ(f.doNotRoute, "Yes");
    EXPECT_EQ(f.box, "No");
}

TEST(TraderKeyOrder, KeyCodesToOrders)
{
    // Expected order numbers: side is 1 for BUY, 2 for SELL, 3 for SHORT and 0 for none. joins is
    // true when the order rests on its own side of the book, a buy on the bid or a sell on the
    // ask; an order that takes from the other side, or a key without a book side, gives false.
    struct Row {
        const char* code;
        const char* destination;
        int side;
        int type;
        int tif;
        int quantity;
        bool joins;
    };
    // The type number depends on the destination as well: MARKET is 1 on SUMO but 104 on HUNT,
    // where a box is 105. DAY is 99999, FOK 99997 and OPG 99995. IOC is 0, the same number as no
    // duration. The destination stays in capitals here, unlike the Venue that DecodeKeyCode
    // returns.
    const Row rows[] = {
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500", "ARCA", 1, 2, 99999, 500, false},
        {"TRADER_KEY_ARCA_LIMIT_BUY_BID_DAY_HIDDEN_BIG_500", "ARCA", 1, 2, 99999, 500, true},
        {"TRADER_KEY_INET_LIMIT_SELL_ASK_IOC", "INET", 2, 2, 0, 0, true},
        {"TRADER_KEY_BATS_LIMIT_SHORT_BID_FOK_200", "BATS", 3, 2, 99997, 200, false},
        {"TRADER_KEY_SUMO_MARKET_BUY_OPG", "SUMO", 1, 1, 99995, 0, false},
        {"TRADER_KEY_HUNT_MARKET_BUY_DAY", "HUNT", 1, 104, 99999, 0, false},
        {"TRADER_KEY_HUNT_BOX_SELL_ASK_DAY", "HUNT", 2, 105, 99999, 0, true},
        {"TRADER_KEY_SDOT_DIRECT+_BUY_ASK_DAY_300", "SDOT", 1, 14, 99999, 300, false},
        {"TRADER_KEY_VENUE_LIMIT_BUY_ASK_DAY", "VENUE", 1, 2, 99999, 0, false},
        {"TRADER_KEY_ARCA_LIMIT_SELL_BUY", "ARCA", 1, 2, 0, 0, false},  // BUY is tried first
        // The whole size token: 12000 shares, never 1200.
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_12000", "ARCA", 1, 2, 99999, 12000, false},
        {"TRADER_KEY_SDOT_LIMIT_BUY_ASK_DAY_100000", "SDOT", 1, 2, 99999, 100000, false},
        // "_CLOSE" is a closeout, not the duration CLO.
        {"TRADER_KEY_SDOT_LIMIT_SELL_BID_CLOSE", "SDOT", 2, 2, 0, 0, false},
        // The custom offset's digits are no size.
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_CUST=1.00", "ARCA", 1, 2, 0, 0, false},
        {"TRADER_KEY_ARCA_LIMIT_BUY_ASK_CUST=2.50_DNR_700", "ARCA", 1, 2, 0, 700, false},
        // Not size tokens: a leading zero, more than nine digits, digits inside a word.
        {"TRADER_KEY_ARCA_LIMIT_BUY_0500", "ARCA", 1, 2, 0, 0, false},
        {"TRADER_KEY_ARCA_LIMIT_BUY_1234567890", "ARCA", 1, 2, 0, 0, false},
        {"TRADER_KEY_ARCA_LIMIT_BUY_X500", "ARCA", 1, 2, 0, 0, false},
        // "BASKET" names no ask side, so this buy takes.
        {"TRADER_KEY_ARCA_LIMIT_BUY_BID_BASKET", "ARCA", 1, 2, 0, 0, true},
        {"", "", 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        // Names the code for each check below, so those checks need no message of their own.
        SCOPED_TRACE(r.code);
        const TRADER_KEY_ORDER o = ParseTraderKeyOrder(r.code);
        EXPECT_EQ(o.destination, r.destination);
        EXPECT_EQ(o.side, r.side);
        EXPECT_EQ(o.orderType, r.type);
        EXPECT_EQ(o.timeInForce, r.tif);
        EXPECT_EQ(o.quantity, r.quantity);
        EXPECT_EQ(o.joins, r.joins);
        // The single-field helpers must agree with the full parse on the same code, including the
        // empty one.
        EXPECT_EQ(o.quantity, KeyCodeQuantity(r.code));
        EXPECT_EQ(std::string(KeyCodeDestination(r.code)), r.destination);
    }
    const TRADER_KEY_ORDER closing = ParseTraderKeyOrder("TRADER_KEY_SDOT_LIMIT_SELL_BID_CLOSE");
    EXPECT_TRUE(closing.closeout);
    // A time in force of 0 could also mean IOC, so this flag is what tells a missing duration from
    // a real one.
    EXPECT_FALSE(closing.hasTimeInForce);

    // Flags are read independently of each other: BIG and SMALL in one code set both, and neither
    // cancels the other.
    const TRADER_KEY_ORDER all = ParseTraderKeyOrder("TRADER_KEY_ARCA_BOX_BUY_BID_HALF_HIDDEN_BIG_SMALL_CUST=0.25_DNR");
    EXPECT_TRUE(all.box && all.half && all.hidden && all.big && all.small && all.doNotRoute);
    EXPECT_TRUE(all.hasCustomOffset);
    EXPECT_FLOAT_EQ(all.customOffset, 0.25f);
    float offset = 0;
    EXPECT_TRUE(KeyCodeCustomOffset("TRADER_KEY_ARCA_CUST=0.25", offset));
    EXPECT_FLOAT_EQ(offset, 0.25f);
    // The token must be CUST with an equals sign and a value; CUSTOM merely starts with the same
    // letters.
    EXPECT_FALSE(KeyCodeCustomOffset("TRADER_KEY_ARCA_CUSTOM", offset));
}

TEST(TraderKeyRecord, MakeAndSplit)
{
    // Each of the three fields is followed by a comma, the last one too. An empty description
    // therefore leaves two commas at the end, as in TRADER_KEY_X,F2,,
    EXPECT_EQ(MakeTraderKeyRecord("TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500", "L CTRL+F1", "Hidden ARCA buy"),
              "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500,L CTRL+F1,Hidden ARCA buy,");
    EXPECT_EQ(MakeTraderKeyRecord("TRADER_KEY_X", "F2", ""), "TRADER_KEY_X,F2,,");

    struct Row {
        const char* record;
        const char* keyCode;
        const char* shortcut;
        const char* description;
        // The number of separators found, at most 3. It tells a complete record with an empty
        // description (K,S,, has 3) from a cut-off one (K,S has 1), which look the same in the
        // other fields. Matching relies on this difference, since a record with fewer than two
        // commas never fires.
        int commas;
    };
    // Splitting never fails: missing fields come back empty. In K,S,a,b, the description stops at
    // "a" and the rest is dropped, which is why commas are refused before a record is made.
    const Row rows[] = {
        {"K,S,D,", "K", "S", "D", 3},
        {"K,S,,", "K", "S", "", 3},
        {"K,S", "K", "S", "", 1},
        {"K", "K", "", "", 0},
        {"K,S,a,b,", "K", "S", "a", 3},  // a comma inside a field ends it early
    };
    for (const Row& r : rows) {
        const TRADER_KEY_RECORD s = SplitTraderKeyRecord(r.record);
        EXPECT_EQ(s.keyCode, r.keyCode) << r.record;
        EXPECT_EQ(s.shortcut, r.shortcut) << r.record;
        EXPECT_EQ(s.description, r.description) << r.record;
        EXPECT_EQ(s.commas, r.commas) << r.record;
    }
    EXPECT_TRUE(IsTraderKeyValue("TRADER_KEY_ARCA,F1,,"));
    EXPECT_FALSE(IsTraderKeyValue("ARCA,F1,,"));
    EXPECT_FALSE(IsTraderKeyValue(""));
}

TEST(TraderKeyRecord, TextsThatWouldCorruptTheRecordAreRefused)
{
    struct Row {
        const char* name;
        const char* shortcut;
        const char* description;
        bool ok;
        const char* mentions;
    };
    // What is forbidden depends on the field. The name is the map key and not part of the record,
    // so a comma does no harm there, but an equals sign does. Shortcut and description are record
    // fields, so for them it is the comma. A line break is refused in both name and description,
    // and \r\n is reported as one.
    const Row rows[] = {
        {"ARCA Buy", "L CTRL+F1", "Hidden ARCA buy", true, ""},
        {"ARCA, Buy", "F1", "x = y", true, ""},  // harmless where they stand
        {"ARCA Buy", "F1", "buy, then sell", false, "Description: a comma (,)"},
        {"ARCA=Buy", "F1", "", false, "Name: an equals sign (=)"},
        {"ARCA\nBuy", "F1", "", false, "Name: a line break"},
        {"ARCA Buy", "SHIFT+,", "", false, "Shortcut Key: a comma (,)"},
        {"ARCA Buy", "F1", "two\r\nlines", false, "Description: a line break"},
    };
    for (const Row& r : rows) {
        std::string message;
        EXPECT_EQ(ValidateTraderKeyTexts(r.name, r.shortcut, r.description, message), r.ok) << r.name;
        EXPECT_NE(message.find(r.mentions), std::string::npos) << message;
    }
    std::string message;
    // Two bad fields give one message with a line for each, in the order of the fields, so the
    // user can correct them together.
    EXPECT_FALSE(ValidateTraderKeyTexts("a=b", "F1", "c,d", message));
    EXPECT_EQ(message,
              "Characters not allowed:\n\n\tName: an equals sign (=)\n\tDescription: a comma (,)\n\n"
              "The Trader Order Execution Key could not be stored with these characters. Please modify these fields.");
}

TEST(TraderKeyRows, StoreAndDescribe)
{
    // The row is filled by decoding the key code, so columns such as Destination and Size come
    // from the code, while name, shortcut and description are taken as given.
    const TRADER_KEY_ROW row = FillKeyRow("ARCA Buy", "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500", "L CTRL+F1",
                                          "Hidden ARCA buy");
    EXPECT_EQ(DescribeTraderKey(row),
              "\n\tName: [ARCA Buy]\n\tDescription: [Hidden ARCA buy]\n\tShortcut Key: [L CTRL+F1]"
              "\n\tDestination: [ARCA]\n\tBox: [No]\n\tSide: [BUY]\n\tBid/Ask: [Ask]\n\tCustom: [0]"
              "\n\tType: [LIMIT]\n\tDuration: [DAY]\n\tSize: [500]\n\tBig/Small: [Big]\n\tHidden: [Yes]"
              "\n\tHalf: [No]\n\tCloseout: [No]\n\tDo Not Route: [No]"
              "\n\tKey Code: [TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500]");

    std::map<std::string, std::string> keys = {{"old", "TRADER_KEY_X,F9,,"}};
    // Storing replaces the whole map: "old" is gone afterwards because no row carries it. When two
    // rows share a name the later one wins, so B ends up with the BATS code and F3.
    StoreTraderKeys({row, FillKeyRow("B", "TRADER_KEY_INET_LIMIT_SELL_BID", "", ""),
                     FillKeyRow("B", "TRADER_KEY_BATS_LIMIT_SELL_BID", "F3", "later")},
                    keys);
    const std::map<std::string, std::string> expected = {
        {"ARCA Buy", "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_HIDDEN_BIG_500,L CTRL+F1,Hidden ARCA buy,"},
        {"B", "TRADER_KEY_BATS_LIMIT_SELL_BID,F3,later,"},
    };
    EXPECT_EQ(keys, expected);
}

TEST(TraderKeyEditor, PaythruPricesAndDefaultType)
{
    // One big and one small price for each of three groups. HUNT shows the algo pair.
    PAYTHRU_PRICES p;
    p.bigArca = 0.05f;
    p.smallArca = 0.01f;
    p.bigSdot = 0.1f;
    p.smallSdot = 0.02f;
    p.bigAlgo = 0.15f;
    p.smallAlgo = 0.03f;
    struct Row {
        const char* destination;
        const char* big;
        const char* small;
        bool enabled;
    };
    // Prices are shown with two decimals, so 0.1 reads 0.10. INET has no pair of its own and shows
    // 0 but keeps the big and small choice. Venue shows nothing and has the choice disabled, which
    // leaves the custom offset as the only way to set a price.
    const Row rows[] = {
        {"ARCA", "0.05", "0.01", true}, {"SDOT", "0.10", "0.02", true}, {"HUNT", "0.15", "0.03", true},
        {"INET", "0", "0", true},       {"Venue", "", "", false},
    };
    for (const Row& r : rows) {
        const PAYTHRU_DISPLAY d = ShowPaythruPrices(r.destination, p);
        EXPECT_EQ(d.big, r.big) << r.destination;
        EXPECT_EQ(d.small, r.small) << r.destination;
        EXPECT_EQ(d.bigSmallEnabled, r.enabled) << r.destination;
        // Exactly one of the two is on: either big and small can be chosen, or the custom offset
        // is forced.
        EXPECT_EQ(d.forceCustom, !r.enabled) << r.destination;
    }
    // The destination is compared without regard to case.
    EXPECT_EQ(DefaultOrderTypeText("hunt"), "Hunt Limit");
    EXPECT_EQ(DefaultOrderTypeText("ARCA"), "Limit");
}

}  // namespace
