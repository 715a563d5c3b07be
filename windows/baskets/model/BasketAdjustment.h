#pragma once
// The step buttons and price-step keys of the basket's price adjustment box.

#include <string>

#include "platform/core/WinTypes.h"

namespace basket {

constexpr UINT kFirstAdjustButton = 1787;
constexpr UINT kLastAdjustButton = 1806;

// 1787 + k adds 0.05 + 0.1 k (k 0..9), 1797 + k subtracts it; 0 for other ids.
float AdjustButtonStep(UINT id);
// "+0.05" .. "+0.95", " -0.05" .. " -0.95".
std::string AdjustButtonCaption(UINT id);
// Green for the raising buttons, red for the lowering ones.
COLORREF AdjustButtonColor(UINT id);

// The box value after a price-step key. With "True Nickel Increase/Decrease" the step is simply added
// or taken away; without it, a value is first moved to the step's grid (steps above 0.01) and then
// to the next grid point strictly beyond the value: 0.12 up by 0.05 gives 0.15, down 0.10.
float StepAdjustmentValue(float value, float step, bool up, bool trueNickel);

}  // namespace basket
