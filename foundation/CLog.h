#pragma once
// A text log of time-stamped lines, written from any thread, each line flushed at once, started afresh
// under the next number once it has grown past its size limit, and cleaned of its old files at its
// first open. File names: "<name>_<mm-dd-yy_Ddd>-<number>.<extension>".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/CCriticalSection.h"

class CLog {
public:
    static constexpr uint32_t kDefaultMaximumSize = 52428800;

    // maximumSize 0: never roll over.
    explicit CLog(uint32_t maximumSize = kDefaultMaximumSize);
    virtual ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Opens (creating) the file in the stored-form folder. True when a file is open afterwards; a log
    // already open stays as it is.
    bool Open(const std::string& folder, const std::string& name, int number = 1, const std::string& extension = "log");

    // Writes one line (text without its line break), with the time stamp when asked. False when the
    // line could not be written: no file open (after a failed roll-over the open is retried on every
    // write) or a write error.
    bool Write(std::string_view text, bool withTime = true);

    // Between Hold and Release the lines this thread writes are kept and reach the file in one piece at
    // the Release; other threads' lines wait for it, so the file keeps the order in which lines were
    // written. For a writer that has something urgent to finish first (an order going onto the wire)
    // without its lines losing their place. Nests. While holding, never wait for another thread that
    // may be writing here. A held line counts as written; a failure to write it shows in GetLastError.
    void Hold();
    void Release();

    // Between Defer and Undefer the lines this thread writes are kept by the thread, without the log's
    // lock, and reach the file at the thread's next Hold (ahead of the held lines), at FlushDeferred or
    // at the Undefer: for a key's path to the wire, which may wait for other threads' locks and so may
    // not hold the log. Nests; one log per thread at a time (Defer returns false for a second one and
    // defers nothing). Flush before anything that waits for the user, so the lines keep their place.
    bool Defer();
    void Undefer();
    void FlushDeferred();

    // Deletes the files of `folder` (null: the log's folder) matching `pattern` (null: "<name>*.log")
    // last modified before local midnight `days` days back. True when the search ran to its end.
    bool DeleteOldLogs(const char* folder, const char* pattern, int days);

    // How many days back the first open keeps old files (14 unless changed; 0: it deletes none).
    void SetKeepDays(int days);

    std::string GetLastError() const;
    bool IsOpen() const;
    int GetNumber() const;
    uint32_t GetSize() const;
    // Real path of the current file (empty when none has been opened).
    std::string GetFilePath() const;

private:
    bool OpenAt(int number);
    bool OpenFile(int number);
    bool WriteBytes(const char* data, size_t size);
    // Under m_lock: rolls over or reopens as needed; false when no file can take lines.
    bool PrepareFile();
    // Under m_lock: writes (or, while held, keeps) whole lines counted as `counted` bytes.
    bool WriteLocked(const std::string& lines, uint32_t counted);
    void CloseFile();

    int64_t m_openedAt = 0;
    int m_fd = -1;
    mutable CCriticalSection m_lock;
    std::string m_folder;        // as passed to Open
    std::string m_realFolder;    // resolved real folder, with a trailing "/"
    std::string m_name;
    std::string m_extension;
    uint32_t m_maximumSize;
    uint32_t m_size = 0;
    int m_number = 0;
    int m_pendingNumber = 0;     // the number a failed roll-over still has to open
    int m_keepDays = 14;
    std::string m_lastError;
    std::string m_filePath;
    std::string m_line;          // reused line buffers (under m_lock): no allocation per line
    std::string m_stamp;
    int m_holds = 0;             // Hold depth of the thread holding m_lock
    std::string m_held;          // lines kept while held
};
