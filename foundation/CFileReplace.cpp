/*
 * Swaps a file for new content through one descriptor and one temporary name, which together show
 * how far a save has got. Open sets both, Write and Flush need the descriptor, and Commit gives it
 * up before the rename. A write, sync, close or rename that fails there goes through Fail, which
 * records the reason and has Abort clear both, so later steps return false and keep that first
 * error until the next Open. ReplaceFile runs the whole sequence, while the backup helpers work on
 * paths alone.
 */
#include "foundation/CFileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    // "/a/b.ini" gives "/a", "/b.ini" gives "/", and a bare "b.ini" gives ".".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void KeepFileBackup(const std::string& path, const std::string& backup)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // The copy is built under a staging name, so an older backup stays in place until the rename
    // replaces it.
    const std::string staging = backup + ".new";
    ::unlink(staging.c_str());
    // A link is enough because Commit renames a new file over the target: the old content stays
    // reachable through the backup name.
    if (::link(path.c_str(), staging.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::copy_file(path, staging, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            ::unlink(staging.c_str());
            return;
        }
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0)
        ::unlink(staging.c_str());
}

std::string KeepDatedCopy(const std::string& path, const std::string& tag, std::string* error)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H%M%S", &local);
    const std::string kept = path + "." + tag + "-" + stamp;
    std::error_code ec;
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        return std::string();
    }
    return kept;
}

CFileReplace::CFileReplace(std::string target) : m_target(std::move(target)) {}

CFileReplace::~CFileReplace()
{
    Abort();
}

bool CFileReplace::Fail(const char* what, const std::string& path)
{
    // The text is built before Abort, which would clear m_temporary (often the very string path
    // refers to) and end the save.
    m_error = std::string(what) + " " + path + ": " + std::strerror(errno);
    Abort();
    return false;
}

bool CFileReplace::Open(const std::string& temporaryPattern)
{
    Abort();
    m_error.clear();
    // A rename replaces a file whatever its permissions: one the trader marked read-only (no write
    // permission for anyone) is refused here instead, as writing into it would be.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        m_error = "Can't replace " + m_target + ": the file is read-only";
        return false;
    }
    if (temporaryPattern.empty()) {
        m_temporary = m_target + ".tmp";
        // O_TRUNC empties a leftover copy, and 0600 keeps a newly created one private to its owner
        // until Commit sets the final mode.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } else {
        m_temporary = temporaryPattern;
        m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    }
    if (m_fd < 0) {
        const std::string name = m_temporary;
        // Clearing the name first keeps Abort from deleting a file this call did not create.
        m_temporary.clear();
        return Fail("Can't create", name);
    }
    return true;
}

bool CFileReplace::Write(const void* data, size_t size)
{
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "Can't write " + m_target + ": the file is not open";
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is supplied for the message.
            if (n == 0)
                errno = ENOSPC;
            return Fail("Can't write", m_temporary);
        }
        // A write may take only part of the data; the loop goes on from the first byte not taken.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CFileReplace::Flush()
{
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "Can't write " + m_target + ": the file is not open";
        return false;
    }
    if (::fsync(m_fd) != 0)
        return Fail("Can't write", m_temporary);
    return true;
}

bool CFileReplace::Commit(const std::string& backup)
{
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "Can't write " + m_target + ": the file is not open";
        return false;
    }
    struct stat old {};
    // Read before the rename, while the old mode is still there; the mask drops the file-type
    // bits, so 0100640 becomes 0640.
    const bool hadTarget = ::stat(m_target.c_str(), &old) == 0;
    ::fchmod(m_fd, hadTarget ? (old.st_mode & 07777) : m_newFileMode);
    if (::fsync(m_fd) != 0)
        return Fail("Can't write", m_temporary);
    const int fd = m_fd;
    // Forgotten before the close, so a failure can't make Abort close the same number again after
    // another thread has reused it.
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail("Can't write", m_temporary);
    if (hadTarget && !backup.empty())
        KeepFileBackup(m_target, backup);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Fail("Can't replace", m_target);
    // The temporary name is gone now; clearing it leaves the destructor nothing to delete.
    m_temporary.clear();
    // Make the rename itself durable; a folder that cannot be synced does not undo the save.
    const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CFileReplace::Abort()
{
    // The clean-up calls may change errno, so the caller's value is put back at the end.
    const int saved = errno;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    errno = saved;
}

bool ReplaceFile(const std::string& target, std::string_view content, const std::string& backup, std::string* error)
{
    // The backup comes first, so it holds the old file even when the new one cannot be written.
    if (!backup.empty())
        KeepFileBackup(target, backup);
    CFileReplace file(target);
    // Commit gets no backup name because the backup was made above.
    const bool ok = file.Open() && file.Write(content) && file.Commit();
    if (!ok && error)
        *error = file.ErrorText();
    return ok;
}
