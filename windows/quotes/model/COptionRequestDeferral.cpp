/*
 * Holds back one chain request: Defer arms it with a time and an underlying, and Tick tells the
 * caller when to send it.
 */
#include "windows/quotes/model/COptionRequestDeferral.h"

void COptionRequestDeferral::Defer(int64_t nowSeconds, const std::string& underlying)
{
    m_since = nowSeconds;
    m_underlying = underlying;
    m_deferred = true;
}

COptionRequestDeferral::Action COptionRequestDeferral::Tick(int64_t nowSeconds, const std::string& underlying,
                                                            bool hasSymbolData)
{
    if (underlying.empty() || !m_deferred)
        return Action::None;
    if (nowSeconds - m_since < 2) {
        if (!hasSymbolData)
            return Action::Wait;
        m_deferred = false;
        m_underlying.clear();
        return Action::SendWithPrice;
    }
    m_deferred = false;
    // The flag is already cleared here, so a request deferred for another underlying is dropped
    // for good.
    return !m_underlying.empty() && m_underlying == underlying ? Action::SendWithoutPrice : Action::None;
}
