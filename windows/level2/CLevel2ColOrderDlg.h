#pragma once
// "Level2 Columns Order" (template 1022): the trader reorders the three columns of a book side, of
// both sides together or of the prints pane. Modeless, one per owner window; OK writes the order into
// the owner's vector(s) and makes it apply them, Cancel writes nothing. The dialog frees itself when
// its window goes (OK, Cancel, close box, or the owner destroying it) and tells the owner then.

#include "platform/ui/CDialog.h"
#include "windows/level2/IColumnOrderOwner.h"

class CListBox;

class CLevel2ColOrderDlg : public CDialog {
public:
    explicit CLevel2ColOrderDlg(IColumnOrderOwner* owner, CWnd* parent = nullptr);
    ~CLevel2ColOrderDlg() override;

    // Opens the dialog for an owner: made when 'slot' is empty, then shown topmost in every case.
    static CLevel2ColOrderDlg* Open(IColumnOrderOwner* owner, CLevel2ColOrderDlg*& slot);
    // An owner's ColumnDialogReference: the window's rectangle for both sides (none while it is
    // minimised), a pane's list's rectangle for one pane (none without that list).
    static RECT PaneReference(IColumnOrderOwner::Pane pane, const CWnd& window, const CWnd* bid, const CWnd* ask,
                              const CWnd* prints = nullptr);
    // An owner's OnColumnOrderDialogGone: the slot forgets the dialog that went.
    static void Forget(CLevel2ColOrderDlg*& slot, const CLevel2ColOrderDlg* gone)
    {
        if (slot == gone)
            slot = nullptr;
    }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // Destroys the window (or frees a dialog that has none); freed once, by PostNcDestroy.
    void Close();

    IColumnOrderOwner::Pane GetPane() const { return m_nPane; }
    std::vector<std::string> GetLines() const;
    // One spin step on the selected line (delta < 0 up, > 0 down), as UDN_DELTAPOS brings it.
    LRESULT MoveSelected(int delta);
    CListBox* GetList() const;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void OnDeltaPosSpin(NMHDR* header, LRESULT* result);
    IColumnOrderOwner* m_pOwner;
    IColumnOrderOwner::Pane m_nPane = IColumnOrderOwner::kNoPane;
};
