#pragma once
// Typing texts no number field should take into a dialog's fields key by key, as the trader's keyboard
// delivers them (the dialog's own character filter and the edit's digits-only style see every key),
// and judging the dialog's answer: the number typed, or nothing and the field's refusal on screen.

#include <gtest/gtest.h>
#include "tests/platform/ui/TypedKeys.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "foundation/TypedNumber.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

namespace wildtyping {

inline const char* const kWildTexts[] = {"1e39",        "-5",    "inf", "abc", "0.0000001",
                                         "99999999999", "1,000", "keep it under ten dollars"};

// Empties the field (its mark too: a fresh entry) and types `text` into it key by key.
inline void TypeAfresh(CWnd* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetWindowText("");
    edit->ClearTypingRefused();
    edit->SetFocus();
    for (char c : text) {
        const UINT vk = KeyStrokeOfChar(c).virtualKey;
        ASSERT_NE(vk, 0u) << c;
        edit->DeliverKeyStroke(MakeKeyStroke(vk));
        edit->DeliverKeyStroke(MakeKeyStroke(vk, false));
    }
    UiThread::Pump();
}

// What the field's own description takes of `typed` when every key showed (the text the box shows is
// the one typed): the number a store must hold, or nothing.
inline TYPED_NUMBER TakenAsTyped(CWnd* dialog, int id, const std::string& typed)
{
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id));
    if (!edit || !edit->NumberField() || edit->GetWindowText() != typed || edit->IsTypingRefused())
        return TYPED_NUMBER{};
    return ReadTypedNumber(typed, *edit->NumberField());
}

// The last box shown refuses the field's text: in the field's own words (its name first), or, where the
// dialog keeps a setting, in the class library's words for that kind of refusal: "Enter a number." (or
// an integer's) for a text that is no number the setting takes, and the range message with the field's
// own bounds for a number beyond them.
inline ::testing::AssertionResult LastBoxRefuses(const CScriptedAnswerer& answers, CWnd* dialog, int id)
{
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id));
    if (!edit || !edit->NumberField())
        return ::testing::AssertionFailure() << "edit " << id << " holds no number";
    const auto asked = answers.Asked();
    if (asked.empty())
        return ::testing::AssertionFailure() << "no box shown";
    const NUMBER_FIELD& field = *edit->NumberField();
    const std::string text = asked.back().text;
    if (text.rfind(field.name + " must be a ", 0) == 0 ||
        text.rfind("A character typed into " + field.name + " was not taken", 0) == 0)
        return ::testing::AssertionSuccess();
    const FIELD_READING reading = ReadNumberField(edit->GetWindowText(), edit->IsTypingRefused(), field);
    if (!reading.Refused())
        return ::testing::AssertionFailure() << "the field takes its text, yet the box said: " << text;
    const bool noNumber = text == "Enter a number." || text == "Enter an integer." || text == "Enter a positive integer.";
    auto bound = [](double v) {
        char out[64];
        std::snprintf(out, sizeof out, "%.15g", v);
        return std::string(out);
    };
    const std::string range = " between " + bound(field.minimum) + " and " + bound(field.maximum) + ".";
    const bool beyond = text == "Enter a number" + range || text == "Enter an integer" + range;
    switch (reading.why) {
    case TYPED_REFUSAL::BeyondRange:
        // An unsigned setting has no words for a sign but its own.
        if (beyond || text == "Enter a positive integer.")
            return ::testing::AssertionSuccess();
        break;
    case TYPED_REFUSAL::Decimals:
        if (text == "Enter an integer." || text == "Enter a positive integer.")
            return ::testing::AssertionSuccess();
        break;
    default:
        if (noNumber)
            return ::testing::AssertionSuccess();
        break;
    }
    return ::testing::AssertionFailure() << "the box said: " << text << " (the field's refusal is "
                                         << static_cast<int>(reading.why) << ")";
}

// The last box shown said a character typed into the field was not taken and what it reads now, and it
// still reads that: the next OK takes what it shows (what the field reads, as any typed text is read).
inline bool ToldWhatItReads(const CScriptedAnswerer& answers, CWnd* dialog, int id)
{
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id));
    const auto asked = answers.Asked();
    return edit && edit->NumberField() && !asked.empty() &&
           asked.back().text == TypedNumberDroppedKeyRefusal(*edit->NumberField(), edit->GetWindowText());
}

}  // namespace wildtyping
