#pragma once
// Reference prices of basket waves: for each symbol of each wave sent today, the bid, ask, last and
// mid price at the moment the wave's order was priced, and the shares ordered. The basket windows add
// entries while they send and hand the batch over at the end of the send; the index arbitrage window
// measures fills against the stored prices. The store lives as a map in memory and as the daily file
// "OrderSlippagePriceHistoryData.dat" in the program folder, which only ever holds today's records.
//
// File: a plain run of records, appended, little endian; each is one length byte L (0..127), L bytes
// of key text (symbol + "_" + key, no terminator) and the 20 bytes of PRICE_HISTORY. A later record of
// a key supersedes the earlier ones. The file's contents survive an open only when it was last
// modified on today's local date (CClock); otherwise the open empties it.
//
// A file that does not read to its end (a length byte of 128 or more, a record cut off) is copied aside
// ("<file>.damaged-<date>_<time>") before a save cuts it back to its last whole record; one whose copy
// cannot be made is never cut. A file that cannot be opened keeps the day's prices in memory only.
// GetLoadNotice() says what the load found, for the session to log and show once; a save that
// cannot open the file is logged and told (once until a save succeeds again).
//
// Threads: AddEntry, SetLastEntryShares and SaveAsync belong to the interface thread (a batch is its
// caller's until it is handed over). Saves run one after another, in hand-over order, on one worker the
// store owns; the getters may be called from any thread. The store waits for every save it was given
// before it goes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/CCriticalSection.h"

// The stored values of one key; the same 20 bytes are a record's body in the file.
struct PRICE_HISTORY {
    float bid = 0;     // when the order was priced
    float ask = 0;
    float last = 0;
    float mid = 0;     // (bid + ask) / 2, computed when the entry is built
    int32_t shares = 0;  // the total ordered for the key today
};
static_assert(sizeof(PRICE_HISTORY) == 20);

// One pending addition: one order of a basket send.
struct PRICE_HISTORY_ENTRY {
    std::string symbol;
    std::string key;   // the wave id of the send
    PRICE_HISTORY record;
};

// The entries of one basket send, in the order they were added.
using PRICE_HISTORY_BATCH = std::vector<PRICE_HISTORY_ENTRY>;

class COrderSlippagePriceHistory {
public:
    static constexpr const char* kFileName = "OrderSlippagePriceHistoryData.dat";
    // The length byte is read as signed: longer keys stay in memory only.
    static constexpr size_t kMaxKeyLength = 127;
    using LogSink = std::function<void(const std::string&)>;

    // Loads the file of the program folder (GetProgramFolder()). Lines worth a trace go to `log`.
    explicit COrderSlippagePriceHistory(LogSink log = {});
    virtual ~COrderSlippagePriceHistory();
    COrderSlippagePriceHistory(const COrderSlippagePriceHistory&) = delete;
    COrderSlippagePriceHistory& operator=(const COrderSlippagePriceHistory&) = delete;

    // ---- interface thread ----
    // Note the order: ask before bid. Adds an entry to the caller's batch (made on first use) and
    // remembers it for SetLastEntryShares. Nothing is written and the map is not touched.
    void AddEntry(std::string_view symbol, std::string_view key, float ask, float bid, float last, int32_t shares,
                  std::unique_ptr<PRICE_HISTORY_BATCH>& batch);
    // The quantity really ordered for the entry added last (after scaling and rounding).
    void SetLastEntryShares(int32_t shares);
    // Hands the batch to the saving worker and returns at once; an empty or missing batch does nothing.
    void SaveAsync(std::unique_ptr<PRICE_HISTORY_BATCH> batch);

    // ---- any thread ----
    // The stored price, or -1 when the key is not stored; the share total through `shares` when given
    // and found.
    float GetBidPrice(std::string_view symbol, std::string_view key, int32_t* shares = nullptr) const;
    float GetAskPrice(std::string_view symbol, std::string_view key, int32_t* shares = nullptr) const;
    float GetLastPrice(std::string_view symbol, std::string_view key, int32_t* shares = nullptr) const;
    float GetMidPrice(std::string_view symbol, std::string_view key, int32_t* shares = nullptr) const;
    // The stored share total, or 0.
    int32_t GetShares(std::string_view symbol, std::string_view key) const;

    // Waits until every save handed over so far has ended.
    void WaitForSaves();
    // Saves ended since construction.
    uint64_t GetSavesDone() const;
    // A copy of the map (map key -> record).
    std::map<std::string, PRICE_HISTORY> Snapshot() const;
    const std::string& GetPath() const { return m_path; }
    // What the load found wrong with the file, in words for the trader; empty when it read whole.
    std::string GetLoadNotice() const;
    // Where what the trader must see of a later save goes (a save that cannot open the file, damage
    // found while saving), besides the log; none by default. Set before the first save.
    void SetNoticeSink(LogSink notice) { m_notice = std::move(notice); }

    // Reads the records of a file's bytes in order, up to the first one that is cut off or damaged (a
    // length byte of 128 or more); returns where the last whole record ends.
    static size_t ReadRecords(const unsigned char* data, size_t size,
                              const std::function<void(std::string_view key, const PRICE_HISTORY&)>& onRecord);

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Map = std::unordered_map<std::string, PRICE_HISTORY, KeyHash, std::equal_to<>>;

    // Opens (creating) and locks the file, emptying it when it was last modified on another day; -1
    // when it cannot be opened or another holder has it.
    int OpenFile();
    void Load();
    // The worker's save of one batch: 1 when the file could not be opened (the map still takes the
    // entries), else 0.
    int Save(PRICE_HISTORY_BATCH& batch);
    // Cuts the open file back to the end of its last whole record before an append, after copying a
    // damaged file aside. False when the file must not be written (its copy could not be made).
    bool CutBackToWholeRecords(int fd);
    // Copies the damaged file aside; false (and the file is never cut) when the copy fails.
    bool KeepDamaged(const std::string& why, size_t records, bool atLoad);
    void WorkerLoop();
    bool Find(std::string_view symbol, std::string_view key, PRICE_HISTORY& out) const;
    float Price(std::string_view symbol, std::string_view key, int32_t* shares, float PRICE_HISTORY::*field) const;

    std::string m_path;
    LogSink m_log;
    LogSink m_notice;
    mutable CCriticalSection m_lock;   // the map
    Map m_map;
    // Where the file's last whole record ends (worker and constructor only).
    uint64_t m_wholeEnd = 0;
    bool m_wholeEndKnown = false;   // false while the file's contents were never read
    bool m_damageKept = false;      // the damaged file was copied aside (worker and constructor only)
    bool m_keepFile = false;        // damaged and not copied: never cut (worker and constructor only)
    bool m_saveFailing = false;     // the last save could not open the file (worker only)
    std::string m_loadNotice;       // set by the constructor only
    // The batch that got the last entry (interface thread).
    PRICE_HISTORY_BATCH* m_lastBatch = nullptr;

    // The saving worker: batches in hand-over order.
    mutable std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::condition_variable m_idleSignal;
    std::deque<std::unique_ptr<PRICE_HISTORY_BATCH>> m_queue;
    bool m_saving = false;
    bool m_stop = false;
    uint64_t m_savesDone = 0;
    std::thread m_worker;
};
