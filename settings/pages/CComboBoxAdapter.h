#pragma once

// Lets the order vocabulary's combo fillers (which see combos only through IComboBox) fill a
// dialog's combo box.

#include "marketdata/IComboBox.h"

class CComboBox;

class CComboBoxAdapter : public IComboBox {
public:
    explicit CComboBoxAdapter(CComboBox& combo) : m_combo(combo) {}

    void ResetContent() override;
    int AddString(const std::string& text) override;
    int InsertString(int index, const std::string& text) override;
    int GetCount() const override;
    std::string GetLBText(int index) const override;
    void SetItemData(int index, int data) override;
    int GetItemData(int index) const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;
    int GetWindowHeight() const override;
    int GetSelectionFieldHeight() const override;
    void SetWindowHeight(int height) override;

private:
    CComboBox& m_combo;
};
