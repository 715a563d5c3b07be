/*
 * Decides whether a typed key stays with the text field or goes to its window. FieldKeepsKey finds
 * the control and the modifier state, asks DeclaredOwner for an exception row, and falls back to
 * the key table when there is none. KeyMoveFresh is separate and only measures time since the
 * keyboard moved.
 */
#include "platform/ui/CKeyboard.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

KeyControl CKeyboard::ControlOf(CWnd::FocusKind kind)
{
    switch (kind) {
    case CWnd::FocusKind::Edit: return KeyControl::Edit;
    case CWnd::FocusKind::Button: return KeyControl::Button;
    case CWnd::FocusKind::CheckBox:
    case CWnd::FocusKind::Radio: return KeyControl::CheckBox;
    case CWnd::FocusKind::Combo: return KeyControl::Combo;
    case CWnd::FocusKind::List: return KeyControl::List;
    case CWnd::FocusKind::Grid: return KeyControl::Grid;
    case CWnd::FocusKind::Window: break;
    }
    return KeyControl::Window;
}

std::optional<KeyOwner> CKeyboard::DeclaredOwner(const CWnd* target, UINT vk, bool shift, bool ctrl, bool alt)
{
    if (!target)
        return std::nullopt;
    const KEY_EXCEPTION* row = nullptr;
    // Walks outwards from the parent, and the nearest dialog with a row for this control id wins.
    for (const CWnd* w = target->GetParent(); w && !row; w = w->GetParent())
        if (const auto* dialog = dynamic_cast<const CDialog*>(w))
            row = dialog->KeyExceptionOf(target->GetDlgCtrlID());
    if (!row)
        return std::nullopt;
    // With Ctrl or Alt down the key counts as typing no character, so the number field test below
    // does not apply. `takes` is false only for a character that a number field refuses.
    const char typed = ctrl || alt ? 0 : MainBlockCharacter(vk, shift);
    const auto* edit = dynamic_cast<const CEdit*>(target);
    const bool takes = !typed || !edit || !edit->NumberField() || edit->TakesNumberChar(static_cast<unsigned char>(typed));
    return ExceptionOwnerOf(*row, KeyClassOf(vk, shift, ctrl, alt), takes);
}

bool CKeyboard::FieldKeepsKey(const MSG& msg, bool windowBinds)
{
    CWnd* target = msg.hwnd ? CWnd::FromHandle(msg.hwnd) : nullptr;
    if (!target)
        target = CWnd::GetFocus();
    // The message's own window comes first and the focus second; a control other than an edit
    // keeps nothing.
    if (!target || target->KeyFocusKind() != CWnd::FocusKind::Edit)
        return false;
    // Characters stay with the field whatever windowBinds says; only key downs go through the
    // table.
    if (msg.message == WM_CHAR)
        return true;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    const UINT vk = static_cast<UINT>(msg.wParam & 0xFF);
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    const KeyOwner owner = DeclaredOwner(target, vk, shift, ctrl, alt)
                               .value_or(KeyOwnerOf(KeyControl::Edit, KeyClassOf(vk, shift, ctrl, alt)));
    // A FieldUnlessBound key leaves the field only if the window has a command on it.
    return owner == KeyOwner::Field || (owner == KeyOwner::FieldUnlessBound && !windowBinds);
}

bool CKeyboard::KeyMoveFresh(std::chrono::steady_clock::time_point since)
{
    // A steady clock is not disturbed by changes of the system time. At exactly 1500 ms the move
    // is no longer fresh.
    return std::chrono::steady_clock::now() - since < KeyMoveSettles();
}
