#pragma once
// Receives the vendor application's events for its listener. Events raised on another thread are
// handed to the interface thread, where the session's windows are touched.

#include "session/IVendorHooks.h"

#include <memory>

class ESignalEventListener;

class EventSink : public IVendorEvents {
public:
    explicit EventSink(ESignalEventListener* listener);
    ~EventSink() override;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    int32_t OnSymbolGroupChangeEvent(const std::string& symbol, int32_t group, int32_t unused) override;
    int32_t OnEntitledValid() override;

private:
    void SymbolGroupChange(const std::string& symbol, int32_t group);
    void EntitledValid();

    ESignalEventListener* m_pListener;
    // Work posted to the interface thread runs only while the sink lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
