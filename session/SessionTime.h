#pragma once
// The session clock. g_serverTime is the time of the last Time message (seconds since 1970), 0 until
// the first one of a session and again after a disconnect or a failed connection. Network threads
// write it, every thread reads it; it is atomic so no reader sees half a value. It is not advanced
// between Time messages.

#include <atomic>
#include <cstdint>

extern std::atomic<int64_t> g_serverTime;

// The session's current time: g_serverTime when set, else the local clock (seconds since 1970).
int64_t SessionNow();

// Result of the single-instance check made at start-up: 183 when another copy of the program runs.
extern int32_t g_instanceMutexError;

// Takes the single-instance lock (a lock file in the user's runtime folder) and sets
// g_instanceMutexError. Called once at start-up; the lock is held until the process ends.
void CheckSingleInstance();
