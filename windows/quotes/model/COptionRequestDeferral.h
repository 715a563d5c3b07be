#pragma once
// A chain request that waits for the underlying's market data: the timer sends it as soon as the
// symbol data is there (within 2 seconds), else after 2 seconds with reference price 0, and only for
// the underlying it was meant for.

#include <cstdint>
#include <string>

class COptionRequestDeferral {
public:
    enum class Action { None, Wait, SendWithPrice, SendWithoutPrice };

    void Defer(int64_t nowSeconds, const std::string& underlying);
    void ClearFlag() { m_deferred = false; }
    bool IsDeferred() const { return m_deferred; }
    // One timer tick for the current underlying.
    Action Tick(int64_t nowSeconds, const std::string& underlying, bool hasSymbolData);

private:
    bool m_deferred = false;
    int64_t m_since = 0;
    std::string m_underlying;
};
