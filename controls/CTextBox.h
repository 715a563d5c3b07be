#pragma once
// A value box showing one line of text with a chosen alignment and font. SetText may be called from
// any thread and repaints only when the text changes. BeginEdit opens an in-place editor over it.

#include "controls/CQuickBox.h"
#include "platform/ui/CFont.h"

#include <string>

class CTextBoxEdit;

class CTextBox : public CQuickBox {
public:
    CTextBox(int nHAlign, int nVAlign);
    ~CTextBox() override;

    void SetText(const std::string& text);
    std::string GetText() const;
    void Clear() override;
    void SetBoxFont(const std::string& face, int height, BYTE charset, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut);
    void SetBoxLogFont(const LOGFONT* lf);
    void SetBoxFontObject(const CFont* font);
    // First call opens the editor over rc; later calls send the character to it.
    BOOL BeginEdit(const RECT* rc, UINT nFirstChar);
    void DrawContent(CDC* pDC) override;

    int m_nHAlign;
    int m_nVAlign;
    BOOL m_bEditable = FALSE;
    BOOL m_bEditing = FALSE;
    CTextBoxEdit* m_pEdit = nullptr;

    // Repaints asked for by SetText (tests and benchmarks read it).
    int TextRepaints() const { return m_textRepaints; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    friend class CTextBoxEdit;
    mutable std::mutex m_textLock;
    std::string m_strText;
    CFont* m_pFont = nullptr;
    std::atomic<int> m_textRepaints{0};
};
