#include "windows/baskets/model/CAdjustmentBoxState.h"

CAdjustmentBoxState::Result CAdjustmentBoxState::OnText(const std::string& text, const FIELD_READING& reading)
{
    Result result;
    if (text.empty() || text == "-" || text == "." || text == "-." || reading.Empty()) {
        m_bRefusalShown = false;
        return result;
    }
    const std::size_t minus = text.find('-');
    if (minus != std::string::npos && minus != 0) {
        result.action = Action::RemoveMinus;
        result.repaired = text.substr(0, minus) + text.substr(minus + 1);
        return result;
    }
    if (reading.Refused()) {
        result.action = Action::Refuse;
        result.refusal = reading.refusal;
        result.step = m_fSettled - m_fLastAdjustment;
        m_fLastAdjustment = m_fSettled;
        result.show = !m_bRefusalShown;
        m_bRefusalShown = true;
        return result;
    }
    m_bRefusalShown = false;
    const float value = static_cast<float>(reading.value);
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
    m_fSettled = 0;
    m_bRecalcPrices = true;
    m_bRefusalShown = false;
}

void CAdjustmentBoxState::Settle()
{
    m_fSettled = m_fLastAdjustment;
    m_bRefusalShown = false;
}
