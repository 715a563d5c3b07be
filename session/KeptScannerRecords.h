#pragma once
// The session keeps every indication and security status it receives, in arrival order, for the windows
// that open later. A server that names endless symbols must not grow them for the whole day: each list
// holds at most kKeptScannerRecords records, and past it the oldest eighth goes at once (so a flood does
// not move the list on every record), with one line in the log.

#include <cstddef>
#include <vector>

constexpr std::size_t kKeptScannerRecords = 200000;

// Appends the record; true when older records went to make room.
template <class Record>
bool KeepScannerRecord(std::vector<Record>& list, const Record& record)
{
    list.push_back(record);
    if (list.size() <= kKeptScannerRecords)
        return false;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kKeptScannerRecords / 8));
    return true;
}
