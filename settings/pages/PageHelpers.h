#pragma once

// Small control look-ups shared by the settings pages.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"

#include <string>

#include "foundation/TypedNumber.h"
#include "platform/ui/CDataExchange.h"

inline CComboBox* PageCombo(const CWnd& page, int id) { return dynamic_cast<CComboBox*>(page.GetDlgItem(id)); }
inline CListBox* PageList(const CWnd& page, int id) { return dynamic_cast<CListBox*>(page.GetDlgItem(id)); }

inline void EnableItem(const CWnd& page, int id, bool enable)
{
    if (CWnd* w = page.GetDlgItem(id))
        w->EnableWindow(enable ? TRUE : FALSE);
}

inline bool IsItemEnabled(const CWnd& page, int id)
{
    const CWnd* w = page.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

// A spin beside an ordered list moves its selected row one place up (negative delta) or down, and keeps
// it selected; the ends stay where they are.
inline void MoveSelectedRow(CListBox* list, const NMHDR* header)
{
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    const int sel = list ? list->GetCurSel() : -1;
    if (sel < 0 || change->iDelta == 0)
        return;
    const int target = change->iDelta < 0 ? sel - 1 : sel + 1;
    if (target < 0 || target >= list->GetCount())
        return;
    const std::string text = list->GetText(sel);
    list->DeleteString(sel);
    list->InsertString(target, text);
    list->SetCurSel(target);
}

// An edit that dropped a typed key shows a number nobody typed: refused whole, and emptied so that the
// next entry is typed afresh.
inline void RefuseDroppedTyping(CDataExchange* dx, CWnd& control, const NUMBER_FIELD& field)
{
    auto* edit = dynamic_cast<CEdit*>(&control);
    if (!edit || !edit->IsTypingRefused())
        return;
    edit->SetWindowText("");
    edit->ClearTypingRefused();
    dx->FailWith(TypedNumberRefusal(field));
}

// An amount field under the typed-number rule: shown as the plain exchange shows it; on save a text that
// is no number is refused with the class library's "Enter a number.", and a number the setting cannot
// hold as typed (beyond a float, finer than its decimals, outside its range) with the field's range.
inline void DDX_TypedNumber(CDataExchange* dx, int id, float& value, const NUMBER_FIELD& field)
{
    if (!dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, value);
        return;
    }
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    RefuseDroppedTyping(dx, *control, field);
    const std::string text = control->GetWindowText();
    const TYPED_NUMBER read = ReadTypedNumber(text, field);
    if (read.status == TYPED_STATUS::Empty || read.status == TYPED_STATUS::NotANumber)
        dx->FailWith("Enter a number.");
    if (!read.Taken())
        dx->FailWith(TypedNumberRefusal(field, text));
    value = static_cast<float>(read.value);
}

// A text field that holds a number under the typed-number rule (kept as its text): on save, an empty box
// passes, anything else must be taken.
inline void CheckTypedNumber(CDataExchange* dx, int id, const NUMBER_FIELD& field)
{
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    RefuseDroppedTyping(dx, *control, field);
    const std::string text = control->GetWindowText();
    if (ReadTypedNumber(text, field).Refused())
        dx->FailWith(TypedNumberRefusal(field, text));
}
