#pragma once
// How many baskets each wave was sent with today, so the index arbitrage window can rebuild its waves
// when the program restarts during the day. Kept in "BasketQtyHistoryData.dat" beside the program:
// records {key length byte (0..127), key bytes, int32 quantity little endian}, no header. A file last
// modified before today (local date) is emptied when it is loaded.
//
// Threads: every operation may run on the interface or a network thread; the maps are guarded by m_cs
// (taken after the basket store's lock). Saves run on one saver thread of the history: requests that
// come while it writes are coalesced into one more save, and the thread is joined (after a last pending
// save) before the history goes. A save writes beside the file, syncs and renames, so a failed save keeps
// the previous file.
//
// A file that does not read whole (a length byte over 127, a record cut short, a file over
// kMaxFileBytes) is copied aside first ("<file>.damaged-<date>_<time>"), so the next save, which
// writes only what was read, loses nothing. A file that cannot be read at all, or whose copy cannot
// be made, is never written this session. Either way GetLoadNotice() says what happened, for the
// session to log and show once.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/CCriticalSection.h"
#include "platform/core/WinTypes.h"

class CBasketQtyHistory {
public:
    static constexpr const char* kFileName = "BasketQtyHistoryData.dat";
    // The length byte is read as a signed byte: longer keys cannot be stored.
    static constexpr size_t kMaxKeyBytes = 127;
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // Beside the program; loads the file.
    CBasketQtyHistory();
    // At a real path (tests); loads the file.
    explicit CBasketQtyHistory(std::string path);
    virtual ~CBasketQtyHistory();
    CBasketQtyHistory(const CBasketQtyHistory&) = delete;
    CBasketQtyHistory& operator=(const CBasketQtyHistory&) = delete;

    // Where damage and skipped keys are reported (the session's message log); none by default.
    void SetLogger(std::function<void(const std::string&)> logger);

    // Reads today's file into the maps (state 0), or empties a file of an earlier day.
    void Load();
    // thisRun: state 1 (recorded or taken up in this run), else 0.
    void SetQty(const std::string& waveId, int quantity, BOOL thisRun);
    // -1 when the wave is absent.
    int GetQty(const std::string& waveId);
    // 0 read from today's file, 1 taken up this run, -1 absent.
    int GetSessionQty(const std::string& waveId);
    void SetSessionQty(const std::string& waveId, int state);
    // Asks the saver thread to rewrite the file; returns at once.
    void SaveAsync();
    // Rewrites the file now: 0 written, 1 not written (the old file stays).
    int Save();
    const std::string& GetPath() const { return m_path; }
    // What the load found wrong with the file, in words for the trader; empty when it read whole.
    std::string GetLoadNotice() const;

    enum class PARSE { kWhole, kCut, kDamaged };
    // The records of a file's bytes, fn per whole record. Stops at a record cut short (kCut) or at a
    // length byte over 127 (kDamaged).
    static PARSE ParseRecords(std::string_view bytes, const std::function<void(const std::string&, int32_t)>& fn);
    // The file's bytes for the quantities; keys over 127 bytes are left out and counted in *skipped.
    static std::string FormatRecords(const std::map<std::string, int32_t>& quantities, size_t* skipped = nullptr);

private:
    void Log(const std::string& text);
    // The file is there but does not read: it stays as it is and is never written this session.
    void KeepUnread(const std::string& why);
    void SaverLoop();

    std::string m_path;
    mutable CCriticalSection m_cs;
    std::map<std::string, int32_t> m_mapQty;   // m_cs
    std::map<std::string, int> m_mapSession;   // m_cs
    std::function<void(const std::string&)> m_logger;   // m_cs
    std::string m_loadNotice;   // m_cs
    bool m_keepFile = false;    // m_cs: the file did not read and has no copy: never written
    bool m_keepLogged = false;  // m_cs: a refused save was logged once

    std::mutex m_fileLock;   // one rewrite of the file at a time
    std::mutex m_saverLock;  // the saver's flags and thread
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stop = false;
    std::thread m_saver;
};
