// The basket quantity history: its file format, the day rule, damage, and saves from several threads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "marketdata/CBasketQtyHistory.h"

namespace {

// Gives each test its own folder, named after the process and the test, so that parallel runs do
// not share a history file. The tests write and read the file as raw bytes, past the class under
// test.
class BasketQtyHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() / ("qtyhistory_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / CBasketQtyHistory::kFileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The stream is a temporary, so it is closed and its bytes are written before the caller goes
    // on to open a history on the file.
    void Write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
    // A missing file and an empty one both come back as an empty string.
    std::string Read()
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void MakeYesterdays()
    {
        timeval times[2];
        ::gettimeofday(&times[0], nullptr);
        // 26 hours is longer than even the 25-hour day of a clock change, so the file falls on an
        // earlier date at whatever hour the test runs.
        times[0].tv_sec -= 26 * 3600;
        times[1] = times[0];
        ASSERT_EQ(::utimes(m_path.c_str(), times), 0);
    }

    std::filesystem::path m_folder;
    std::string m_path;
};

// One record: a length byte (2), the key, then the quantity as four bytes, lowest first (3). The
// size of 7 is passed because the zero bytes would otherwise end the text early.
const std::string kW1Record("\x02W1\x03\x00\x00\x00", 7);

}  // namespace

TEST_F(BasketQtyHistoryTest, WritesOneRecordPerWaveAndReadsTodaysFile)
{
    {
        CBasketQtyHistory history(m_path);
        // A quantity of -1 means that the wave is unknown.
        EXPECT_EQ(history.GetQty("W1"), -1);
        history.SetQty("W1", 3, TRUE);
        EXPECT_EQ(history.GetSessionQty("W1"), 1);
        EXPECT_EQ(history.Save(), 0);
        EXPECT_EQ(Read(), kW1Record);
    }
    // A second object has just the file to go by. The session quantity is not in the record, so a
    // wave that was read starts at 0, while an unknown one gives -1.
    CBasketQtyHistory again(m_path);
    EXPECT_EQ(again.GetQty("W1"), 3);
    EXPECT_EQ(again.GetSessionQty("W1"), 0);
    again.SetSessionQty("W1", 1);
    EXPECT_EQ(again.GetSessionQty("W1"), 1);
    EXPECT_EQ(again.GetSessionQty("W2"), -1);
    EXPECT_EQ(again.GetQty("W2"), -1);
}

TEST_F(BasketQtyHistoryTest, AnEarlierDaysFileIsEmptied)
{
    Write(kW1Record);
    MakeYesterdays();
    CBasketQtyHistory history(m_path);
    EXPECT_EQ(history.GetQty("W1"), -1);
    EXPECT_EQ(Read(), "");
}

TEST_F(BasketQtyHistoryTest, ReadingStopsAtACutRecordOrADamagedLength)
{
    struct Row {
        const char* what;
        std::string bytes;
        int w1, w2;
    };
    // The first row has two of the four quantity bytes, the second promises five key bytes and
    // holds two. In the third the length byte is 128; without a valid length there is no telling
    // where the next record starts, so reading ends there.
    const Row rows[] = {
        {"last record cut", kW1Record + std::string("\x02W2\x05\x00", 5), 3, -1},
        {"key cut", kW1Record + std::string("\x05W2", 3), 3, -1},
        {"length over 127", kW1Record + std::string("\x80W2", 3) + kW1Record, 3, -1},
    };
    for (const Row& row : rows) {
        Write(row.bytes);
        CBasketQtyHistory history(m_path);
        EXPECT_EQ(history.GetQty("W1"), row.w1) << row.what;
        // The session quantity tells a skipped record from a read one: a wave taken from the file
        // would show 0 here, not -1.
        EXPECT_EQ(history.GetSessionQty("W2"), row.w2) << row.what;
    }
    // A negative quantity and an empty key are records like any other.
    Write(std::string("\x02W2\xFE\xFF\xFF\xFF\x00\x07\x00\x00\x00", 12));
    // FE FF FF FF is -2, lowest byte first. The second record has length 0, so its quantity of 7
    // follows at once: 7 + 5 = 12 bytes in all.
    CBasketQtyHistory history(m_path);
    EXPECT_EQ(history.GetQty("W2"), -2);
    EXPECT_EQ(history.GetQty(""), 7);
}

TEST_F(BasketQtyHistoryTest, ADamagedFileIsKeptAsideBeforeTheNextSaveAndTheTraderIsTold)
{
    struct Row {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const Row rows[] = {
        {"length over 127", kW1Record + std::string("\x80W2", 3) + kW1Record, "a record length is wrong"},
        {"cut inside a record", kW1Record + std::string("\x02W2\x05\x00", 5), "cut inside a record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without a clean folder the copy kept for the first row would still be there, and the
        // count of one copy would fail on the second.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Write(row.bytes);
        CBasketQtyHistory history(m_path);
        const std::string notice = history.GetLoadNotice();
        EXPECT_NE(notice.find("'" + m_path + "' is damaged (" + row.why + "); the 1 wave quantities before"),
                  std::string::npos)
            << notice;
        // The copy is looked for before any save. Save rewrites the file from the records that
        // were read, so bytes after the damage survive in the copy alone.
        std::vector<std::filesystem::path> kept;
        for (const auto& e : std::filesystem::directory_iterator(m_folder))
            if (e.path().filename().string().rfind(std::string(CBasketQtyHistory::kFileName) + ".damaged-", 0) == 0)
                kept.push_back(e.path());
        // An assertion that ends the test, since kept[0] is used below.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(notice.find("kept as '" + kept[0].string() + "'"), std::string::npos) << notice;
        // The save writes what was read; every byte of the damaged file is in the copy.
        history.SetQty("W3", 5, TRUE);
        EXPECT_EQ(history.Save(), 0);
        std::ifstream in(kept[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), row.bytes);
    }
    Write(kW1Record);
    EXPECT_EQ(CBasketQtyHistory(m_path).GetLoadNotice(), "") << "a whole file says nothing";
}

TEST_F(BasketQtyHistoryTest, AFileThatDoesNotReadIsNeverSavedOver)
{
    // A folder in the file's place: there, but no byte of it reads.
    std::filesystem::create_directory(m_path);
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear it
    // away, and finding it at the end shows that neither save touched it.
    std::filesystem::create_directory(m_path + "/inside");
    CBasketQtyHistory history(m_path);
    std::vector<std::string> log;
    history.SetLogger([&log](const std::string& line) { log.push_back(line); });
    EXPECT_NE(history.GetLoadNotice().find("was not read"), std::string::npos) << history.GetLoadNotice();
    history.SetQty("W1", 3, TRUE);
    // Both saves report failure with 1, but the reason is logged just the first time.
    EXPECT_EQ(history.Save(), 1);
    EXPECT_EQ(history.Save(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(m_path + "/inside"));
    ASSERT_EQ(log.size(), 1u) << "logged once";
    EXPECT_NE(log[0].find("kept as it is"), std::string::npos);
    EXPECT_EQ(history.GetQty("W1"), 3) << "the session still knows it";
}

TEST_F(BasketQtyHistoryTest, LongKeysStayInMemoryButAreNotWritten)
{
    CBasketQtyHistory history(m_path);
    std::vector<std::string> log;
    history.SetLogger([&log](const std::string& line) { log.push_back(line); });
    // One character over the longest key a record can hold, 127. The save still succeeds with the
    // other waves and logs the one it left out.
    const std::string longKey(128, 'K');
    history.SetQty(longKey, 9, TRUE);
    history.SetQty("W1", 3, TRUE);
    EXPECT_EQ(history.Save(), 0);
    EXPECT_EQ(Read(), kW1Record);
    EXPECT_EQ(history.GetQty(longKey), 9);
    ASSERT_EQ(log.size(), 1u);
}

TEST_F(BasketQtyHistoryTest, AFailedSaveKeepsThePreviousFile)
{
    CBasketQtyHistory history(m_path);
    history.SetQty("W1", 3, TRUE);
    ASSERT_EQ(history.Save(), 0);
    // A folder under the name of the temporary file makes the save fail before it can replace the
    // history.
    std::filesystem::create_directory(m_path + ".tmp");
    history.SetQty("W2", 4, TRUE);
    EXPECT_EQ(history.Save(), 1);
    EXPECT_EQ(Read(), kW1Record);
}

TEST_F(BasketQtyHistoryTest, SavesFromSeveralThreadsEndWithEveryEntryOnce)
{
    {
        CBasketQtyHistory history(m_path);
        history.SaveAsync();
        history.SaveAsync();
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&history, t] {
                for (int i = 0; i < 200; ++i) {
                    // Each thread has its own key prefix, so 2 * 200 = 400 different entries must
                    // all be in the last file written.
                    history.SetQty("T" + std::to_string(t) + "_" + std::to_string(i), i, TRUE);
                    history.SaveAsync();
                }
            });
        for (std::thread& t : threads)
            t.join();
    }  // the saver finishes the last request before the history goes
    CBasketQtyHistory back(m_path);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(back.GetQty("T" + std::to_string(t) + "_" + std::to_string(i)), i);
    size_t records = 0;
    // The raw records are counted because lookups by key would not show an entry written twice.
    CBasketQtyHistory::ParseRecords(Read(), [&records](const std::string&, int32_t) { ++records; });
    EXPECT_EQ(records, 400u);
}
