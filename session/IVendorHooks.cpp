/*
 * Keeps one process-wide factory behind a mutex and makes each hooks object through it, or answers
 * with a fixed error when none is installed.
 */
#include "session/IVendorHooks.h"

#include <mutex>

namespace {

std::mutex g_factoryLock;
VendorHooksFactory g_factory;

// The vendor's application does not exist on this desktop: nothing is registered under its name.
std::unique_ptr<IVendorHooks> NoApplication(VendorStatus& status, bool& noInterface)
{
    noInterface = false;
    status = VendorStatus::Fail("Class not registered");
    return nullptr;
}

}  // namespace

void SetVendorHooksFactory(VendorHooksFactory factory)
{
    std::lock_guard<std::mutex> guard(g_factoryLock);
    g_factory = std::move(factory);
}

std::unique_ptr<IVendorHooks> CreateVendorHooks(VendorStatus& status, bool& noInterface)
{
    VendorHooksFactory factory;
    {
        // The factory is copied under the lock and called after its release, so a factory that
        // itself installs another one cannot deadlock here.
        std::lock_guard<std::mutex> guard(g_factoryLock);
        factory = g_factory;
    }
    status = VendorStatus::Ok();
    noInterface = false;
    return factory ? factory(status, noInterface) : NoApplication(status, noInterface);
}
