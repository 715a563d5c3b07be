// The order slippage price history over a program folder of its own, with a pinned clock in New York
// time: the record an entry builds, merging across saves, the daily file, damaged files, the saving
// worker's order and shutdown, and readers on other threads while saves run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

namespace {

namespace fs = std::filesystem;

bool Same(const PRICE_HISTORY& a, const PRICE_HISTORY& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Equal sizes plus every key of `a` found in `b` prove the key sets are the same, so no second
// pass over `b` is needed.
bool SameMap(const std::map<std::string, PRICE_HISTORY>& a, const std::map<std::string, PRICE_HISTORY>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [key, record] : a) {
        auto it = b.find(key);
        if (it == b.end() || !Same(record, it->second))
            return false;
    }
    return true;
}

// Takes the bid first, while AddEntry and SaveOne take the ask first; swapping them here leaves
// the mid right and the other two prices wrong.
PRICE_HISTORY Record(float bid, float ask, float last, int32_t shares)
{
    PRICE_HISTORY r;
    r.bid = bid;
    r.ask = ask;
    r.last = last;
    r.mid = (bid + ask) / 2;
    r.shares = shares;
    return r;
}

// One record as the file holds it.
std::string FileRecord(const std::string& key, const PRICE_HISTORY& r)
{
    // One length byte, the key without a terminator, then the raw bytes of the record: "IBM_W1" is
    // written as the byte 6, six characters and sizeof(PRICE_HISTORY) bytes.
    std::string out(1, static_cast<char>(key.size()));
    out += key;
    out.append(reinterpret_cast<const char*>(&r), sizeof(r));
    return out;
}

// Gives each test an empty program folder, a fixed time zone and a pinned clock before its first
// store is built, and puts the process-wide settings back afterwards.
class SlippageHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // getenv returned.
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        m_oldTz = old ? old : "";
        // The rule is spelled out, so no zone database is needed: daylight time runs from the
        // second Sunday of March to the first Sunday of November. The pinned 10 March 2026 comes
        // two days after the change. The C library takes the new value up in tzset.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        // The counter separates tests within one process and the process id separates test
        // programs running at once. A leftover folder under a reused id is removed below.
        static int counter = 0;
        m_folder = fs::temp_directory_path() / ("slippage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetProgramFolder(m_folder.string() + "/");
        // FromLocal gives seconds, as WriteFile's use of it for file times shows, and Pin takes
        // milliseconds, hence the factor of 1000.
        CClock::Pin(CClock::FromLocal(2026, 3, 10, 11, 30, 0) * 1000);
    }
    void TearDown() override
    {
        CClock::Unpin();
        SetProgramFolder(std::string());
        // With an error code, remove_all reports a failure instead of throwing out of TearDown, so
        // the time zone is still restored.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        // An unset TZ and an empty one mean different things to the C library, so a variable that
        // was absent is removed again rather than set to "".
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::string Path() const { return (m_folder / COrderSlippagePriceHistory::kFileName).string(); }

    // The file with these bytes, last modified at a local time of the pinned day plus `dayOffset` days.
    void WriteFile(const std::string& bytes, int dayOffset = 0)
    {
        {
            // The inner scope closes the stream before the times are set; a flush at a later close
            // would replace the modification time with the current one.
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        // Nine in the morning lies before the pinned 11:30. An offset of -1 gives 9 March, 9:00
        // local time.
        const int64_t at = CClock::FromLocal(2026, 3, 10 + dayOffset, 9, 0, 0);
        // utimensat takes the access time first and the modification time second; both get the
        // same value.
        const timespec times[2] = {{static_cast<time_t>(at), 0}, {static_cast<time_t>(at), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), times, 0), 0);
    }
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::string FileBytes() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The file's records in order; fails the test when it does not read to its end.
    std::vector<std::pair<std::string, PRICE_HISTORY>> FileRecords() const
    {
        const std::string bytes = FileBytes();
        std::vector<std::pair<std::string, PRICE_HISTORY>> out;
        // ReadRecords returns the offset at which it stopped, which equals the size only when
        // every byte belonged to a whole record. The callback copies the key, since a view must
        // not outlive the bytes it points into.
        const size_t end = COrderSlippagePriceHistory::ReadRecords(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
            [&](std::string_view key, const PRICE_HISTORY& r) { out.emplace_back(std::string(key), r); });
        // A non-fatal check is required here: the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(end, bytes.size()) << "the file does not read to its end";
        return out;
    }

    // One send of one order, saved.
    static void SaveOne(COrderSlippagePriceHistory& store, const char* symbol, const char* key, float ask, float bid,
                        float last, int32_t shares)
    {
        // The batch starts as a null pointer and AddEntry creates it through the reference.
        // Waiting at the end lets the caller check the map and the file right after this returns.
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        store.AddEntry(symbol, key, ask, bid, last, shares, batch);
        store.SaveAsync(std::move(batch));
        store.WaitForSaves();
    }

    fs::path m_folder;
    // Tells a TZ that was unset from one that was empty; m_oldTz counts only when this is true.
    bool m_hadTz = false;
    std::string m_oldTz;
};

// The mid is the same with ask and bid swapped, so only the separate bid and ask checks catch a
// wrong argument order. In the second case (3.5 + 3.25) / 2 gives 3.375.
TEST_F(SlippageHistoryTest, AnEntryTakesTheAskBeforeTheBidAndKeepsTheMidPrice)
{
    struct Case {
        float ask, bid, last;
        int32_t shares;
        float mid;
    } cases[] = {
        {10.02f, 10.00f, 10.01f, 300, 10.01f},
        {3.5f, 3.25f, 3.4f, 1, 3.375f},
        {0.0f, 7.0f, 0.0f, -200, 3.5f},   // a missing ask still gives a mid, as the record always did
    };
    COrderSlippagePriceHistory store;
    int wave = 0;
    for (const Case& c : cases) {
        // A fresh key per case is needed because a repeated key would keep the first case's prices
        // and add up the shares.
        const std::string key = "W" + std::to_string(wave++);
        SCOPED_TRACE(key);
        SaveOne(store, "IBM", key.c_str(), c.ask, c.bid, c.last, c.shares);
        // A start value that no case uses shows whether the getter really wrote through the
        // pointer.
        int32_t shares = 12345;
        EXPECT_FLOAT_EQ(store.GetBidPrice("IBM", key, &shares), c.bid);
        EXPECT_EQ(shares, c.shares);
        EXPECT_FLOAT_EQ(store.GetAskPrice("IBM", key), c.ask) << "no shares pointer";
        EXPECT_FLOAT_EQ(store.GetLastPrice("IBM", key), c.last);
        EXPECT_FLOAT_EQ(store.GetMidPrice("IBM", key), c.mid);
        EXPECT_EQ(store.GetShares("IBM", key), c.shares);
        const auto records = FileRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().first, "IBM_" + key);
        // Saves append, so the last record in the file belongs to the case just saved.
        EXPECT_TRUE(Same(records.back().second, Record(c.bid, c.ask, c.last, c.shares)));
    }
    // Absent keys, exact and case-sensitive: -1 (0 shares), and the shares pointer is left alone.
    for (auto [symbol, key] : {std::pair{"ibm", "W0"}, {"IBM", "w0"}, {"IBM", "W9"}, {"IBM_W0", ""}}) {
        // The last pair puts a whole stored name into the symbol with an empty key. It must miss,
        // because symbol and key are joined with an underscore between them.
        int32_t shares = 77;
        EXPECT_EQ(store.GetBidPrice(symbol, key, &shares), -1.0f) << symbol << " " << key;
        EXPECT_EQ(store.GetMidPrice(symbol, key), -1.0f);
        EXPECT_EQ(store.GetShares(symbol, key), 0);
        EXPECT_EQ(shares, 77);
    }
}

// MSFT_B1 receives 100 shares in the first save, then 50 and 5 in the second, for a total of 155
// at the prices of the very first entry.
TEST_F(SlippageHistoryTest, SavesOfOneKeyKeepTheFirstPricesAndAddUpTheShares)
{
    {
        COrderSlippagePriceHistory store;
        SaveOne(store, "MSFT", "B1", 25.10f, 25.00f, 25.05f, 100);
        // The second send rounds its quantity after pricing: the last entry carries what was ordered.
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        store.AddEntry("MSFT", "B1", 26.10f, 26.00f, 26.05f, 999, batch);
        store.AddEntry("IBM", "B1", 120.5f, 120.0f, 120.2f, 999, batch);
        // Changes the entry added last, which is IBM at this point, from 999 to 40. The MSFT entry
        // before it keeps its 999 until it is set to 50 directly in the batch.
        store.SetLastEntryShares(40);
        store.AddEntry("MSFT", "B1", 27.0f, 26.9f, 26.95f, 5, batch);
        (*batch)[0].record.shares = 50;
        store.SaveAsync(std::move(batch));
        store.SetLastEntryShares(1);   // the batch is the worker's now: nothing changes
        store.WaitForSaves();

        int32_t shares = 0;
        EXPECT_FLOAT_EQ(store.GetBidPrice("MSFT", "B1", &shares), 25.00f);
        EXPECT_EQ(shares, 155);
        EXPECT_FLOAT_EQ(store.GetAskPrice("MSFT", "B1"), 25.10f);
        EXPECT_FLOAT_EQ(store.GetLastPrice("MSFT", "B1"), 25.05f);
        EXPECT_EQ(store.GetShares("IBM", "B1"), 40);
        const auto records = FileRecords();
        // Each entry appends a record of its own, one from the first save and three from the
        // second, and each record carries the running total: 100, 150, 40, 155.
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[1].first, "MSFT_B1");
        EXPECT_EQ(records[1].second.shares, 150);
        EXPECT_EQ(records.back().first, "MSFT_B1");
        EXPECT_TRUE(Same(records.back().second, Record(25.00f, 25.10f, 25.05f, 155)));
    }
    // A restart the same day reads the same map back.
    CClock::Advance(3600 * 1000);
    // On loading, the last record of a key replaces the earlier ones. Adding up the MSFT records
    // would give 100 + 150 + 155 = 405 instead of 155.
    COrderSlippagePriceHistory again;
    EXPECT_EQ(again.GetShares("MSFT", "B1"), 155);
    EXPECT_FLOAT_EQ(again.GetMidPrice("MSFT", "B1"), 25.05f);
    EXPECT_EQ(again.GetShares("IBM", "B1"), 40);
}

TEST_F(SlippageHistoryTest, AFileOfAnEarlierDayIsEmptiedAtStart)
{
    // The file is dated 9 March while the clock stands at 10 March, so its record must reach
    // neither the map nor a later save.
    WriteFile(FileRecord("IBM_W1", Record(1, 2, 1.5f, 100)), -1);
    COrderSlippagePriceHistory store;
    EXPECT_EQ(store.GetBidPrice("IBM", "W1"), -1.0f);
    EXPECT_EQ(store.GetShares("IBM", "W1"), 0);
    EXPECT_TRUE(FileBytes().empty());
    SaveOne(store, "IBM", "W1", 3, 2.5f, 2.75f, 10);
    // With the old record gone, this entry is the first of its key and sets the price; had it been
    // loaded, the bid would still be 1.
    EXPECT_FLOAT_EQ(store.GetBidPrice("IBM", "W1"), 2.5f);
    ASSERT_EQ(FileRecords().size(), 1u);

    // A file of today (earlier in the morning) is read.
    WriteFile(FileRecord("IBM_W1", Record(1, 2, 1.5f, 100)), 0);
    COrderSlippagePriceHistory today;
    EXPECT_EQ(today.GetShares("IBM", "W1"), 100);
}

TEST_F(SlippageHistoryTest, ASaveAfterMidnightEmptiesTheFileFirstWhileTheMapStillAnswers)
{
    COrderSlippagePriceHistory store;
    SaveOne(store, "IBM", "W1", 10.1f, 10.0f, 10.05f, 100);
    SaveOne(store, "MSFT", "W1", 20.1f, 20.0f, 20.05f, 100);
    ASSERT_EQ(FileRecords().size(), 2u);
    // Moves the clock to 11:30 the next day with the same store still running, so the change of
    // day has to be noticed by the save and not by a start.
    CClock::Advance(24LL * 3600 * 1000);
    SaveOne(store, "AAPL", "W2", 5.1f, 5.0f, 5.05f, 30);
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 1u) << "yesterday's records stayed in the file";
    EXPECT_EQ(records[0].first, "AAPL_W2");
    // Only the file is cut to the new day. Orders saved before midnight can still be looked up
    // until the store goes away.
    EXPECT_EQ(store.GetShares("IBM", "W1"), 100);
    EXPECT_FLOAT_EQ(store.GetBidPrice("MSFT", "W1"), 20.0f);
    EXPECT_EQ(store.GetShares("AAPL", "W2"), 30);
}

TEST_F(SlippageHistoryTest, ADamagedTailKeepsWhatPrecedesItAndTheNextSaveLeavesAWholeFile)
{
    // Three records but two keys: IBM_W1 comes twice, and its later total of 300 is the one that
    // counts.
    const std::string good = FileRecord("IBM_W1", Record(10, 10.1f, 10.05f, 100)) +
                             FileRecord("MSFT_W1", Record(20, 20.1f, 20.05f, 50)) +
                             FileRecord("IBM_W1", Record(10, 10.1f, 10.05f, 300));
    const std::string lastRecord = FileRecord("AAPL_W1", Record(5, 5.1f, 5.05f, 7));
    // "AAPL_W1" has 7 characters, so the first tails promise 7 and stop short. The literal is
    // split after \x07 because A is a hex digit and would be read into the escape. The tails
    // starting with 200 and 128 hold more bytes than their length names, so the length itself has
    // to be refused; 128 is the first value past the longest key.
    struct Case {
        const char* name;
        std::string tail;
    } cases[] = {
        {"a lone length byte", std::string(1, '\x07')},
        {"half a key", std::string("\x07" "AAP", 4)},
        {"half a record", lastRecord.substr(0, lastRecord.size() - 11)},
        {"a length byte of 200", std::string(1, static_cast<char>(200)) + std::string(220, 'x')},
        {"a length byte of 128", std::string(1, static_cast<char>(128)) + std::string(148, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(good + c.tail);
        std::map<std::string, PRICE_HISTORY> afterSave;
        {
            COrderSlippagePriceHistory store;
            // The file as it was goes aside before the save cuts it back, and the trader hears of it.
            std::vector<fs::path> kept;
            // Searched before any save, which shows that the copy is made while the store is being
            // constructed.
            for (const auto& e : fs::directory_iterator(m_folder))
                if (e.path().filename().string().find(".damaged-") != std::string::npos)
                    kept.push_back(e.path());
            ASSERT_EQ(kept.size(), 1u);
            {
                std::ifstream in(kept[0], std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good + c.tail);
            }
            const std::string notice = store.GetLoadNotice();
            EXPECT_NE(notice.find("is damaged"), std::string::npos) << notice;
            EXPECT_NE(notice.find("the 3 records before the damage were read"), std::string::npos) << notice;
            EXPECT_NE(notice.find(kept[0].string()), std::string::npos) << notice;
            // Removed so that the next case again finds exactly one copy in the shared folder.
            fs::remove(kept[0]);
            EXPECT_EQ(store.Snapshot().size(), 2u);
            EXPECT_EQ(store.GetShares("IBM", "W1"), 300);
            EXPECT_EQ(store.GetShares("MSFT", "W1"), 50);
            SaveOne(store, "MSFT", "W1", 21, 20.5f, 21, 25);
            SaveOne(store, "AAPL", "W2", 5.1f, 5, 5.05f, 10);
            afterSave = store.Snapshot();
        }
        const auto records = FileRecords();
        // The three good records plus one for each of the two saves; the damaged tail must be
        // gone, or the new records behind it could not be reached.
        ASSERT_EQ(records.size(), 5u);
        EXPECT_EQ(FileBytes().substr(0, good.size()), good) << "the good records were changed";
        COrderSlippagePriceHistory reloaded;
        EXPECT_TRUE(SameMap(reloaded.Snapshot(), afterSave)) << "the reload gives another map";
        // The 50 shares read from before the damage plus the 25 saved after it.
        EXPECT_EQ(reloaded.GetShares("MSFT", "W1"), 75);
        fs::remove(Path());
    }
}

// A directory under the file's name makes every open for writing fail, whatever rights the test
// runs with.
TEST_F(SlippageHistoryTest, AFileThatCannotBeOpenedIsToldAtStartAndLoggedOnceWhenSavesFail)
{
    fs::create_directory(Path());   // there, but never a file that opens
    std::vector<std::string> log, told;
    COrderSlippagePriceHistory store([&](const std::string& line) { log.push_back(line); });
    // The sink is attached after construction, too late for what went wrong at the start, so that
    // is fetched through GetLoadNotice. SaveOne waits for the worker, so both vectors are complete
    // when they are checked.
    store.SetNoticeSink([&](const std::string& line) { told.push_back(line); });
    EXPECT_NE(store.GetLoadNotice().find("'" + Path() + "' could not be opened"), std::string::npos)
        << store.GetLoadNotice();
    SaveOne(store, "IBM", "W1", 3, 2, 2.5f, 50);
    SaveOne(store, "IBM", "W1", 3, 2, 2.5f, 50);
    EXPECT_EQ(store.GetShares("IBM", "W1"), 100) << "the map takes the saves";
    ASSERT_EQ(log.size(), 1u) << "said once while saves keep failing";
    EXPECT_NE(log[0].find("not saved to '" + Path() + "'"), std::string::npos) << log[0];
    EXPECT_EQ(told, log) << "and told to the trader";
    EXPECT_TRUE(fs::is_directory(Path()));

    // fs::remove deletes a directory only when it is empty, which holds here because the failed
    // saves put nothing into it.
    fs::remove(Path());
    COrderSlippagePriceHistory fresh;
    EXPECT_EQ(fresh.GetLoadNotice(), "") << "a new or whole file says nothing";
}

TEST_F(SlippageHistoryTest, AnyBytesLoadSaveAndReloadToTheSameMap)
{
    // The file round trip the in-memory fuzz target leaves out: noise after good records.
    std::string bytes = FileRecord("IBM_W1", Record(10, 10.1f, 10.05f, 100));
    // A fixed seed makes the noise the same on each run. Unsigned arithmetic wraps at 32 bits: the
    // first step gives 5517588570, which wraps to 1222621274, and bits 16 to 23 of that are the
    // byte 0xDF.
    uint32_t seed = 5;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 16));
    }
    WriteFile(bytes);
    std::map<std::string, PRICE_HISTORY> expected;
    // The expected map comes from the reader itself, with a later record replacing an earlier one
    // of the same key, which is the rule the store's own load has to follow.
    COrderSlippagePriceHistory::ReadRecords(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                            [&](std::string_view key, const PRICE_HISTORY& r) {
                                                expected[std::string(key)] = r;
                                            });
    std::map<std::string, PRICE_HISTORY> afterSave;
    {
        COrderSlippagePriceHistory store;
        EXPECT_TRUE(SameMap(store.Snapshot(), expected));
        SaveOne(store, "IBM", "W1", 10.5f, 10.25f, 10.3f, 100);
        afterSave = store.Snapshot();
    }
    COrderSlippagePriceHistory reloaded;
    EXPECT_TRUE(SameMap(reloaded.Snapshot(), afterSave));
    // Called only for its built-in check that the saved file reads to its very end.
    FileRecords();
}

TEST_F(SlippageHistoryTest, AKeyLongerThanTheLengthByteIsKeptInMemoryOnly)
{
    std::vector<std::string> log;
    COrderSlippagePriceHistory store([&](const std::string& line) { log.push_back(line); });
    const std::string longest(127 - 4, 'K');   // "IBM_" + 123 characters: the longest key written
    // With "IBM_" in front this makes 128 characters, one more than the limit.
    const std::string tooLong(124, 'K');
    std::unique_ptr<PRICE_HISTORY_BATCH> batch;
    store.AddEntry("IBM", longest, 2, 1, 1.5f, 10, batch);
    // The entry that cannot be written stands between two that can, so the test also shows that
    // the rest of the batch still reaches the file.
    store.AddEntry("IBM", tooLong, 2, 1, 1.5f, 20, batch);
    store.AddEntry("MSFT", "W1", 4, 3, 3.5f, 30, batch);
    store.SaveAsync(std::move(batch));
    store.WaitForSaves();
    EXPECT_EQ(store.GetShares("IBM", tooLong), 20);
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, "IBM_" + longest);
    EXPECT_EQ(records[1].first, "MSFT_W1");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("longer than 127"), std::string::npos) << log[0];
}

TEST_F(SlippageHistoryTest, AnEmptyBatchStartsNoSave)
{
    COrderSlippagePriceHistory store;
    std::unique_ptr<PRICE_HISTORY_BATCH> none;
    // A null pointer and a batch without entries are both accepted, and neither counts as a save.
    store.SaveAsync(std::move(none));
    store.SaveAsync(std::make_unique<PRICE_HISTORY_BATCH>());
    store.SetLastEntryShares(5);   // nothing was added: nothing to change
    store.WaitForSaves();
    EXPECT_EQ(store.GetSavesDone(), 0u);
    EXPECT_FALSE(fs::exists(Path())) << "a start without saves leaves no file behind";
}

TEST_F(SlippageHistoryTest, SavesLandInTheOrderTheyWereHandedOver)
{
    constexpr int kSends = 40;
    COrderSlippagePriceHistory store;
    for (int i = 0; i < kSends; ++i) {
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        // Each send writes a key of its own and the shared key ALL, in that order. The own keys
        // show the order of the sends, and ALL shows a total that grows by one each time.
        store.AddEntry("IBM", "W" + std::to_string(i), 10, 9, 9.5f, i, batch);
        store.AddEntry("IBM", "ALL", 10.0f + static_cast<float>(i), 9, 9.5f, 1, batch);
        store.SaveAsync(std::move(batch));
    }
    store.WaitForSaves();
    EXPECT_EQ(store.GetSavesDone(), static_cast<uint64_t>(kSends));
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 2u * kSends);
    for (int i = 0; i < kSends; ++i) {
        EXPECT_EQ(records[2 * i].first, "IBM_W" + std::to_string(i));
        // Send i fills records 2i and 2i + 1, so send 7 has its ALL record at index 15 with a
        // total of 8 shares.
        EXPECT_EQ(records[2 * i + 1].second.shares, i + 1) << "send " << i;
    }
    EXPECT_FLOAT_EQ(store.GetAskPrice("IBM", "ALL"), 10.0f) << "the first send's price stays";
}

TEST_F(SlippageHistoryTest, DeletingTheStoreWithSavesPendingLeavesACompleteFile)
{
    constexpr int kSends = 50, kOrders = 20;
    {
        // The scope ends without WaitForSaves, so the destructor itself has to finish the batches
        // still waiting.
        COrderSlippagePriceHistory store;
        for (int i = 0; i < kSends; ++i) {
            std::unique_ptr<PRICE_HISTORY_BATCH> batch;
            for (int o = 0; o < kOrders; ++o)
                store.AddEntry("S" + std::to_string(o), "W" + std::to_string(i), 2, 1, 1.5f, 100, batch);
            store.SaveAsync(std::move(batch));
        }
    }
    // 50 sends of 20 orders give 1000 records. No symbol and key pair repeats, so the reloaded map
    // has the same count.
    EXPECT_EQ(FileRecords().size(), static_cast<size_t>(kSends * kOrders));
    COrderSlippagePriceHistory reloaded;
    EXPECT_EQ(reloaded.Snapshot().size(), static_cast<size_t>(kSends * kOrders));
}

TEST_F(SlippageHistoryTest, AFileHeldByAnotherCopyIsNotWrittenButTheMapTakesTheSave)
{
    WriteFile(FileRecord("IBM_W1", Record(1, 2, 1.5f, 100)));
    COrderSlippagePriceHistory store;
    // A flock lock belongs to the open file description, so this separate open conflicts with the
    // store's own even inside one process.
    const int holder = ::open(Path().c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The save has to give up on the held file rather than wait for it: the lock is released only
    // after SaveOne returns.
    SaveOne(store, "IBM", "W1", 3, 2, 2.5f, 50);
    EXPECT_EQ(store.GetShares("IBM", "W1"), 150);
    EXPECT_EQ(FileRecords().size(), 1u) << "written while another holder had the file";
    ::close(holder);
    // Closing the descriptor released the lock. The record written now holds the full total, 100 +
    // 50 + 1 = 151, so the shares of the save that missed the file are in it too.
    SaveOne(store, "IBM", "W1", 3, 2, 2.5f, 1);
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].second.shares, 151);
}

TEST_F(SlippageHistoryTest, ReadersOnOtherThreadsSeeWholeRecordsWhileSavesRun)
{
    constexpr int kSends = 200;
    COrderSlippagePriceHistory store;
    std::atomic<bool> done{false};
    // Readers only count mismatches; the main thread checks the count after both have been joined.
    std::atomic<int> faults{0};
    auto reader = [&](const char* symbol) {
        int32_t lastShares = 0;
        while (!done.load()) {
            int32_t shares = 0;
            const float bid = store.GetBidPrice(symbol, "W", &shares);
            // Until the first save has landed the key is absent and reads as -1, which is no
            // fault.
            if (bid == -1.0f)
                continue;
            // The first prices stay; the total only grows.
            if (bid != 10.0f || shares < lastShares || store.GetMidPrice(symbol, "W") != 10.5f)
                faults.fetch_add(1);
            lastShares = shares;
        }
    };
    std::thread a(reader, "IBM"), b(reader, "MSFT");
    for (int i = 0; i < kSends; ++i) {
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        // The prices rise with each send, so a later one replacing the first would show at once.
        // The first send has bid 10 and ask 11, which gives the mid of 10.5 that the readers
        // expect.
        store.AddEntry("IBM", "W", 11.0f + static_cast<float>(i), 10.0f + static_cast<float>(i), 10, 1, batch);
        store.AddEntry("MSFT", "W", 11.0f + static_cast<float>(i), 10.0f + static_cast<float>(i), 10, 2, batch);
        store.SaveAsync(std::move(batch));
    }
    store.WaitForSaves();
    // Has to come before the joins, since the readers loop until they see it. Both joins come
    // before the store and the flags they use by reference go out of scope.
    done.store(true);
    a.join();
    b.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(store.GetShares("IBM", "W"), kSends);
    EXPECT_EQ(store.GetShares("MSFT", "W"), 2 * kSends);
}

}  // namespace
