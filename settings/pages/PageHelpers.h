#pragma once

// Small control look-ups shared by the settings pages.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"

#include <string>

#include "controls/TypedNumberExchange.h"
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

