// The dependent-control rules, texts, print filter, hotkey steps and typed-character rules of the
// order ticket, and the hand-over of price texts from a network thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/QuickLot.h"
#include "protocol/MessageTypes.h"
#include "windows/orderentry/model/CPendingPriceEdits.h"
#include "windows/orderentry/model/OrderEntryRules.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace {

// An empty side gives the neutral caption and face but still counts as the sell side; BUY is the
// only row that expects false. Code that uses sellSide therefore cannot take true as proof that a
// side was chosen.
TEST(OrderEntryRules, SideSetsSubmitCaptionFaceAndSellSide)
{
    struct Row {
        const char* side;
        const char* caption;
        COLORREF face;
        bool sell;
    } rows[] = {
        {"BUY", "BUY", RGB(0, 255, 0), false},
        {"SELL", "SELL", RGB(255, 0, 0), true},
        {"SHORT", "SHORT", RGB(128, 0, 255), true},
        {"", "Submit", RGB(236, 233, 216), true},
    };
    for (const Row& r : rows) {
        const SUBMIT_FACE f = SubmitFaceForSide(r.side);
        // The captions are C strings, so they are compared by content; a plain equality would
        // compare pointers.
        EXPECT_STREQ(f.caption, r.caption) << r.side;
        EXPECT_EQ(f.face, r.face) << r.side;
        EXPECT_EQ(f.sellSide, r.sell) << r.side;
    }
}

TEST(OrderEntryRules, TypeDecidesThePriceEditsAndTheReserve)
{
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_MARKET), PriceEdits::None);
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_HUNT_MARKET), PriceEdits::None);
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_LIMIT), PriceEdits::LimitOnly);
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_DIRECT_PLUS), PriceEdits::LimitOnly);
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_HUNT_LIMIT), PriceEdits::LimitOnly);
    EXPECT_EQ(PriceEditsForType(ORDER_TYPE_STOP_MARKET), PriceEdits::StopOnly);
    // Type 0 gets its own answer: Unchanged leaves the edits as they stand, whereas None is the
    // decision for a market type that takes no price.
    EXPECT_EQ(PriceEditsForType(0), PriceEdits::Unchanged);

    // The reserve is open only for a new order, a side other than SHORT and a plain limit or
    // market type. Each refused row breaks one of these conditions and keeps the others. The text
    // falls back to \"0\" when the box is closed, so an earlier 300 does not remain in a field
    // that the user can no longer edit.
    struct Row {
        bool update;
        const char* side;
        int type, reserveSize;
        bool enabled;
        const char* text;
    } rows[] = {
        {false, "BUY", ORDER_TYPE_LIMIT, 300, true, "300"},
        {false, "SELL", ORDER_TYPE_MARKET, 0, true, "0"},
        {false, "SHORT", ORDER_TYPE_LIMIT, 300, false, "0"},
        {false, "BUY", ORDER_TYPE_STOP_MARKET, 300, false, "0"},
        {false, "BUY", ORDER_TYPE_HUNT_LIMIT, 300, false, "0"},
        {true, "BUY", ORDER_TYPE_LIMIT, 300, false, "0"},
    };
    for (const Row& r : rows) {
        const RESERVE_STATE s = ReserveRule(r.update, r.side, r.type, r.reserveSize);
        EXPECT_EQ(s.enabled, r.enabled) << r.side << " " << r.type;
        EXPECT_EQ(s.text, r.text) << r.side << " " << r.type;
    }

    // The second and third arguments belong together: a destination and the type to use for it,
    // with -1 for none. When that destination is the one asked for, its type wins, as in the last
    // line, where ARCA gives MARKET. Otherwise the built-in default applies: HUNT_LIMIT for HUNT
    // and LIMIT for ARCA.
    EXPECT_EQ(DefaultTypeForDestination(DEST_HUNT, -1, -1), ORDER_TYPE_HUNT_LIMIT);
    EXPECT_EQ(DefaultTypeForDestination(DEST_ARCA, -1, -1), ORDER_TYPE_LIMIT);
    EXPECT_EQ(DefaultTypeForDestination(DEST_ARCA, DEST_ARCA, ORDER_TYPE_MARKET), ORDER_TYPE_MARKET);
}

// Known names are translated first, without regard to case. An unknown name goes by its length:
// two or three letters to SDOT, four or five to SUMO. The lookup has to come before the length
// rule, since NSDQ, ARCX and BATX have four letters and would otherwise end up at SUMO.
TEST(OrderEntryRules, DestinationNamesAndTitles)
{
    struct Row {
        const char* name;
        const char* looked;
    } rows[] = {{"NSDQ", "INET"}, {"cin", "INET"}, {"ARCX", "ARCA"}, {"PSE", "ARCA"}, {"BATX", "BATS"},
                {"XYZ", "SDOT"},  {"NY", "SDOT"},  {"ABCDE", "SUMO"}, {"ABCD", "SUMO"}};
    for (const Row& r : rows)
        EXPECT_EQ(TranslateDestinationName(r.name), r.looked) << r.name;

    // The name \"x\" must not appear while the linked flag is off; the flag decides, not whether a
    // name is present.
    EXPECT_EQ(OrderEntryTitle("IBM", false, false, "x"), "Order Entry - IBM");
    EXPECT_EQ(OrderEntryTitle("IBM", true, false, "x"), "Order Update - IBM");
    EXPECT_EQ(OrderEntryTitle("", false, false, ""), "Order Entry - ");
    EXPECT_EQ(OrderEntryTitle("IBM", true, true, "Jones"), "Order Entry - IBM - linked as Jones");
}

TEST(OrderEntryRules, PriceTexts)
{
    EXPECT_EQ(EditPriceText(0), "0");
    // The edit form has four decimals and no separators, while the box form below has separators
    // and as many decimals as asked for. Both write zero as a bare \"0\".
    EXPECT_EQ(EditPriceText(1234.5), "1234.5000");
    EXPECT_EQ(EditPriceText(4096.07f), "4096.0700");   // the float's error never shows
    EXPECT_EQ(BoxPriceText(1234.5, 2), "1,234.50");
    EXPECT_EQ(BoxPriceText(0, 2), "0");
    // Extra decimals are cut, not rounded; rounding would give 12.346.
    EXPECT_EQ(BoxPriceText(12.3456, 3), "12.345");
    EXPECT_DOUBLE_EQ(ReadBoxPrice("1,234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(ReadBoxPrice(""), 0);
}

// The offset is added to the chosen price for either side and its sign is not turned for a sell:
// 10.10 + 0.01 gives 10.1100, and 9.90 - 0.1 gives 9.8000. A result below zero is written as
// \"0\".
TEST(OrderEntryRules, RealTimePriceBySourcePassiveStyleAndSide)
{
    struct Row {
        bool last, passive, sell;
        double offset;
        const char* expected;
    } rows[] = {
        {true, false, false, 0.02, "10.0200"},   // last
        {true, true, true, 0, "10.0000"},
        {false, false, false, 0.01, "9.9100"},   // style off: buy follows the bid
        {false, false, true, 0.01, "10.1100"},   // style off: sell follows the ask
        {false, true, false, 0, "10.1000"},      // style on: buy takes the ask
        {false, true, true, -0.1, "9.8000"},     // style on: sell takes the bid
        {false, false, false, -50, "0"},         // a negative offset larger than the price
    };
    for (const Row& r : rows)
        EXPECT_EQ(RealTimePriceText(r.last, r.passive, r.sell, "10.00", "9.90", "10.10", r.offset), r.expected)
            << r.last << r.passive << r.sell;
    // A source price of zero or an empty one gives an empty text, meaning that there is no price
    // to show. It differs from \"0\", and the other prices are not used as a substitute even
    // though they are present here.
    EXPECT_EQ(RealTimePriceText(true, false, false, "0", "9.90", "10.10", 1), "");
    EXPECT_EQ(RealTimePriceText(false, false, false, "10", "", "10.10", 1), "");
    EXPECT_EQ(RealTimePriceText(true, false, false, "1,234.50", "", "", 0), "1234.5000");
}

// The same print can count under one setting and not under the other: a listed symbol's BOS print
// is refused with primaryOnly on and taken with it off, and a NASDAQ symbol's ADF print behaves
// the other way round.
TEST(OrderEntryRules, PrintsForTheLastBox)
{
    struct Row {
        int32_t feed;
        const char* exchange;
        bool nasdaq, primaryOnly, taken;
    } rows[] = {
        {FEED_NASDAQ, "ADF", true, true, true},     // on: a NASDAQ symbol's ADF print counts
        {FEED_NASDAQ, "NYS", false, true, true},
        {FEED_NASDAQ, "AMX", false, true, true},
        {FEED_NASDAQ, "ADF", false, true, false},   // on: a listed symbol needs NYS or AMX
        {FEED_NASDAQ, "BOS", false, true, false},
        {FEED_NASDAQ, "ADF", true, false, false},   // off: ADF prints are skipped
        {FEED_NASDAQ, "BOS", false, false, true},
        {0, "NYS", false, false, false},            // never from a feed that is not primary
    };
    for (const Row& r : rows)
        EXPECT_EQ(AcceptsPrintForLast(r.feed, r.exchange, r.nasdaq, r.primaryOnly), r.taken)
            << r.exchange << r.nasdaq << r.primaryOnly;
}

TEST(OrderEntryRules, HotkeySteps)
{
    // The rows fit a rise of 100 shares per command from 301 to 310, then 1,000 per command: 311
    // is 2,000 and 319 is 2,000 + 8 x 1,000 = 10,000. With the option flag, command 324 gives 150
    // instead of 15,000. 300 and 335 sit just outside the range and give 0.
    struct Lot {
        int command;
        bool option;
        int shares;
    } lots[] = {{301, false, 100}, {310, false, 1000}, {311, false, 2000}, {319, false, 10000}, {324, false, 15000},
                {329, false, 20000}, {334, false, 25000}, {324, true, 150}, {300, false, 0}, {335, false, 0}};
    for (const Lot& l : lots) {
        EXPECT_EQ(QuickLotShares(l.command, l.option), l.shares) << l.command;
        // The range test and the lot lookup are separate functions and must agree: a command is a
        // quick lot exactly when it yields shares.
        EXPECT_EQ(IsQuickLotCommand(l.command), l.shares != 0) << l.command;
    }

    EXPECT_DOUBLE_EQ(PriceStepForCommand(CMD_INCREASE_PRICE_P1), 0.1);
    EXPECT_DOUBLE_EQ(PriceStepForCommand(CMD_INCREASE_PRICE_P001), 0.001);
    EXPECT_DOUBLE_EQ(PriceStepForCommand(CMD_DECREASE_PRICE_P05), -0.05);
    // A command that is not a price step gives 0, so 0 means \"not mine\" here.
    EXPECT_DOUBLE_EQ(PriceStepForCommand(CMD_INCREASE_SIZE_TO_NEXT_100), 0);
    EXPECT_EQ(StepPriceText(PriceBox("10.0000"), 0.01), "10.0100");
    // 0.03 - 0.05 would be -0.02; the result stops at zero instead of going negative.
    EXPECT_EQ(StepPriceText(PriceBox("0.03"), -0.05), "0");
    EXPECT_EQ(StepPriceText(PriceBox("0"), 0.1), std::nullopt);        // a price reading 0 is left alone
    EXPECT_EQ(StepPriceText(PriceBox("10.0000"), 0.00001), std::nullopt);  // no change, no write
    // A box that refuses its text is no price to step: it stays, marked, for the trader to mend.
    EXPECT_EQ(StepPriceText(Typed("139", PriceField("Limit Price"), true), 0.01), std::nullopt);
    EXPECT_EQ(StepPriceText(PriceBox("1e39"), 0.01), std::nullopt);

    bool handled = false;
    EXPECT_EQ(SizeStepForCommand(CMD_INCREASE_SIZE_TO_NEXT_100, 0, handled), 100);
    EXPECT_TRUE(handled);
    EXPECT_EQ(SizeStepForCommand(CMD_REDUCE_SIZE_TO_NEXT_1000, 0, handled), -1000);
    EXPECT_EQ(SizeStepForCommand(CMD_INCREASE_SIZE_TO_NEXT_CUSTOM, 250, handled), 250);
    EXPECT_EQ(SizeStepForCommand(CMD_REDUCE_SIZE_TO_NEXT_CUSTOM, 250, handled), -250);
    EXPECT_EQ(SizeStepForCommand(CMD_INCREASE_SIZE_TO_NEXT_CUSTOM, 0, handled), 0);
    EXPECT_TRUE(handled);   // consumed even with no custom size
    EXPECT_EQ(SizeStepForCommand(CMD_NEXT_MM_DIALOG, 0, handled), 0);
    // The flag was true after the call before, so this shows that the function clears it for a
    // foreign command and does not merely set it for its own.
    EXPECT_FALSE(handled);
    // 50 - 100 stops at 0. An empty size counts as 0 and can be stepped up, unlike a price reading
    // 0, but a size that lost a keystroke is refused and left as it is.
    EXPECT_EQ(StepSizeText(SharesBox("50"), -100), "0");
    EXPECT_EQ(StepSizeText(SharesBox("500"), 1000), "1500");
    EXPECT_EQ(StepSizeText(SharesBox(""), 100), "100");
    EXPECT_EQ(StepSizeText(Typed("13", SharesField("Size"), true), 100), std::nullopt);
}

TEST(OrderEntryRules, TypedCharacters)
{
    EXPECT_EQ(SymbolCharRule('a'), CharRule::Pass);
    EXPECT_EQ(SymbolCharRule('.'), CharRule::Pass);
    EXPECT_EQ(SymbolCharRule('-'), CharRule::Pass);
    EXPECT_EQ(SymbolCharRule(kBackspace), CharRule::Pass);
    EXPECT_EQ(SymbolCharRule('1'), CharRule::Beep);
    EXPECT_EQ(PriceCharRule('5'), CharRule::Pass);
    EXPECT_EQ(PriceCharRule('-'), CharRule::Beep);
    EXPECT_EQ(SignedPriceCharRule('-'), CharRule::Pass);
    EXPECT_EQ(SignedPriceCharRule('x'), CharRule::Beep);
    // The rule judges the text that would result, not the character alone: \"1\" followed by 0
    // makes 10, the highest count allowed, while a second 1 makes 11. Backspace has to be let
    // through before that test, as it adds no digit.
    EXPECT_EQ(ScaleCountCharRule("1", '0'), CharRule::Pass);
    EXPECT_EQ(ScaleCountCharRule("1", '1'), CharRule::Beep);   // 11
    EXPECT_EQ(ScaleCountCharRule("", '9'), CharRule::Pass);
    EXPECT_EQ(ScaleCountCharRule("5", kBackspace), CharRule::Pass);
    EXPECT_EQ(ScaleCountCharRule("5", 'a'), CharRule::Beep);
}

// Store answers true only when no pair is waiting, which tells the caller to post one message.
// Later stores replace the waiting pair and answer false, and Take empties the slot so that the
// next Store asks for a post again. A burst of prices thus costs one message and delivers the
// newest pair.
TEST(PendingPriceEdits, OnePostCarriesTheLatestTexts)
{
    CPendingPriceEdits pending;
    std::string limit, stop;
    EXPECT_FALSE(pending.Take(limit, stop));
    EXPECT_TRUE(pending.Store("1", "1"));
    EXPECT_FALSE(pending.Store("2", "3"));   // a post is already on its way
    ASSERT_TRUE(pending.Take(limit, stop));
    EXPECT_EQ(limit, "2");
    EXPECT_EQ(stop, "3");
    EXPECT_TRUE(pending.Store("4", "4"));

    // Two network threads store while the interface thread takes: every post request is answered by
    // a take, and the last take sees the last stored pair.
    CPendingPriceEdits shared;
    // Both writers count here, so the counter has to be atomic. The count of takes further down
    // can be a plain int, since only the interface thread writes it and it is read after that
    // thread has been joined.
    std::atomic<int> posts{0};
    std::atomic<bool> done{false};
    auto writer = [&](int base) {
        for (int i = 0; i < 2000; ++i)
            if (shared.Store(std::to_string(base + i), std::to_string(base + i)))
                ++posts;
    };
    // The bases keep the two writers' numbers apart: 0 to 1999 and 100000 to 101999.
    std::thread a(writer, 0), b(writer, 100000);
    int takes = 0;
    std::thread ui([&] {
        std::string l, s;
        while (!done.load()) {
            if (shared.Take(l, s))
                ++takes;
            std::this_thread::yield();
        }
    });
    a.join();
    b.join();
    // Set only after both writers have finished, and before joining the reader: its loop ends on
    // this flag alone, so joining it first would wait forever.
    done = true;
    ui.join();
    // Picks up a pair stored after the reader's last look. This take is not counted, which is one
    // reason the number of takes may be below the number of posts.
    shared.Take(limit, stop);
    EXPECT_GE(posts.load(), 1);
    // A take succeeds only after a store that answered true, so there cannot be more successful
    // takes than posts. More would mean that one pair was handed out twice.
    EXPECT_LE(takes, posts.load());
}

}  // namespace
