#pragma once
// The Level 1 fields the picker offers: each field is known by its label control id and shown as a
// label/value pair of the Level 2 window.

#include <string>
#include <vector>

struct LEVEL1_FIELD {
    int labelId;
    const char* name;
};
// The 21 named fields, in the picker's order.
const std::vector<LEVEL1_FIELD>& Level1FieldNames();
// The name of a label id, or null when the picker does not know it.
const char* Level1FieldName(int labelId);

constexpr int kMinFieldsPerRow = 1;
constexpr int kMaxFieldsPerRow = 6;
inline bool IsValidFieldsPerRow(int n) { return n >= kMinFieldsPerRow && n <= kMaxFieldsPerRow; }

// The window's id list for the chosen labels: each label followed by the id after it in allIds (its
// value box) when the label stands before the last element there.
std::vector<int> Level1IdsForLabels(const std::vector<int>& labels, const std::vector<int>& allIds);
