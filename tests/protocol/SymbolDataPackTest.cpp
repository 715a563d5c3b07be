// The packed form of the symbol record (type 102): sizes, switches, round trip and malformed buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ProtocolTestHelpers.h"

namespace {

// Pack accepts only a buffer of exactly the right size, so the length comes from GetDataSize with
// the same switches. This makes each call a check that the two methods agree.
std::vector<char> PackAll(CMsgSymbolData& r, const SYMBOL_PACK_SWITCHES& sw = {}) {
    std::vector<char> buffer(static_cast<std::size_t>(r.GetDataSize(sw)));
    int32_t written = 0;
    EXPECT_TRUE(r.Pack(buffer.data(), static_cast<int32_t>(buffer.size()), &written, sw)) << r.errorText;
    EXPECT_EQ(written, static_cast<int32_t>(buffer.size()));
    return buffer;
}

// A record with a market-maker book of 3 quotes and one trade list of 2 trades.
void FillSmall(CMsgSymbolData& r) {
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 200));
    Apply(r, MakeQuote(FEED_NASDAQ, "MSCO", 10.0f, 300, 10.2f, 200));
    Apply(r, MakeQuote(FEED_NASDAQ, "NITE", 9.9f, 100, 10.1f, 500));
    Apply(r, MakeTrade(FEED_NASDAQ, 10.05f, 100));
    Apply(r, MakeTrade(FEED_NASDAQ, 10.06f, 200));
}

// Appends the four bytes in the machine's own order, which is how the packed form is read back.
void PutWord(std::vector<char>& b, int32_t v) {
    const char* p = reinterpret_cast<const char*>(&v);
    b.insert(b.end(), p, p + 4);
}

// Appends the raw bytes of the object, so R must be a plain record whose memory layout is also its
// packed layout.
template <typename R>
void PutRecord(std::vector<char>& b, const R& r) {
    const char* p = reinterpret_cast<const char*>(&r);
    b.insert(b.end(), p, p + sizeof(R));
}

// The 472-byte fixed part of an empty record, followed by whatever the test appends.
std::vector<char> FixedPart() {
    CMsgSymbolData empty("MSFT");
    std::vector<char> b = PackAll(empty);
    // An empty record packs to 488 bytes: the fixed 472 and four zero counts of 4 bytes, one per
    // section. Cutting off the counts lets a test write its own sections.
    b.resize(CMsgSymbolData::kFixedPackedSize);
    return b;
}

// A packed record whose one NASDAQ book lists GSCO twice (10.00/10.10, then 10.20/10.30), the rest empty.
std::vector<char> DuplicateMarketMakerPack() {
    std::vector<char> b = FixedPart();
    // The first section: one feed, its code, the entry count and the entries. The three zeros
    // after them close the remaining sections.
    PutWord(b, 1);
    PutWord(b, FEED_NASDAQ);
    PutWord(b, 2);
    PutRecord(b, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 100));
    PutRecord(b, MakeQuote(FEED_NASDAQ, "GSCO", 10.2f, 100, 10.3f, 100));
    PutWord(b, 0);
    PutWord(b, 0);
    PutWord(b, 0);
    return b;
}

}  // namespace

TEST(SymbolDataPack, SizesFollowTheBooks) {
    CMsgSymbolData r("MSFT");
    EXPECT_EQ(r.GetDataSize(), 488);
    EXPECT_EQ(PackAll(r).size(), 488u);
    FillSmall(r);
    // Each list costs 8 bytes for its feed code and count. Three quotes of 60 bytes make 188, two
    // trades of 72 make 152.
    EXPECT_EQ(r.GetDataSize(), 488 + 188 + 152);
    SYMBOL_PACK_SWITCHES noBooks;
    // Turning books off takes the trade list out of the size too, back to the 488 of an empty
    // record.
    noBooks.books = false;
    EXPECT_EQ(r.GetDataSize(noBooks), 488);
}

TEST(SymbolDataPack, RoundTripReproducesBooksTradesAndFixedBlocks) {
    CMsgSymbolData r("MSFT");
    FillSmall(r);
    Apply(r, MakeOrder(FEED_INET, 11, 10.0f, 100, 0, 0, "INET"));
    Apply(r, MakeOrder(FEED_ARCA, 12, 0, 0, 10.1f, 300));
    SetField(r.info.name, "Microsoft");
    r.info.codes[0] = 1;
    r.symbolCount = 9;
    r.level1.bidPrice = 10.0f;
    const std::vector<char> bytes = PackAll(r);

    int32_t sizeWord;
    // The size word sits at offset 4 and must give the whole packed length, not just that of the
    // fixed part.
    std::memcpy(&sizeWord, bytes.data() + 4, 4);
    EXPECT_EQ(sizeWord, static_cast<int32_t>(bytes.size()));

    CMsgSymbolData back;
    ASSERT_TRUE(back.Unpack(bytes.data(), static_cast<int32_t>(bytes.size()))) << back.errorText;
    EXPECT_EQ(back.Symbol(), "MSFT");
    EXPECT_EQ(back.symbolCount, 9);
    EXPECT_EQ(FieldText(back.info.name), "Microsoft");
    EXPECT_EQ(std::memcmp(&back.level1, &r.level1, sizeof(CMsgLevel1)), 0);
    EXPECT_EQ(std::memcmp(&back.summary, &r.summary, sizeof(CMsgLevel1Summary)), 0);
    EXPECT_EQ(std::memcmp(&back.lastTrade, &r.lastTrade, sizeof(CMsgTrade)), 0);

    // Book entries are searched for, since their order is not part of the check; with equal
    // counts, each must turn up byte for byte. Trades are compared by position below, so their
    // order must survive.
    for (int32_t feed : {FEED_NASDAQ, FEED_INET, FEED_ARCA}) {
        std::vector<const CMsgLevel2*> a, b;
        ASSERT_TRUE(r.GetFeedBook(a, feed));
        ASSERT_TRUE(back.GetFeedBook(b, feed));
        ASSERT_EQ(a.size(), b.size());
        for (const CMsgLevel2* e : a) {
            bool found = false;
            for (const CMsgLevel2* f : b) found = found || std::memcmp(e, f, sizeof(CMsgLevel2)) == 0;
            EXPECT_TRUE(found) << e->MMID();
        }
    }
    std::vector<const CMsgTrade*> ta, tb;
    r.GetFeedList(ta, FEED_NASDAQ);
    back.GetFeedList(tb, FEED_NASDAQ);
    ASSERT_EQ(ta.size(), tb.size());
    for (std::size_t i = 0; i < ta.size(); ++i) EXPECT_EQ(std::memcmp(ta[i], tb[i], sizeof(CMsgTrade)), 0);
    EXPECT_EQ(back.GetDataSize(), r.GetDataSize());
}

// Two different switches: arca leaves out the ARCA book but keeps that feed's trades, while books
// drops the books and the trades together.
TEST(SymbolDataPack, SwitchesLeaveOutBooksButNeverTrades) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeOrder(FEED_ARCA, 1, 10.0f, 100, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 2, 10.0f, 100, 0, 0));
    Apply(r, MakeTrade(FEED_ARCA, 10.0f, 100));
    SYMBOL_PACK_SWITCHES noArca;
    noArca.arca = false;
    const std::vector<char> bytes = PackAll(r, noArca);
    // What remains is one INET entry, 8 + 60 = 68, and one ARCA trade, 8 + 72 = 80.
    EXPECT_EQ(bytes.size(), 488u + 68 + 80);
    int32_t sizeWord;
    std::memcpy(&sizeWord, bytes.data() + 4, 4);
    EXPECT_EQ(sizeWord, static_cast<int32_t>(bytes.size()));
    CMsgSymbolData back;
    ASSERT_TRUE(back.Unpack(bytes.data(), static_cast<int32_t>(bytes.size())));
    std::vector<const CMsgLevel2*> book;
    EXPECT_FALSE(back.GetFeedBook(book, FEED_ARCA));
    EXPECT_TRUE(back.GetFeedBook(book, FEED_INET));
    std::vector<const CMsgTrade*> trades;
    EXPECT_TRUE(back.GetFeedList(trades, FEED_ARCA));

    SYMBOL_PACK_SWITCHES noBooks;
    noBooks.books = false;
    const std::vector<char> bare = PackAll(r, noBooks);
    ASSERT_EQ(bare.size(), 488u);
    CMsgSymbolData empty;
    ASSERT_TRUE(empty.Unpack(bare.data(), 488));
    book.clear();
    empty.GetFeedBook(book, 0);
    EXPECT_TRUE(book.empty());
    EXPECT_FALSE(empty.GetFeedList(trades, FEED_ARCA));
}

TEST(SymbolDataPack, BufferMustFitExactly) {
    CMsgSymbolData r("MSFT");
    FillSmall(r);
    const int32_t n = r.GetDataSize();
    // One byte more than needed, so that the call claiming n + 1 bytes still describes memory the
    // test owns.
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    int32_t written = 0;
    EXPECT_FALSE(r.Pack(buffer.data(), n - 1, &written));
    // FillSmall gives 828 bytes, so 827 is one short. Only the start of the message is compared,
    // leaving the reported DataSize open.
    EXPECT_EQ(r.errorText.rfind("Buffer too small: BufferSize=827, DataSize=", 0), 0u) << r.errorText;
    EXPECT_FALSE(r.Pack(buffer.data(), n + 1, &written));
    EXPECT_EQ(r.errorText, "Data size doesn't match buffer size: DataSize=828, BufferSize=829");
    // Pack reports the number of bytes written even when it refuses a buffer that is too large.
    EXPECT_EQ(written, n);
}

TEST(SymbolDataPack, MalformedBuffersFailCleanly) {
    CMsgSymbolData full("MSFT");
    FillSmall(full);
    const std::vector<char> good = PackAll(full);

    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* error;  // prefix of the expected text
    };
    std::vector<Case> cases;
    // An empty vector may hand over a null pointer, so the size has to be checked before anything
    // is read.
    cases.push_back({"empty", {}, "Buffer too small: BufferSize=0, DataSize=32"});
    // The parser checks block by block: DataSize is the total needed up to the block that did not
    // fit, 356 here, not the size of the whole record.
    cases.push_back({"cut in the fixed part", std::vector<char>(good.begin(), good.begin() + 300),
                     "Buffer too small: BufferSize=300, DataSize=356"});
    // Entries start at 472 + 12 = 484, so the second covers 544 to 604 and byte 600 falls inside
    // it.
    cases.push_back({"cut inside an entry", std::vector<char>(good.begin(), good.begin() + 600),
                     "Buffer too small: BufferSize=600, DataSize="});
    {
        std::vector<char> b = FixedPart();
        PutWord(b, 1);
        PutWord(b, FEED_NASDAQ);
        // At 60 bytes an entry, this count goes far beyond 32 bits. The size check must not wrap
        // around, and must come before any entry is read.
        PutWord(b, 0x7FFFFFFF);  // claims far more entries than the buffer holds
        cases.push_back({"huge count", b, "Buffer too small: BufferSize=484, DataSize="});
    }
    {
        std::vector<char> b = FixedPart();
        PutWord(b, -1);
        cases.push_back({"negative feed count", b, "Negative feed count"});
    }
    {
        std::vector<char> b = FixedPart();
        PutWord(b, 1);
        PutWord(b, FEED_NASDAQ);
        PutWord(b, -5);
        cases.push_back({"negative entry count", b, "Negative entry count"});
    }
    {
        std::vector<char> b = FixedPart();
        // Two empty sections come first, because the combined ECN books are the third. The single
        // entry has a bid price but no size on either side, which counts as empty.
        PutWord(b, 0);
        PutWord(b, 0);
        PutWord(b, 1);
        PutWord(b, FEED_INET);
        PutWord(b, 1);
        PutRecord(b, MakeQuote(FEED_INET, "", 10.5f, 0, 0, 0));
        PutWord(b, 0);
        cases.push_back({"empty combined entry", b, "Empty entry in combined ECN book"});
    }
    // The buffer holds 472 + 12 + 120 + 12 = 616 bytes. The second GSCO replaces the first, so the
    // parsed record would pack to 60 fewer, 556, and the comparison at the end fails.
    cases.push_back({"duplicate market maker", DuplicateMarketMakerPack(),
                     "Data size doesn't match GetDataSize: DataSize=616, GetDataSize=556"});
    for (const Case& c : cases) {
        // Starts with a book of its own, so the check below can tell whether Unpack cleared it
        // before failing.
        CMsgSymbolData r("OLD");
        Apply(r, MakeQuote(FEED_NASDAQ, "OLDMM", 1.0f, 100, 2.0f, 100));
        EXPECT_FALSE(r.Unpack(c.bytes.data(), static_cast<int32_t>(c.bytes.size()))) << c.name;
        EXPECT_EQ(r.errorText.rfind(c.error, 0), 0u) << c.name << ": " << r.errorText;
        // The old books never survive a parse, failed or not.
        std::vector<const CMsgLevel2*> book;
        r.GetFeedBook(book, FEED_NASDAQ);
        for (const CMsgLevel2* e : book) EXPECT_NE(e->MMID(), "OLDMM") << c.name;
    }
}

// Unpack returns false because of the size mismatch, yet the entries read so far stay in the
// record, so a caller must look at the result before using the books.
TEST(SymbolDataPack, DuplicateKeysKeepTheLaterEntry) {
    std::vector<char> b = DuplicateMarketMakerPack();
    CMsgSymbolData r;
    EXPECT_FALSE(r.Unpack(b.data(), static_cast<int32_t>(b.size())));
    std::vector<const CMsgLevel2*> book;
    ASSERT_TRUE(r.GetFeedBook(book, FEED_NASDAQ));
    ASSERT_EQ(book.size(), 1u);
    EXPECT_FLOAT_EQ(book[0]->bidPrice, 10.2f);
}

TEST(SymbolDataPack, UnterminatedTextsAreCutInsideTheirFields) {
    CMsgSymbolData r("MSFT");
    CMsgLevel2 e = MakeQuote(FEED_NASDAQ, "ABCDEFG", 10.0f, 100, 10.1f, 100);
    std::vector<char> b = FixedPart();
    // The symbol field starts at offset 12 and has 16 bytes. With all of them filled, Unpack must
    // put a zero in the last one, leaving 15 characters; the 8-byte mmid is cut to 7 the same way.
    std::memset(b.data() + 12, 'X', 16);  // header symbol without its zero
    PutWord(b, 1);
    PutWord(b, FEED_NASDAQ);
    PutWord(b, 1);
    std::memset(e.mmid, 'Q', 8);
    PutRecord(b, e);
    PutWord(b, 0);
    PutWord(b, 0);
    PutWord(b, 0);
    ASSERT_TRUE(r.Unpack(b.data(), static_cast<int32_t>(b.size()))) << r.errorText;
    EXPECT_EQ(std::strlen(r.symbol), 15u);
    std::vector<const CMsgLevel2*> book;
    ASSERT_TRUE(r.GetFeedBook(book, FEED_NASDAQ));
    EXPECT_EQ(std::strlen(book[0]->mmid), 7u);
}

TEST(SymbolDataPack, ParsedRecordIsASymbolRecordWhateverItsTypeWordSaid) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 200));
    std::vector<char> bytes = PackAll(r);
    const int32_t bogus = 0x4141;
    // Offset 8 holds the type word. Unpack must set the type itself instead of keeping what the
    // buffer says.
    std::memcpy(bytes.data() + 8, &bogus, 4);
    CMsgSymbolData back;
    ASSERT_TRUE(back.Unpack(bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(back.type, M_SYMBOL_DATA);
    // A copy of it packs as a symbol record, not as a plain record of its size word.
    CMsgSymbolData copy;
    copy.CopyFrom(back);
    EXPECT_EQ(copy.type, M_SYMBOL_DATA);
    // Equal sizes show that the copy carried the book along: 488 + 8 + 60 = 556 bytes.
    EXPECT_EQ(copy.GetDataSize(), static_cast<int32_t>(bytes.size()));
}
