#pragma once
// The widest text a grid column of a common title is expected to show, for the room a new layout
// gives the column: prices to the cent under a thousand, sizes of a thousand lots, a day's volume in
// millions, times to the second, symbols of five letters, money to the cent under a hundred thousand, sides,
// halt statuses with their common reasons. Empty for a title it does not know.

#include <string_view>

std::string_view WidestCellText(std::string_view title);
