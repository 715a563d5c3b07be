/*
 * Fills in a descriptor and gives bounds-checked access to its parallel parameter vectors.
 */
#include "windows/charts/model/IndParam.h"

IndParam::IndParam(const std::string& n, int p, int k, int c) : name(n), panel(p), kind(k), colour(c), colour2(c) {}

void IndParam::Resize(int n)
{
    // A negative n counts as 0; converted directly it would become a huge size.
    const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
    doubleParams.resize(size, 0.0);
    intParams.resize(size, 0);
    stringParams.resize(size);
}

std::string IndParam::GetString(int16_t n) const
{
    if (n < 1 || static_cast<size_t>(n) > stringParams.size())
        return {};
    return stringParams[static_cast<size_t>(n - 1)];
}
