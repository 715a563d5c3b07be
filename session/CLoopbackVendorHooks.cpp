/*
 * Answers the vendor calls from memory, with state that the factory's closure and each object hold
 * jointly, so the call record outlives a released object. Calls go through Record, which logs them
 * and looks up a configured failure. Advise stores the sink that the two Raise functions later
 * call.
 */
#include "session/CLoopbackVendorHooks.h"

CLoopbackVendorHooks::CLoopbackVendorHooks(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    ++m_shared->objects;
}

CLoopbackVendorHooks::~CLoopbackVendorHooks()
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    --m_shared->objects;
    m_shared->calls.push_back("Release");
}

VendorHooksFactory CLoopbackVendorHooks::Factory(std::shared_ptr<Shared> shared, std::string createError, bool noInterface)
{
    return [shared, createError, noInterface](VendorStatus& status, bool& noIface) -> std::unique_ptr<IVendorHooks> {
        {
            // Scoped so the lock is free again before the constructor below takes it; the mutex is
            // not recursive.
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->calls.push_back("Create");
        }
        // Tested first, so it wins when an error text is given too; "Create" is already recorded
        // either way.
        if (noInterface) {
            noIface = true;
            return nullptr;
        }
        if (!createError.empty()) {
            status = VendorStatus::Fail(createError);
            return nullptr;
        }
        return std::make_unique<CLoopbackVendorHooks>(shared);
    };
}

VendorStatus CLoopbackVendorHooks::Record(const std::string& name, const std::string& call)
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->calls.push_back(call);
    // Looked up by bare method name, not the recorded text: with failures["LinkSymbol"] = "down",
    // LinkSymbol("ABC", 2) records "LinkSymbol ABC 2" and returns Fail("down"). The entry stays,
    // so later calls fail too.
    auto failure = m_shared->failures.find(name);
    return failure == m_shared->failures.end() ? VendorStatus::Ok() : VendorStatus::Fail(failure->second);
}

VendorStatus CLoopbackVendorHooks::SetApplication(const std::string& key) { return Record("SetApplication", "SetApplication " + key); }

VendorStatus CLoopbackVendorHooks::LinkSymbol(const std::string& symbol, int32_t group)
{
    return Record("LinkSymbol", "LinkSymbol " + symbol + " " + std::to_string(group));
}

VendorStatus CLoopbackVendorHooks::SetCurrentPage(const std::string& page) { return Record("SetCurrentPage", "SetCurrentPage [" + page + "]"); }

VendorStatus CLoopbackVendorHooks::GetWindowHandle(uint32_t& handle)
{
    // Set before the result is known, so a configured failure still fills the handle.
    handle = m_shared->windowHandle;
    return Record("GetWindowHandle", "GetWindowHandle");
}

VendorStatus CLoopbackVendorHooks::WindowMessage(uint32_t handle, uint32_t message, int32_t wparam, int32_t lparam)
{
    return Record("WindowMessage", "WindowMessage " + std::to_string(handle) + " " + std::to_string(message) + " " +
                                       std::to_string(wparam) + " " + std::to_string(lparam));
}

VendorStatus CLoopbackVendorHooks::Advise(IVendorEvents* sink, int32_t& cookie)
{
    VendorStatus status = Record("Advise", "Advise");
    if (status.ok) {
        // Record has released the lock by now; holding it across that call would deadlock. On
        // failure the sink and cookie stay untouched.
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->sink = sink;
        cookie = 7;
    }
    return status;
}

VendorStatus CLoopbackVendorHooks::Unadvise(int32_t cookie)
{
    VendorStatus status = Record("Unadvise", "Unadvise " + std::to_string(cookie));
    std::lock_guard<std::mutex> guard(m_shared->lock);
    // Cleared whatever the cookie, and even when a failure is returned.
    m_shared->sink = nullptr;
    return status;
}

int32_t CLoopbackVendorHooks::RaiseSymbolGroupChange(Shared& shared, const std::string& symbol, int32_t group)
{
    IVendorEvents* sink = nullptr;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        // Only the pointer is read under the lock; the event runs after release, so its handler
        // can call back into the hooks without deadlock.
        sink = shared.sink;
    }
    return sink ? sink->OnSymbolGroupChangeEvent(symbol, group, 0) : -1;
}

int32_t CLoopbackVendorHooks::RaiseEntitledValid(Shared& shared)
{
    IVendorEvents* sink = nullptr;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        sink = shared.sink;
    }
    // -1 means that no sink is advised.
    return sink ? sink->OnEntitledValid() : -1;
}
