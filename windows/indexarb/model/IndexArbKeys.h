#pragma once
// The keys under which the index arbitrage lists keep their items: upper-case texts joined with "!".
// The window looks items up with the same functions the lists store them with.

#include <string>

// basket!symbol!side, the side as the Done list's Order_Side text ("err!" for other sides).
std::string DoneKey(const std::string& basket, const std::string& symbol, int side);
// basket!symbol.
std::string NetExposureKey(const std::string& basket, const std::string& symbol);
// basket!wave.
std::string WaveKey(const std::string& basket, const std::string& wave);
std::string UpperCased(std::string text);
