// Client: the basket store and the basket-quantity history the session owns, and the session's side of
// the store (settings, message center, the "Basket Information" box).

#include "session/Client.h"

#include <map>
#include <mutex>

#include "foundation/LogHelpers.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketQtyHistory.h"
#include "marketdata/CStockCache.h"
#include "marketdata/IBasketStoreHost.h"
#include "platform/ui/ModalService.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/ProfileSettings.h"

class Client::BasketHost : public IBasketStoreHost {
public:
    explicit BasketHost(Client& clientIn) : client(clientIn) {}

    // Resolved the way start-up made it (a folder without a drive lies under the program's folder); a
    // folder that has gone since is made again.
    std::string GetBasketFolder() override
    {
        std::string folder = client.settings->basketDirectory;
        NormalizePath(folder);
        return folder;
    }
    bool IsDateInBasketName() override { return client.settings->layout.dateInBasketName != 0; }
    uint32_t GetMaxShares() override { return client.settings->layout.maxShares; }
    std::string GetCostOfCarrySell() override { return client.settings->layout.costOfCarrySell; }
    std::string GetCostOfCarryBuy() override { return client.settings->layout.costOfCarryBuy; }
    void AddStatusText(const std::string& text, bool show) override { client.AddStatusText(text, show ? TRUE : FALSE); }
    void ShowBasketError(const std::string& text) override
    {
        MessageBox(nullptr, text, "Basket Information", MB_OK | MB_ICONERROR);
    }
    void WriteLog(const std::string& text) override { client.WriteLog(text); }

private:
    Client& client;
};

void Client::CreateBasketStore()
{
    if (!basketHost)
        basketHost = std::make_shared<BasketHost>(*this);
    auto store = std::make_unique<CBasketMan>(*basketHost);
    store->LoadBaskets();
    std::lock_guard hold(BasketStoreLock());
    basketStore = std::move(store);
}

void Client::ReportRejectedBaskets()
{
    if (!basketStore)
        return;
    // A basket the trader made that did not load is said where the trader looks and kept in the log.
    for (const std::string& fault : basketStore->GetRejectedFaults()) {
        WriteLog(fault);
        AddStatusText(fault, TRUE);
    }
}

void Client::ResetBasketFlags()
{
    if (basketStore)
        basketStore->ResetIndexShares();
}

void Client::SubscribeMissingSymbols(const std::string& basketName)
{
    std::vector<std::string> symbols;
    if (basketStore) {
        std::lock_guard hold(basketStore->Lock());
        if (CBasket* basket = basketStore->FindBasket(basketName))
            for (const auto& [symbol, shares] : basket->m_mapSymbols)
                symbols.push_back(symbol);
    }
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    std::vector<std::string> missing;
    for (const std::string& symbol : symbols) {
        CMsgLevel1 quote;
        if (!cache || !cache->GetLevel1(symbol.c_str(), &quote))
            missing.push_back(symbol);
    }
    PostBulkSubscription(nullptr, missing);
}

void Client::ReloadBasketEntries(const std::string& basketName)
{
    BasketSlotChanged changed{basketName, true};
    CWindowEvents::Publish(*this, changed);
}

void Client::RestartBasketEntry(const std::string& basketName)
{
    BasketSlotChanged changed{basketName, false};
    CWindowEvents::Publish(*this, changed);
}
