#pragma once
// The crash report. A fault of the program (segmentation fault, bus error, illegal instruction,
// floating-point trap) runs a signal handler on an alternate stack that writes one report to the
// crash log "CorvantisCrash" and then ends the process with that signal. A fault never becomes a
// C++ exception: after one, nothing of the program's state can be trusted.
//
// The report, one entry of the crash log:
//   //=====================================================
//   Exception code: c0000005 ACCESS_VIOLATION
//   Fault address: <instruction address> 01:<offset in module> <module path>
//   (blank line) Call stack: the return addresses with module and symbol names
//   (blank line) Modules: the program's executable mappings from /proc/self/maps
// The handler writes with plain system calls into a file opened at installation, so a fault inside
// the memory allocator or while a lock is held still gives a report.

#include <cstdint>
#include <string>

class CCrashHandler {
public:
    // Opens the crash log in the stored-form folder (empty: the data root, never the program's folder,
    // which a normal user may not write) and installs the handlers for the process, with an alternate
    // stack for the calling thread. A second call keeps the log already open and only gives the calling
    // thread its alternate stack. False when the log cannot be opened (the handlers are installed anyway
    // and report to standard error).
    static bool Install(const std::string& folder = std::string());
    // Makes the crash log in this stored-form folder (the trader's log folder) the first place a report
    // goes; the one opened by Install stays the next place, used when the first can't take the report.
    // False, with nothing changed, when the log can't be opened there.
    static bool UseFolder(const std::string& folder);
    // Gives the calling thread an alternate signal stack (so a stack overflow is reported too).
    static void InstallForThread();
    // Real path of the crash log file (empty before a successful Install).
    static std::string LogPath();

    // The Windows-style exception code a signal stands for (c0000005 for a segmentation fault ...).
    static uint32_t CodeForSignal(int signal, int signalCode);
    // The name of an exception code ("ACCESS_VIOLATION"), or null for a code outside the table.
    static const char* CodeName(uint32_t code);
};

// The start-up's first call: CCrashHandler::Install for the data root.
bool InitCrashHandler();
