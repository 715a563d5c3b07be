#pragma once
// The real window kinds for one test: the makers registered before it come back after it, so the other
// tests of this program keep the kinds they expect (and the ones they expect to be missing).

#include <cstdint>
#include <vector>

#include "session/WindowKinds.h"
#include "windows/RegisterAllWindows.h"

namespace sessiontest {

class RealWindowMakers {
public:
    RealWindowMakers()
    {
        for (uint32_t type = 1; type < kLastType; ++type)
            m_before[type] = FindWindowMaker(type);
        RegisterAllWindows();
    }
    ~RealWindowMakers()
    {
        for (uint32_t type = 1; type < kLastType; ++type)
            RegisterWindowMaker(type, m_before[type]);
    }

private:
    static constexpr uint32_t kLastType = 4096;
    std::vector<WindowMaker> m_before = std::vector<WindowMaker>(kLastType);
};

}  // namespace sessiontest
