#pragma once
// Typing texts no number field should take into a dialog's fields key by key, as the trader's keyboard
// delivers them (the dialog's own character filter and the edit's digits-only style see every key),
// and judging the dialog's answer: the number typed, or nothing and the field's refusal on screen.

#include <gtest/gtest.h>
#include "tests/platform/ui/TypedKeys.h"

#include <cctype>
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

// The field's refusal (its name first) is the last box shown.
inline ::testing::AssertionResult LastBoxRefuses(const CScriptedAnswerer& answers, CWnd* dialog, int id)
{
    auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(id));
    if (!edit || !edit->NumberField())
        return ::testing::AssertionFailure() << "edit " << id << " holds no number";
    const auto asked = answers.Asked();
    if (asked.empty())
        return ::testing::AssertionFailure() << "no box shown";
    const std::string text = asked.back().text;
    if (text.rfind(edit->NumberField()->name + " must be a ", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box said: " << text;
}

}  // namespace wildtyping
