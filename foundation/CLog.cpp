#include "foundation/CLog.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/LogHelpers.h"
#include "foundation/TextHelpers.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/Paths.h"

namespace {

// Weekday names of the file name; fixed English whatever the user's locale, as the files always had.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string FileDate(int64_t seconds)
{
    LOCAL_TIME t = CClock::ToLocal(seconds * 1000);
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d-%02d-%02d_%s", t.month, t.day, t.year % 100, kWeekdays[t.dayOfWeek]);
    return buffer;
}

std::string Formatted(const char* format, const std::string& a, const std::string& b = std::string())
{
    std::string out(format);
    size_t p = out.find("%s");
    if (p != std::string::npos) {
        out.replace(p, 2, a);
        p = out.find("%s", p + a.size());
        if (p != std::string::npos)
            out.replace(p, 2, b);
    }
    return out;
}

std::string FileErrorText(int code)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "CFileException in log, error %d", code);
    return buffer;
}

}  // namespace

CLog::CLog(uint32_t maximumSize) : m_maximumSize(maximumSize)
{
    m_line.reserve(256);
}

CLog::~CLog()
{
    CloseFile();
}

void CLog::CloseFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CLog::Open(const std::string& folder, const std::string& name, int number, const std::string& extension)
{
    CSingleLock lock(m_lock);
    if (m_fd >= 0)
        return true;
    if (folder.empty()) {
        m_lastError = "Log path is empty.";
        return false;
    }
    std::string resolved = folder;
    if (!NormalizePath(resolved)) {
        m_lastError = Formatted("Can't create directory '%s'.", resolved);
        return false;
    }
    m_folder = folder;
    m_name = name;
    m_extension = extension;
    if (!OpenAt(number))
        return false;
    if (m_keepDays != 0) {
        int days = m_keepDays;
        m_keepDays = 0;
        DeleteOldLogs(nullptr, nullptr, days);
    }
    return true;
}

bool CLog::OpenAt(int number)
{
    // The folder is resolved (and created) again each time: a roll-over after the folder was removed
    // makes it anew.
    std::string resolved = m_folder;
    if (!NormalizePath(resolved)) {
        m_lastError = Formatted("Can't create directory '%s'.", resolved);
        return false;
    }
    m_realFolder = MapStoredPath(resolved);
    if (m_realFolder.empty() || m_realFolder.back() != '/')
        m_realFolder += '/';
    return OpenFile(number);
}

bool CLog::OpenFile(int number)
{
    m_openedAt = CClock::Now();
    char numberText[16];
    std::snprintf(numberText, sizeof(numberText), "%d", number);
    std::string fileName = m_name + "_" + FileDate(m_openedAt) + "-" + numberText + "." + m_extension;
    std::string path = m_realFolder + fileName;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::string reason;
        GetSystemErrorText(errno, reason);
        m_lastError = Formatted("CFileException opening file '%s'\nerror: %s.", m_folder, reason);
        return false;
    }
    off_t end = ::lseek(fd, 0, SEEK_END);
    m_fd = fd;
    m_number = number;
    m_pendingNumber = 0;
    m_size = end <= 0 ? 0 : (end >= static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(end));
    m_filePath = path;
    return true;
}

bool CLog::WriteBytes(const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = FileErrorText(errno);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// Lines a thread defers, for one log at a time.
struct DeferredLines {
    const CLog* log = nullptr;
    int depth = 0;
    int holds = 0;   // this thread's holds of the log while deferring: its lines then join the held ones
    std::string block;
    uint32_t counted = 0;
    std::string stamp;
};
thread_local DeferredLines t_deferred;

// Appends one line as the file keeps it (CRLF line ends of text mode); returns the size it counts
// (each line break once).
size_t AppendLine(std::string& out, std::string& stamp, std::string_view text, bool withTime)
{
    size_t counted = text.size() + 1;
    if (withTime) {
        FormatLogTime(stamp, true);
        out += stamp;
        out += "  ";
        counted += stamp.size() + 2;
    }
    if (text.find('\n') == std::string_view::npos) {
        out += text;
    } else {
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
    }
    out += "\r\n";
    return counted;
}

}  // namespace

bool CLog::PrepareFile()
{
    if (m_fd >= 0 && m_maximumSize != 0 && m_size > m_maximumSize) {
        // Held lines belong to the file they were counted in.
        if (!m_held.empty()) {
            WriteBytes(m_held.data(), m_held.size());
            m_held.clear();
        }
        CloseFile();
        m_size = 0;
        m_pendingNumber = m_number + 1;
    }
    if (m_fd < 0) {
        // Never opened, or a roll-over whose open failed: try again now, and report the line lost
        // rather than written while there is no file.
        if (m_pendingNumber == 0) {
            if (m_lastError.empty())
                m_lastError = "Log file is not open.";
            return false;
        }
        if (!OpenAt(m_pendingNumber))
            return false;
    }
    return true;
}

bool CLog::WriteLocked(const std::string& lines, uint32_t counted)
{
    if (!PrepareFile())
        return false;
    if (m_holds > 0)
        m_held += lines;
    else if (!WriteBytes(lines.data(), lines.size()))
        return false;
    m_size += counted;
    return true;
}

bool CLog::Write(std::string_view text, bool withTime)
{
    if (t_deferred.depth > 0 && t_deferred.log == this && t_deferred.holds == 0) {
        t_deferred.counted += static_cast<uint32_t>(AppendLine(t_deferred.block, t_deferred.stamp, text, withTime));
        return true;
    }
    CSingleLock lock(m_lock);
    m_line.clear();
    const size_t counted = AppendLine(m_line, m_stamp, text, withTime);
    return WriteLocked(m_line, static_cast<uint32_t>(counted));
}

void CLog::Hold()
{
    m_lock.Lock();
    ++m_holds;
    // Lines this thread deferred join the held ones: they stay ahead of what the holder writes next.
    if (t_deferred.log == this) {
        ++t_deferred.holds;
        if (!t_deferred.block.empty()) {
            WriteLocked(t_deferred.block, t_deferred.counted);
            t_deferred.block.clear();
            t_deferred.counted = 0;
        }
    }
}

void CLog::Release()
{
    if (t_deferred.log == this && t_deferred.holds > 0)
        --t_deferred.holds;
    if (--m_holds == 0 && !m_held.empty()) {
        if (m_fd >= 0)
            WriteBytes(m_held.data(), m_held.size());
        m_held.clear();
    }
    m_lock.Unlock();
}

bool CLog::Defer()
{
    if (t_deferred.depth > 0 && t_deferred.log != this)
        return false;
    t_deferred.log = this;
    ++t_deferred.depth;
    return true;
}

void CLog::Undefer()
{
    if (t_deferred.log != this || t_deferred.depth == 0)
        return;
    if (--t_deferred.depth > 0)
        return;
    FlushDeferred();
    t_deferred.log = nullptr;
    t_deferred.holds = 0;
}

void CLog::FlushDeferred()
{
    if (t_deferred.log != this || t_deferred.block.empty())
        return;
    {
        CSingleLock lock(m_lock);
        WriteLocked(t_deferred.block, t_deferred.counted);
    }
    t_deferred.block.clear();
    t_deferred.counted = 0;
}

bool CLog::DeleteOldLogs(const char* folder, const char* pattern, int days)
{
    CSingleLock lock(m_lock);
    int64_t cutoff = CClock::LocalMidnight(CClock::Now()) - static_cast<int64_t>(days) * 86400;
    // Search the folder the files were written to (the resolved one), so that a log opened with a
    // relative folder or "//" finds its own old files.
    std::string storedFolder = folder ? std::string(folder) : m_folder + "\\";
    std::string realFolder = folder ? MapStoredPath(folder) : m_realFolder;
    if (!realFolder.empty() && realFolder.back() != '/')
        realFolder += '/';
    std::string glob = pattern ? std::string(pattern) : m_name + "*.log";

    Write("Deleting old log files");
    Write(storedFolder + glob);

    DIR* dir = opendir(realFolder.empty() ? "." : realFolder.c_str());
    if (!dir) {
        // The search failed, not the log: the file stays open and keeps receiving lines.
        GetSystemErrorText(errno, m_lastError);
        return false;
    }
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (fnmatch(glob.c_str(), entryName.c_str(), FNM_CASEFOLD) != 0)
            continue;
        std::string path = realFolder + entryName;
        if (m_fd >= 0 && path == m_filePath)
            continue;  // never the file this log writes to, whatever its time says
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (static_cast<int64_t>(st.st_mtime) >= cutoff)
            continue;
        if (!(st.st_mode & S_IWUSR))
            ::chmod(path.c_str(), st.st_mode | S_IWUSR);  // read-only files go too
        if (::unlink(path.c_str()) != 0) {
            m_lastError = FileErrorText(errno);
            ok = false;
            break;
        }
        Write(path);
    }
    closedir(dir);
    return ok;
}

void CLog::SetKeepDays(int days)
{
    CSingleLock lock(m_lock);
    m_keepDays = days;
}

std::string CLog::GetLastError() const
{
    CSingleLock lock(m_lock);
    return m_lastError;
}

bool CLog::IsOpen() const
{
    CSingleLock lock(m_lock);
    return m_fd >= 0;
}

int CLog::GetNumber() const
{
    CSingleLock lock(m_lock);
    return m_number;
}

uint32_t CLog::GetSize() const
{
    CSingleLock lock(m_lock);
    return m_size;
}

std::string CLog::GetFilePath() const
{
    CSingleLock lock(m_lock);
    return m_filePath;
}
