#pragma once
// Every line of a list box, top to bottom (none without a list).

#include <string>
#include <vector>

class CListBox;

std::vector<std::string> ListBoxTexts(const CListBox* list);
