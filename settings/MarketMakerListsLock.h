#pragma once
// The five market-maker lists of the settings block (lowercase, colours, underline, hidden MMs,
// hidden time and sales centres) are rewritten on the interface thread by their dialogs and by the
// settings sheet, and read by the book building and the time and sales filter on network threads.
// Writers hold this lock exclusively, network-thread readers shared.

#include <mutex>
#include <shared_mutex>

std::shared_mutex& MarketMakerListsLock();
