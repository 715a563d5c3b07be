#pragma once
// What the market-maker dialogs accept into their lists: at most twenty added names, no empty name,
// no name the list holds already (ignoring case, or exactly for the colour list).

#include <string>
#include <vector>

constexpr size_t kMarketMakerListMost = 20;

enum class MM_ADD { Added, Full, Empty, Duplicate };

MM_ADD CheckMarketMakerName(const std::vector<std::string>& names, const std::string& name, bool exactCase);
