/*
 * Reads the stored commission text as a float and replaces a non-finite result with 0.
 */
#include "settings/Commission.h"

#include <cmath>

#include "platform/core/NumberRead.h"

float CommissionPerShare(const std::string& storedText)
{
    const float perShare = ReadFloat(storedText);
    return std::isfinite(perShare) ? perShare : 0.0f;
}
