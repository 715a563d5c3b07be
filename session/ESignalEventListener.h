#pragma once
// The link with the market-data vendor's desktop application: symbols the trader's window groups
// change go to the application with the group's number, and the application's group changes come
// back to the windows of that group. One per session, made at the first connect while "Use eSignal
// API" is set. Every failure goes to the message log; the trader sees none.

#include "session/IVendorHooks.h"

#include <memory>
#include <string>

class Client;
class EventSink;

// Identifies this program to the vendor's application.
inline constexpr const char* kVendorApplicationKey = "7C41E9A05B3D48F2A6E1D07C93B5F28E";
// Where the vendor's application keeps its settings, in stored form.
inline constexpr const char* kVendorIniFile = "c:\\windows\\winsig.ini";

class ESignalEventListener {
public:
    explicit ESignalEventListener(Client* session);
    virtual ~ESignalEventListener();
    ESignalEventListener(const ESignalEventListener&) = delete;
    ESignalEventListener& operator=(const ESignalEventListener&) = delete;

    void Connect();
    void LinkSymbol(const std::string& symbol, int32_t group);
    void OnSymbolGroupChange(const std::string& symbol, int32_t group);
    void ReportError(const std::string& message);
    // The sink's entitlement event: the vendor's current page handed to its object (failures unreported).
    void SetCurrentPage(const std::string& page);
    void WriteLog(const std::string& line);

private:
    bool m_bHolder = false;                // made by Connect, with or without an object
    std::unique_ptr<IVendorHooks> m_pHooks;
    EventSink* m_pSink = nullptr;
    int32_t m_nCookie = 0;
    Client* m_pSession;
};
