#pragma once
// The colour, font, file and folder choosers, shaped as the windows use them. Each asks through the
// modal service, so tests answer them from a script.

#include "platform/core/WinTypes.h"

#include <string>

class CWnd;
class CDC;
using INT_PTR = std::intptr_t;

constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD CF_SCREENFONTS = 0x0001;
constexpr DWORD CF_EFFECTS = 0x0100;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x0040;
constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_NOCHANGEDIR = 0x0008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    void SetCaption(const std::string& caption) { m_caption = caption; }

private:
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_parent;
    std::string m_caption;
};

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS, CDC* printer = nullptr,
                         CWnd* parent = nullptr);
    INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* lf) const
    {
        if (lf)
            *lf = m_font;
    }
    const LOGFONT& Font() const { return m_font; }
    std::string GetFaceName() const { return m_font.FaceName(); }
    int GetSize() const;  // tenths of a point
    COLORREF GetColor() const { return m_color; }

private:
    LOGFONT m_font{};
    COLORREF m_color = 0;
    DWORD m_flags;
    CWnd* m_parent;
};

class CFileDialog {
public:
    // filter: "Baskets (*.bsk)|*.bsk|All Files (*.*)|*.*||"
    CFileDialog(BOOL openDialog, const std::string& defaultExtension = std::string(),
                const std::string& fileName = std::string(), DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const std::string& filter = std::string(), CWnd* parent = nullptr);
    INT_PTR DoModal();
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;   // with extension
    std::string GetFileExt() const;    // without the dot
    std::string GetFileTitle() const;  // without extension
    std::string GetFolderPath() const;
    void SetInitialFolder(const std::string& folder) { m_folder = folder; }
    void SetTitle(const std::string& title) { m_title = title; }

private:
    bool m_open;
    std::string m_extension, m_file, m_filter, m_folder, m_title, m_path;
    DWORD m_flags;
    CWnd* m_parent;
};

// The folder chooser: the chosen folder, or empty when cancelled.
std::string BrowseForFolder(CWnd* owner, const std::string& title, const std::string& initialFolder = std::string());
