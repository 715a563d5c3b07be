#include "windows/baskets/model/CAdjustmentBoxState.h"

#include "foundation/TypedNumber.h"

CAdjustmentBoxState::Result CAdjustmentBoxState::OnText(const std::string& text, bool keyDropped)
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
    const NUMBER_FIELD field = SignedPriceField("Price Adjustment");
    const TYPED_NUMBER typed = ReadTypedNumber(text, field);
    if (keyDropped || !typed.Taken()) {
        result.action = Action::Refuse;
        result.refusal = TypedNumberRefusal(field, keyDropped ? std::string() : text);
        return result;
    }
    const float value = static_cast<float>(typed.value);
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
