// Client: phantom positions (symbols the trader marks by hand or a price alert marks) and the
// personal ticker's counts.

#include "session/Client.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"


// Keeps two tallies per symbol, phantomPositions and phantomCounts, both guarded by phantomLock. A
// change command creates a missing record at zero, moves it by one and removes it once the count
// is zero or less, so the getters answer 0 for a symbol without a record. A change of position is
// also passed to the ticker and told in a line there, after the lock is released; a change of
// count stays silent. Loading and saving leave both tallies alone and hand the work to a window.
void Client::ChangePhantomPosition(const std::string& symbol, int command)
{
    char text[160];
    bool shown = false;
    {
        std::lock_guard<std::mutex> lock(phantomLock);
        auto it = phantomPositions.find(symbol);
        if (it == phantomPositions.end()) {
            auto record = std::make_unique<CMsgPosition>();
            record->SetSymbol(symbol);
            record->shares = 0;
            it = phantomPositions.emplace(symbol, std::move(record)).first;
        }
        if (command == kPhantomIncrease)
            ++it->second->shares;
        else if (command == kPhantomDecrease)
            --it->second->shares;
        // Kept in a flag because the erase below ends the iterator. A decrease for an unknown
        // symbol goes from 0 to -1, so its new record is removed again at once.
        shown = it->second->shares > 0;
        if (shown) {
            std::snprintf(text, sizeof(text), "Phantom position for %s is %d share(s)", symbol.c_str(),
                          it->second->shares);
        } else {
            std::snprintf(text, sizeof(text), "Removed phantom position for %s", symbol.c_str());
            phantomPositions.erase(it);
        }
    }
    UpdateTickerPhantom(symbol, shown, false);
    AddTickerLine(text, 0xFFFFFF);
}

void Client::ChangePhantomCount(const std::string& symbol, int command)
{
    std::lock_guard<std::mutex> lock(phantomLock);
    auto it = phantomCounts.find(symbol);
    if (it == phantomCounts.end()) {
        auto record = std::make_unique<CMsgPosition>();
        record->SetSymbol(symbol);
        record->shares = 0;
        it = phantomCounts.emplace(symbol, std::move(record)).first;
    }
    if (command == kPhantomIncrease)
        ++it->second->shares;
    else if (command == kPhantomDecrease)
        --it->second->shares;
    // A count of 1 that is decreased reaches 0 and goes, and so does a record just created by a
    // command that is neither increase nor decrease.
    if (it->second->shares <= 0)
        phantomCounts.erase(it);
}

int32_t Client::GetPhantomShares(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(phantomLock);
    auto it = phantomPositions.find(symbol);
    return it == phantomPositions.end() ? 0 : it->second->shares;
}

int32_t Client::GetPhantomCount(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(phantomLock);
    auto it = phantomCounts.find(symbol);
    return it == phantomCounts.end() ? 0 : it->second->shares;
}

void Client::LoadSavePhantomPositions(bool load)
{
    WriteLog(load ? "***** Load Phantom Positions - Start *****" : "***** Save Phantom Positions - Start *****");
    // The ticker keeps the phantom symbols in its own settings record: it takes them again without
    // subscribing (load) or copies its list into the record (save).
    {
        // The event carries the direction; the object lock keeps the window list steady during
        // delivery.
        PhantomPositionsStored stored{load};
        CSingleLock lock(objectLock);
        CWindowEvents::DeliverToFirst(openWindows, stored);
    }
    WriteLog(load ? "***** Load Phantom Positions - Stop *****" : "***** Save Phantom Positions - Stop *****");
}
