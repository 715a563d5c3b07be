/*
 * Follows the keys typed into a size cell as a running number, so each key can be judged before
 * the edit takes it. Start sets the number from the cell's text, OnChar moves it and marks
 * kept-out keys, and Finish reads the final text afresh, falling back to the text given to Start.
 */
#include "windows/sorters/model/COrderTierTyping.h"

#include "foundation/TypedNumber.h"

namespace {

// 0 stands for no size (the settings write an empty cell as 0).
const NUMBER_FIELD kTierSizeField{"Order Tier Size", NUMBER_RECORD::Int32, 0, 0, COrderTierTyping::kMax};

}  // namespace

bool COrderTierTyping::OnChar(uint32_t ch)
{
    if (ch == 8) {
        if (m_value == 0)
            return false;
        m_value /= 10;
        return true;
    }
    if (ch == 13 || ch == 27) {
        m_value = 0;
        return true;
    }
    const bool leadingZero = ch == '0' && m_value == 0;   // the number stays what was typed
    // Control characters are swallowed without a mark, so they don't spoil the typing.
    if (ch < '0' || ch > '9') {
        m_dropped = m_dropped || ch >= 0x20;
        return false;
    }
    // With 1000 typed, a 5 makes 10005, over kMax, and is kept out.
    const int candidate = m_value * 10 + static_cast<int>(ch - '0');
    if (candidate < kMin || candidate > kMax) {
        m_dropped = m_dropped || !leadingZero;
        return false;
    }
    m_value = candidate;
    return true;
}

void COrderTierTyping::Start(const std::string& shown)
{
    const TYPED_NUMBER size = ReadTypedNumber(shown, kTierSizeField);
    m_value = size.Taken() && size.value >= kMin ? static_cast<int>(size.value) : 0;
    m_dropped = false;
    m_shown = shown;
}

std::string COrderTierTyping::Finish(const std::string& typed, std::string* refusal) const
{
    const TYPED_NUMBER size = ReadTypedNumber(typed, kTierSizeField);
    if (m_dropped || size.Refused()) {
        if (refusal)
            *refusal = TypedNumberRefusal(kTierSizeField, typed);
        return m_shown;
    }
    if (refusal)
        refusal->clear();
    return size.Taken() && size.value > 0 ? std::to_string(static_cast<int>(size.value)) : std::string();
}
