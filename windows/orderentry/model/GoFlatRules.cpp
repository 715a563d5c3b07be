/*
 * Stops at the first missing choice, so one call reports one problem; both exposure flags set
 * together also pass.
 */
#include "windows/orderentry/model/GoFlatRules.h"

std::string CheckGoFlat(bool basketSelected, bool typeSelected, bool netChecked, bool absoluteChecked)
{
    if (!basketSelected)
        return "Please select a Basket";
    if (!typeSelected)
        return "Please select a Method";
    if (!netChecked && !absoluteChecked)
        return "Please select Absolute or Net Expsoure";
    return std::string();
}
