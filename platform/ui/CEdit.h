#pragma once
// Edit box: single line (upper case, digits only, password, length limit, read-only) or multi-line
// ("\r\n" line ends, as the platform's edit gives them). Text may be set from any thread; the
// parent hears EN_CHANGE when the text changes (also when set by code) and EN_SETFOCUS /
// EN_KILLFOCUS.

#include "platform/ui/CWnd.h"

#include <atomic>

class CEdit : public CWnd {
public:
    void LimitText(int maxChars = 0);  // 0: no limit (any thread)
    void SetLimitText(int maxChars) { LimitText(maxChars); }
    int GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);  // any thread
    void SetPasswordChar(char ch);            // 0 shows the text; interface thread
    // Selection (interface thread). end -1 selects to the end; (-1, 0) removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text, BOOL canUndo = FALSE);
    int GetLineCount() const;
    void Clear() { ReplaceSel(""); }

    // A key typed into the edit that a filter dropped ("1e39" typed into a price edit leaves "139"):
    // its text is no longer what was typed, so a number read from it is refused whole until the edit
    // is typed afresh (entered again or emptied) or the program writes it. The edit marks itself when
    // its digits-only style, its length limit, its own filter or a window's key filter drops a
    // character; code that drops one elsewhere marks it.
    bool IsTypingRefused() const { return m_typingRefused.load(); }
    void MarkTypingRefused() { m_typingRefused = true; }
    void ClearTypingRefused() { m_typingRefused = false; }
    // The mark of the edit `id` of `dialog` (false when it is no edit).
    static bool TypingRefusedIn(const CWnd& dialog, int id);
    // Key delivery: the printable character `ch` typed into `target` never reached it (a window's or the
    // control's own filter kept it out); marks `target` when it is an edit.
    static void NoteDroppedChar(CWnd* target, UINT ch);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;
    void StyleChanged(DWORD before, DWORD after) override;
    UINT CtlColorKind() const override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    void ApplyStyle();
    int m_limit = 0;
    bool m_readOnly = false;
    bool m_notify = false;
    std::atomic<bool> m_styleChanged{false};
    std::atomic<bool> m_typingRefused{false};
};
