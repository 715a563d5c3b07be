#pragma once
// Desktop services: clipboard text, sounds, opening files and web pages with the desktop's default
// program, running a program, window icons, registered message numbers and the single-instance lock.

#include "platform/core/WinTypes.h"

#include <functional>
#include <string>

class CWnd;

// Clipboard text (interface thread). The text is the system's own (Latin-1 or UTF-8).
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Sounds. PlaySound plays a .wav file without waiting (silent where no player or audio device is
// found); Beep is the desktop's beep. Tests install a listener that records instead.
constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_FILENAME = 0x00020000;
BOOL PlaySound(const std::string& file, DWORD flags = SND_ASYNC | SND_FILENAME);
BOOL Beep(DWORD frequency, DWORD durationMs);
BOOL MessageBeep(UINT type);
// Receives "play <file>" / "beep <frequency> <duration>" instead of sound when set.
void SetSoundListener(std::function<void(const std::string&)> listener);

// Opens a file, folder or URL with the desktop's default program ("open"), or runs a program with
// arguments ("run"). Results follow the platform: above 32 for success, 2 when the file is missing.
// "notepad.exe <file>" opens the file in the default text editor; "explorer.exe <text>" opens the text
// (a web address or a file, command-line quotes removed) with the desktop's default handler.
using ShellHook = std::function<int(const std::string& verb, const std::string& file, const std::string& params)>;
int ShellExecute(CWnd* owner, const std::string& verb, const std::string& file, const std::string& params = std::string(),
                 const std::string& directory = std::string(), int show = 1);
// Tests replace the desktop with a recorder.
void SetShellHook(ShellHook hook);

// Registered window messages: the same name gives the same number (0xC000 to 0xFFFF) for the life
// of the process.
UINT RegisterWindowMessage(const std::string& name);

// Window icons from resources/icons/<id>.png.
using HICON = int;
HICON LoadIcon(UINT resourceId);
void SetWindowIcon(CWnd* wnd, HICON icon);

// The rectangle spanning every monitor: the virtual desktop's origin, and its origin plus its size.
void GetVirtualScreenRect(RECT* rect);

// The folder picker titled "Select Directory": true with the chosen folder in path, otherwise false and
// path unchanged.
bool BrowseForDirectory(CWnd* owner, std::string& path);
