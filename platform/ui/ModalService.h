#pragma once
// Every modal question the program asks (message boxes, colour, font, file and folder choosers,
// popup menus, modal dialogs) goes through this one service. The program shows real Qt dialogs;
// tests install an answerer that replies from a script and records what was asked, so no test
// ever blocks.

#include "platform/core/WinTypes.h"
#include "platform/ui/Messages.h"

#include <string>
#include <vector>

class CWnd;

enum class ModalKind { MessageBox, Color, Font, FileOpen, FileSave, Folder, PopupMenu, Dialog };

struct ModalQuestion {
    ModalKind kind = ModalKind::MessageBox;
    std::string caption;   // message box / chooser title; a dialog's caption
    std::string text;      // message box text; the popup menu's items ("id:text" lines); folder prompt
    UINT style = 0;        // MB_* for message boxes, TPM_* for menus
    UINT dialogId = 0;     // modal dialogs: template id
    COLORREF color = 0;    // colour chooser: the initial colour
    LOGFONT font{};        // font chooser: the initial font
    std::string path;      // file choosers: initial file or folder; folder chooser: initial folder
    std::string filter;    // file choosers: "Text (*.txt)|*.txt||" as the platform wrote it
    std::string defaultExtension;
    std::vector<UINT> greyed;  // popup menus: the commands the trader cannot choose (greyed, or in a greyed popup)
};

struct ModalAnswer {
    int result = 0;        // message boxes: IDOK, IDYES ...; choosers: IDOK or IDCANCEL; menus: command id (0 none)
    COLORREF color = 0;
    LOGFONT font{};
    std::string path;      // chosen file or folder
};

class IModalAnswerer {
public:
    virtual ~IModalAnswerer() = default;
    virtual ModalAnswer Answer(const ModalQuestion& question) = 0;
};

class CModalService {
public:
    // Interface thread only. With no answerer installed the real dialogs are shown.
    static ModalAnswer Ask(const ModalQuestion& question, CWnd* owner = nullptr);
    // Installs an answerer (not owned; null restores the real dialogs). Returns the previous one.
    static IModalAnswerer* SetAnswerer(IModalAnswerer* answerer);
    static IModalAnswerer* Answerer();
};

// Message boxes. The caption defaults to the program's name ("Corvantis Pro").
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// The program's name used as the default message box caption.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();
