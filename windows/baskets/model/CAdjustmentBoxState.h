#pragma once
// The price adjustment box of the basket order entry window as a running amount: each change of the
// box's text gives the selected rows the difference between the new value and what the box had
// already given them. Unfinished texts are ignored (a thousands group being typed, "1," of "1,000", too), a "-" that is not first is removed (the window
// beeps), and a zero written with "-" or "." takes the applied amount back. The number itself is the
// box's field's answer (the typed-number rule and the dropped-key mark): a refused text applies
// nothing, and what the trader's typing had already given the rows since the box last showed a value
// of the program's own is taken back, so the rows carry what they carried before the refused entry.

#include <string>

#include "foundation/TypedNumber.h"

class CAdjustmentBoxState {
public:
    enum class Action {
        Ignore,       // "", "-", ".", "-.", "1,": wait for more
        RemoveMinus,  // write `repaired` into the box and beep; its change comes back here
        TakeBack,     // reprice the selected rows by `step` (minus what was applied), then show "0"
        Apply,        // reprice the selected rows by `step`
        Refuse,       // reprice by `step` (what the typing gave comes back); show `refusal` when `show`
    };
    struct Result {
        Action action = Action::Ignore;
        std::string repaired;
        float step = 0;
        std::string refusal;
        bool show = false;   // the first refusal of this entry: later keys of it are refused quietly
    };

    // One change of the box's text, with the field's reading of it. Apply, TakeBack and Refuse update
    // the applied amount.
    Result OnText(const std::string& text, const FIELD_READING& reading);

    // The amount the box has given the rows since the memory was last reset.
    float Applied() const { return m_fLastAdjustment; }
    // No box change applied since the memory was reset (a row loaded, Reset pressed).
    bool RecalcPending() const { return m_bRecalcPrices; }
    void Reset();
    void MarkRecalcPending() { m_bRecalcPrices = true; }
    // The program wrote the box (a step, a spin, "0"): what the rows carry now is what a refused entry
    // typed after it goes back to.
    void Settle();

private:
    float m_fLastAdjustment = 0;
    float m_fSettled = 0;
    bool m_bRecalcPrices = true;
    bool m_bRefusalShown = false;
};
