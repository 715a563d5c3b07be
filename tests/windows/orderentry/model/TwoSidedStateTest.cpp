// The two-sided quote's state per side and the plans of its commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TypedNumber.h"
#include "windows/orderentry/model/CTwoSidedState.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace {

TWO_SIDED_BOXES Boxes(const char* bid = "20.00", const char* offer = "20.50", const char* inc = "0.01",
                      const char* size = "100")
{
    TWO_SIDED_BOXES b;
    b.bid = PriceBox(bid, "Bid");
    b.offer = PriceBox(offer, "Offer");
    b.increment = PriceBox(inc, "Increment");
    b.size = SharesBox(size);
    b.symbol = "IBM";
    b.traderId = 77;
    return b;
}

CMsgOrder Update(int clientId, int serverId, int status, float price, int shares = 100)
{
    CMsgOrder o;
    o.clientOrderId = clientId;
    o.serverId = serverId;
    o.status = status;
    o.price = price;
    o.quantity = shares;
    o.market = 31;
    return o;
}

// Both sides submitted (client ids 1 and 2) and reported live (server ids 501 and 502).
CTwoSidedState Live(float bid = 20.00f, float offer = 20.50f)
{
    CTwoSidedState s;
    s.SetClientId(false, 1);
    s.SetClientId(true, 2);
    s.OnOrderUpdate(Update(1, 501, 2, bid));
    s.OnOrderUpdate(Update(2, 502, 2, offer));
    return s;
}

TEST(TwoSidedState, SubmitConditions)
{
    CTwoSidedState s;
    EXPECT_EQ(s.Submit(Boxes("")).message, "Please enter the price");
    const TWO_SIDED_PLAN locked = s.Submit(Boxes("20.10", "20.10"));
    EXPECT_TRUE(locked.sends.empty());
    EXPECT_EQ(locked.message, "The Offer price must be above the Bid price.");
    TWO_SIDED_PLAN p = s.Submit(Boxes("20.00", "20 1/2"));
    ASSERT_EQ(p.sends.size(), 2u);
    EXPECT_EQ(p.sends[0].order.side, 1);
    EXPECT_EQ(p.sends[1].order.side, 2);
    EXPECT_FLOAT_EQ(p.sends[1].order.price, 20.5f);
    EXPECT_EQ(p.sends[0].order.timeInForce, 99999);
    EXPECT_EQ(p.sends[0].order.market, 31);
    EXPECT_EQ(p.destinationsEnabled, std::optional<bool>(false));
    CTwoSidedState live = Live();
    EXPECT_TRUE(live.Submit(Boxes()).sends.empty());
}

TEST(TwoSidedState, StatusUpdates)
{
    CTwoSidedState s;
    s.SetClientId(false, 1);
    TWO_SIDED_UPDATE u = s.OnOrderUpdate(Update(1, 501, 1, 20.0f));
    EXPECT_TRUE(u.matched);
    EXPECT_EQ(s.bid.serverId, 0);   // acknowledged by the server, not yet live
    s.OnOrderUpdate(Update(1, 501, 2, 20.0f));
    EXPECT_EQ(s.bid.serverId, 501);
    EXPECT_TRUE(s.bid.markPending);
    EXPECT_TRUE(s.bid.acknowledged);
    u = s.OnOrderUpdate(Update(0, 501, 3, 20.0f));
    EXPECT_TRUE(u.bidDone);
    EXPECT_EQ(s.bid.serverId, 0);
    EXPECT_FALSE(s.bid.markPending);

    // The live report overtakes the page's reading of the client id: applied once the id is known.
    CTwoSidedState early;
    early.OnOrderUpdate(Update(9, 900, 2, 21.0f));
    early.SetClientId(true, 9);
    EXPECT_EQ(early.offer.serverId, 900);
}

TEST(TwoSidedState, Moves)
{
    CTwoSidedState s = Live();
    TWO_SIDED_PLAN p = s.BothUp(Boxes());
    ASSERT_EQ(p.sends.size(), 2u);
    EXPECT_EQ(p.sends[0].replace.cancel.serverId, 501);
    EXPECT_FLOAT_EQ(p.sends[0].replace.price, 20.01f);
    EXPECT_EQ(p.sends[0].replace.userId, 77);
    EXPECT_EQ(p.sends[1].replace.cancel.serverId, 502);
    EXPECT_EQ(p.bidBox.value_or(""), "20.0100");
    EXPECT_TRUE(s.BothUp(Boxes()).sends.empty());   // no update in between

    // Bid up with the check reaching the offer: nothing.
    CTwoSidedState close = Live(20.00f, 20.01f);
    EXPECT_TRUE(close.BidUp(Boxes(), true).sends.empty());
    EXPECT_EQ(close.BidUp(Boxes(), false).sends.size(), 1u);

    // Towards each other: 20.00/20.50 by 0.25 does nothing, by 0.125 moves both.
    CTwoSidedState t = Live();
    EXPECT_TRUE(t.Together(Boxes("", "", "0.25")).sends.empty());
    p = t.Together(Boxes("", "", "0.125"));
    ASSERT_EQ(p.sends.size(), 2u);
    EXPECT_FLOAT_EQ(p.sends[0].replace.price, 20.125f);
    EXPECT_FLOAT_EQ(p.sends[1].replace.price, 20.375f);

    // Moves need a live side.
    CTwoSidedState none;
    EXPECT_TRUE(none.Apart(Boxes()).sends.empty());
}

// Each move command: which sides it replaces, in which order, and the button its log line names.
TEST(TwoSidedState, MoveOrderAndLogLines)
{
    const std::string bidUp = "Bid Up Button Pressed (BidUp())";
    const std::string bidDown = "Bid Down Button Pressed (OnTwotoolBiddown())";
    const std::string offerUp = "Offer Up Button Pressed (OnTwotoolOfferUp())";
    const std::string offerDown = "Offer Down Button Pressed (OfferDown())";
    struct CASE {
        const char* name;
        std::function<TWO_SIDED_PLAN(CTwoSidedState&)> command;
        std::vector<std::pair<int32_t, std::string>> sends;   // SmID and button of each replace
    };
    const CASE cases[] = {
        {"BidUp", [](CTwoSidedState& s) { return s.BidUp(Boxes(), true); }, {{501, bidUp}}},
        {"BidDown", [](CTwoSidedState& s) { return s.BidDown(Boxes()); }, {{501, bidDown}}},
        {"OfferUp", [](CTwoSidedState& s) { return s.OfferUp(Boxes()); }, {{502, offerUp}}},
        {"OfferDown", [](CTwoSidedState& s) { return s.OfferDown(Boxes(), true); }, {{502, offerDown}}},
        {"BothUp", [](CTwoSidedState& s) { return s.BothUp(Boxes()); }, {{501, bidUp}, {502, offerUp}}},
        {"BothDown", [](CTwoSidedState& s) { return s.BothDown(Boxes()); }, {{502, offerDown}, {501, bidDown}}},
        {"Apart", [](CTwoSidedState& s) { return s.Apart(Boxes()); }, {{502, offerUp}, {501, bidDown}}},
        {"Together", [](CTwoSidedState& s) { return s.Together(Boxes()); }, {{501, bidUp}, {502, offerDown}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        CTwoSidedState s = Live();
        const TWO_SIDED_PLAN p = c.command(s);
        ASSERT_EQ(p.sends.size(), c.sends.size());
        for (size_t i = 0; i < c.sends.size(); ++i) {
            EXPECT_EQ(p.sends[i].replace.cancel.serverId, c.sends[i].first);
            EXPECT_NE(p.sends[i].logLine.find(c.sends[i].second), std::string::npos) << p.sends[i].logLine;
        }
    }
}

// Submit (no side live) and Refresh (both live) read the quote from the boxes alike: a missing or
// non-positive price asks for one, a crossed or locked quote sends nothing and says why; only a taken
// quote clears the sides' acknowledgements.
TEST(TwoSidedState, SubmitAndRefreshTakeTheQuoteAlike)
{
    const std::string asks = "Please enter the price";
    const std::string crossed = "The Offer price must be above the Bid price.";
    struct CASE {
        const char *bid, *offer;
        std::string message;
        bool taken;
    };
    const CASE cases[] = {
        {"", "20.50", asks, false},
        {"20.00", "0", asks, false},
        {"-1", "20.50", TypedNumberRefusal(PriceField("Bid")), false},   // a number, but none a bid can be
        {"20.50", "20.50", crossed, false},
        {"20.60", "20.50", crossed, false},
        {"20.00", "20.50", "", true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.bid) + " / " + c.offer);
        CTwoSidedState fresh;
        fresh.bid.acknowledged = fresh.offer.acknowledged = true;
        CTwoSidedState live = Live();
        for (CTwoSidedState* s : {&fresh, &live}) {
            const TWO_SIDED_PLAN p = s == &fresh ? s->Submit(Boxes(c.bid, c.offer)) : s->Refresh(Boxes(c.bid, c.offer));
            EXPECT_EQ(p.message, c.message);
            EXPECT_EQ(p.sends.size(), c.taken ? 2u : 0u);
            EXPECT_EQ(s->bid.acknowledged, !c.taken);
            EXPECT_EQ(s->offer.acknowledged, !c.taken);
        }
    }
}

TEST(TwoSidedState, RefreshAddAndCancel)
{
    // Only the offer live: a new bid (180 s) and the offer replaced at the box price, size + executed.
    CTwoSidedState s;
    s.SetClientId(true, 2);
    CMsgOrder live = Update(2, 502, 2, 20.50f);
    live.executed = 30;
    s.OnOrderUpdate(live);
    TWO_SIDED_PLAN p = s.Refresh(Boxes("20.00", "20.60"));
    ASSERT_EQ(p.sends.size(), 2u);
    EXPECT_EQ(p.sends[0].kind, TWO_SIDED_SEND::NewOrder);
    EXPECT_EQ(p.sends[0].order.timeInForce, 180);
    EXPECT_NE(p.sends[0].logLine.find("Refresh Button Pressed (OnTwotoolRefresh() -> OnTwotoolAddbid())"),
              std::string::npos);
    EXPECT_EQ(p.sends[1].kind, TWO_SIDED_SEND::Replace);
    EXPECT_NEAR(p.sends[1].replace.price, 20.60f, 0.0001f);
    EXPECT_EQ(p.sends[1].replace.quantity, 130);

    // Neither side live: nothing names order 0.
    CTwoSidedState none;
    EXPECT_TRUE(none.Refresh(Boxes()).sends.empty());

    // Add offer with a live offer: the offer's price goes to the box, size added.
    CTwoSidedState both = Live();
    p = both.AddSize(Boxes(), true);
    ASSERT_EQ(p.sends.size(), 1u);
    EXPECT_EQ(p.offerBox.value_or(""), "20.5000");
    EXPECT_EQ(p.sends[0].replace.quantity, 200);

    p = both.CancelAll();
    ASSERT_EQ(p.sends.size(), 2u);
    EXPECT_EQ(p.sends[0].cancel.serverId, 501);
    EXPECT_EQ(p.sends[0].cancel.orderId, 501);
    EXPECT_EQ(p.sends[1].cancel.serverId, 502);
    EXPECT_EQ(p.sends[0].logLine, "***** Market Maker -> Two Sided Trading -> Cancel All Button Pressed "
                                  "(OnTwotoolCancelall(Bid)) - Cancel Order: NONE 0 of  at 0.0000 on None *****");
    EXPECT_EQ(both.bid.serverId, 0);
    EXPECT_EQ(p.destinationsEnabled, std::optional<bool>(true));
}

// Each typed box through the command that reads it: taken as typed, or refused naming the box with
// nothing sent and the quote's state untouched.
TEST(TwoSidedState, EveryTypedBoxTakesWhatWasTypedOrRefusesItWhole)
{
    const NUMBER_FIELD increment = PriceField("Increment");
    const NUMBER_FIELD bidField = PriceField("Bid");
    const NUMBER_FIELD offerField = PriceField("Offer");
    const NUMBER_FIELD size = SharesField("Size");
    for (const char* text :
         {"1234.56", "4096.07", "99999999999", "1e39", "inf", "1234.5678", "-5", "12 1/4", "25000"}) {
        const std::string what = std::string("\"") + text + "\"";
        // The increment, by Bid Up and by both sides at once (which must not spend the acknowledgements).
        CTwoSidedState live = Live();
        TWO_SIDED_PLAN p = live.BidUp(Boxes("", "", text), false);
        const TYPED_NUMBER inc = ReadTypedNumber(text, increment);
        if (inc.Taken()) {
            ASSERT_EQ(p.sends.size(), 1u) << what;
            EXPECT_EQ(p.sends[0].replace.price, 20.00f + static_cast<float>(inc.value)) << what;
        } else {
            EXPECT_TRUE(p.sends.empty()) << what;
            EXPECT_EQ(p.message, TypedNumberRefusal(increment, text)) << what;
            EXPECT_TRUE(live.BothUp(Boxes("", "", text)).sends.empty()) << what;
            EXPECT_EQ(live.BothUp(Boxes()).sends.size(), 2u) << what;
        }
        // The bid, the offer and the size, by Submit.
        struct Box {
            const NUMBER_FIELD& field;
            TWO_SIDED_BOXES boxes;
        } boxes[] = {{bidField, Boxes(text, "16777216")}, {offerField, Boxes("0.01", text)}, {size, Boxes()}};
        boxes[2].boxes.size = SharesBox(text);
        for (const Box& box : boxes) {
            CTwoSidedState s;
            p = s.Submit(box.boxes);
            const TYPED_NUMBER typed = ReadTypedNumber(text, box.field);
            const std::string boxWhat = box.field.name + " " + what;
            if (typed.Taken()) {
                ASSERT_EQ(p.sends.size(), 2u) << boxWhat << ": " << p.message;
                const CMsgOrder& sent = p.sends[&box == &boxes[1] ? 1 : 0].order;
                EXPECT_EQ(&box == &boxes[2] ? sent.quantity : sent.price, typed.value) << boxWhat;
                continue;
            }
            EXPECT_TRUE(p.sends.empty()) << boxWhat;
            const bool ownWords = &box != &boxes[2] && typed.status == TYPED_STATUS::NotANumber;
            EXPECT_EQ(p.message, ownWords ? "Please enter the price" : TypedNumberRefusal(box.field, text)) << boxWhat;
        }
    }
}

// No command sends orders of no shares: a blank or zero size, or one the field refuses (a "-5" whose
// "-" a hotkey took leaves "5" marked), stops Submit, Refresh and the add commands with their words.
TEST(TwoSidedState, NoCommandSendsZeroShares)
{
    const std::string noSize = "Please enter Non-Zero order SHARES";
    struct CASE {
        const char* what;
        FIELD_READING size;
        std::string message;
    } cases[] = {
        {"blank", SharesBox(""), noSize},
        {"zero", SharesBox("0"), noSize},
        {"-5", SharesBox("-5"), TypedNumberRefusal(SharesField("Size"), "-5")},
        {"a key that never showed", Typed("5", SharesField("Size"), true), TypedNumberDroppedKeyRefusal(SharesField("Size"), "5")},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        TWO_SIDED_BOXES boxes = Boxes();
        boxes.size = c.size;
        CTwoSidedState fresh;
        TWO_SIDED_PLAN p = fresh.Submit(boxes);
        EXPECT_TRUE(p.sends.empty());
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(fresh.bid.clientId, 0);
        CTwoSidedState live = Live();
        p = live.Refresh(boxes);
        EXPECT_TRUE(p.sends.empty());
        EXPECT_EQ(p.message, c.message);
        for (bool offerSide : {false, true}) {
            p = live.AddSize(boxes, offerSide);
            EXPECT_TRUE(p.sends.empty());
            EXPECT_EQ(p.message, c.message);
        }
    }
}

}  // namespace
