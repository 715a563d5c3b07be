#include "foundation/CCpuUsage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CCpuUsage::CCpuUsage(std::string statPath) : m_statPath(std::move(statPath))
{
    m_buffer.reserve(4096);
}

bool CCpuUsage::ParseStat(const std::string& text, uint64_t& idle, uint64_t& total)
{
    // The summary line is "cpu  user nice system idle iowait irq softirq steal guest guest_nice".
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        if (end - pos > 4 && text.compare(pos, 4, "cpu ") == 0) {
            const char* p = text.c_str() + pos + 4;
            const char* lineEnd = text.c_str() + end;
            uint64_t fields[10] = {};
            int count = 0;
            while (count < 10 && p < lineEnd) {
                char* next = nullptr;
                unsigned long long v = std::strtoull(p, &next, 10);
                if (next == p || next > lineEnd)
                    break;
                fields[count++] = v;
                p = next;
            }
            if (count < 4)
                return false;
            // guest and guest_nice are already counted in user and nice.
            const int summed = count > 8 ? 8 : count;
            uint64_t sum = 0;
            for (int i = 0; i < summed; ++i)
                sum += fields[i];
            idle = fields[3] + (count > 4 ? fields[4] : 0);
            total = sum;
            return true;
        }
        pos = end + 1;
    }
    return false;
}

int CCpuUsage::LoadPercent(uint64_t idleDelta, uint64_t totalDelta)
{
    if (totalDelta == 0)
        return 0;
    const double idleShare = static_cast<double>(idleDelta) / static_cast<double>(totalDelta);
    double load = (1.0 - idleShare) * 100.0 + 0.5;
    if (load < 0)
        return 0;
    int value = static_cast<int>(load);
    return value > 100 ? 100 : value;
}

int CCpuUsage::GetCpuUsage()
{
    FILE* f = std::fopen(m_statPath.c_str(), "r");
    if (!f)
        return -1;
    m_buffer.clear();
    char chunk[1024];
    size_t n = 0;
    // Only the summary line is needed; it is the first line of the file.
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        m_buffer.append(chunk, n);
        if (m_buffer.find('\n') != std::string::npos)
            break;
    }
    std::fclose(f);
    uint64_t idle = 0, total = 0;
    if (!ParseStat(m_buffer, idle, total))
        return -1;
    if (m_firstCall) {
        m_firstCall = false;
        m_previousIdle = idle;
        m_previousTotal = total;
        return 0;
    }
    // Counters never run backwards on a live system; a fixture or a reset does not make a negative load.
    const uint64_t idleDelta = idle >= m_previousIdle ? idle - m_previousIdle : 0;
    const uint64_t totalDelta = total >= m_previousTotal ? total - m_previousTotal : 0;
    m_previousIdle = idle;
    m_previousTotal = total;
    if (idleDelta > totalDelta)
        return 0;
    return LoadPercent(idleDelta, totalDelta);
}

CCpuUsage& ProcessCpuUsage()
{
    static CCpuUsage meter;
    return meter;
}
