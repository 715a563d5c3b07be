#include "foundation/CCpuUsage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string StatLine(uint64_t user, uint64_t idle, uint64_t iowait = 0)
{
    return "cpu  " + std::to_string(user) + " 0 0 " + std::to_string(idle) + " " + std::to_string(iowait) +
           " 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 1 2 3\n";
}

class StatFile {
public:
    StatFile() : m_path(std::filesystem::temp_directory_path() / ("cpu_stat_" + std::to_string(::getpid()))) {}
    ~StatFile() { std::filesystem::remove(m_path); }
    void Write(const std::string& text)
    {
        std::ofstream f(m_path, std::ios::trunc);
        f << text;
    }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace

TEST(CpuUsage, ParsesSummaryLineWithIoWaitAsIdleAndWithoutGuestTime)
{
    uint64_t idle = 0, total = 0;
    // user nice system idle iowait irq softirq steal guest guest_nice: guest is inside user already.
    ASSERT_TRUE(CCpuUsage::ParseStat("cpu  10 20 30 400 5 6 7 8 99 99\n", idle, total));
    EXPECT_EQ(idle, 405u);
    EXPECT_EQ(total, 486u);
    // Old kernels have four fields only.
    ASSERT_TRUE(CCpuUsage::ParseStat("cpu 1 2 3 4\n", idle, total));
    EXPECT_EQ(idle, 4u);
    EXPECT_EQ(total, 10u);
    // The per-processor lines alone are no summary.
    EXPECT_FALSE(CCpuUsage::ParseStat("cpu0 1 2 3 4\n", idle, total));
    EXPECT_FALSE(CCpuUsage::ParseStat("", idle, total));
    EXPECT_FALSE(CCpuUsage::ParseStat("cpu  x y\n", idle, total));
}

TEST(CpuUsage, LoadFromIdleShareRoundsAndStaysInRange)
{
    struct Case {
        uint64_t idle, total;
        int load;
    } cases[] = {
        {1000, 1000, 0},   // fully idle
        {0, 1000, 100},    // fully busy
        {456, 1000, 54},   // idle share 0.456 -> 54.4 + 0.5 truncated
        {0, 0, 0},         // no time passed
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCpuUsage::LoadPercent(c.idle, c.total), c.load) << c.idle << "/" << c.total;
}

TEST(CpuUsage, FirstReadingIsZeroThenEachReadingCoversItsInterval)
{
    StatFile stat;
    CCpuUsage meter(stat.Path());
    stat.Write(StatLine(0, 0));
    EXPECT_EQ(meter.GetCpuUsage(), 0) << "the first reading only primes";
    stat.Write(StatLine(750, 250));   // 750 busy of 1000
    EXPECT_EQ(meter.GetCpuUsage(), 75);
    stat.Write(StatLine(750, 1250));  // 1000 idle of 1000
    EXPECT_EQ(meter.GetCpuUsage(), 0);
    // Counters that ran backwards (a fixture rewritten, a counter reset) never give a negative load.
    stat.Write(StatLine(10, 10));
    int v = meter.GetCpuUsage();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
}

TEST(CpuUsage, UnreadableCountersGiveMinusOne)
{
    CCpuUsage missing("/nonexistent/proc/stat");
    EXPECT_EQ(missing.GetCpuUsage(), -1);
    StatFile stat;
    stat.Write("nothing useful\n");
    CCpuUsage garbage(stat.Path());
    EXPECT_EQ(garbage.GetCpuUsage(), -1);
}

TEST(CpuUsage, ReadsTheKernelCounters)
{
    CCpuUsage& meter = ProcessCpuUsage();
    meter.GetCpuUsage();
    ::usleep(20000);
    int v = meter.GetCpuUsage();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
}
