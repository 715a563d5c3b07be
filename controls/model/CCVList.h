#pragma once
// A thin list over a standard vector: elements stay in the order placed; the subscript checks its
// index and reports a bad one with std::out_of_range ("invalid vector<T> subscript"), so callers test
// indexes first or take them from the container.

#include <cstddef>
#include <stdexcept>
#include <vector>

template <class T>
class CCVList {
public:
    virtual ~CCVList() = default;

    T& operator[](std::size_t i)
    {
        if (i >= m_vec.size())
            throw std::out_of_range("invalid vector<T> subscript");
        return m_vec[i];
    }
    const T& operator[](std::size_t i) const
    {
        if (i >= m_vec.size())
            throw std::out_of_range("invalid vector<T> subscript");
        return m_vec[i];
    }
    std::size_t size() const { return m_vec.size(); }
    bool empty() const { return m_vec.empty(); }
    void push_back(const T& value) { m_vec.push_back(value); }
    void insert(std::size_t at, const T& value) { m_vec.insert(m_vec.begin() + static_cast<std::ptrdiff_t>(at), value); }
    void erase(std::size_t at) { m_vec.erase(m_vec.begin() + static_cast<std::ptrdiff_t>(at)); }
    void clear() { m_vec.clear(); }
    void reserve(std::size_t n) { m_vec.reserve(n); }
    auto begin() { return m_vec.begin(); }
    auto end() { return m_vec.end(); }
    auto begin() const { return m_vec.begin(); }
    auto end() const { return m_vec.end(); }

    std::vector<T> m_vec;
};
