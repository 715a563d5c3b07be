#pragma once
// A stand-in for the market-data vendor's hooks object: records every call in order, fails any call
// named with the given text, and raises the application's two events on demand.

#include "session/IVendorHooks.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLoopbackVendorHooks : public IVendorHooks {
public:
    // What every object made by the factory shares: the call record, the failures, the advised sink.
    struct Shared {
        std::mutex lock;
        std::vector<std::string> calls;
        std::map<std::string, std::string> failures;   // call name -> error text
        IVendorEvents* sink = nullptr;
        uint32_t windowHandle = 0x51A7;
        int objects = 0;                               // alive now
    };

    explicit CLoopbackVendorHooks(std::shared_ptr<Shared> shared);
    ~CLoopbackVendorHooks() override;

    // A factory making objects over `shared`; with `createError` set it fails the creation with it.
    static VendorHooksFactory Factory(std::shared_ptr<Shared> shared, std::string createError = {},
                                      bool noInterface = false);

    VendorStatus SetApplication(const std::string& key) override;
    VendorStatus LinkSymbol(const std::string& symbol, int32_t group) override;
    VendorStatus SetCurrentPage(const std::string& page) override;
    VendorStatus GetWindowHandle(uint32_t& handle) override;
    VendorStatus WindowMessage(uint32_t handle, uint32_t message, int32_t wparam, int32_t lparam) override;
    VendorStatus Advise(IVendorEvents* sink, int32_t& cookie) override;
    VendorStatus Unadvise(int32_t cookie) override;

    // The application's events, raised on the calling thread.
    static int32_t RaiseSymbolGroupChange(Shared& shared, const std::string& symbol, int32_t group);
    static int32_t RaiseEntitledValid(Shared& shared);

private:
    VendorStatus Record(const std::string& name, const std::string& call);
    std::shared_ptr<Shared> m_shared;
};
