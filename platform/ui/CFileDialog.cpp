/*
 * Puts the dialog's settings into one modal question, asks it through the modal service and keeps
 * the path of an accepted answer. The name, extension, title and folder are cut from that path on
 * each call, so they stay empty until DoModal has returned IDOK.
 */
#include "platform/ui/CFileDialog.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"

CFileDialog::CFileDialog(BOOL openDialog, const std::string& defaultExtension, const std::string& fileName, DWORD flags,
                         const std::string& filter, CWnd* parent)
    : m_open(openDialog != 0), m_extension(defaultExtension), m_file(fileName), m_filter(filter), m_flags(flags),
      m_parent(parent)
{
}

INT_PTR CFileDialog::DoModal()
{
    ModalQuestion q;
    q.kind = m_open ? ModalKind::FileOpen : ModalKind::FileSave;
    q.caption = m_title.empty() ? (m_open ? "Open" : "Save As") : m_title;
    q.path = m_folder.empty() ? m_file : (m_file.empty() ? m_folder : m_folder + "/" + m_file);
    q.filter = m_filter;
    q.defaultExtension = m_extension;
    q.style = m_flags;
    const ModalAnswer a = CModalService::Ask(q, m_parent);
    // An OK without a path counts as a cancel, and m_path keeps what an earlier accepted run
    // stored.
    if (a.result != IDOK || a.path.empty())
        return IDCANCEL;
    m_path = a.path;
    return IDOK;
}

std::string CFileDialog::GetFileName() const
{
    const std::size_t slash = m_path.find_last_of("/\\");
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const
{
    const std::string name = GetFileName();
    // The last dot decides: "a.tar.gz" gives "gz" here and "a.tar" as the title.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    const std::string name = GetFileName();
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CFileDialog::GetFolderPath() const
{
    // Either slash separates, and it is dropped: "/data/a.bsk" gives "/data".
    const std::size_t slash = m_path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : m_path.substr(0, slash);
}
