#include "windows/quotes/model/OptionChainSettings.h"

#include <cstdlib>

std::string ChainSettingsToken(const std::string& text, int index)
{
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        const size_t semi = text.find(';', pos);
        if (semi == std::string::npos)
            return {};
        pos = semi + 1;
    }
    const size_t end = text.find(';', pos);
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string ReplaceChainSettingsToken(const std::string& text, int index, const std::string& value)
{
    std::string out = text;
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        size_t semi = out.find(';', pos);
        if (semi == std::string::npos) {
            out += ";";
            semi = out.size() - 1;
        }
        pos = semi + 1;
    }
    const size_t end = out.find(';', pos);
    if (end == std::string::npos)
        return out.substr(0, pos) + value + ";";
    return out.substr(0, pos) + value + out.substr(end);
}

namespace {
int ReadRange(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || v < 1 || v > 4)
        return 2;
    return static_cast<int>(v);
}
}  // namespace

void LoadChainRange(const std::vector<std::string>& list, int& up, int& down)
{
    up = list.size() > 0 ? ReadRange(list[0]) : 2;
    down = list.size() > 1 ? ReadRange(list[1]) : 2;
}

std::vector<std::string> StoreChainRange(int up, int down) { return {std::to_string(up), std::to_string(down)}; }

int OptionRowHeight(int fontHeight, bool narrow)
{
    const int h = std::abs(fontHeight);
    return static_cast<int>(h * (narrow ? 1.6 : 1.85));
}

const char* ChainOrderLetter(int order)
{
    switch (order) {
    case 1:
        return "S";
    case 2:
        return "U";
    default:
        return "M";
    }
}
