#include "windows/baskets/model/CAdjustmentBoxState.h"

#include <cctype>
#include <string_view>

namespace {

// A thousands group still being typed: "1,", "1,2", "-12,34", "1,234,5" (digit groups of three after the
// first, the last one short). The finished number is judged when it is there.
bool GroupBeingTyped(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const size_t lastComma = text.rfind(',');
    if (lastComma == std::string_view::npos || text.size() - lastComma - 1 >= 3)
        return false;
    size_t group = 0;   // digits in the group being read
    bool first = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++group;
            continue;
        }
        if (c != ',' || group == 0 || group > 3 || (!first && group != 3))
            return false;
        first = false;
        group = 0;
    }
    return true;
}

}  // namespace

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
    // The trader is still typing the number ("1," on the way to "1,000"): nothing is applied or refused yet.
    if (reading.Refused() && reading.why != TYPED_REFUSAL::KeyDropped && GroupBeingTyped(text))
        return result;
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
