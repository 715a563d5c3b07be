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

// Stores the time of a Time message as g_serverTime, with the local moment it came.
void StoreServerTime(int64_t seconds);
// The time of something the trader does now (an order or a cancel sent): the server's time of the last
// Time message run on by the local clock since it came, else the local clock. The session clock itself
// stands still between Time messages, but an order sent twenty seconds after the last one was sent
// twenty seconds later, and a server that sends no Time messages after the login would otherwise stamp
// every order of the day with the login time.
int64_t SessionEventTime();

// Result of the single-instance check made at start-up: 183 when another copy of the program runs.
extern int32_t g_instanceMutexError;

// Takes the single-instance lock (a lock file in the user's runtime folder) and sets
// g_instanceMutexError. Called once at start-up; the lock is held until the process ends.
void CheckSingleInstance();
