// SIGTERM becomes a byte on the self-pipe, taken once, and the process is not ended by it.

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>

#include "platform/core/TerminationSignal.h"

TEST(TerminationSignal, ASigtermIsTakenFromThePipeOnceAndEndsNothing)
{
    const int end = TerminationSignal::Install();
    ASSERT_GE(end, 0);
    EXPECT_EQ(TerminationSignal::Install(), end) << "installed once";
    EXPECT_EQ(TerminationSignal::Take(), 0) << "nothing yet";

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    pollfd watched{end, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 10000), 1) << "the pipe wakes a loop that watches it";
    EXPECT_EQ(TerminationSignal::Take(), SIGTERM);
    EXPECT_EQ(TerminationSignal::Take(), 0) << "two requests, taken together";

    // The test process goes back to the default end, so a runner's SIGTERM still stops it.
    std::signal(SIGTERM, SIG_DFL);
}
