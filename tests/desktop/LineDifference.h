#pragma once
// The lines of one text the other lacks, each way: what a saved record became, for a failure message.

#include <algorithm>
#include <string>
#include <vector>

inline std::string LineDifference(const std::string& before, const std::string& after)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    };
    const std::vector<std::string> a = lines(before), b = lines(after);
    std::string diff;
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end())
            diff += "  saved  " + line + "\n";
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end())
            diff += "  became " + line + "\n";
    return diff;
}
