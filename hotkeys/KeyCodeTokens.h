#pragma once
// Splitting a trader key's key code into its "_"-separated tokens without allocating.

#include <string_view>
#include <vector>

// Calls f(token) for every token in order; stops and returns true as soon as f returns true.
template <typename F>
bool ForEachKeyCodeToken(std::string_view keyCode, F&& f)
{
    std::size_t start = 0;
    while (start <= keyCode.size()) {
        std::size_t end = keyCode.find('_', start);
        if (end == std::string_view::npos)
            end = keyCode.size();
        if (f(keyCode.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

inline std::vector<std::string_view> SplitKeyCodeTokens(std::string_view keyCode)
{
    std::vector<std::string_view> tokens;
    ForEachKeyCodeToken(keyCode, [&](std::string_view t) {
        tokens.push_back(t);
        return false;
    });
    return tokens;
}
