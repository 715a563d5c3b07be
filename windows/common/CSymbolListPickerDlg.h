#pragma once
// A modeless symbol picker: a symbol edit, Add and Remove (a double click on the list removes too),
// the list of symbols and an apply button. Enter in the edit adds. The owner's window fills the list
// and takes it back on apply; the dialog frees itself when its window goes and tells its owner first.

#include "platform/ui/CDialog.h"

#include <climits>
#include <string>
#include <vector>

class CListBox;

class CSymbolListPickerDlg : public CDialog {
public:
    static constexpr UINT kAdd = 1132, kRemove = 1072, kApply = 33036;

    // `maxSymbols`: Add does nothing once the list holds that many.
    CSymbolListPickerDlg(UINT templateId, int editId, int listId, int maxSymbols = INT_MAX);

    // The owner's picker in `slot`, created first if there is none (nullptr when creation fails), shown.
    template <class Picker, class Owner>
    static Picker* Show(Picker*& slot, Owner* owner)
    {
        if (!slot) {
            auto* picker = new Picker(owner);
            if (!picker->Create()) {
                delete picker;
                return nullptr;
            }
            slot = picker;
        }
        slot->ShowWindow(SW_SHOW);
        return slot;
    }
    // When the owner goes: its picker goes first, no longer pointing back.
    template <class Picker>
    static void Close(Picker*& slot)
    {
        if (Picker* picker = slot) {
            slot = nullptr;
            picker->DestroyWindow();
        }
    }

    void OnOK() override { OnAdd(); }
    void OnCancel() override;
    void PostNcDestroy() override;

    // The edit's text joins the list unless it is empty or listed already (then the edit keeps it).
    void OnAdd();
    void OnRemove();
    virtual void OnApply() = 0;

protected:
    const CMessageMap* GetMessageMap() const override;
    // Clears the owner's pointer to this dialog, just before it is freed.
    virtual void ForgetOwner() = 0;

    CListBox* SymbolList() const;
    void FillSymbolList(const std::vector<std::string>& symbols);
    std::vector<std::string> ListedSymbols() const;

    const int m_nEditId, m_nListId, m_nMaxSymbols;
};
