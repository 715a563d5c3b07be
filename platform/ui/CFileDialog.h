#pragma once
// The file open / save chooser.
// It asks through the modal service, so tests answer it from a script.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>

class CWnd;
class CDC;
using INT_PTR = std::intptr_t;

constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_NOCHANGEDIR = 0x0008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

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
