#include "windows/baskets/model/CAdjustmentBoxState.h"

#include <cstdlib>

CAdjustmentBoxState::Result CAdjustmentBoxState::OnText(const std::string& text)
{
    Result result;
    if (text.empty() || text == "-" || text == "." || text == "-.")
        return result;
    const std::size_t minus = text.find('-');
    if (minus != std::string::npos && minus != 0) {
        result.action = Action::RemoveMinus;
        result.repaired = text.substr(0, minus) + text.substr(minus + 1);
        return result;
    }
    const float value = static_cast<float>(std::atof(text.c_str()));
    if ((minus != std::string::npos || text.find('.') != std::string::npos) && value == 0) {
        // Forgotten before the box shows "0", so that the "0" change applies nothing further.
        result.action = Action::TakeBack;
        result.step = -m_fLastAdjustment;
        m_fLastAdjustment = 0;
        return result;
    }
    result.action = Action::Apply;
    result.step = value - m_fLastAdjustment;
    m_fLastAdjustment = value;
    m_bRecalcPrices = false;
    return result;
}

void CAdjustmentBoxState::Reset()
{
    m_fLastAdjustment = 0;
    m_bRecalcPrices = true;
}
