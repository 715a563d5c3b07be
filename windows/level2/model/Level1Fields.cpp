/*
 * Holds the picker's fixed field table, looks names up in it by linear scan, and turns chosen
 * labels into the window's flat id list.
 */
#include "windows/level2/model/Level1Fields.h"

#include <algorithm>

const std::vector<LEVEL1_FIELD>& Level1FieldNames()
{
    static const std::vector<LEVEL1_FIELD> names = {
        {1089, "Last"},       {1092, "Change"},          {1095, "Time"},           {1100, "Volume"},
        {1090, "Close"},      {1093, "Open"},            {1096, "Low"},            {1101, "High"},
        {1091, "Bid"},        {1098, "Ask"},             {1094, "Bid Size"},       {1102, "Ask Size"},
        {1115, "Print Size"}, {2166, "Bid x Ask Size"},  {2167, "Imbalance"},      {2168, "Reg. Imbalance"},
        {1122, "Imbalance Paired"}, {1123, "Imbalance Price"}, {1119, "Net %"}, {1120, "Opening Gap"},
        {1121, "VWAP"},
    };
    return names;
}

const char* Level1FieldName(int labelId)
{
    for (const LEVEL1_FIELD& f : Level1FieldNames())
        if (f.labelId == labelId)
            return f.name;
    return nullptr;
}

std::vector<int> Level1IdsForLabels(const std::vector<int>& labels, const std::vector<int>& allIds)
{
    std::vector<int> ids;
    for (int label : labels) {
        ids.push_back(label);
        auto at = std::find(allIds.begin(), allIds.end(), label);
        // A label missing from allIds, or last in it, goes in alone, so the result need not be
        // pairs: with allIds {1089, 7, 1092}, labels {1089, 1092} give {1089, 7, 1092}.
        if (at != allIds.end() && at + 1 != allIds.end())
            ids.push_back(*(at + 1));
    }
    return ids;
}
