#pragma once

// A growable array of plain entries: appended at the end, read by index; reading past the end throws
// std::out_of_range.

#include <cstddef>
#include <vector>

template <typename T>
class CCVList {
public:
    virtual ~CCVList() = default;

    void Add(const T& entry) { entries.push_back(entry); }
    const T& GetAt(std::size_t index) const { return entries.at(index); }
    T& GetAt(std::size_t index) { return entries.at(index); }
    std::size_t GetCount() const { return entries.size(); }
    void RemoveAll() { entries.clear(); }
    void Reserve(std::size_t n) { entries.reserve(n); }

private:
    std::vector<T> entries;
};
