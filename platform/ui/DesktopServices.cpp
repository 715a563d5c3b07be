/*
 * Carries out desktop requests through Qt: clipboard, sounds, opening files and pages, icons and
 * message numbers. Sound and shell calls first look for an installed listener or hook; when there
 * is one it takes the call and the desktop is left alone. One mutex guards the listener, the hook
 * and the message-number table.
 */
#include "platform/ui/DesktopServices.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QScreen>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <map>
#include <mutex>

namespace {
// Held while a listener or hook runs and not recursive, so a callback must not call the sound,
// shell or message-number functions here on the same thread.
std::mutex g_lock;
// Built on first use, so it is ready even for a caller running during static initialisation.
// Callers hold g_lock.
std::function<void(const std::string&)>& SoundListener()
{
    static std::function<void(const std::string&)> listener;
    return listener;
}
ShellHook& Hook()
{
    static ShellHook hook;
    return hook;
}

bool IsUrl(const std::string& s)
{
    // Searching backwards from position 0 can match only at the start, so each test is a
    // case-sensitive prefix check.
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0 || s.rfind("mailto:", 0) == 0 ||
           s.rfind("file://", 0) == 0;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool SetClipboardText(const std::string& text)
{
    if (!QApplication::clipboard())
        return false;
    QApplication::clipboard()->setText(ToQString(text));
    return true;
}

std::string GetClipboardText()
{
    if (!QApplication::clipboard())
        return {};
    return FromQString(QApplication::clipboard()->text());
}

// An empty function removes the listener, and real sounds return.
void SetSoundListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(g_lock);
    SoundListener() = std::move(listener);
}

BOOL PlaySound(const std::string& file, DWORD)
{
    {
        std::lock_guard lock(g_lock);
        if (SoundListener()) {
            SoundListener()("play " + file);
            return TRUE;
        }
    }
    if (file.empty() || !QFileInfo::exists(ToQString(file)))
        return FALSE;
    for (const char* player : {"paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(player);
        // The first player found decides the result; aplay is tried only where paplay is not
        // installed.
        if (!exe.isEmpty())
            return QProcess::startDetached(exe, {ToQString(file)}) ? TRUE : FALSE;
    }
    return FALSE;  // no player: silent
}

BOOL Beep(DWORD frequency, DWORD durationMs)
{
    {
        std::lock_guard lock(g_lock);
        if (SoundListener()) {
            SoundListener()("beep " + std::to_string(frequency) + " " + std::to_string(durationMs));
            return TRUE;
        }
    }
    QApplication::beep();
    return TRUE;
}

BOOL MessageBeep(UINT) { return Beep(0, 0); }

void SetShellHook(ShellHook hook)
{
    std::lock_guard lock(g_lock);
    Hook() = std::move(hook);
}

// Gives 42 when the desktop or the new process took the request, 31 when it did not and 2 when the
// target does not exist; 42 only has to be above 32. A hook's own number is passed through
// unchanged.
int ShellExecute(CWnd*, const std::string& verb, const std::string& file, const std::string& params,
                 const std::string& directory, int)
{
    {
        std::lock_guard lock(g_lock);
        if (Hook())
            return Hook()(verb, file, params);
    }
    const std::string lowerFile = Lower(file);
    // A text editor asked for by name opens the file with the desktop's editor.
    if (lowerFile == "notepad.exe" || lowerFile == "notepad") {
        // The whole parameter text is the path. A relative one is joined to the directory:
        // "/home/a" and "b.txt" give "/home/a/b.txt".
        std::string path = params;
        if (!directory.empty() && !path.empty() && path[0] != '/')
            path = directory + "/" + path;
        if (!QFileInfo::exists(ToQString(path)))
            return 2;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path))) ? 42 : 31;
    }
    // The file browser asked to show a page or file: its parameter text, command-line quotes
    // removed, opens with the desktop's default handler.
    if (lowerFile == "explorer.exe" || lowerFile == "explorer") {
        std::string target;
        for (char c : params)
            if (c != '"')
                target += c;
        if (target.empty())
            return 2;
        // Tested before the existence check, since a web address would fail that as a file name.
        if (IsUrl(target))
            return QDesktopServices::openUrl(QUrl(ToQString(target))) ? 42 : 31;
        if (!QFileInfo::exists(ToQString(target)))
            return 2;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(target))) ? 42 : 31;
    }
    if (IsUrl(file))
        return QDesktopServices::openUrl(QUrl(ToQString(file))) ? 42 : 31;
    std::string path = file;
    if (!directory.empty() && !path.empty() && path[0] != '/')
        path = directory + "/" + path;
    const QFileInfo info(ToQString(path));
    if (!info.exists())
        return 2;
    // A verb other than "open" starts the file as a program, and so does "open" on an executable.
    // Folders usually carry the execute permission too, so they are excluded here and reach the
    // default handler.
    if (Lower(verb) != "open" || (info.isExecutable() && !info.isDir())) {
        QStringList args;
        // Splits on spaces but keeps quoted parts together: a "b c" becomes the two arguments a
        // and b c.
        if (!params.empty())
            args = QProcess::splitCommand(ToQString(params));
        return QProcess::startDetached(info.absoluteFilePath(), args, ToQString(directory)) ? 42 : 31;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 42 : 31;
}

UINT RegisterWindowMessage(const std::string& name)
{
    static std::map<std::string, UINT> registered;
    std::lock_guard lock(g_lock);
    auto it = registered.find(name);
    if (it != registered.end())
        return it->second;
    // Numbers follow the table's size, so the first name gets 0xC000 and the third 0xC002. Entries
    // must never be removed, or a number could be given out twice.
    const UINT id = 0xC000 + static_cast<UINT>(registered.size());
    // The range holds 16384 names; a further new one gets 0 and is not stored, while known names
    // still resolve.
    if (id > 0xFFFF)
        return 0;
    registered.emplace(name, id);
    return id;
}

HICON LoadIcon(UINT resourceId)
{
    // The handle is the resource id itself, and 0 means there is no such icon file. The image is
    // not loaded here; SetWindowIcon rebuilds the path from the handle.
    return ResourcePath("icons/" + std::to_string(resourceId) + ".png").empty() ? 0 : static_cast<HICON>(resourceId);
}

void SetWindowIcon(CWnd* wnd, HICON icon)
{
    if (!wnd || !wnd->GetWidget() || icon == 0)
        return;
    const std::string path = ResourcePath("icons/" + std::to_string(icon) + ".png");
    // The icon goes to the top-level window containing the widget, so passing a child control
    // works as well.
    if (!path.empty())
        wnd->GetWidget()->window()->setWindowIcon(QIcon(ToQString(path)));
}

void GetVirtualScreenRect(RECT* rect)
{
    // QRect's right() and bottom() lie one pixel short of the far edge, so the edges are computed
    // from the size: a width of 3840 from 0 gives right 3840. With no screen the result is all
    // zeros.
    QRect all;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        all = screen->virtualGeometry();
    *rect = RECT{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
}

bool BrowseForDirectory(CWnd* owner, std::string& path)
{
    const std::string chosen = BrowseForFolder(owner, "Select Directory");
    if (chosen.empty())
        return false;
    path = chosen;
    return true;
}
