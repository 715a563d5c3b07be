/*
 * Turns adjustment button ids into signed steps and moves the box value by a step. Caption and
 * colour both derive from AdjustButtonStep, so the three agree for each button.
 */
#include "windows/baskets/model/BasketAdjustment.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace basket {

// Id 1799 has index 12: 12 % 10 = 2 gives 0.25, and an index of 10 or more makes it -0.25.
float AdjustButtonStep(UINT id)
{
    if (id < kFirstAdjustButton || id > kLastAdjustButton)
        return 0;
    const int index = static_cast<int>(id - kFirstAdjustButton);
    const float amount = 0.05f + 0.1f * static_cast<float>(index % 10);
    return index < 10 ? amount : -amount;
}

std::string AdjustButtonCaption(UINT id)
{
    const float step = AdjustButtonStep(id);
    char text[16];
    std::snprintf(text, sizeof(text), step >= 0 ? "+%.2f" : " -%.2f", static_cast<double>(std::fabs(step)));
    return text;
}

COLORREF AdjustButtonColor(UINT id) { return AdjustButtonStep(id) >= 0 ? RGB(0, 255, 0) : RGB(255, 0, 0); }

float StepAdjustmentValue(float value, float step, bool up, bool trueNickel)
{
    if (trueNickel)
        return up ? value + step : value - step;
    float v = value;
    float r = v;
    // The 0.0049 nudge pushes a value already on the grid past its point, so float error cannot
    // hold it there: 0.15 up becomes 0.1549, grid 0.15, result 0.20.
    if (step > 0.01f) {
        if (up)
            v += 0.0049f;
        else if (v != 0)
            v -= 0.0049f;
        const int64_t units = static_cast<int64_t>(std::fabs(v) * 10000.0f);
        const int64_t stepUnits = static_cast<int64_t>(step * 10000.0f);
        const float grid = static_cast<float>(units / stepUnits * stepUnits) / 10000.0f;
        r = v < 0 ? -grid : grid;
    }
    // The loops below would never end with a zero step.
    if (step <= 0)
        return r;
    if (up) {
        while (r <= v)
            r += step;
    } else {
        while (r >= v)
            r -= step;
    }
    return r;
}

}  // namespace basket
