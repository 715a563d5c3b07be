#pragma once
// A dialog built from a template (resources/dialogs): modal (DoModal) or modeless (Create). Its
// controls exist as objects of their kind (CEdit, CComboBox ...) owned by the dialog and found with
// GetDlgItem. A modeless dialog that frees itself overrides PostNcDestroy with "delete this".

#include "platform/core/KeyTable.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"

#include <functional>
#include <memory>
#include <map>
#include <optional>

class CDataExchange;

// Asks a dialog to move back inside the desktop's work area (the default handling does it).
constexpr UINT DM_REPOSITION = WM_USER + 2;

// A window rectangle moved (not resized) to lie inside an area; a window larger than the area keeps
// its top-left corner at the area's.
RECT FitRectInside(const RECT& window, const RECT& area);
using INT_PTR = std::intptr_t;

// A control of a window is a stop of the window's Tab walk exactly when its style has WS_TABSTOP; one
// without it still takes the focus from a click. Applied to every control a template makes.
void ApplyTabStop(CWnd& control);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless: builds the window and its controls, runs OnInitDialog; shown when the template says
    // VISIBLE. FALSE when the template does not exist.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create() { return Create(m_templateId, m_parentForCreate); }
    BOOL CreateIndirect(const DialogTemplate& dialog, CWnd* parent = nullptr);
    // Modal: runs until EndDialog; returns its result (-1 when the template does not exist). With a
    // modal answerer installed (tests) the dialog is not shown: the test hook may drive it, then the
    // answerer's result presses that button (IDOK through OnOK, IDCANCEL through OnCancel).
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Transfers data between the controls and members through DoDataExchange; FALSE when a
    // validation failed (the user was told and the control has the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    UINT GetTemplateId() const { return m_templateId; }
    const DialogTemplate* Template() const { return m_template ? &*m_template : nullptr; }
    // Dialog units of this dialog's font, for code that places controls itself.
    DialogUnits Units() const { return m_units; }
    void MapDialogRect(RECT* rect) const { *rect = m_units.ToPixels(*rect); }
    void SetDefID(UINT id) { m_defId = id; }
    UINT GetDefID() const { return m_defId; }
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl();
    bool IsModal() const { return m_modal; }
    // Whether its DoModal runs its loop now (a scripted answer runs none). Found through this, not
    // through the toolkit's modal flag, which a dialog owned by nobody does not carry.
    bool IsRunningModalLoop() const { return m_loop != nullptr; }

    // The window's own exception to the key table on one of its controls (a named row, KEY_EXCEPTION):
    // keys the row covers typed into that control go where the row says (CKeyboard reads it).
    void DeclareKeyException(int controlId, const KEY_EXCEPTION& row) { m_keyExceptions[controlId] = &row; }
    const KEY_EXCEPTION* KeyExceptionOf(int controlId) const
    {
        const auto it = m_keyExceptions.find(controlId);
        return it == m_keyExceptions.end() ? nullptr : it->second;
    }

    // Tests: called for every modal dialog after OnInitDialog when an answerer is installed.
    static void SetModalHook(std::function<void(CDialog&)> hook);

    // Tab and Shift+Tab (without Ctrl or Alt) walk the window's enabled tab stops and are used up here,
    // as the desktop's dialog navigation does; everything else passes.
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL HandleDialogKey(const KeyStroke& stroke) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    // Uses this template instead of the one registered under the id (built in code).
    void SetTemplate(const DialogTemplate& dialog) { m_template = dialog; m_templateId = dialog.id; }
    // Makes the controls of the template (subclasses may add their own first).
    virtual void CreateControls();

    UINT m_templateId = 0;
    CWnd* m_parentForCreate = nullptr;

private:
    BOOL Build(const DialogTemplate& dialog, CWnd* parent, bool modal);

    std::optional<DialogTemplate> m_template;
    // The template's font: the dialog's and, as its controls are told, theirs until given another.
    CFont m_font;
    DialogUnits m_units;
    UINT m_defId = IDOK;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = 0;
    void* m_loop = nullptr;  // the running modal loop
    std::map<int, const KEY_EXCEPTION*> m_keyExceptions;   // rows of static storage, by control id
};
