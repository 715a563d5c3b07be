// Applying Level 1, Level 2, trade and info messages to a symbol record, and its merge-copy.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ProtocolTestHelpers.h"
#include "platform/core/CClock.h"
#include "protocol/NameTables.h"

// Tests how a symbol record takes in messages and what it sends back through them. The record
// absorbs Level 1, Level 2, trade, info and whole-snapshot messages through Update, and merging
// works in both directions: stored values fill gaps in the incoming message while the message
// changes the record. Most checks therefore look at the record and the message after the call.
// Order matters in several tests, since a trade is judged against the quote and volume the record
// already holds. The last test runs a writer thread against copies made under the record's lock.
TEST(SymbolDataRecord, ConstructorNormalisesSymbolAndSetsEmbeddedRecords) {
    CMsgSymbolData r("  msft ");
    EXPECT_EQ(r.type, M_SYMBOL_DATA);
    EXPECT_EQ(r.Symbol(), "MSFT");
    EXPECT_EQ(r.level1.Symbol(), "MSFT");
    // The embedded records are messages in their own right, so the constructor has to write a size
    // and type into their headers as well as into the outer one.
    EXPECT_EQ(r.level1.size, 72);
    EXPECT_EQ(r.level1.type, M_LEVEL1);
    EXPECT_EQ(r.level1.word60, 1);
    EXPECT_EQ(r.summary.size, 44);
    EXPECT_EQ(r.summary.type, M_LEVEL1_SUMMARY);
    EXPECT_EQ(r.lastTrade.type, M_TRADE);
    EXPECT_EQ(r.lastTrade.Symbol(), "MSFT");
}

// Update takes the message by pointer and writes to it, so the caller's own variable shows what
// was filled in. A zero in the message counts as lacking: the second update brings only an ask
// price, so the stored ask size of 300 stays and comes back.
TEST(SymbolDataRecord, Level1MergeFillsTheUpdateBackWithWhatItLacks) {
    CMsgSymbolData r("MSFT");
    CMsgLevel1 first = MakeLevel1(10.0f, 500, 10.05f, 300);
    first.bidCode = 'B';
    first.word64 = 7;
    first.word56 = 3;
    r.Update(&first);

    CMsgLevel1 update = MakeLevel1(0, 0, 10.04f, 0);  // new ask price only
    r.Update(&update);
    EXPECT_FLOAT_EQ(r.level1.askPrice, 10.04f);
    EXPECT_EQ(r.level1.askSize, 300);
    // Two-way fields come back in the update...
    EXPECT_FLOAT_EQ(update.bidPrice, 10.0f);
    EXPECT_EQ(update.bidSize, 500);
    EXPECT_EQ(update.askSize, 300);
    EXPECT_EQ(update.word64, 7);
    // ...one-way fields stay in the record and are not filled into the update.
    EXPECT_EQ(r.level1.bidCode, 'B');
    EXPECT_EQ(update.bidCode, 0);
    EXPECT_EQ(r.level1.word56, 3);
    EXPECT_EQ(update.word56, 0);
}

TEST(SymbolDataRecord, MarketMakerQuotesMergeAndDelete) {
    CMsgSymbolData r("MSFT");
    // One side set and everything else 0 is a quote, not a deletion.
    EXPECT_EQ(Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 0, 0, 0)), 0);
    std::vector<const CMsgLevel2*> book;
    ASSERT_TRUE(r.GetFeedBook(book, FEED_NASDAQ));
    ASSERT_EQ(book.size(), 1u);

    // Negative means unchanged: the stored value is kept and written back into the message.
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.1f, 200, 10.2f, 300));
    // Only the bid size carries news; the three fields at -1 are gaps. The message is a named
    // variable because the values written back into it are read after the call.
    CMsgLevel2 partial = MakeQuote(FEED_NASDAQ, "GSCO", -1, 400, -1, -1);
    r.Update(&partial);
    EXPECT_FLOAT_EQ(partial.bidPrice, 10.1f);
    EXPECT_FLOAT_EQ(partial.askPrice, 10.2f);
    EXPECT_EQ(partial.askSize, 300);
    // Emptied before each new read so that the size check counts the entries of this read alone.
    book.clear();
    r.GetFeedBook(book, FEED_NASDAQ);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_FLOAT_EQ(book[0]->bidPrice, 10.1f);
    EXPECT_EQ(book[0]->bidSize, 400);

    // All four zero deletes; deleting what isn't there reports nothing.
    EXPECT_EQ(Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 0, 0, 0, 0)), 1);
    EXPECT_EQ(Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 0, 0, 0, 0)), 0);
    // A deletion on a feed without a book still creates the (empty) book.
    EXPECT_EQ(Apply(r, MakeQuote(FEED_HYPERFEED, "XYZ", 0, 0, 0, 0)), 0);
    book.clear();
    // A book that exists but holds nothing still gives true. That differs from a feed that was
    // cleared, for which GetFeedBook gives false.
    EXPECT_TRUE(r.GetFeedBook(book, FEED_HYPERFEED));
    EXPECT_TRUE(book.empty());
}

// An order is found again by feed and reference number, not by price. The price given when it was
// first entered therefore stands: reference 77 stays at 10.0 after a message at 10.5, and only its
// size falls from 300 to 100.
TEST(SymbolDataRecord, OrderEntriesChangeOnlyInSizeAndDeleteOnZeroSizes) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeOrder(FEED_INET, 77, 10.0f, 300, 0, 0));
    // Same reference, other price: only the size changes.
    Apply(r, MakeOrder(FEED_INET, 77, 10.5f, 100, 0, 0));
    // The pointer is fetched again after each change instead of being kept across calls.
    const CMsgLevel2* entry = nullptr;
    ASSERT_TRUE(r.GetOrderBookEntry(FEED_INET, 77, &entry));
    EXPECT_FLOAT_EQ(entry->bidPrice, 10.0f);
    EXPECT_EQ(entry->bidSize, 100);
    // Ask side message (bid price 0): bid size cleared, ask size taken.
    Apply(r, MakeOrder(FEED_INET, 77, 0, 0, 10.0f, 50));
    ASSERT_TRUE(r.GetOrderBookEntry(FEED_INET, 77, &entry));
    EXPECT_EQ(entry->bidSize, 0);
    EXPECT_EQ(entry->askSize, 50);
    // A nonzero price with both sizes 0 deletes.
    EXPECT_EQ(Apply(r, MakeOrder(FEED_INET, 77, 10.0f, 0, 0, 0)), 1);
    EXPECT_FALSE(r.GetOrderBookEntry(FEED_INET, 77, &entry));
}

// The class goes into the flags beside the bits already there, in the message as well as in the
// stored trade. With a quote of 10.0 by 10.1, a trade at 10.05 lies inside, one at 9.9 is below
// the bid and one at 10.2 above the ask.
TEST(SymbolDataRecord, TradesAreClassifiedAgainstTheQuote) {
    struct Case {
        float bid, ask, price;
        uint8_t expected;
    };
    const Case cases[] = {
        {10.0f, 10.1f, 10.0f, kTradeAtBid},    {10.0f, 10.1f, 10.1f, kTradeAtAsk},
        {10.0f, 10.1f, 9.9f, kTradeBelowBid},  {10.0f, 10.1f, 10.2f, kTradeAboveAsk},
        {10.0f, 10.1f, 10.05f, kTradeInside},  {10.0f, 10.0f, 10.0f, kTradeAtBid},  // locked: bid tested first
    };
    for (const Case& c : cases) {
        CMsgSymbolData r("MSFT");
        CMsgLevel1 q = MakeLevel1(c.bid, 100, c.ask, 100);
        // The quote has to be in the record before the trade arrives, because the trade is
        // compared with the record's bid and ask at that moment.
        r.Update(&q);
        CMsgTrade t = MakeTrade(FEED_INET, c.price, 100);
        t.flags = 0x0A;  // low bits travel unchanged
        r.Update(&t);
        EXPECT_EQ(t.flags, c.expected | 0x0A) << c.price;
        std::vector<const CMsgTrade*> list;
        ASSERT_TRUE(r.GetFeedList(list, FEED_INET));
        // The stored trade has the same flags as the message, so a reader of the list and the
        // sender of the message see one classification.
        EXPECT_EQ(list[0]->flags, t.flags);
    }
}

TEST(SymbolDataRecord, TradeListKeepsTheNewestHundred) {
    CMsgSymbolData r("MSFT");
    // Prices count up from 1 to 101, so each price tells when its trade came in. The list runs
    // from newest to oldest: the 101st trade pushes out the one at 1.0, leaving 101.0 in front and
    // 2.0 at the back.
    for (int i = 1; i <= 101; ++i) Apply(r, MakeTrade(FEED_INET, static_cast<float>(i), 100));
    std::vector<const CMsgTrade*> list;
    ASSERT_TRUE(r.GetFeedList(list, FEED_INET));
    // ASSERT rather than EXPECT, because front and back below must not be called on an empty list.
    ASSERT_EQ(list.size(), 100u);
    EXPECT_FLOAT_EQ(list.front()->price, 101.0f);
    EXPECT_FLOAT_EQ(list.back()->price, 2.0f);
    // No trade came in on this feed, so there is no list; the call gives false and leaves the feed
    // number in errorText.
    EXPECT_FALSE(r.GetFeedList(list, FEED_ARCA));
    EXPECT_EQ(r.errorText, "Can't find feed 8");
}

// Volume, VWAP and last sale are decided separately, by feed and market centre. In the table an
// eSignal trade moves only the last sale, an INET trade moves none of the three, and a NASDAQ
// trade with centre ADF counts for volume and VWAP but leaves the last sale alone.
TEST(SymbolDataRecord, VolumeVwapAndLastSaleByFeed) {
    struct Case {
        int32_t feed;
        const char* centre;
        bool addsVolume, addsVwap, becomesLastSale;
    };
    const Case cases[] = {
        {FEED_NASDAQ, "", true, true, true},       {FEED_CME, "", true, true, true},
        {FEED_ESIGNAL, "", false, false, true},    {FEED_INET, "", false, false, false},
        {FEED_NASDAQ, "ADF", true, true, false},
    };
    for (const Case& c : cases) {
        CMsgSymbolData r("MSFT");
        // Volume and last sale are set by hand so that there is something to start the VWAP sum
        // from; a record with no volume would contribute nothing.
        r.summary.volume = 1000;
        r.lastTrade.price = 20.0f;
        CMsgTrade t = MakeTrade(c.feed, 22.0f, 1000, c.centre);
        r.Update(&t);
        EXPECT_EQ(r.summary.volume, c.addsVolume ? 2000u : 1000u) << c.feed << c.centre;
        if (c.addsVwap) {
            // The sum starts from the last sale times the volume held: (20 x 1000 + 22 x 1000) / 2000.
            EXPECT_DOUBLE_EQ(r.vwapValue, 42000.0);
            EXPECT_FLOAT_EQ(t.vwap, 21.0f);
        } else {
            EXPECT_EQ(r.vwapValue, 0.0);
        }
        EXPECT_FLOAT_EQ(r.lastTrade.price, c.becomesLastSale ? 22.0f : 20.0f) << c.feed << c.centre;
    }
}

TEST(SymbolDataRecord, VwapSumKeepsPrecisionOverADay) {
    // Half a million trades of 100 shares at 123.45: a float sum stops growing long before the end.
    CMsgSymbolData r("MSFT");
    CMsgTrade t = MakeTrade(FEED_NASDAQ, 123.45f, 100);
    for (int i = 0; i < 500000; ++i) {
        // Update writes into the message it gets, so each pass works on a fresh copy. Only the
        // last copy is kept, for its VWAP.
        CMsgTrade copy = t;
        r.Update(&copy);
        if (i == 499999) t = copy;
    }
    EXPECT_EQ(r.summary.volume, 50000000u);
    EXPECT_NEAR(t.vwap, 123.45f, 1e-4);
    // The price is stored as a float, about 0.000003 below 123.45. Over 50,000,000 shares that
    // comes to roughly 153, far beyond the tolerance of 1.0, so the expected value must be built
    // from the float and not from the plain literal.
    EXPECT_NEAR(r.vwapValue, 100.0 * 500000 * static_cast<double>(123.45f), 1.0);
}

TEST(SymbolDataRecord, VolumeNeitherWrapsNorGoesNegative) {
    CMsgSymbolData r("MSFT");
    // This is 256 below the point where 32 bits wrap. Adding 1000 would come out as 744, so the
    // sum has to stop at the highest value instead.
    r.summary.volume = 0xFFFFFF00u;
    Apply(r, MakeTrade(FEED_NASDAQ, 10.0f, 1000));
    EXPECT_EQ(r.summary.volume, 0xFFFFFFFFu);
    CMsgSymbolData s("MSFT");
    s.summary.volume = 10;
    // A negative size takes volume away. Here 10 - 100 would be -90, which an unsigned field would
    // show as a huge number, so the result stops at 0.
    Apply(s, MakeTrade(FEED_NASDAQ, 10.0f, -100));
    EXPECT_EQ(s.summary.volume, 0u);
}

TEST(SymbolDataRecord, InfoMergeTakesOnlyWhatIsSetAndStampsHighLow) {
    // Pinned in milliseconds, while the stamp below is in seconds. The checks in this test are all
    // EXPECT, so a failed one still reaches Unpin at the end; an ASSERT would leave early with the
    // clock still pinned.
    CClock::Pin(1700000000000LL);
    CMsgSymbolData r("MSFT");
    CMsgInfo first;
    SetField(first.name, "  Microsoft Corp  ");
    first.codes[0] = 1;
    first.codes[1] = 'C';
    first.price1 = 5.0f;
    r.Update(&first);
    EXPECT_EQ(FieldText(r.info.name), "Microsoft Corp");
    EXPECT_EQ(first.time, 0);  // no high or low: no stamp

    CMsgInfo second;
    // Name, codes[0] and price1 stay unset here, and the record must keep its earlier values for
    // them. Codes are merged one at a time: codes[1] changes from C to P while codes[0] remains 1.
    second.codes[1] = 'P';
    second.high = 30.0f;
    r.Update(&second);
    EXPECT_EQ(FieldText(r.info.name), "Microsoft Corp");
    EXPECT_EQ(r.info.codes[0], 1);
    EXPECT_EQ(r.info.codes[1], 'P');
    EXPECT_FLOAT_EQ(r.info.price1, 5.0f);
    EXPECT_FLOAT_EQ(r.info.high, 30.0f);
    EXPECT_EQ(second.time, 1700000000);
    // The stamp belongs to the message that brought a high or low; the record's own time field
    // does not take it.
    EXPECT_EQ(r.info.time, 0);
    CClock::Unpin();
}

TEST(SymbolDataRecord, ShortMessagesAreRefusedWithoutReadingThem) {
    CMsgSymbolData r("MSFT");
    CMsgLevel2 e = MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 100);
    // A full Level 2 record is 60 bytes. The length is checked before any field is used, so the
    // refused quote leaves no entry behind.
    e.size = 40;  // claims to end inside its own fields
    EXPECT_FALSE(r.Update(&e));
    EXPECT_EQ(r.errorText, "Message too short: type 105, size 40");
    std::vector<const CMsgLevel2*> all;
    r.GetFeedBook(all, 0);
    EXPECT_TRUE(all.empty());
}

// A snapshot of the same symbol may arrive with gaps, so a blank name, a zero high or a zero
// volume in it does not wipe what is known. Quotes, books, trades and the running sum follow other
// rules, checked one after another below.
TEST(SymbolDataRecord, SnapshotMergeKeepsKnownStaticFieldsOfTheSameSymbol) {
    CMsgSymbolData held("MSFT");
    SetField(held.info.name, "Microsoft");
    held.info.high = 30.0f;
    held.summary.volume = 5000;
    held.vwapValue = 1234.0;
    Apply(held, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 100));
    // An INET trade adds neither volume nor VWAP, so the record still holds 5000 and 1234.0 when
    // the snapshot arrives.
    Apply(held, MakeTrade(FEED_INET, 10.0f, 100));

    CMsgSymbolData snapshot("MSFT");
    snapshot.level1.bidPrice = 11.0f;
    snapshot.symbolCount = 3;
    Apply(snapshot, MakeOrder(FEED_ARCA, 5, 11.0f, 200, 0, 0));

    held.Update(&snapshot);
    EXPECT_EQ(FieldText(held.info.name), "Microsoft");
    EXPECT_FLOAT_EQ(held.info.high, 30.0f);
    EXPECT_EQ(held.summary.volume, 5000u);
    EXPECT_FLOAT_EQ(held.level1.bidPrice, 11.0f);  // Level 1 always replaced
    EXPECT_EQ(held.symbolCount, 3);
    EXPECT_DOUBLE_EQ(held.vwapValue, 0.0);  // a running sum takes the snapshot's and restarts
    // Books and trade lists are replaced wholesale.
    std::vector<const CMsgLevel2*> all;
    // Feed 0 is not limited to one book: the ARCA order is found through it, and the earlier
    // NASDAQ quote would have shown up too.
    held.GetFeedBook(all, 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->market, FEED_ARCA);
    std::vector<const CMsgTrade*> trades;
    EXPECT_FALSE(held.GetFeedList(trades, FEED_INET));

    // Another symbol takes every field, zeros included.
    CMsgSymbolData other("IBM");
    // The held name, high and volume described MSFT. Keeping them under the new symbol would mix
    // two instruments, so here zeros and blanks do overwrite.
    held.CopyFrom(other);
    EXPECT_EQ(held.Symbol(), "IBM");
    EXPECT_EQ(FieldText(held.info.name), "");
    EXPECT_EQ(held.info.high, 0.0f);
    EXPECT_EQ(held.summary.volume, 0u);

    // A copy that already has books of the same feeds ends with the source's books exactly, not a merge.
    CMsgSymbolData source("IBM");
    Apply(source, MakeOrder(FEED_ARCA, 7, 12.0f, 300, 0, 0));
    Apply(source, MakeTrade(FEED_INET, 12.0f, 50));
    CMsgSymbolData copy("IBM");
    // The target starts with two ARCA orders, a BATS order and two INET trades, none of them in
    // the source. Anything left over from these would show that the copy had merged.
    Apply(copy, MakeOrder(FEED_ARCA, 1, 10.0f, 100, 0, 0));
    Apply(copy, MakeOrder(FEED_ARCA, 2, 10.1f, 100, 0, 0));
    Apply(copy, MakeOrder(FEED_BATS, 3, 10.2f, 100, 0, 0));
    Apply(copy, MakeTrade(FEED_INET, 10.0f, 100));
    Apply(copy, MakeTrade(FEED_INET, 10.1f, 100));
    copy.CopyFrom(source);
    std::vector<const CMsgLevel2*> arca;
    ASSERT_TRUE(copy.GetFeedBook(arca, FEED_ARCA));
    ASSERT_EQ(arca.size(), 1u);
    EXPECT_EQ(arca[0]->reference, 7u);
    std::vector<const CMsgLevel2*> bats;
    // The result of the call is not checked: what matters is that no BATS entry survives, not
    // whether an empty book does.
    copy.GetFeedBook(bats, FEED_BATS);
    EXPECT_TRUE(bats.empty());
    std::vector<const CMsgTrade*> copied;
    ASSERT_TRUE(copy.GetFeedList(copied, FEED_INET));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_FLOAT_EQ(copied[0]->price, 12.0f);
}

TEST(SymbolDataRecord, FeedAndMarketMakerRemoval) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 100));
    Apply(r, MakeQuote(FEED_NASDAQ, "MSCO", 10.0f, 100, 10.1f, 100));
    Apply(r, MakeOrder(FEED_INET, 1, 10.0f, 100, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 2, 0, 0, 10.2f, 100));
    Apply(r, MakeOrder(FEED_INET, 3, 9.9f, 100, 0, 0));
    Apply(r, MakeTrade(FEED_INET, 10.0f, 100));

    r.RemoveMarketMaker(FEED_NASDAQ, "gsco");  // without regard to case
    std::vector<const CMsgLevel2*> book;
    r.GetFeedBook(book, FEED_NASDAQ);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0]->MMID(), "MSCO");

    // The price is matched on the ask side here: only order 2, offered at 10.2, goes, while the
    // bids at 10.0 and 9.9 remain.
    r.RemoveLevel2Price(FEED_INET, 10.2f);
    book.clear();
    r.GetFeedBook(book, FEED_INET);
    EXPECT_EQ(book.size(), 2u);

    r.ClearFeed(FEED_INET);
    book.clear();
    // Clearing a feed removes its book altogether, so the lookup fails, and the feed's trade list
    // goes with it.
    EXPECT_FALSE(r.GetFeedBook(book, FEED_INET));
    std::vector<const CMsgTrade*> trades;
    EXPECT_FALSE(r.GetFeedList(trades, FEED_INET));

    r.ClearQuote();
    EXPECT_EQ(r.summary.volume, 0u);
}

TEST(SymbolDataRecord, ConcurrentUpdatesAndCopiesStayConsistent) {
    CMsgSymbolData live("MSFT");
    std::atomic<bool> stop{false};
    // The writer starts after the reader's first copy: on a quiet machine it could otherwise finish
    // before the reader ran at all.
    std::atomic<bool> copied{false};
    std::thread writer([&] {
        // Waits as long as the value is still false and returns at once if the reader has already
        // set it, so an early notify is not lost.
        copied.wait(false);
        for (int i = 0; i < 20000; ++i) {
            // The references run from 0 to 49, so the book can never hold more than 50 orders;
            // later rounds meet references that already exist.
            Apply(live, MakeOrder(FEED_INET, static_cast<uint32_t>(i % 50), 10.0f + (i % 7) * 0.01f, 100, 0, 0));
            Apply(live, MakeTrade(FEED_NASDAQ, 10.0f, 100));
        }
        stop = true;
    });
    int copies = 0;
    do {
        CMsgSymbolData copy;
        {
            // The lock is held across the whole copy, and the checks then run on the private copy
            // without holding up the writer.
            std::lock_guard<CCriticalSection> guard(live.GetLock());
            copy.CopyFrom(live);
        }
        std::vector<const CMsgLevel2*> book;
        copy.GetFeedBook(book, FEED_INET);
        EXPECT_LE(book.size(), 50u);
        if (++copies == 1) {
            // Must be set before the loop can end: the writer waits for it and only the writer
            // sets stop, so without it both threads would run on for ever.
            copied = true;
            copied.notify_one();
        }
    } while (!stop);
    writer.join();
    EXPECT_GT(copies, 0);
    // 20,000 trades of 100 shares. A lost update would leave the total short; the join above makes
    // sure the writer is done before it is read.
    EXPECT_EQ(live.summary.volume, 2000000u);
}
