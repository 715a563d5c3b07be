#pragma once
// The market-data vendor's desktop application as the session's vendor link sees it: a hooks object
// with five calls, an event connection and two events. The program installs a factory that makes the
// object; tests install a loopback one. Without the vendor's application the factory answers with
// the error the desktop gives for an object nobody registered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A call's outcome: ok, or the error's message text.
struct VendorStatus {
    bool ok = true;
    std::string message;
    static VendorStatus Ok() { return {}; }
    static VendorStatus Fail(std::string text) { return {false, std::move(text)}; }
};

// What the vendor's application raises; each answers a status code (0).
class IVendorEvents {
public:
    virtual ~IVendorEvents() = default;
    virtual int32_t OnSymbolGroupChangeEvent(const std::string& symbol, int32_t group, int32_t unused) = 0;
    virtual int32_t OnEntitledValid() = 0;
};

class IVendorHooks {
public:
    virtual ~IVendorHooks() = default;
    virtual VendorStatus SetApplication(const std::string& key) = 0;
    virtual VendorStatus LinkSymbol(const std::string& symbol, int32_t group) = 0;
    virtual VendorStatus SetCurrentPage(const std::string& page) = 0;
    virtual VendorStatus GetWindowHandle(uint32_t& handle) = 0;
    virtual VendorStatus WindowMessage(uint32_t handle, uint32_t message, int32_t wparam, int32_t lparam) = 0;
    virtual VendorStatus Advise(IVendorEvents* sink, int32_t& cookie) = 0;
    virtual VendorStatus Unadvise(int32_t cookie) = 0;
};

// Makes the hooks object. On failure: null, with `status` holding the error; `noInterface` set when
// the object exists but does not offer the hooks (no error then, and no object).
using VendorHooksFactory = std::function<std::unique_ptr<IVendorHooks>(VendorStatus& status, bool& noInterface)>;

// Installs the factory (an empty one puts back the program's own, which finds no application).
void SetVendorHooksFactory(VendorHooksFactory factory);
std::unique_ptr<IVendorHooks> CreateVendorHooks(VendorStatus& status, bool& noInterface);
