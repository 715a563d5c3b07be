#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/LogHelpers.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a data root of its own, New York time and a pinned clock: 2026-12-10 09:30:05.123.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cp-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        SetDataRoot(m_root);
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        CClock::Pin(CClock::FromLocal(2026, 12, 10, 9, 30, 5) * 1000 + 123);
    }
    void TearDown() override
    {
        CClock::Unpin();
        SetDataRoot("");
        SetProgramFolder("");
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::string all = Read(path);
        size_t from = 0;
        for (size_t p; (p = all.find("\r\n", from)) != std::string::npos; from = p + 2)
            lines.push_back(all.substr(from, p - from));
        EXPECT_EQ(from, all.size()) << "every line ends with CRLF";
        return lines;
    }
    std::string LogFile(int number, const std::string& name = "CorvantisPro") const
    {
        return m_root + "/Logs/" + name + "_12-10-26_Thu-" + std::to_string(number) + ".log";
    }
    static void SetModified(const std::string& path, int64_t seconds)
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    static void Touch(const std::string& path, int64_t modified)
    {
        std::ofstream(path) << "old\r\n";
        SetModified(path, modified);
    }

    std::string m_root;
    bool m_hadTz = false;
    std::string m_oldTz;
};

// 25 characters of time stamp and blanks, 14 of text, 1 line break: a 40-character line.
const std::string kText14 = "fourteen chars";

}  // namespace

TEST_F(LogTest, FileNameAndLineFormat)
{
    CLog log;
    ASSERT_TRUE(log.Open("C:\\Logs", "CorvantisPro", 1, "log")) << log.GetLastError();
    EXPECT_EQ(log.GetFilePath(), LogFile(1));
    EXPECT_TRUE(log.Write("hello"));
    EXPECT_TRUE(log.Write("bare", false));
    EXPECT_TRUE(log.Write("============== End ===\n"));  // a line break of its own becomes CRLF too
    CClock::Advance(1000 * 3600 * 5 + 7);
    EXPECT_TRUE(log.Write("later"));

    std::vector<std::string> lines = Lines(LogFile(1));
    ASSERT_GE(lines.size(), 6u);
    // The first open's clean-up writes its two lines first.
    EXPECT_EQ(lines[0], "12/10/26 09:30:05.123  Deleting old log files");
    EXPECT_EQ(lines[1], "12/10/26 09:30:05.123  C:\\Logs\\CorvantisPro*.log");
    EXPECT_EQ(lines[2], "12/10/26 09:30:05.123  hello");
    EXPECT_EQ(lines[3], "bare");
    EXPECT_EQ(lines[4], "12/10/26 09:30:05.123  ============== End ===");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "12/10/26 14:30:05.130  later");
    EXPECT_EQ(log.GetSize(), Read(LogFile(1)).size() - lines.size()) << "the size counts each line break once";

    // Open on an open log changes nothing.
    EXPECT_TRUE(log.Open("C:\\Elsewhere", "Other", 7, "txt"));
    EXPECT_EQ(log.GetNumber(), 1);
    EXPECT_EQ(log.GetFilePath(), LogFile(1));
}

TEST_F(LogTest, AppendsToAnExistingFileAndCountsItsSize)
{
    fs::create_directories(m_root + "/Logs");
    std::ofstream(LogFile(3, "Perf")) << std::string(90, 'x');
    CLog log(100);
    log.SetKeepDays(0);
    ASSERT_TRUE(log.Open("C:\\Logs", "Perf", 3, "log"));
    EXPECT_EQ(log.GetSize(), 90u);
    EXPECT_TRUE(log.Write(kText14));
    EXPECT_EQ(Read(LogFile(3, "Perf")).substr(0, 90), std::string(90, 'x'));
    EXPECT_TRUE(log.Write(kText14));  // past the limit now: this line starts file 4
    EXPECT_EQ(log.GetNumber(), 4);
}

TEST_F(LogTest, RollsOverOnceTheSizeHasPassedTheLimit)
{
    const struct {
        uint32_t maximum;
        int lines;
        std::vector<size_t> perFile;  // lines in file 1, 2, ...
    } cases[] = {
        {100, 4, {3, 1}},      // 120 > 100 after the third line: the fourth starts file 2
        {120, 5, {4, 1}},      // 120 is not above 120: the fourth still goes to file 1
        {40, 3, {2, 1}},
        {0, 12, {12}},         // no limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        fs::remove_all(m_root + "/Logs");
        CLog sized(c.maximum);
        sized.SetKeepDays(0);  // no clean-up lines: file 1 holds only the case's own lines
        ASSERT_TRUE(sized.Open("C:\\Logs", "Roll", 1, "log"));
        EXPECT_EQ(sized.GetSize(), 0u);
        for (int i = 0; i < c.lines; ++i)
            ASSERT_TRUE(sized.Write(kText14));
        for (size_t f = 0; f < c.perFile.size(); ++f) {
            std::vector<std::string> lines = Lines(LogFile(static_cast<int>(f) + 1, "Roll"));
            size_t own = 0;
            for (const std::string& line : lines)
                own += line.find(kText14) != std::string::npos;
            EXPECT_EQ(own, c.perFile[f]) << "file " << f + 1;
        }
        EXPECT_FALSE(fs::exists(LogFile(static_cast<int>(c.perFile.size()) + 1, "Roll")));
        EXPECT_EQ(sized.GetNumber(), static_cast<int>(c.perFile.size()));
    }
}

TEST_F(LogTest, OpenFailures)
{
    CLog log;
    EXPECT_FALSE(log.Open("", "CorvantisPro", 1, "log"));
    EXPECT_EQ(log.GetLastError(), "Log path is empty.");

    std::ofstream(m_root + "/blocker") << "a file where a folder should be";
    EXPECT_FALSE(log.Open("C:/blocker/sub", "CorvantisPro", 1, "log"));
    EXPECT_EQ(log.GetLastError(), "Can't create directory 'C:\\blocker\\sub\\'.");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("nowhere to go")) << "a line with no file is not written";
}

TEST_F(LogTest, NormalizePathResolvesAndCreatesFolders)
{
    fs::create_directories(m_root + "/prog");
    SetProgramFolder(m_root + "/prog");
    const std::string program = ToStoredPath(m_root + "/prog/");
    const struct {
        const char* in;
        std::string out;
        const char* created;  // real folder that must exist afterwards
    } cases[] = {
        {"logs/today", program + "logs\\today\\", "/prog/logs/today"},
        {"/single", program + "single\\", "/prog/single"},
        {"//", program, "/prog"},
        {"/", program, "/prog"},
        {"C:/Corvantis/Baskets", "C:\\Corvantis\\Baskets\\", "/Corvantis/Baskets"},
        {"C:\\Corvantis\\Logs\\", "C:\\Corvantis\\Logs\\", "/Corvantis/Logs"},
    };
    for (const auto& c : cases) {
        std::string folder = c.in;
        int error = -1;
        EXPECT_TRUE(NormalizePath(folder, &error)) << c.in;
        EXPECT_EQ(folder, c.out) << c.in;
        EXPECT_TRUE(fs::is_directory(m_root + c.created)) << c.in;
        EXPECT_EQ(error, -1) << "untouched on success";
    }

    CLog log;
    ASSERT_TRUE(log.Open("logs/today", "Crash", 1, "log"));
    EXPECT_EQ(log.GetFilePath(), m_root + "/prog/logs/today/Crash_12-10-26_Thu-1.log");

    std::ofstream(m_root + "/prog/file") << "x";
    std::string blocked = "file/below";
    int error = 0;
    EXPECT_FALSE(NormalizePath(blocked, &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(blocked, program + "file\\below\\");
    EXPECT_FALSE(NormalizePath(blocked)) << "a resolved text resolves to itself; the code out is optional";

    std::string again = program + "logs\\today\\";
    EXPECT_TRUE(NormalizePath(again));
    EXPECT_EQ(again, program + "logs\\today\\");

    // A folder picked outside the program's folder (and the data root) is that folder, in real or
    // stored form; no folder of its name is made under the program's folder.
    fs::create_directories(m_root + "/elsewhere/baskets");
    for (const std::string& picked : {m_root + "/elsewhere/baskets", ToStoredPath(m_root + "/elsewhere/baskets")}) {
        std::string outside = picked;
        EXPECT_TRUE(NormalizePath(outside)) << picked;
        EXPECT_EQ(outside, ToStoredPath(m_root + "/elsewhere/baskets/")) << picked;
        EXPECT_EQ(MapStoredPath(outside), m_root + "/elsewhere/baskets/") << picked;
    }
    EXPECT_FALSE(fs::exists(m_root + "/prog" + m_root)) << "a stray copy of the path under the program's folder";
}

TEST(LogTime, FormatWithAndWithoutMilliseconds)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    CClock::Pin(1796913005007LL);  // 2026-12-10 14:30:05.007 UTC
    std::string text = "old";
    FormatLogTime(text, true);
    EXPECT_EQ(text, "12/10/26 14:30:05.007");
    FormatLogTime(text, false);
    EXPECT_EQ(text, "12/10/26 14:30:05");
    CClock::Unpin();
    unsetenv("TZ");
    tzset();
}

TEST_F(LogTest, FirstOpenDeletesFilesOlderThanTwoWeeks)
{
    const std::string dir = m_root + "/Logs/";
    fs::create_directories(dir + "CorvantisPro_folder.log");
    const int64_t cutoff = CClock::FromLocal(2026, 11, 26, 0, 0, 0);  // local midnight 14 days back
    const struct {
        const char* name;
        int64_t modified;
        bool remains;
    } files[] = {
        {"CorvantisPro_11-25-26_Wed-1.log", cutoff - 1, false},           // 15th day back
        {"CorvantisPro_11-26-26_Thu-1.log", cutoff + 86399, true},        // 14th day back, just before midnight
        {"CorvantisPro_11-26-26_Thu-2.log", cutoff, true},
        {"CorvantisProPerformance_11-01-26_Sun-1.log", cutoff - 86400 * 20, false},  // prefix match
        {"corvantispro_10-01-26_Thu-1.LOG", cutoff - 86400 * 40, false},  // names without regard to case
        {"CorvantisPro_readonly.log", cutoff - 86400, false},
        {"Other_11-01-26_Sun-1.log", cutoff - 86400 * 20, true},
        {"CorvantisPro_11-01-26_Sun-1.txt", cutoff - 86400 * 20, true},
    };
    for (const auto& f : files)
        Touch(dir + f.name, f.modified);
    chmod((dir + "CorvantisPro_readonly.log").c_str(), 0444);
    SetModified(dir + "CorvantisPro_folder.log", cutoff - 86400 * 30);

    CLog log(1000);
    ASSERT_TRUE(log.Open("C:\\Logs", "CorvantisPro", 1, "log")) << log.GetLastError();
    for (const auto& f : files)
        EXPECT_EQ(fs::exists(dir + f.name), f.remains) << f.name;
    EXPECT_TRUE(fs::is_directory(dir + "CorvantisPro_folder.log")) << "folders are skipped";

    std::string text = Read(LogFile(1));
    EXPECT_NE(text.find("Deleting old log files"), std::string::npos);
    EXPECT_NE(text.find("C:\\Logs\\CorvantisPro*.log"), std::string::npos);
    for (const auto& f : files)
        EXPECT_EQ(text.find(f.name) != std::string::npos, !f.remains) << "deleted paths are logged: " << f.name;

    // A search that cannot run reports it and leaves the log writing.
    EXPECT_FALSE(log.DeleteOldLogs("C:\\NoSuchFolder", nullptr, 14));
    EXPECT_EQ(log.GetLastError(), "No such file or directory");
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(log.Write("still logging"));
    // An explicit folder and pattern are used as given.
    Touch(dir + "Mine.old", cutoff - 86400);
    EXPECT_TRUE(log.DeleteOldLogs("C:\\Logs\\", "*.old", 0));
    EXPECT_FALSE(fs::exists(dir + "Mine.old"));

    // A roll-over is not a first open: nothing more is deleted.
    Touch(dir + "CorvantisPro_09-01-26_Tue-1.log", cutoff - 86400 * 90);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(log.Write(kText14));
    EXPECT_EQ(log.GetNumber(), 2);
    EXPECT_TRUE(fs::exists(dir + "CorvantisPro_09-01-26_Tue-1.log"));
}

// The mend: a roll-over whose open fails leaves no file, and the writes that follow say so until the
// open succeeds again; then writing goes on in the next file.
TEST_F(LogTest, FailedRollOverReportsLostLinesAndRetries)
{
    CLog log(50);
    log.SetKeepDays(0);
    ASSERT_TRUE(log.Open("C:\\Logs", "Roll", 1, "log"));
    ASSERT_TRUE(log.Write(kText14));
    ASSERT_TRUE(log.Write(kText14));  // past 50 now
    fs::rename(m_root + "/Logs", m_root + "/Moved");
    std::ofstream(m_root + "/Logs") << "a file in the folder's place";

    EXPECT_FALSE(log.Write("lost 1"));
    EXPECT_EQ(log.GetLastError(), "Can't create directory 'C:\\Logs\\'.");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("lost 2"));

    fs::remove(m_root + "/Logs");
    EXPECT_TRUE(log.Write("kept")) << "the folder can be made again: the open is retried";
    EXPECT_EQ(log.GetNumber(), 2);
    std::vector<std::string> lines = Lines(LogFile(2, "Roll"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "12/10/26 09:30:05.123  kept");
}

TEST_F(LogTest, ConcurrentWritersProduceWholeLines)
{
    CLog log(20000);  // small enough that the writers roll over several times between them
    ASSERT_TRUE(log.Open("C:\\Logs", "Threads", 1, "log"));
    constexpr int kThreads = 4, kLines = 1000;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                if (!log.Write("writer " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(t * 7, '.')))
                    ++failures;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);

    // "<time stamp>  writer <t> line <i> <t*7 dots>"
    auto parse = [](const std::string& line, int& writer, int& index, size_t& dots) {
        if (line.size() < 25 || line[2] != '/' || line[5] != '/' || line[8] != ' ' || line[11] != ':' ||
            line[14] != ':' || line[17] != '.' || line.compare(21, 2, "  ") != 0)
            return false;
        int consumed = 0;
        if (std::sscanf(line.c_str() + 23, "writer %d line %d%n", &writer, &index, &consumed) != 2)
            return false;
        std::string rest = line.substr(23 + static_cast<size_t>(consumed));
        if (rest.empty() || rest[0] != ' ' || rest.find_first_not_of('.', 1) != std::string::npos)
            return false;
        dots = rest.size() - 1;
        return true;
    };
    std::map<int, int> next;  // per writer: lines arrive in its own order, none lost or doubled
    int total = 0;
    for (int number = 1; number <= log.GetNumber(); ++number) {
        for (const std::string& line : Lines(m_root + "/Logs/Threads_12-10-26_Thu-" + std::to_string(number) + ".log")) {
            if (line.find("writer") == std::string::npos)
                continue;
            int writer = -1, index = -1;
            size_t dots = 0;
            ASSERT_TRUE(parse(line, writer, index, dots)) << line;
            EXPECT_EQ(index, next[writer]++) << line;
            EXPECT_EQ(dots, static_cast<size_t>(writer) * 7) << line;
            ++total;
        }
    }
    EXPECT_EQ(total, kThreads * kLines);
    EXPECT_GT(log.GetNumber(), 2);
}

TEST_F(LogTest, HeldLinesKeepTheirPlaceAndTheirFile)
{
    // Another thread's line written while the log is held comes after the held lines, and nothing is in
    // the file before the release.
    {
        CLog log(0);
        log.SetKeepDays(0);
        ASSERT_TRUE(log.Open("C:\\Logs", "Held", 1, "log"));
        std::atomic<bool> started{false};
        std::thread other;
        log.Hold();
        ASSERT_TRUE(log.Write("held 1"));
        other = std::thread([&] {
            started = true;
            log.Write("other");
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.Hold();   // nested: only the outer release writes
        ASSERT_TRUE(log.Write("held 2"));
        log.Release();
        EXPECT_TRUE(Read(LogFile(1, "Held")).empty());
        log.Release();
        other.join();
        const std::vector<std::string> lines = Lines(LogFile(1, "Held"));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find("held 1"), std::string::npos);
        EXPECT_NE(lines[1].find("held 2"), std::string::npos);
        EXPECT_NE(lines[2].find("other"), std::string::npos);
    }
    // A roll-over while held: the held lines stay in the file they were counted in.
    {
        CLog log(60);
        log.SetKeepDays(0);
        ASSERT_TRUE(log.Open("C:\\Logs", "HeldRoll", 1, "log"));
        log.Hold();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(log.Write(kText14));   // 40 bytes each: the third starts file 2
        log.Release();
        EXPECT_EQ(Lines(LogFile(1, "HeldRoll")).size(), 2u);
        EXPECT_EQ(Lines(LogFile(2, "HeldRoll")).size(), 1u);
    }
}

TEST_F(LogTest, DeferredLinesGoAheadOfTheNextHoldWithoutBlockingOthers)
{
    CLog log(0);
    log.SetKeepDays(0);
    ASSERT_TRUE(log.Open("C:\\Logs", "Deferred", 1, "log"));
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const std::string& line : Lines(LogFile(1, "Deferred")))
            out.push_back(line.substr(line.find("  ") + 2));
        return out;
    };
    CLog other(0);
    ASSERT_TRUE(log.Defer());
    EXPECT_FALSE(other.Defer()) << "one log per thread";
    ASSERT_TRUE(log.Write("key"));
    // Deferring takes no lock: another thread writes at once, ahead of the deferred line.
    std::thread([&] { log.Write("network"); }).join();
    EXPECT_EQ(texts(), std::vector<std::string>({"network"}));
    // The next hold takes the deferred lines ahead of its own; the release writes them all.
    log.Hold();
    ASSERT_TRUE(log.Write("sent"));
    log.Release();
    EXPECT_EQ(texts(), std::vector<std::string>({"network", "key", "sent"}));
    // Nested: lines wait for the outer undefer, or go at a flush.
    ASSERT_TRUE(log.Defer());
    ASSERT_TRUE(log.Write("inner"));
    log.Undefer();
    EXPECT_EQ(texts().size(), 3u);
    log.FlushDeferred();
    ASSERT_TRUE(log.Write("after flush"));
    log.Undefer();
    EXPECT_EQ(texts(), std::vector<std::string>({"network", "key", "sent", "inner", "after flush"}));
    ASSERT_TRUE(log.Write("direct"));
    EXPECT_EQ(texts().back(), "direct");
    EXPECT_EQ(log.GetSize(), Read(LogFile(1, "Deferred")).size() - texts().size());
}
