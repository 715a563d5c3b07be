#pragma once
// Included by one source of a test program: before any test runs, the basket code's start time is read
// with the clock pinned to 15 January 2024, 10:30:00 local time; the clock runs free again afterwards.

#include <gtest/gtest.h>

#include "marketdata/BasketTime.h"
#include "platform/core/CClock.h"

class PinBasketStartTime : public ::testing::Environment {
public:
    void SetUp() override
    {
        const bool pinned = CClock::IsPinned();
        if (!pinned)
            CClock::Pin(CClock::FromLocal(2024, 1, 15, 10, 30, 0) * 1000);
        GetBasketStartTime();
        if (!pinned)
            CClock::Unpin();
    }
};

inline const ::testing::Environment* const g_pinBasketStartTime =
    ::testing::AddGlobalTestEnvironment(new PinBasketStartTime);
