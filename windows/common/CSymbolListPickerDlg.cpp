/*
 * Shared base of the modeless symbol pickers: control ids come in through the constructor, while
 * derived classes supply the apply step and the owner's pointer to clear. Add, Remove and Apply
 * arrive through the message map, and Enter reaches OnAdd through OnOK. Closing runs from
 * OnCancel, which destroys the window, to PostNcDestroy, which deletes the object, so pickers must
 * be created with new.
 */
#include "windows/common/CSymbolListPickerDlg.h"

#include "platform/ui/CListBox.h"
#include "windows/common/ListBoxTexts.h"

CSymbolListPickerDlg::CSymbolListPickerDlg(UINT templateId, int editId, int listId, int maxSymbols)
    : CDialog(templateId, nullptr), m_nEditId(editId), m_nListId(listId), m_nMaxSymbols(maxSymbols)
{
}

const CMessageMap* CSymbolListPickerDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CSymbolListPickerDlg::OnAdd)
                                       .OnCommand(kRemove, &CSymbolListPickerDlg::OnRemove)
                                       .OnCommand(kApply, &CSymbolListPickerDlg::OnApply);
    return &map;
}

CListBox* CSymbolListPickerDlg::SymbolList() const
{
    // Null when the control is missing or is not a list box, so callers test the result.
    return dynamic_cast<CListBox*>(GetDlgItem(m_nListId));
}

void CSymbolListPickerDlg::FillSymbolList(const std::vector<std::string>& symbols)
{
    if (CListBox* list = SymbolList())
        for (const std::string& symbol : symbols)
            list->AddString(symbol);
}

std::vector<std::string> CSymbolListPickerDlg::ListedSymbols() const
{
    return ListBoxTexts(SymbolList());
}

void CSymbolListPickerDlg::OnAdd()
{
    CListBox* list = SymbolList();
    if (!list || list->GetCount() >= m_nMaxSymbols)
        return;
    const std::string text = GetDlgItemText(m_nEditId);
    if (!text.empty()) {
        // Starting at -1 makes the search cover the list from its first line.
        if (list->FindStringExact(-1, text) >= 0)
            return;   // already listed: the edit keeps the text
        list->AddString(text);
    }
    SetDlgItemText(m_nEditId, "");
}

void CSymbolListPickerDlg::OnRemove()
{
    CListBox* list = SymbolList();
    if (!list)
        return;
    const int selected = list->GetCurSel();
    if (selected >= 0)
        list->DeleteString(selected);
}

void CSymbolListPickerDlg::OnCancel()
{
    DestroyWindow();
}

void CSymbolListPickerDlg::PostNcDestroy()
{
    // Must precede the delete: ForgetOwner is virtual and needs the whole object.
    ForgetOwner();
    delete this;
}
