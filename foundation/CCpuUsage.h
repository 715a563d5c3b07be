#pragma once
// The machine's total processor load in percent, measured between two readings from the kernel's
// per-processor time counters (/proc/stat). The session reads it once a second for its performance
// log and its CPU conservation mode; each reading covers the interval since the previous one.

#include <cstdint>
#include <string>

class CCpuUsage {
public:
    // Reads the counters from the given file (tests point it at a fixture); the default is the
    // kernel's own.
    explicit CCpuUsage(std::string statPath = "/proc/stat");
    virtual ~CCpuUsage() = default;

    // 0 to 100 since the previous reading; 0 on the first reading; -1 when the counters cannot be read.
    int GetCpuUsage();

    // The idle and total tick counts of the "cpu" summary line of a /proc/stat text (idle includes
    // the time waiting for input/output). False when the text has no usable summary line.
    static bool ParseStat(const std::string& text, uint64_t& idle, uint64_t& total);

    // The load from two counter readings: (1 - idle share) x 100, rounded, held within 0..100.
    static int LoadPercent(uint64_t idleDelta, uint64_t totalDelta);

private:
    std::string m_statPath;
    std::string m_buffer;   // reused for every reading
    bool m_firstCall = true;
    uint64_t m_previousIdle = 0;
    uint64_t m_previousTotal = 0;
};

// The process-wide meter the session's one-second timer reads.
CCpuUsage& ProcessCpuUsage();
