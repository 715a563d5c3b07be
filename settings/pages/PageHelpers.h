#pragma once

// Small control look-ups shared by the settings pages.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"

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
