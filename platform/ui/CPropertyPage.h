#pragma once
// A page of a property sheet: a child dialog made from its template the first time it is shown.

#include "platform/ui/CDialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    CPropertyPage(UINT templateId, const std::string& caption);
    ~CPropertyPage() override;

    // The page is becoming the shown one (TRUE lets it show); the default exchanges data into the
    // controls, except on the first showing (OnInitDialog already did).
    virtual BOOL OnSetActive();
    // Another page is to be shown or the sheet is accepted: the default validates (UpdateData);
    // FALSE keeps this page.
    virtual BOOL OnKillActive();
    // OK or Apply: the default calls OnOK and returns TRUE.
    virtual BOOL OnApply();
    // Cancel: the default calls OnReset.
    void OnCancel() override;
    virtual void OnReset() {}
    void OnOK() override {}
    // Marks the page changed (enables the sheet's Apply button).
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }
    void CancelToClose();
    // Enter and Escape belong to the sheet.
    BOOL HandleDialogKey(const KeyStroke&) override { return FALSE; }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    CPropertySheet* GetSheet() const { return m_sheet; }
    bool IsCreated() const { return m_hWnd != nullptr; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    std::string m_caption;
    bool m_modified = false;
    bool m_firstSetActive = true;
};
