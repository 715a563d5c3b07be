// Reads arbitrary bytes as a basket file. A basket that reads and validates is written and read
// again: the second read must accept it (unless the written decimals moved a value across a limit) with the same name, symbols and shares (to 2 decimals).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marketdata/CBasketMan.h"
#include "marketdata/IBasketStoreHost.h"

namespace {

class Host : public IBasketStoreHost {
public:
    std::string GetBasketFolder() override { return "/nonexistent"; }
    bool IsDateInBasketName() override { return false; }
    uint32_t GetMaxShares() override { return 100000; }
    std::string GetCostOfCarrySell() override { return "5"; }
    std::string GetCostOfCarryBuy() override { return "3"; }
    void AddStatusText(const std::string&, bool) override {}
    void ShowBasketError(const std::string&) override {}
    void WriteLog(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host host;
    CBasketMan store(host);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CBasket basket;
    const BOOL good = store.ReadBasketText(text, "fuzz.bsk", &basket);
    if (static_cast<int>(basket.m_mapSymbols.size()) > CBasketMan::kMaxSymbols)
        abort();
    if (!good) {
        if (basket.m_strError.empty())
            abort();
        return 0;
    }
    store.UpdateBasketRates(&basket);
    const std::string written = store.FormatBasketFile(&basket);
    CBasket back;
    if (!store.ReadBasketText(written, "fuzz.bsk", &back)) {
        // The writer keeps 6 decimals of the DRM base and 2 of the shares, which can move a value across
        // a limit; any other refusal of a basket just written is a fault.
        const std::string& fault = back.m_strError;
        if (fault.rfind("DRM Base and ABPMV", 0) == 0 || fault.rfind("Number of shares", 0) == 0 ||
            fault.rfind("Shares cannot be 0", 0) == 0)
            return 0;
        abort();
    }
    if (back.m_strName != basket.m_strName || back.m_strIndex != basket.m_strIndex ||
        back.m_mapSymbols.size() != basket.m_mapSymbols.size() || back.m_bDRM != basket.m_bDRM)
        abort();
    for (const auto& [symbol, shares] : basket.m_mapSymbols) {
        const BASKET_SHARES* again = back.GetShares(symbol);
        if (!again)
            abort();
        const double a = basket.m_bDRM ? shares->dDRMShares : shares->dQuantity;
        const double b = basket.m_bDRM ? again->dDRMShares : again->dQuantity;
        if (std::isfinite(a) && std::fabs(a) < 1e12 && std::fabs(a - b) > 0.005 + 1e-9 * std::fabs(a))
            abort();
    }
    return 0;
}
