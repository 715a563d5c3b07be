/*
 * Keeps the first prices and the running share total of each symbol and key in a map, mirrored by
 * an append-only daily file. Construction reads the file into the map. Afterwards AddEntry fills a
 * batch, SaveAsync queues it, and the worker thread runs Save, which merges the batch into the map
 * and appends the merged records. The getters see an entry only once that merge has run. The map
 * has its own lock and the queue another, while the fields describing the file's end are unlocked
 * because the constructor and then the worker alone use them.
 */
#include "marketdata/COrderSlippagePriceHistory.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CFileReplace.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

// The records go to the file as they lie in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(PRICE_HISTORY, ask) == 4 && offsetof(PRICE_HISTORY, mid) == 12 &&
              offsetof(PRICE_HISTORY, shares) == 16);

namespace {

// A whole record takes 1 + L + 20 bytes, so a 9-character key makes one of 30 bytes.
constexpr size_t kRecordBody = sizeof(PRICE_HISTORY);

// symbol + "_" + key, in a caller's buffer when it fits (the getters run on the network thread).
class MapKey {
public:
    // The joined text is built in place without a terminator, so a lookup with a short key
    // allocates nothing. A 3-character symbol with a 92-character key gives exactly 96 bytes and
    // still uses m_small; one character more goes to m_large.
    MapKey(std::string_view symbol, std::string_view key)
    {
        const size_t size = symbol.size() + 1 + key.size();
        char* out = m_small;
        if (size > sizeof(m_small)) {
            m_large.resize(size);
            out = m_large.data();
        }
        std::memcpy(out, symbol.data(), symbol.size());
        out[symbol.size()] = '_';
        std::memcpy(out + symbol.size() + 1, key.data(), key.size());
        m_text = std::string_view(out, size);
    }
    std::string_view Text() const { return m_text; }

private:
    char m_small[96];
    std::string m_large;
    // Views this object's own buffer, so a result of Text() is valid only while the MapKey lives.
    std::string_view m_text;
};

bool SameLocalDate(const LOCAL_TIME& a, const LOCAL_TIME& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Reads from the descriptor's current position to the end, so a caller that may have moved it must
// seek first. On false, out holds whatever was read before the error.
bool ReadAll(int fd, std::string& out)
{
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(chunk, static_cast<size_t>(n));
    }
}

// Writes at an explicit offset, so the position left behind by ReadAll does not matter. A short
// write continues where it stopped; on false, part of the bytes may already be in the file.
bool WriteAllAt(int fd, const std::string& bytes, uint64_t offset)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a write that makes no progress would keep the loop
        // running forever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

COrderSlippagePriceHistory::COrderSlippagePriceHistory(LogSink log)
    : m_path(GetProgramFolder() + kFileName), m_log(std::move(log))
{
    Load();
}

COrderSlippagePriceHistory::~COrderSlippagePriceHistory()
{
    // Every save handed over ends first: the worker drains its queue before it stops.
    {
        // Set under the queue lock so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_stop = true;
    }
    m_queueSignal.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

// Example: in a 40-byte file whose two records have 6-character keys, the first ends at 1 + 6 + 20
// = 27. The second has 40 - 27 - 1 = 12 bytes after its length byte but needs 26, so reading stops
// and 27 is returned.
size_t COrderSlippagePriceHistory::ReadRecords(
    const unsigned char* data, size_t size,
    const std::function<void(std::string_view key, const PRICE_HISTORY&)>& onRecord)
{
    size_t at = 0;
    while (at < size) {
        const size_t length = data[at];
        if (length > kMaxKeyLength)
            break;   // a length byte read as signed would be negative: damage
        // Subtracting from size cannot wrap here, because the loop condition guarantees at least
        // the length byte.
        if (size - at - 1 < length + kRecordBody)
            break;   // cut off inside the key or the record
        PRICE_HISTORY record;
        // Copied out rather than cast in place: with keys of varying length a record can start at
        // an address not aligned for floats.
        std::memcpy(&record, data + at + 1 + length, kRecordBody);
        if (onRecord)
            onRecord(std::string_view(reinterpret_cast<const char*>(data + at + 1), length), record);
        at += 1 + length + kRecordBody;
    }
    return at;
}

// The lock lasts until the descriptor is closed, so the file is held only during one load or one
// save. On failure errno is left for the caller's message.
int COrderSlippagePriceHistory::OpenFile()
{
    // Opened without truncation, because the modification date must be looked at before anything
    // is dropped.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // Exclusive sharing: a second holder (another copy of the program) makes the open fail.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, and the callers report the reason the lock failed.
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    const int64_t modifiedMs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    if (!SameLocalDate(CClock::ToLocal(modifiedMs), CClock::LocalTime())) {
        if (::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return -1;
        }
        // An emptied file has a known end, so the next append starts at 0 without reading the file
        // again.
        m_wholeEnd = 0;
        m_wholeEndKnown = true;
    }
    return fd;
}

void COrderSlippagePriceHistory::Load()
{
    // Nothing to read: the first save makes the file. Opening it here would leave an empty file in the
    // program folder after every start.
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0)
        return;
    const int fd = OpenFile();
    if (fd < 0) {
        m_loadNotice = "Order Slippage Price History: '" + m_path + "' could not be opened (" + std::strerror(errno) +
                       "): today's reference prices before this start are not known, and those of this "
                       "session are kept in memory until a save can open the file.";
        return;
    }
    std::string bytes;
    if (ReadAll(fd, bytes)) {
        size_t records = 0;
        {
            std::lock_guard<CCriticalSection> lock(m_lock);
            // Records come in file order, so overwriting an existing key leaves the newest one,
            // which carries the day's total.
            m_wholeEnd = ReadRecords(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                     [&](std::string_view key, const PRICE_HISTORY& record) {
                                         ++records;
                                         auto it = m_map.find(key);
                                         if (it == m_map.end())
                                             m_map.emplace(std::string(key), record);
                                         else
                                             it->second = record;
                                     });
            m_wholeEndKnown = true;
        }
        // m_wholeEnd is now the index of the failed record's length byte, which tells the two
        // kinds of damage apart: above 127 the length itself is wrong, otherwise the record is
        // incomplete.
        if (m_wholeEnd < bytes.size())
            KeepDamaged(static_cast<unsigned char>(bytes[m_wholeEnd]) > kMaxKeyLength ? "a record length is wrong"
                                                                                       : "cut inside a record",
                        records, true);
    }
    ::close(fd);
}

// The outcome is remembered both ways: after one successful copy later calls allow cutting without
// another copy, and after a failed copy they refuse without trying again.
bool COrderSlippagePriceHistory::KeepDamaged(const std::string& why, size_t records, bool atLoad)
{
    if (m_damageKept)
        return true;
    if (m_keepFile)
        return false;
    std::string error;
    const std::string kept = KeepDatedCopy(m_path, "damaged", &error);
    std::string text = "Order Slippage Price History: '" + m_path + "' is damaged (" + why + "); the " +
                       std::to_string(records) + " records before the damage were read. ";
    if (!kept.empty()) {
        text += "The file as it was is kept as '" + kept + "'.";
        m_damageKept = true;
    } else {
        text += "It could not be copied aside (" + error + "), so nothing is written to it this session.";
        m_keepFile = true;
    }
    // At load the session says it once the log is open; found later, by a save, it is logged now.
    if (atLoad) {
        m_loadNotice = text;
    } else {
        if (m_log)
            m_log(text);
        if (m_notice)
            m_notice(text);
    }
    return m_damageKept;
}

// Leaves m_wholeEnd as the offset for the append. With a known end of 60 and a file of 75 bytes,
// the last 15 are cut off; with a file of 50 bytes, the records are read again to find the end.
bool COrderSlippagePriceHistory::CutBackToWholeRecords(int fd)
{
    if (m_keepFile)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return true;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (m_wholeEndKnown && size == m_wholeEnd)
        return true;
    if (!m_wholeEndKnown || size < m_wholeEnd) {
        // Not read at start, or shorter than we left it: find its last whole record again.
        std::string bytes;
        if (::lseek(fd, 0, SEEK_SET) != 0 || !ReadAll(fd, bytes)) {
            m_wholeEnd = size;   // appending after it is all that remains
            return true;
        }
        size_t records = 0;
        m_wholeEnd = ReadRecords(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                 [&records](std::string_view, const PRICE_HISTORY&) { ++records; });
        m_wholeEndKnown = true;
        if (m_wholeEnd < size && !KeepDamaged("found damaged when saving", records, false))
            return false;
    }
    if (size > m_wholeEnd && ::ftruncate(fd, static_cast<off_t>(m_wholeEnd)) != 0)
        m_wholeEnd = size;
    return true;
}

std::string COrderSlippagePriceHistory::GetLoadNotice() const
{
    return m_loadNotice;
}

int COrderSlippagePriceHistory::Save(PRICE_HISTORY_BATCH& batch)
{
    // The file is opened first, so a new day empties it before anything of today is appended.
    const int fd = OpenFile();
    // Taken at once, before the map work and logging below can change errno. It means something
    // only when fd is negative.
    const int openError = errno;
    std::string bytes;
    std::vector<std::string> tooLong;
    {
        // Entries are merged even when the file did not open, so the getters work for this session
        // regardless.
        std::lock_guard<CCriticalSection> lock(m_lock);
        for (PRICE_HISTORY_ENTRY& entry : batch) {
            const MapKey key(entry.symbol, entry.key);
            auto it = m_map.find(key.Text());
            if (it != m_map.end()) {
                // The prices first stored for a key stay its reference prices for the day; shares add up.
                const PRICE_HISTORY& stored = it->second;
                entry.record.bid = stored.bid;
                entry.record.ask = stored.ask;
                entry.record.last = stored.last;
                entry.record.mid = stored.mid;
                entry.record.shares += stored.shares;
                // The merged entry also goes to the file. With a stored bid of 10.00 and 200
                // shares, a new entry of bid 10.05 and 300 shares is stored and written as 10.00
                // and 500. A key repeated within a batch is written each time, with a growing
                // total.
                it->second = entry.record;
            } else {
                m_map.emplace(std::string(key.Text()), entry.record);
            }
            // Checked after the map has taken the entry, so a long key is missing only from the
            // file. The limit also keeps the length within the single byte pushed below.
            if (key.Text().size() > kMaxKeyLength) {
                tooLong.emplace_back(key.Text());
                continue;
            }
            bytes.push_back(static_cast<char>(key.Text().size()));
            bytes.append(key.Text());
            bytes.append(reinterpret_cast<const char*>(&entry.record), kRecordBody);
        }
    }
    // The disk is touched outside the map's lock: readers never wait for it.
    if (m_log)
        for (const std::string& key : tooLong)
            m_log("Order Slippage Price History: key '" + key + "' is longer than " + std::to_string(kMaxKeyLength) +
                  " characters; kept for this session only, not written to " + kFileName);
    if (fd < 0) {
        // Said once until a save gets through again: the prices stay in memory for this session.
        if (!m_saveFailing) {
            const std::string text = "Order Slippage Price History: not saved to '" + m_path + "' (" +
                                     std::strerror(openError) + "); the prices are kept in memory for this session only.";
            if (m_log)
                m_log(text);
            if (m_notice)
                m_notice(text);
        }
        m_saveFailing = true;
        return 1;
    }
    m_saveFailing = false;
    // bytes is empty when the batch held only overlong keys; the file is then neither checked nor
    // written.
    if (!bytes.empty() && !CutBackToWholeRecords(fd)) {
        ::close(fd);
        return 1;
    }
    if (!bytes.empty()) {
        // The known end advances only after a complete write, so a partial one lies beyond it and
        // can be cut off.
        if (WriteAllAt(fd, bytes, m_wholeEnd)) {
            m_wholeEnd += bytes.size();
        } else if (::ftruncate(fd, static_cast<off_t>(m_wholeEnd)) != 0) {
            // The part written stays behind; the next save cuts it off.
        }
        // The file's date is the program's clock's date, which is what the next open compares with.
        const int64_t nowMs = CClock::NowMs();
        // Split into seconds and nanoseconds: 1500 ms becomes 1 s and 500,000,000 ns. The two
        // elements are the access and the modification time.
        const timespec times[2] = {{static_cast<time_t>(nowMs / 1000), static_cast<long>(nowMs % 1000) * 1000000},
                                   {static_cast<time_t>(nowMs / 1000), static_cast<long>(nowMs % 1000) * 1000000}};
        ::futimens(fd, times);
    }
    ::close(fd);
    return 0;
}

void COrderSlippagePriceHistory::AddEntry(std::string_view symbol, std::string_view key, float ask, float bid,
                                          float last, int32_t shares, std::unique_ptr<PRICE_HISTORY_BATCH>& batch)
{
    if (!batch)
        batch = std::make_unique<PRICE_HISTORY_BATCH>();
    PRICE_HISTORY_ENTRY& entry = batch->emplace_back();
    entry.symbol.assign(symbol);
    entry.key.assign(key);
    entry.record.bid = bid;
    entry.record.ask = ask;
    entry.record.last = last;
    entry.record.mid = (bid + ask) / 2;
    entry.record.shares = shares;
    // The batch is remembered, not the entry, because a growing vector may move its entries.
    m_lastBatch = batch.get();
}

// Works on the batch that last received an entry, which must still exist. After that batch is
// handed over the call does nothing.
void COrderSlippagePriceHistory::SetLastEntryShares(int32_t shares)
{
    if (m_lastBatch && !m_lastBatch->empty())
        m_lastBatch->back().record.shares = shares;
}

void COrderSlippagePriceHistory::SaveAsync(std::unique_ptr<PRICE_HISTORY_BATCH> batch)
{
    if (!batch)
        return;
    // From here on the batch is the worker's: no later call may write into it.
    if (m_lastBatch == batch.get())
        m_lastBatch = nullptr;
    if (batch->empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(std::move(batch));
        // Started with the first batch, so a session that saves nothing has no thread. The new
        // worker waits for the queue lock until this block ends.
        if (!m_worker.joinable())
            m_worker = std::thread([this] { WorkerLoop(); });
    }
    m_queueSignal.notify_one();
}

void COrderSlippagePriceHistory::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        m_queueSignal.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // m_stop is not tested by itself: while batches remain they are saved first, which is what
        // lets the destructor wait for all of them.
        if (m_queue.empty())
            return;   // stopping, and nothing left to save
        std::unique_ptr<PRICE_HISTORY_BATCH> batch = std::move(m_queue.front());
        m_queue.pop_front();
        // Covers the time when the batch has left the queue but is not yet saved; without it
        // WaitForSaves would return too early.
        m_saving = true;
        // Released during the save so that SaveAsync never waits for the disk.
        lock.unlock();
        Save(*batch);
        batch.reset();
        lock.lock();
        m_saving = false;
        // Counts saves that ended, including those that could not write the file.
        ++m_savesDone;
        m_idleSignal.notify_all();
    }
}

// Waits for the worker to be idle, so batches queued during the wait prolong it. Returns at once
// when nothing was handed over.
void COrderSlippagePriceHistory::WaitForSaves()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    m_idleSignal.wait(lock, [this] { return m_queue.empty() && !m_saving; });
}

uint64_t COrderSlippagePriceHistory::GetSavesDone() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_savesDone;
}

std::map<std::string, PRICE_HISTORY> COrderSlippagePriceHistory::Snapshot() const
{
    std::lock_guard<CCriticalSection> lock(m_lock);
    return std::map<std::string, PRICE_HISTORY>(m_map.begin(), m_map.end());
}

// The key is joined before the lock is taken, to hold it briefly. On a miss, out is left
// unchanged.
bool COrderSlippagePriceHistory::Find(std::string_view symbol, std::string_view key, PRICE_HISTORY& out) const
{
    const MapKey mapKey(symbol, key);
    std::lock_guard<CCriticalSection> lock(m_lock);
    auto it = m_map.find(mapKey.Text());
    if (it == m_map.end())
        return false;
    out = it->second;
    return true;
}

// The field pointer selects which price to return. Price and shares come from one copy made under
// the lock, so they belong together even if a save updates the key meanwhile. On a miss, *shares
// is not touched.
float COrderSlippagePriceHistory::Price(std::string_view symbol, std::string_view key, int32_t* shares,
                                        float PRICE_HISTORY::*field) const
{
    PRICE_HISTORY record;
    if (!Find(symbol, key, record))
        return -1.0f;
    if (shares)
        *shares = record.shares;
    return record.*field;
}

float COrderSlippagePriceHistory::GetBidPrice(std::string_view symbol, std::string_view key, int32_t* shares) const
{
    return Price(symbol, key, shares, &PRICE_HISTORY::bid);
}

float COrderSlippagePriceHistory::GetAskPrice(std::string_view symbol, std::string_view key, int32_t* shares) const
{
    return Price(symbol, key, shares, &PRICE_HISTORY::ask);
}

float COrderSlippagePriceHistory::GetLastPrice(std::string_view symbol, std::string_view key, int32_t* shares) const
{
    return Price(symbol, key, shares, &PRICE_HISTORY::last);
}

float COrderSlippagePriceHistory::GetMidPrice(std::string_view symbol, std::string_view key, int32_t* shares) const
{
    return Price(symbol, key, shares, &PRICE_HISTORY::mid);
}

// A stored total of 0 looks the same as a missing key; the price getters tell them apart with -1.
int32_t COrderSlippagePriceHistory::GetShares(std::string_view symbol, std::string_view key) const
{
    PRICE_HISTORY record;
    return Find(symbol, key, record) ? record.shares : 0;
}
