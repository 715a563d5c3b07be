#pragma once
// The grid's sort: a bottom-up stable merge sort over a vector. Windows hand the grid comparators that
// are not always consistent orderings (two empty cells may each claim to go after the other), and the
// standard library's sorts may then read outside the range. This one only ever compares elements at
// indices it has bounds-checked, takes the right-hand element only when it strictly precedes the
// left-hand one, and so ends after a fixed number of steps with a permutation of its input, whatever
// the comparator answers.

#include <cstddef>
#include <utility>
#include <vector>

// precedes(a, b): true when a must go strictly before b.
template <class T, class Precedes>
void GridMergeSort(std::vector<T>& items, Precedes precedes)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    std::vector<T> buffer(n);
    std::vector<T>* src = &items;
    std::vector<T>* dst = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = lo + width < n ? lo + width : n;
            const std::size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t out = lo;
            while (i < mid && j < hi) {
                if (precedes((*src)[j], (*src)[i]))
                    (*dst)[out++] = std::move((*src)[j++]);
                else
                    (*dst)[out++] = std::move((*src)[i++]);
            }
            while (i < mid)
                (*dst)[out++] = std::move((*src)[i++]);
            while (j < hi)
                (*dst)[out++] = std::move((*src)[j++]);
        }
        std::swap(src, dst);
    }
    if (src != &items)
        items = std::move(*src);
}
