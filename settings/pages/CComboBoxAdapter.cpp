/*
 * Forwards IComboBox calls to the CComboBox it was built on, converting item data between int and
 * the box's pointer-sized integer; it holds only a reference, so the box must outlive it.
 */
#include "settings/pages/CComboBoxAdapter.h"

#include "platform/ui/CComboBox.h"

void CComboBoxAdapter::ResetContent() { m_combo.ResetContent(); }
int CComboBoxAdapter::AddString(const std::string& text) { return m_combo.AddString(text); }
int CComboBoxAdapter::InsertString(int index, const std::string& text) { return m_combo.InsertString(index, text); }
int CComboBoxAdapter::GetCount() const { return m_combo.GetCount(); }
std::string CComboBoxAdapter::GetLBText(int index) const { return m_combo.GetLBText(index); }
void CComboBoxAdapter::SetItemData(int index, int data)
{
    // Widening through intptr_t keeps the sign, so a stored -1 comes back from GetItemData as -1.
    m_combo.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(data)));
}
int CComboBoxAdapter::GetItemData(int index) const
{
    // An index outside the list gives -1 without asking the box.
    if (index < 0 || index >= m_combo.GetCount())
        return -1;
    return static_cast<int>(static_cast<std::intptr_t>(m_combo.GetItemData(index)));
}
int CComboBoxAdapter::GetCurSel() const { return m_combo.GetCurSel(); }
void CComboBoxAdapter::SetCurSel(int index) { m_combo.SetCurSel(index); }
int CComboBoxAdapter::GetWindowHeight() const { return m_combo.GetDropHeight(); }
int CComboBoxAdapter::GetSelectionFieldHeight() const { return m_combo.GetSelectionFieldHeight(); }
void CComboBoxAdapter::SetWindowHeight(int height) { m_combo.SetDropHeight(height); }
