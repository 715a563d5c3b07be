/*
 * Keeps a quantity and a state for each wave id in memory and mirrors the quantities to a small
 * binary file that counts only for the local day it was written. Construction loads the file; from
 * then on the maps answer lookups, and each save rewrites the file from a snapshot of them.
 * SaveAsync hands the writing to one background thread, which the destructor stops and joins.
 * Three locks split the work: m_cs for the maps and notices, m_fileLock for a rewrite, m_saverLock
 * for the thread and its flags. Where they nest, the order is m_saverLock, m_fileLock, m_cs.
 */
#include "marketdata/CBasketQtyHistory.h"

#include <cerrno>
#include <system_error>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CFileReplace.h"
#include "foundation/TextHelpers.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

namespace {

// Appends at most bound bytes to out. A file of exactly bound bytes is not cut; one byte more sets
// cut and still returns true, so the caller must look at both.
bool ReadBounded(const std::string& path, size_t bound, std::string& out, bool& cut)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[8192];
    cut = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may overwrite errno, and Load builds its notice from the cause of the failed
            // read.
            const int cause = errno;
            ::close(fd);
            errno = cause;
            return false;
        }
        if (n == 0)
            break;
        // With a bound of 10000, a first read of 8192 fits; a second of 8192 would make 16384, so
        // only 1808 bytes of it are taken.
        if (out.size() + static_cast<size_t>(n) > bound) {
            out.append(buffer, bound - out.size());
            cut = true;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

CBasketQtyHistory::CBasketQtyHistory() : CBasketQtyHistory(GetProgramFolder() + kFileName) {}

CBasketQtyHistory::CBasketQtyHistory(std::string path) : m_path(std::move(path))
{
    Load();
}

CBasketQtyHistory::~CBasketQtyHistory()
{
    {
        std::lock_guard hold(m_saverLock);
        // Set under the lock so that the saver cannot test its condition, miss the change and then
        // sleep through the wake-up. The join comes after the lock is released, because SaverLoop
        // needs it to finish.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_saver.joinable())
        m_saver.join();
}

void CBasketQtyHistory::SetLogger(std::function<void(const std::string&)> logger)
{
    std::lock_guard hold(m_cs);
    m_logger = std::move(logger);
}

void CBasketQtyHistory::Log(const std::string& text)
{
    // The logger is copied out and called without m_cs, so a slow one does not hold up the map
    // operations.
    std::function<void(const std::string&)> logger;
    {
        std::lock_guard hold(m_cs);
        logger = m_logger;
    }
    if (logger)
        logger(text);
}

void CBasketQtyHistory::Load()
{
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return;  // no file: empty maps, the first save makes it
        KeepUnread("its state cannot be read (" + std::string(std::strerror(errno)) + ")");
        return;
    }
    const LOCAL_TIME today = CClock::LocalTime();
    const LOCAL_TIME written = CClock::ToLocal(static_cast<int64_t>(st.st_mtime) * 1000);
    // Calendar days are compared, not elapsed hours: a file written at 23:59 and loaded at 00:01
    // is already of an earlier day.
    if (written.year != today.year || written.month != today.month || written.day != today.day) {
        std::string error;
        if (!ReplaceFile(m_path, std::string_view(), std::string(), &error))
            Log("Basket quantity history: the file of an earlier day could not be emptied: " + error);
        return;
    }
    std::string bytes;
    bool cut = false;
    if (!ReadBounded(m_path, kMaxFileBytes, bytes, cut)) {
        KeepUnread("it cannot be read (" + std::string(std::strerror(errno)) + ")");
        return;
    }
    size_t records = 0;
    // SetQty takes m_cs for each record. If a wave id occurs twice, the later record wins, though
    // both are counted.
    const PARSE parsed = ParseRecords(bytes, [this, &records](const std::string& key, int32_t quantity) {
        SetQty(key, quantity, FALSE);
        ++records;
    });
    // A file cut at the bound may happen to end between two records and parse as whole, so cut is
    // tested as well.
    if (parsed == PARSE::kWhole && !cut)
        return;
    // The next save writes only what was read: the file as it is goes aside first.
    std::string error;
    const std::string kept = KeepDatedCopy(m_path, "damaged", &error);
    std::string text = "Basket quantity history: '" + m_path + "' is damaged (" +
                       (cut ? "longer than a history can be" : parsed == PARSE::kCut ? "cut inside a record" : "a record length is wrong") +
                       "); the " + std::to_string(records) + " wave quantities before the damage were read. ";
    std::lock_guard hold(m_cs);
    if (!kept.empty()) {
        text += "The file as it was is kept as '" + kept + "'.";
    } else {
        text += "It could not be copied aside (" + error + "), so it will not be saved over.";
        m_keepFile = true;
    }
    m_loadNotice = text;
}

void CBasketQtyHistory::KeepUnread(const std::string& why)
{
    std::lock_guard hold(m_cs);
    m_keepFile = true;
    m_loadNotice = "Basket quantity history: '" + m_path + "' was not read: " + why +
                   ". It is left as it is and this session's wave quantities are not saved to it.";
}

std::string CBasketQtyHistory::GetLoadNotice() const
{
    std::lock_guard hold(m_cs);
    return m_loadNotice;
}

void CBasketQtyHistory::SetQty(const std::string& waveId, int quantity, BOOL thisRun)
{
    std::lock_guard hold(m_cs);
    m_mapQty[waveId] = quantity;
    m_mapSession[waveId] = thisRun ? 1 : 0;
}

int CBasketQtyHistory::GetQty(const std::string& waveId)
{
    std::lock_guard hold(m_cs);
    auto it = m_mapQty.find(waveId);
    return it == m_mapQty.end() ? -1 : it->second;
}

int CBasketQtyHistory::GetSessionQty(const std::string& waveId)
{
    std::lock_guard hold(m_cs);
    auto it = m_mapSession.find(waveId);
    return it == m_mapSession.end() ? -1 : it->second;
}

// Creates the entry if the wave is absent, so a wave can have a state while GetQty still gives -1.
// States are not written to the file.
void CBasketQtyHistory::SetSessionQty(const std::string& waveId, int state)
{
    std::lock_guard hold(m_cs);
    m_mapSession[waveId] = state;
}

void CBasketQtyHistory::SaveAsync()
{
    std::lock_guard hold(m_saverLock);
    if (m_stop)
        return;
    m_pending = true;
    if (!m_saver.joinable()) {
        try {
            m_saver = std::thread([this] { SaverLoop(); });
        } catch (const std::system_error&) {
            // Cleared because the save below serves this request; left set, it would cost a later
            // saver thread an extra write. Here the caller waits for the disk.
            m_pending = false;
            // No thread to spare: written now instead.
            Save();
            return;
        }
    }
    m_wake.notify_one();
}

void CBasketQtyHistory::SaverLoop()
{
    std::unique_lock hold(m_saverLock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_pending || m_stop; });
        // Tested before the stop is honoured, so a request made just before destruction is still
        // written.
        if (m_pending) {
            // Cleared before the save, not after: a request arriving during the write sets it
            // again and gets another pass, since its change may have missed the snapshot.
            m_pending = false;
            hold.unlock();
            Save();
            hold.lock();
            continue;
        }
        return;
    }
}

int CBasketQtyHistory::Save()
{
    // Taken before the snapshot, so two saves cannot finish in the wrong order and leave older
    // quantities in the file.
    std::lock_guard file(m_fileLock);
    std::map<std::string, int32_t> quantities;
    bool kept = false, first = false;
    {
        std::lock_guard hold(m_cs);
        kept = m_keepFile;
        first = !m_keepLogged;
        if (kept)
            m_keepLogged = true;
        else
            quantities = m_mapQty;
    }
    if (kept) {
        // A file that was never read is never replaced by what this session alone knows.
        if (first)
            Log("Basket quantity history not saved: '" + m_path + "' did not read and is kept as it is.");
        return 1;
    }
    size_t skipped = 0;
    const std::string bytes = FormatRecords(quantities, &skipped);
    if (skipped > 0)
        Log("Basket quantity history: " + std::to_string(skipped) +
            " wave id(s) longer than 127 bytes kept in memory but not saved.");
    std::string error;
    if (!ReplaceFile(m_path, bytes, std::string(), &error)) {
        Log("Basket quantity history not saved: " + error);
        return 1;
    }
    return 0;
}

CBasketQtyHistory::PARSE CBasketQtyHistory::ParseRecords(std::string_view bytes,
                                                          const std::function<void(const std::string&, int32_t)>& fn)
{
    size_t at = 0;
    while (at < bytes.size()) {
        // Read as unsigned, so byte 0x80 becomes 128 and is refused below instead of turning
        // negative.
        const auto length = static_cast<unsigned char>(bytes[at]);
        if (length > kMaxKeyBytes)
            return PARSE::kDamaged;
        // A record with a 4-byte key takes 1 + 4 + 4 = 9 bytes; with 8 left it is cut, and fn is
        // not called for it.
        if (bytes.size() - at < 1u + length + 4u)
            return PARSE::kCut;
        const std::string key(bytes.substr(at + 1, length));
        const auto* q = reinterpret_cast<const unsigned char*>(bytes.data() + at + 1 + length);
        // Built byte by byte, so neither alignment nor the machine's byte order matters: E8 03 00
        // 00 gives 1000.
        const uint32_t raw = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
                             static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24;
        fn(key, static_cast<int32_t>(raw));
        at += 1u + length + 4u;
    }
    return PARSE::kWhole;
}

std::string CBasketQtyHistory::FormatRecords(const std::map<std::string, int32_t>& quantities, size_t* skipped)
{
    std::string out;
    size_t left = 0;
    for (const auto& [key, quantity] : quantities) {
        if (key.size() > kMaxKeyBytes) {
            ++left;
            continue;
        }
        out += static_cast<char>(key.size());
        out += key;
        const auto raw = static_cast<uint32_t>(quantity);
        // Lowest byte first, as ParseRecords expects: 1000 is written as E8 03 00 00. The unsigned
        // copy keeps the shifts well defined for negative quantities.
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((raw >> shift) & 0xFF);
    }
    if (skipped)
        *skipped = left;
    return out;
}
