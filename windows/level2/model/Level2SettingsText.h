#pragma once
// The Level 2 window's settings text ("Stock Sorter Settings" of its record): the Level 1 ids shown,
// the pairs per Level 1 row, then the bid, ask and prints column orders, each value written "%d,".
// Also the trimming of the saved recent-symbol list.

#include <string>
#include <string_view>
#include <vector>

struct LEVEL2_SETTINGS_TEXT {
    std::vector<int> level1Ids;
    int columns = 4;
    std::vector<int> bidOrder{0, 1, 2}, askOrder{0, 1, 2}, printsOrder{0, 1, 2};
};

std::string FormatLevel2SettingsText(const LEVEL2_SETTINGS_TEXT& values);

// Reads a stored text into values. An empty text or one without "," changes nothing and gives false.
// Tokens end at the first empty one; before the column count (1..9) every other number is a Level 1
// id; after it 0..2 fill the bid, ask, then prints order, other numbers are Level 1 ids. An order
// that does not come out as a permutation of 0, 1, 2 is 0, 1, 2.
bool ParseLevel2SettingsText(std::string_view text, LEVEL2_SETTINGS_TEXT& values);

// True for a permutation of 0, 1, 2.
bool IsColumnPermutation(const std::vector<int>& order);

// The saved recent symbols cut to the newest 'most' (a 'most' of 0 or less keeps them all).
std::vector<std::string> NewestRecentSymbols(const std::vector<std::string>& saved, int most);
