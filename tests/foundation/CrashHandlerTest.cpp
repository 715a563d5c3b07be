#include "foundation/CCrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace {

// Kinds of fault a child commits after installing the handler.
enum class Fault { NullWrite, IntegerDivide, Trap };

// The undefined-behaviour checker would report these faults itself and exit instead of letting the
// signal reach the handler under test.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void Commit(Fault fault)
{
    switch (fault) {
    case Fault::NullWrite: {
        volatile int* p = nullptr;
        *p = 1;
        break;
    }
    case Fault::IntegerDivide: {
        volatile int zero = 0;
        volatile int numerator = 7;
        volatile int x = numerator / zero;
        (void)x;
        break;
    }
    case Fault::Trap:
        __builtin_trap();
    }
}

}  // namespace

// Outside the anonymous namespace, so it is one of the program's exported functions: the report's call
// stack must name it.
[[gnu::noinline]] void CrashHandlerTestCaller(int fault)
{
    Commit(static_cast<Fault>(fault));
    // Keeps this frame on the stack (no tail call).
    asm volatile("" ::: "memory");
}

namespace {

// Runs one fault in a child process; returns the child's wait status (or -1 when it did not end
// within the bound, in which case it is killed).
// With a log folder, the child also names it as the first place; 'firstFull' makes that place refuse
// the report (its file is already past the size the child may write).
int RunChild(const std::string& folder, Fault fault, const std::string& logFolder = std::string(),
             bool firstFull = false)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        SetDataRoot(folder);
        if (!CCrashHandler::Install())
            ::_exit(3);
        if (!logFolder.empty()) {
            if (!CCrashHandler::UseFolder(logFolder))
                ::_exit(4);
            if (firstFull) {
                std::ofstream(CCrashHandler::LogPath(), std::ios::app) << std::string(256 * 1024, 'x');
                struct rlimit limit {128 * 1024, 128 * 1024};
                ::signal(SIGXFSZ, SIG_IGN);
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        }
        CrashHandlerTestCaller(static_cast<int>(fault));
        ::_exit(0);
    }
    for (int i = 0; i < 1000; ++i) {   // up to 10 s
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

std::string ReadCrashLog(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("CorvantisCrash", 0) == 0) {
            std::ifstream f(entry.path());
            std::stringstream s;
            s << f.rdbuf();
            return s.str();
        }
    }
    return std::string();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

}  // namespace

TEST(CrashHandler, FaultsInChildrenWriteWholeReportsAndEndWithTheirSignal)
{
    const fs::path folder = fs::temp_directory_path() / ("crash_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    struct Case {
        Fault fault;
        int signal;
        const char* codeLine;
    } cases[] = {
        {Fault::NullWrite, SIGSEGV, "Exception code: c0000005 ACCESS_VIOLATION"},
        {Fault::IntegerDivide, SIGFPE, "Exception code: c0000094 INT_DIVIDE_BY_ZERO"},
        {Fault::Trap, SIGILL, "Exception code: c000001d ILLEGAL_INSTRUCTION"},
    };
    std::string previous;
    for (const Case& c : cases) {
        int status = RunChild(folder.string(), c.fault);
        ASSERT_NE(status, -1) << "the child did not end";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << " in case " << static_cast<int>(c.fault);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        // Each child appends one report after the earlier ones; nothing of the earlier reports repeats.
        std::string log = ReadCrashLog(folder.string());
        ASSERT_GT(log.size(), previous.size());
        ASSERT_EQ(log.compare(0, previous.size(), previous), 0);
        std::string report = log.substr(previous.size());
        previous = log;

        EXPECT_EQ(Count(report, "//====================================================="), 1u) << report;
        EXPECT_NE(report.find(c.codeLine), std::string::npos) << report;
        // The fault lies in this test program's code: section 01 and the program's path.
        std::string faultLine = report.substr(report.find("Fault address: "));
        faultLine = faultLine.substr(0, faultLine.find('\n'));
        EXPECT_NE(faultLine.find(" 01:"), std::string::npos) << faultLine;
        EXPECT_NE(faultLine.find(fs::read_symlink("/proc/self/exe").string()), std::string::npos) << faultLine;
        // The call stack holds the faulting instruction (as module offset); the module list names the program.
        const size_t stack = report.find("Call stack:");
        const size_t modules = report.find("Modules:");
        ASSERT_NE(stack, std::string::npos);
        ASSERT_NE(modules, std::string::npos);
        std::string offset = faultLine.substr(faultLine.find(" 01:") + 4, 8);
        offset = "(+0x" + offset.substr(offset.find_first_not_of('0')) + ")";
        EXPECT_NE(report.substr(stack, modules - stack).find(offset), std::string::npos) << offset << report;
        // The program's own functions are named in the stack, not only given as offsets.
        EXPECT_NE(report.substr(stack, modules - stack).find("CrashHandlerTestCaller"), std::string::npos) << report;
        EXPECT_NE(report.find(fs::read_symlink("/proc/self/exe").string(), modules), std::string::npos);
    }
    fs::remove_all(folder);
}

TEST(CrashHandler, ReportsGoToTheLogFolderAndToTheNextPlaceWhenItCannotTakeThem)
{
    // The data root holds the first crash log; the trader's log folder is "C:\logs" under it.
    const fs::path data = fs::temp_directory_path() / ("crash_places_" + std::to_string(::getpid()));
    fs::remove_all(data);
    const fs::path logs = data / "logs";
    fs::create_directories(logs);

    // The trader's log folder takes the report; the data root's log gets none.
    const int status = RunChild(data.string(), Fault::NullWrite, "C:\\logs");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_NE(ReadCrashLog(logs.string()).find("ACCESS_VIOLATION"), std::string::npos);
    EXPECT_EQ(ReadCrashLog(data.string()).find("ACCESS_VIOLATION"), std::string::npos);

    // A log folder that can't take it: the report is written whole in the data root.
    ASSERT_TRUE(WIFSIGNALED(RunChild(data.string(), Fault::IntegerDivide, "C:\\logs", true)));
    const std::string fallback = ReadCrashLog(data.string());
    EXPECT_NE(fallback.find("INT_DIVIDE_BY_ZERO"), std::string::npos);
    EXPECT_NE(fallback.find("Modules:"), std::string::npos);
    EXPECT_EQ(ReadCrashLog(logs.string()).find("INT_DIVIDE_BY_ZERO"), std::string::npos);
    fs::remove_all(data);
}

TEST(CrashHandler, CodeNamesAndSignalCodes)
{
    EXPECT_STREQ(CCrashHandler::CodeName(0xC0000005u), "ACCESS_VIOLATION");
    EXPECT_STREQ(CCrashHandler::CodeName(0xC00000FDu), "STACK_OVERFLOW");
    EXPECT_STREQ(CCrashHandler::CodeName(0x80000002u), "DATATYPE_MISALIGNMENT");
    EXPECT_EQ(CCrashHandler::CodeName(0xC0000409u), nullptr);
    EXPECT_EQ(CCrashHandler::CodeForSignal(SIGBUS, BUS_ADRALN), 0x80000002u);
    EXPECT_EQ(CCrashHandler::CodeForSignal(SIGFPE, FPE_FLTDIV), 0xC000008Eu);
}

TEST(CrashHandler, WorkerThreadsGetASignalStackThatEndsWithThem)
{
    // Pools of workers come and go at every connect; each worker gets a stack of its own.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> workers;
        std::vector<int> enabled(4, 0);
        for (int i = 0; i < 4; ++i)
            workers.emplace_back([&enabled, i] {
                CCrashHandler::InstallForThread();
                CCrashHandler::InstallForThread();  // a second call keeps the first stack
                stack_t current{};
                enabled[i] = ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
            });
        for (auto& w : workers)
            w.join();
        EXPECT_EQ(enabled, std::vector<int>(4, 1));
    }
}
