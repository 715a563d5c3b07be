#pragma once
// The in-place editor of a text box: an edit over the box that takes the box's font and text, ends
// on Tab, Enter, Escape (which restores the old text), on arrow and page keys (unless editing began
// with a click; Ctrl+arrow then) and when it loses the focus. It deletes itself when its window is
// destroyed and tells its box, which may then open a new editor.

#include "platform/ui/CEdit.h"

#include <string>

class CTextBox;

class CTextBoxEdit : public CEdit {
public:
    static constexpr UINT kEditId = 8;
    static constexpr UINT kTypeCharMessage = WM_APP + 0x208;

    explicit CTextBoxEdit(CTextBox* box);
    ~CTextBoxEdit() override;

    BOOL Start(const RECT& rc, UINT nFirstChar);
    void TypeChar(UINT ch);
    void GrowToText();
    void DetachFromBox() { m_pBox = nullptr; }

    BOOL PreTranslateMessage(MSG* msg) override;

    std::string m_strInitText;
    BOOL m_bExitOnArrows = TRUE;
    RECT m_rcEdit{};

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnKillFocus(CWnd* newWnd) override;
    void PostNcDestroy() override;
    LRESULT OnTypeChar(WPARAM wParam, LPARAM lParam);

private:
    void EndEdit();
    CTextBox* m_pBox;
};
