#pragma once
// The family of market-maker dialogs: a list of MMIDs of the settings block (lowercase, colours,
// underlined, hidden) edited with Add (or Enter), Remove (or a double click), and for colours Change
// Color; OK replaces the settings list, Cancel drops the edits. Refusals only beep.
//
// Ownership: a dialog with a window owner (IMarketMakerDialogOwner) frees itself when its window goes
// and tells the owner; a dialog made for the settings page is freed by the page and never by itself.

#include "controls/CColorListBox.h"
#include "platform/ui/CDialog.h"

#include <string>
#include <utility>
#include <vector>

class CListBox;
class IMarketMakerDialogOwner;
struct PROFILE_SETTINGS;

class CMMSelectDlg : public CDialog {
public:
    enum Kind { kLowercase, kColor, kUnderline, kHide };

    CMMSelectDlg(Kind kind, PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent);
    ~CMMSelectDlg() override;

    // Makes the dialog for an owner when 'slot' is empty, else shows the open one and gives it the focus.
    static CMMSelectDlg* Open(Kind kind, PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CMMSelectDlg*& slot);
    // The template of a kind.
    static UINT TemplateOf(Kind kind);

    BOOL OnInitDialog() override;
    void OnOK() override;  // Enter: the same as Add
    void OnCancel() override;
    void PostNcDestroy() override;
    void Close();

    void OnAdd();
    void OnRemove();
    void OnChangeColor();
    void OnSave();

    Kind GetKind() const { return m_nKind; }
    // The entries the dialog shows now (the colour is 0 outside the colour dialog).
    std::vector<std::pair<std::string, COLORREF>> GetEntries() const;
    // Selects an entry of the list (tests and the double click).
    void SelectEntry(int index);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void OnListDoubleClick(UINT id);
    CListBox* List() const;
    int CurSel() const;
    void Refuse();

    Kind m_nKind;
    PROFILE_SETTINGS& m_settings;
    IMarketMakerDialogOwner* m_pOwner;
    UINT m_nEditId, m_nListId;
    bool m_bBeep = true;
    CColorListBox m_ColorList;
};

class CLowercaseSelectDlg : public CMMSelectDlg {
public:
    CLowercaseSelectDlg(PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent)
        : CMMSelectDlg(kLowercase, settings, owner, parent) {}
};
class CSelectMMColorDlg : public CMMSelectDlg {
public:
    CSelectMMColorDlg(PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent)
        : CMMSelectDlg(kColor, settings, owner, parent) {}
};
class CUnderlineSelectDlg : public CMMSelectDlg {
public:
    CUnderlineSelectDlg(PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent)
        : CMMSelectDlg(kUnderline, settings, owner, parent) {}
};
class CHideMMSelectDlg : public CMMSelectDlg {
public:
    CHideMMSelectDlg(PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent)
        : CMMSelectDlg(kHide, settings, owner, parent) {}
};

// Makes one of the four for a kind (0 lowercase, 1 colour, 2 underline, 3 hide).
CMMSelectDlg* NewMarketMakerDialog(CMMSelectDlg::Kind kind, PROFILE_SETTINGS& settings,
                                   IMarketMakerDialogOwner* owner, CWnd* parent);
