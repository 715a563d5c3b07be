#include "marketdata/CStockCache.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"

namespace {

std::string_view TrimmedSymbol(const CMessage& message)
{
    std::string_view s = FieldText(message.symbol);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// Bytes of the record a waiting copy must hold: only the types a symbol record applies are worth
// holding (the rest leave a record unchanged), and each is copied by its fixed record size.
std::size_t WaitingRecordSize(int32_t type)
{
    switch (type) {
    case M_INFO: return sizeof(CMsgInfo);
    case M_LEVEL1: return sizeof(CMsgLevel1);
    case M_LEVEL2: return sizeof(CMsgLevel2);
    case M_TRADE: return sizeof(CMsgTrade);
    default: return 0;
    }
}

const char* Text(const std::string& s)
{
    return s.c_str();
}

}  // namespace

CStockCache::CStockCache()
{
    symbolMap.rehash(30017);
}

CStockCache::~CStockCache()
{
    std::lock_guard guard(cacheLock);
    RemoveAll();
}

void CStockCache::RemoveAll()
{
    symbolMap.clear();
    symbolList.clear();
    waitingBySymbol.clear();
    waitingMessages.clear();
}

CMsgSymbolData* CStockCache::Find(const char* symbol)
{
    if (!symbol)
        return nullptr;
    const auto it = symbolMap.find(std::string_view(symbol));
    return it == symbolMap.end() ? nullptr : it->second;
}

BOOL CStockCache::UpdateFromMessage(CMessage* message, BOOL queueIfMissing)
{
    if (!message || message->type < 100 || message->type > 199)
        return TRUE;

    std::lock_guard guard(cacheLock);
    if (message->type == M_LEVEL2 && message->size >= static_cast<int32_t>(sizeof(CMsgLevel2))) {
        const auto& level2 = *static_cast<const CMsgLevel2*>(message);
        if (level2.symbol[0] == '\0') {
            ClearFeedAllSymbols(level2.market);
            return TRUE;
        }
        ApplyLevel2Control(level2);
    }

    const std::string_view key = TrimmedSymbol(*message);
    CMsgSymbolData* record = nullptr;
    bool created = false;
    if (const auto it = symbolMap.find(key); it != symbolMap.end()) {
        record = it->second;
    } else if (message->type != M_SYMBOL_DATA) {
        if (queueIfMissing)
            QueueWaitingMessage(*message);
        return TRUE;
    } else {
        const std::string name(key);
        symbolList.push_back(std::make_unique<CMsgSymbolData>(name.c_str()));
        record = symbolList.back().get();
        symbolMap.emplace(name, record);
        created = true;
    }

    int quoteActivity = 0;
    int tradeActivity = 0;
    if (!record->Update(message, &quoteActivity, &tradeActivity, nullptr, regularSession.load()))
        return FALSE;
    if (created && queueIfMissing)
        ReplayWaitingMessages(*static_cast<CMsgSymbolData*>(message));
    return TRUE;
}

void CStockCache::ApplyLevel2Control(const CMsgLevel2& message)
{
    const int32_t feed = message.market;
    const int32_t code = static_cast<int32_t>(message.reference);
    if (code != -2 && code != -3 && code != -4)
        return;
    if (code == -3 && message.symbol[0] == '*') {
        for (auto& record : symbolList)
            record->RemoveMarketMaker(feed, message.MMID());
        return;
    }
    const auto it = symbolMap.find(TrimmedSymbol(message));
    if (it == symbolMap.end())
        return;
    CMsgSymbolData* record = it->second;
    if (code == -2)
        record->ClearFeed(feed);
    else if (code == -3)
        record->RemoveMarketMaker(feed, message.MMID());
    else
        record->RemoveLevel2Price(feed, message.askPrice);
}

void CStockCache::ClearFeedAllSymbols(int32_t feed)
{
    for (auto& record : symbolList)
        record->ClearFeed(feed);
}

void CStockCache::QueueWaitingMessage(const CMessage& message)
{
    const std::size_t bytes = WaitingRecordSize(message.type);
    if (bytes == 0 || message.size < static_cast<int32_t>(bytes))
        return;

    WaitingMessage copy;
    copy.symbolField.assign(FieldText(message.symbol));
    copy.bytes = std::make_unique<char[]>(bytes);
    std::memcpy(copy.bytes.get(), &message, bytes);
    auto& mine = waitingBySymbol[copy.symbolField];
    waitingMessages.push_back(std::move(copy));
    mine.push_back(std::prev(waitingMessages.end()));

    // Orphans of one symbol must not crowd out every other symbol: each symbol keeps its newest copies,
    // and the whole list stays bounded.
    if (mine.size() > kMaxWaitingPerSymbol)
        DropWaiting(mine.front());
    if (waitingMessages.size() > kMaxWaitingTotal)
        DropWaiting(waitingMessages.begin());
}

// Removes one copy that is the oldest of its symbol.
void CStockCache::DropWaiting(WaitingList::iterator it)
{
    const auto bySymbol = waitingBySymbol.find(it->symbolField);
    bySymbol->second.pop_front();
    if (bySymbol->second.empty())
        waitingBySymbol.erase(bySymbol);
    waitingMessages.erase(it);
}

void CStockCache::ReplayWaitingMessages(CMsgSymbolData& snapshot)
{
    const auto bySymbol = waitingBySymbol.find(FieldText(snapshot.symbol));
    if (bySymbol == waitingBySymbol.end())
        return;
    const std::deque<WaitingList::iterator> held = std::move(bySymbol->second);
    waitingBySymbol.erase(bySymbol);
    for (const auto it : held) {
        auto* copy = reinterpret_cast<CMessage*>(it->bytes.get());
        UpdateFromMessage(copy, FALSE);
        // The snapshot handed on to the windows carries the held updates too.
        snapshot.Update(copy, nullptr, nullptr, nullptr, 1);
        waitingMessages.erase(it);
    }
}

BOOL CStockCache::GetSymbolData(const char* symbol, CMsgSymbolData& out)
{
    if (!symbol || !*symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find %s in symbol map", symbol);
        return FALSE;
    }
    out.CopyFrom(*record);
    return TRUE;
}

BOOL CStockCache::GetLevel1(const char* symbol, CMsgLevel1* out, int* dayVolume, CMsgTrade* lastTrade)
{
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        if (symbol)
            errorText = Format("Can't find %s in symbol map", symbol);
        return FALSE;
    }
    if (out)
        *out = record->level1;
    if (dayVolume)
        *dayVolume = static_cast<int>(record->summary.volume);
    if (lastTrade)
        *lastTrade = record->lastTrade;
    return TRUE;
}

BOOL CStockCache::GetSymbolInfo(const char* symbol, CMsgInfo* out)
{
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        if (symbol)
            errorText = Format("Can't find %s in symbol map", symbol);
        return FALSE;
    }
    if (out)
        *out = record->info;
    return TRUE;
}

BOOL CStockCache::GetRecentActivity(const char* symbol, RecentActivity* out, BOOL onlyIfChanged)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find %s in symbol map", symbol);
        return FALSE;
    }
    return record->GetRecentActivity(out, onlyIfChanged) ? TRUE : FALSE;
}

BOOL CStockCache::IsNasdaqListed(const char* symbol)
{
    if (!symbol || !*symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    return record && record->info.codes[0] == 1;
}

BOOL CStockCache::GetLevel2(const char* symbol, const char* marketMaker, CMsgLevel2* out)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find %s", symbol);
        return FALSE;
    }
    const char* mm = marketMaker ? marketMaker : "";
    if (!record->GetLevel2ForMM(mm, out)) {
        errorText = Format("Can't get level 2 for stock '%s' and market maker '%s': %s", symbol, mm,
                           Text(record->errorText));
        return FALSE;
    }
    return TRUE;
}

BOOL CStockCache::GetBestLevel2(const char* symbol, float* bid, float* ask, BOOL excludeShort, BOOL arcx, BOOL bats,
                                BOOL nsdq, BOOL edga, BOOL edgx)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find %s", symbol);
        return FALSE;
    }
    const LEVEL2_EXCLUSIONS exclude{excludeShort, arcx, bats, nsdq, edga, edgx};
    if (!record->GetBestLevel2(bid, ask, nullptr, exclude)) {
        errorText = Format("Can't get best level 2 from stock '%s' data: %s", symbol, Text(record->errorText));
        return FALSE;
    }
    return TRUE;
}

BOOL CStockCache::GetBestECNBidAsk(const char* symbol, float* bid, float* ask)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("GetBestECNBidAsk - Can't find %s", symbol);
        return FALSE;
    }
    if (!record->GetBestECNBidAsk(bid, ask)) {
        errorText = Format("Can't get best ECN level 2 from stock '%s' data: %s", symbol, Text(record->errorText));
        return FALSE;
    }
    return TRUE;
}

BOOL CStockCache::GetTop(const char* symbol, int side, std::vector<CMsgLevel2>& out, float* price,
                         const MMSizeFilter* sizeFilter, float limit, BOOL excludeShort, BOOL arcx, BOOL bats,
                         BOOL nsdq, BOOL edga, BOOL edgx)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find stock '%s'", symbol);
        return FALSE;
    }
    const LEVEL2_EXCLUSIONS exclude{excludeShort, arcx, bats, nsdq, edga, edgx};
    if (!record->GetTop(side != 0, out, price, sizeFilter, limit, exclude)) {
        errorText = Format("Can't get top for stock '%s': %s", symbol, Text(record->errorText));
        return FALSE;
    }
    return TRUE;
}

BOOL CStockCache::GetTopSizes(const char* symbol, int* bidSize, int* askSize)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record) {
        errorText = Format("Can't find stock '%s'", symbol);
        return FALSE;
    }
    int32_t bid = 0;
    int32_t ask = 0;
    if (!record->GetBestTopSizes(&bid, &ask)) {
        errorText = Format("Can't get top sizes for '%s': %s", symbol, Text(record->errorText));
        return FALSE;
    }
    if (bidSize)
        *bidSize = bid;
    if (askSize)
        *askSize = ask;
    return TRUE;
}

BOOL CStockCache::GetInsidePrice(const char* symbol, BOOL bid, float* out)
{
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    CMsgLevel1 level1;
    float price = 0.0f;
    if (GetLevel1(symbol, &level1))
        price = bid ? level1.bidPrice : level1.askPrice;
    if (price == 0.0f) {
        float bestBid = 0.0f;
        float bestAsk = 0.0f;
        if (!GetBestLevel2(symbol, &bestBid, &bestAsk, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE))
            return FALSE;
        price = bid ? bestBid : bestAsk;
        if (price == 0.0f)
            return FALSE;
    }
    if (out)
        *out = price;
    return TRUE;
}

float CStockCache::GetListedBestQuote(const char* symbol, BOOL ask)
{
    if (!symbol || !*symbol)
        return 0.0f;
    std::lock_guard guard(cacheLock);
    CMsgSymbolData* record = Find(symbol);
    if (!record)
        return 0.0f;

    float result = 0.0f;
    const float level1Price = ask ? record->level1.askPrice : record->level1.bidPrice;
    if (IsNasdaqSymbol(symbol)) {
        result = level1Price;
    } else {
        static const char* const kListedMarketMakers[] = {"PSE", "CIN", "PHL", "CHI", "NYS", "AMX", "BOS", "NAQS"};
        float kept = 0.0f;
        for (const char* mm : kListedMarketMakers) {
            CMsgLevel2 quote;
            quote.bidPrice = quote.askPrice = 0.0f;
            quote.bidSize = quote.askSize = 0;
            if (!GetLevel2(symbol, mm, &quote))
                continue;
            const float value = ask ? quote.askPrice : quote.bidPrice;
            if (value <= 0.0f)
                continue;
            if (kept == 0.0f || (ask ? value < kept : value > kept))
                kept = value;
        }
        result = kept != 0.0f ? kept : level1Price;
    }
    if (result != 0.0f)
        return result;

    float bestBid = 0.0f;
    float bestAsk = 0.0f;
    if (GetBestECNBidAsk(symbol, &bestBid, &bestAsk))
        return ask ? bestAsk : bestBid;
    return 0.0f;
}

BOOL CStockCache::GetShavePrice(const char* symbol, int side, float* price, BOOL* found, float increment, BOOL arcx,
                                BOOL bats, BOOL nsdq, BOOL edga, BOOL edgx)
{
    static const MMSizeFilter kInetFilter = {{"INET", 100}};
    if (!symbol)
        return FALSE;
    std::lock_guard guard(cacheLock);
    float best = 0.0f;
    std::vector<CMsgLevel2> top;
    if (!GetTop(symbol, side, top, &best, &kInetFilter, 0.0f, FALSE, arcx, bats, nsdq, edga, edgx)) {
        errorText = Format(" Empty %s list for %s", side ? "Bid" : "Ask", symbol);
        return FALSE;
    }
    const CMsgLevel2* inet = nullptr;
    for (const auto& entry : top)
        if (entry.market == 31 || strncasecmp(entry.mmid, "INET", 4) == 0) {
            inet = &entry;
            break;
        }
    if (!inet) {
        if (found)
            *found = FALSE;
    } else {
        if (found)
            *found = TRUE;
        const std::string mm(inet->MMID());
        errorText = Format("GetShavePrice() : Found INET @ %f  - bid price=%f, ask price=%f, MM = %s, feed = %s",
                           static_cast<double>(best), static_cast<double>(inet->bidPrice),
                           static_cast<double>(inet->askPrice), mm.c_str(), GetFeedName(inet->market));
        const float step = increment == 0.0f ? 0.01f : increment;
        best = side ? best + step : best - step;
    }
    if (price)
        *price = best;
    return TRUE;
}

std::string CStockCache::GetErrorText()
{
    std::lock_guard guard(cacheLock);
    return errorText;
}

std::size_t CStockCache::GetSymbolCount()
{
    std::lock_guard guard(cacheLock);
    return symbolList.size();
}

std::size_t CStockCache::GetWaitingCount()
{
    std::lock_guard guard(cacheLock);
    return waitingMessages.size();
}
