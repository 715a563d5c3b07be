#pragma once
// The basket store: every index-arbitrage basket of the session, read from the basket folder's ".bsk"
// files at start-up, the baskets whose files were refused (with their fault texts), and the wave order
// templates of the wave senders. It alone reads, validates and writes basket files.
//
// A basket file is text, one item per line (written with CRLF, read with CRLF or LF), every line trimmed:
//   [Name] / name / [Ratio] / ratio / [Index] / index / [DRM] / "flag<TAB>base" / [Date] / MM/DD/YYYY /
//   [ABPMV] / abpmv / [Symbol<TAB>Shares] / then one "SYMBOL<TAB>shares" line per symbol (at most 200).
// Keywords match without regard to case; the symbol header may be an empty line, and a file may end
// right after the ABPMV. Files are written beside the old one, synced and renamed over it, so a failed
// save keeps the old file.
//
// Threads: the lists, the templates, every basket's maps and the wave sets are guarded by one lock,
// Lock() (BasketStoreLock.h). A basket pointer is good only while it is held; baskets are deleted under
// it. Reading and writing files, message boxes and combo filling happen outside it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/BasketStoreLock.h"
#include "marketdata/CBasket.h"
#include "marketdata/IComboBox.h"
#include "platform/core/WinTypes.h"

class IBasketStoreHost;
struct CMsgOrder;

class CBasketMan {
public:
    static constexpr size_t kMaxNameLength = 20;
    static constexpr size_t kMaxIndexLength = 7;
    static constexpr int kMaxSymbols = 200;
    // A basket file of 200 symbols is a few kilobytes; anything past this is not read.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr const char* kOpenPositions = "OpenPositions";

    explicit CBasketMan(IBasketStoreHost& host);
    virtual ~CBasketMan();
    CBasketMan(const CBasketMan&) = delete;
    CBasketMan& operator=(const CBasketMan&) = delete;

    CCriticalSection& Lock() { return BasketStoreLock(); }

    // The start-up load: the folder, quietly.
    void LoadBaskets();
    // Adds every basket file of the folder (only the start date's with "Date In Basket Name"): good ones
    // to m_vecBaskets, refused ones to m_vecRejected. report: each result to the message center.
    BOOL LoadBasketDirectory(BOOL report);
    // The first loaded basket of that name, without regard to case; null when none (lock held).
    CBasket* FindBasket(const std::string& name);
    // Empties the combo; with placeholders adds "" and "_NAB_" (item data 0); then the loaded baskets'
    // names in list order, each with its 1-based list position as item data; selects nothing.
    void FillBasketCombo(IComboBox& combo, BOOL placeholders);

    // Reads one file (stored or real path) into an empty basket and validates it in file mode; FALSE
    // with the fault in the basket's m_strError.
    BOOL ReadBasketFile(const std::string& path, CBasket* basket);
    // The same for a file's bytes, in any encoding TextEncoding reads (path only names the file in fault texts).
    BOOL ReadBasketText(std::string_view text, const std::string& path, CBasket* basket);
    // Replaces the file with the basket; FALSE with the fault in m_strError, the old file kept whole.
    BOOL WriteBasketFile(const std::string& path, CBasket* basket);
    // The bytes WriteBasketFile writes.
    std::string FormatBasketFile(CBasket* basket);
    // parse: the flag and base from the text; else the text ("%d\t%f") from them. TRUE.
    BOOL ConvertDrmText(std::string& text, int& drm, float& base, BOOL parse);
    // File mode: the first fault into m_strError (an invalid or past expiration becomes the start time
    // silently). Dialog mode: the first fault of steps 1-8 in a "Basket Information" box.
    BOOL ValidateBasket(CBasket* basket, BOOL fileMode);
    // The three carry factors from the "CostOfCarry" rates and the days to expiration.
    void UpdateBasketRates(CBasket* basket);
    void ResetEffectivePrices();

    // Where a basket of that name is kept: folder + "\" + name [+ start date "%Y%m%d"] + ".bsk" (stored
    // form; the store maps it when it opens the file).
    std::string GetBasketFilePath(const std::string& name);

    // ---- list changes and copies (each takes the lock) ----
    // Appends a basket to the loaded ones and returns it.
    CBasket* AddBasket(std::unique_ptr<CBasket> basket);
    // Removes a loaded basket and deletes it; false when it is not loaded.
    bool DeleteBasket(CBasket* basket);
    std::vector<std::string> GetBasketNames();
    // The fault texts of the refused baskets, in the order they were refused.
    std::vector<std::string> GetRejectedFaults();
    // Every loaded basket's executed index shares back to 0.
    void ResetIndexShares();

    std::vector<std::unique_ptr<CBasket>> m_vecBaskets;
    std::vector<std::unique_ptr<CBasket>> m_vecRejected;
    // Key: basket name "!" wave id; the wave senders' order templates, owned here.
    std::map<std::string, std::unique_ptr<CMsgOrder>> m_mapWaveOrders;
    std::string m_strDelimiters = "\t\n, ";

private:
    // The first fault of steps 1-8 (and 10-11 in file mode), empty when the basket is good.
    std::string CheckBasket(CBasket* basket, bool fileMode);

    IBasketStoreHost& m_host;
};
