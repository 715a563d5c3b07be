#include "foundation/CCrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/CLog.h"


namespace {

struct CodeEntry {
    uint32_t code;
    const char* name;
};

constexpr CodeEntry kCodeNames[] = {
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
};

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kAltStackSize = 64 * 1024;

std::mutex g_installLock;
// The places a report is written to, first to last: the crash log in the trader's log folder once the
// session knows it, then the one opened at start (the data root). A report that cannot be written whole
// in one place is written again in the next, and finally to standard error.
constexpr int kPlaces = 2;
std::atomic<int> g_fds[kPlaces] = {-1, -1};
CLog* g_logs[kPlaces] = {};       // keep each crash log's file named and created; never freed
std::string g_paths[kPlaces];
std::atomic<bool> g_installed{false};
std::atomic<int> g_inHandler{0};
long g_utcOffset = 0;             // seconds east of UTC at installation, for the report's time stamp

// ---- async-signal-safe writing: fixed buffer, no allocation, no locks ----

struct Out {
    explicit Out(int descriptor) : fd(descriptor) {}
    int fd;
    char buf[1024];
    size_t len = 0;
    bool failed = false;   // some bytes did not reach the file

    void Flush()
    {
        size_t off = 0;
        while (off < len) {
            ssize_t n = ::write(fd, buf + off, len - off);
            if (n <= 0) {
                failed = true;
                break;
            }
            off += static_cast<size_t>(n);
        }
        len = 0;
    }
    void Put(char c)
    {
        if (len == sizeof(buf))
            Flush();
        buf[len++] = c;
    }
    void Text(const char* s)
    {
        while (s && *s)
            Put(*s++);
    }
    void Hex(uint64_t v, int digits, bool upper)
    {
        const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char tmp[16];
        for (int i = digits - 1; i >= 0; --i) {
            tmp[i] = set[v & 0xF];
            v >>= 4;
        }
        for (int i = 0; i < digits; ++i)
            Put(tmp[i]);
    }
    void Dec(uint64_t v, int minDigits)
    {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n < minDigits)
            tmp[n++] = '0';
        while (n)
            Put(tmp[--n]);
    }
};

// Days since 1970-01-01 to a civil date.
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

// The crash log's own line stamp: "%m/%d/%y %H:%M:%S.mmm  ".
void Stamp(Out& out)
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t local = static_cast<int64_t>(ts.tv_sec) + g_utcOffset;
    int64_t days = local / 86400;
    int64_t secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    out.Dec(m, 2);
    out.Put('/');
    out.Dec(d, 2);
    out.Put('/');
    out.Dec(static_cast<uint64_t>(y % 100), 2);
    out.Put(' ');
    out.Dec(static_cast<uint64_t>(secs / 3600), 2);
    out.Put(':');
    out.Dec(static_cast<uint64_t>(secs / 60 % 60), 2);
    out.Put(':');
    out.Dec(static_cast<uint64_t>(secs % 60), 2);
    out.Put('.');
    out.Dec(static_cast<uint64_t>(ts.tv_nsec / 1000000), 3);
    out.Text("  ");
}

uint64_t ParseHex(const char*& p, const char* end)
{
    uint64_t v = 0;
    while (p < end) {
        char c = *p;
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        v = v * 16 + static_cast<uint64_t>(digit);
        ++p;
    }
    return v;
}

// Walks /proc/self/maps line by line with a fixed buffer. For each line calls fn(start, end, perms,
// fileOffset, path, pathLength); fn returns false to stop.
template <typename Fn>
void ForEachMapping(Fn fn)
{
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buf[4096];
    char line[512];
    size_t lineLen = 0;
    bool stop = false;
    ssize_t n = 0;
    auto handleLine = [&]() {
        const char* p = line;
        const char* end = line + lineLen;
        uint64_t start = ParseHex(p, end);
        if (p < end && *p == '-')
            ++p;
        uint64_t stopAddr = ParseHex(p, end);
        while (p < end && *p == ' ')
            ++p;
        const char* perms = p;
        while (p < end && *p != ' ')
            ++p;
        while (p < end && *p == ' ')
            ++p;
        uint64_t offset = ParseHex(p, end);
        // device and inode
        for (int field = 0; field < 2; ++field) {
            while (p < end && *p == ' ')
                ++p;
            while (p < end && *p != ' ')
                ++p;
        }
        while (p < end && *p == ' ')
            ++p;
        if (!fn(start, stopAddr, perms, offset, p, static_cast<size_t>(end - p)))
            stop = true;
    };
    while (!stop && (n = ::read(fd, buf, sizeof(buf))) > 0) {
        for (ssize_t i = 0; i < n && !stop; ++i) {
            if (buf[i] == '\n') {
                handleLine();
                lineLen = 0;
            } else if (lineLen < sizeof(line) - 1) {
                line[lineLen++] = buf[i];
            }
        }
    }
    if (!stop && lineLen)
        handleLine();
    ::close(fd);
}

void WriteFaultAddress(Out& out, uint64_t address)
{
    out.Text("Fault address: ");
    out.Hex(address, 16, true);
    bool found = false;
    ForEachMapping([&](uint64_t start, uint64_t end, const char* perms, uint64_t offset, const char* path,
                       size_t pathLen) {
        if (address < start || address >= end)
            return true;
        // Code sits in the executable mappings: section 01; anything else (data, a stray pointer) 02.
        const bool code = perms[2] == 'x';
        out.Put(' ');
        out.Hex(code ? 1 : 2, 2, false);
        out.Put(':');
        out.Hex(address - start + offset, 8, false);
        out.Put(' ');
        for (size_t i = 0; i < pathLen; ++i)
            out.Put(path[i]);
        found = true;
        return false;
    });
    if (!found) {
        out.Text(" 00:");
        out.Hex(0, 8, false);
        out.Put(' ');
    }
    out.Put('\n');
}

void WriteModules(Out& out)
{
    out.Text("\nModules:\n");
    ForEachMapping([&](uint64_t start, uint64_t end, const char* perms, uint64_t offset, const char* path,
                       size_t pathLen) {
        if (perms[2] != 'x' || pathLen == 0)
            return true;
        out.Hex(start, 16, false);
        out.Put('-');
        out.Hex(end, 16, false);
        out.Put(' ');
        out.Hex(offset, 8, false);
        out.Put(' ');
        for (size_t i = 0; i < pathLen; ++i)
            out.Put(path[i]);
        out.Put('\n');
        return true;
    });
}

uint64_t InstructionAddress(const siginfo_t* info, void* context)
{
#if defined(__x86_64__)
    if (context)
        return static_cast<uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context)
        return static_cast<uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
#endif
    return reinterpret_cast<uint64_t>(info ? info->si_addr : nullptr);
}

// One whole report into one file; false when some of it could not be written there.
bool WriteReport(int fd, int signal, siginfo_t* info, void* context)
{
    Out out(fd);
    Stamp(out);
    out.Text("//=====================================================\n");
    const uint32_t code = CCrashHandler::CodeForSignal(signal, info ? info->si_code : 0);
    out.Text("Exception code: ");
    out.Hex(code, 8, false);
    out.Put(' ');
    const char* name = CCrashHandler::CodeName(code);
    out.Text(name ? name : "UNKNOWN_SIGNAL");
    out.Put('\n');
    WriteFaultAddress(out, InstructionAddress(info, context));
    if (info && (signal == SIGSEGV || signal == SIGBUS)) {
        out.Text("Access address: ");
        out.Hex(reinterpret_cast<uint64_t>(info->si_addr), 16, true);
        out.Put('\n');
    }
    out.Text("\nCall stack:\nAddress           Module(Symbol+Offset)\n");
    out.Flush();
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, out.fd);
    WriteModules(out);
    out.Flush();
    if (fd != 2)
        ::fsync(fd);
    return !out.failed;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    // A second thread that faults while the first writes waits for the process to end.
    if (g_inHandler.exchange(1) != 0) {
        for (;;)
            ::pause();
    }
    bool written = false;
    for (int place = 0; place < kPlaces && !written; ++place) {
        const int fd = g_fds[place].load();
        if (fd >= 0)
            written = WriteReport(fd, signal, info, context);
    }
    if (!written)
        WriteReport(2, signal, info, context);

    // End the process with the signal itself, so whoever waits for it sees how it ended.
    // End the process with the signal itself, so whoever waits for it sees how it ended.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    sigset_t unblock;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// Crash logs replaced by a later folder (under g_installLock).
std::vector<CLog*>& RetiredLogs()
{
    static std::vector<CLog*>* retired = new std::vector<CLog*>();
    return *retired;
}

// Opens the crash log of a place in a stored-form folder; false (the place unchanged) when it can't.
// Called under g_installLock.
bool OpenPlace(int place, const std::string& folder)
{
    auto* log = new CLog(0);
    if (!log->Open(folder, "CorvantisCrash", 1, "log")) {
        delete log;
        return false;
    }
    const std::string path = log->GetFilePath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        delete log;
        return false;
    }
    const int previous = g_fds[place].exchange(fd);
    if (previous >= 0)
        ::close(previous);
    // The previous one stays allocated (a fault may be reading its place now), kept where it can be found.
    if (g_logs[place])
        RetiredLogs().push_back(g_logs[place]);
    g_logs[place] = log;
    g_paths[place] = path;
    return true;
}

}  // namespace

uint32_t CCrashHandler::CodeForSignal(int signal, int signalCode)
{
    switch (signal) {
    case SIGSEGV:
        return 0xC0000005u;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;
        }
    default:
        return 0xE0000000u | static_cast<uint32_t>(signal);
    }
}

const char* CCrashHandler::CodeName(uint32_t code)
{
    for (const CodeEntry& e : kCodeNames)
        if (e.code == code)
            return e.name;
    return nullptr;
}

namespace {

// A thread's alternate signal stack, switched off and freed when the thread ends, so worker pools that
// come and go (multicast is switched on at every connect) do not leak a stack per thread.
struct ThreadAltStack {
    void* memory = nullptr;
    ~ThreadAltStack()
    {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        std::free(memory);
    }
};

thread_local ThreadAltStack t_altStack;

}  // namespace

void CCrashHandler::InstallForThread()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp)
        return;
    stack_t st{};
    st.ss_sp = std::malloc(kAltStackSize);
    if (!st.ss_sp)
        return;
    st.ss_size = kAltStackSize;
    st.ss_flags = 0;
    if (::sigaltstack(&st, nullptr) != 0) {
        std::free(st.ss_sp);
        return;
    }
    t_altStack.memory = st.ss_sp;
}

bool CCrashHandler::Install(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_installLock);
    InstallForThread();
    if (!g_installed.load()) {
        // The stack walker loads its helper library on first use: do that now, not inside a fault.
        void* warm[2];
        ::backtrace(warm, 2);
        time_t now = ::time(nullptr);
        struct tm local {};
        ::localtime_r(&now, &local);
        g_utcOffset = local.tm_gmtoff;

        struct sigaction sa {};
        sa.sa_sigaction = OnFault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigemptyset(&sa.sa_mask);
        for (int s : kSignals)
            ::sigaction(s, &sa, nullptr);
        g_installed.store(true);
    }
    if (g_fds[kPlaces - 1].load() >= 0)
        return true;
    // The first place until the session names the trader's log folder; the data root when no folder is given.
    return OpenPlace(kPlaces - 1, folder.empty() ? std::string("C:\\") : folder);
}

bool CCrashHandler::UseFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_installLock);
    return OpenPlace(0, folder);
}

std::string CCrashHandler::LogPath()
{
    std::lock_guard<std::mutex> lock(g_installLock);
    for (int place = 0; place < kPlaces; ++place)
        if (g_fds[place].load() >= 0)
            return g_paths[place];
    return std::string();
}

bool InitCrashHandler()
{
    return CCrashHandler::Install();
}
