/*
 * Puts a folder question to the modal service and hands back its path.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"

std::string BrowseForFolder(CWnd* owner, const std::string& title, const std::string& initialFolder)
{
    ModalQuestion q;
    q.kind = ModalKind::Folder;
    q.caption = "Browse for Folder";
    q.text = title;
    q.path = initialFolder;
    const ModalAnswer a = CModalService::Ask(q, owner);
    // A path is passed on only with IDOK; other results give an empty string.
    return a.result == IDOK ? a.path : std::string();
}
