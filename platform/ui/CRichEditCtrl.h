#pragma once
// Rich edit: text in runs of colour and weight. Edits are queued under the control's lock and
// carried out in order by the interface thread, so a network thread may append coloured lines.

#include "platform/ui/CWnd.h"

#include <functional>
#include <string>
#include <vector>

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;  // twips
    COLORREF crTextColor = 0;
    char szFaceName[32] = {};
};

class QTextEdit;

class CRichEditCtrl : public CWnd {
public:
    // --- any thread ---
    // Appends text at the end in a colour (and bold), as selecting the end, setting the format and
    // replacing the selection would.
    void AppendText(const std::string& text, COLORREF color, bool bold = false);
    void SetSel(long start, long end);  // (0, -1) all; (-1, -1) the end
    void ReplaceSel(const std::string& text, BOOL canUndo = FALSE);
    BOOL SetSelectionCharFormat(const CHARFORMAT& format);
    BOOL SetDefaultCharFormat(const CHARFORMAT& format);
    COLORREF SetBackgroundColor(BOOL useSystemColor, COLORREF color);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void LimitText(long maxChars = 0);
    void Clear() { ReplaceSel(""); }
    // --- interface thread ---
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    BOOL LineScroll(int lines, int chars = 0);
    long GetTextLength() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;

private:
    void Queue(std::function<void(QTextEdit&)> op);
    std::vector<std::function<void(QTextEdit&)>> m_pending;
    bool m_applying = false;
    std::string m_lastSynced;
};
