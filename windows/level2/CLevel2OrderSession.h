#pragma once
// The order builder's view of the session for a Level 2 window: the cache, the builder's settings
// (copied at start and whenever the settings change), the hours, the log and the best price.

#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "session/SessionFacets.h"

class CLevel2OrderSession : public IOrderSession {
public:
    // The window's settings, orders, market data and log facets (each may be null).
    explicit CLevel2OrderSession(const SESSION_FACETS& session);
    void Reload();

    CStockCache* GetStockCache() override;
    const ORDER_BUILDER_SETTINGS& GetOrderBuilderSettings() override { return m_settings; }
    bool IsExtendedHours() override;
    void WriteLog(const std::string& text) override;
    BOOL GetBestPrice(CMsgOrder& order, BOOL take) override;

private:
    SESSION_FACETS m_facets;
    ORDER_BUILDER_SETTINGS m_settings;
};
