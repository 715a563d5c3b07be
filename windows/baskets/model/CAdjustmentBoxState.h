#pragma once
// The price adjustment box of the basket order entry window as a running amount: each change of the
// box's text gives the selected rows the difference between the new value and what the box had
// already given them. Unfinished texts are ignored, a "-" that is not first is removed (the window
// beeps), and a zero written with "-" or "." takes the applied amount back. A text the box cannot take
// as typed (see TypedNumber.h), or one that lost a typed key, applies nothing and is refused.

#include <string>

class CAdjustmentBoxState {
public:
    enum class Action {
        Ignore,       // "", "-", ".", "-.": wait for more
        RemoveMinus,  // write `repaired` into the box and beep; its change comes back here
        TakeBack,     // reprice the selected rows by `step` (minus what was applied), then show "0"
        Apply,        // reprice the selected rows by `step`
        Refuse,       // show `refusal`; nothing is applied
    };
    struct Result {
        Action action = Action::Ignore;
        std::string repaired;
        float step = 0;
        std::string refusal;
    };

    // One change of the box's text; `keyDropped` when the box dropped a typed key since it was entered.
    // Apply and TakeBack update the applied amount.
    Result OnText(const std::string& text, bool keyDropped = false);

    // The amount the box has given the rows since the memory was last reset.
    float Applied() const { return m_fLastAdjustment; }
    // No box change applied since the memory was reset (a row loaded, Reset pressed).
    bool RecalcPending() const { return m_bRecalcPrices; }
    void Reset();
    void MarkRecalcPending() { m_bRecalcPrices = true; }

private:
    float m_fLastAdjustment = 0;
    bool m_bRecalcPrices = true;
};
