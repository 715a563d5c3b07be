// SIGTERM, SIGINT and SIGHUP each become a byte on the self-pipe, taken once, and the process is not
// ended by them.

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>

#include "platform/core/TerminationSignal.h"

TEST(TerminationSignal, EachEndRequestIsTakenFromThePipeOnceAndEndsNothing)
{
    const int end = TerminationSignal::Install();
    ASSERT_GE(end, 0);
    EXPECT_EQ(TerminationSignal::Install(), end) << "installed once";
    EXPECT_EQ(TerminationSignal::Take(), 0) << "nothing yet";

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(std::raise(signal), 0);
        ASSERT_EQ(std::raise(signal), 0);
        pollfd watched{end, POLLIN, 0};
        ASSERT_EQ(::poll(&watched, 1, 10000), 1) << "the pipe wakes a loop that watches it";
        EXPECT_EQ(TerminationSignal::Take(), signal);
        EXPECT_EQ(TerminationSignal::Take(), 0) << "two requests, taken together";
    }

    // The test process goes back to the default end, so a runner's SIGTERM still stops it.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}
