/*
 * Carries symbol and group changes both ways between a session and the hooks object, and turns
 * failed statuses into log lines. Connect creates the object, registers a sink for its events and
 * then sends the application key; until Connect has run, LinkSymbol does nothing. Incoming events
 * reach the session through the sink, which calls back into this class.
 */
#include "session/ESignalEventListener.h"

#include "session/Client.h"
#include "session/EventSink.h"

#include <exception>

ESignalEventListener::ESignalEventListener(Client* session) : m_pSession(session) {}

ESignalEventListener::~ESignalEventListener()
{
    // Events are stopped first, and the sink is deleted only after the hooks object that was given
    // its pointer has been destroyed.
    if (m_pSink && m_pHooks)
        m_pHooks->Unadvise(m_nCookie);
    if (m_bHolder && m_pHooks) {
        // The application is told to close the window it keeps for this program.
        uint32_t handle = 0;
        m_pHooks->GetWindowHandle(handle);
        m_pHooks->WindowMessage(handle, 16, 0, 0);
        m_pHooks.reset();
    }
    m_bHolder = false;
    delete m_pSink;
    m_pSink = nullptr;
}

void ESignalEventListener::Connect()
{
    try {
        VendorStatus status;
        bool noInterface = false;
        // Set before creation, so after a failed attempt LinkSymbol logs "Invalid pointer" instead
        // of returning silently.
        m_bHolder = true;
        m_pHooks = CreateVendorHooks(status, noInterface);
        // A null object with noInterface set is no error: Connect goes on without one and
        // registers for no events.
        if (!m_pHooks && !noInterface && !status.ok) {
            ReportError(status.message);
            return;
        }
        if (!m_pSink)
            m_pSink = new EventSink(this);
        bool advised = false;
        if (m_pHooks) {
            status = m_pHooks->Advise(m_pSink, m_nCookie);
            if (!status.ok) {
                ReportError(status.message);
                return;
            }
            advised = true;
        }
        if (advised && m_pHooks) {
            status = m_pHooks->SetApplication(kVendorApplicationKey);
            if (!status.ok)
                ReportError(status.message);
        }
    } catch (const std::exception&) {
        // Only the link's own errors are reported; anything else leaves the link as it stands.
    }
}

void ESignalEventListener::LinkSymbol(const std::string& symbol, int32_t group)
{
    if (!m_bHolder)
        return;
    if (!m_pHooks) {
        ReportError("Invalid pointer");
        return;
    }
    const VendorStatus status = m_pHooks->LinkSymbol(symbol, group);
    if (!status.ok)
        ReportError(status.message);
}

void ESignalEventListener::OnSymbolGroupChange(const std::string& symbol, int32_t group)
{
    if (m_pSession)
        m_pSession->LinkSymbolToGroup(symbol, group);
}

void ESignalEventListener::ReportError(const std::string& message) { WriteLog("eSignal Error: " + message); }

void ESignalEventListener::SetCurrentPage(const std::string& page)
{
    if (m_pHooks)
        m_pHooks->SetCurrentPage(page);
}

void ESignalEventListener::WriteLog(const std::string& line)
{
    if (m_pSession)
        m_pSession->WriteLog(line);
}
