#include "foundation/LogHelpers.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

namespace {

inline void PutTwo(char*& p, int v)
{
    *p++ = static_cast<char>('0' + (v / 10) % 10);
    *p++ = static_cast<char>('0' + v % 10);
}

}  // namespace

void FormatLogTime(std::string& text, bool withMilliseconds)
{
    LOCAL_TIME t = CClock::LocalTime();
    char buffer[32];
    char* p = buffer;
    PutTwo(p, t.month);
    *p++ = '/';
    PutTwo(p, t.day);
    *p++ = '/';
    PutTwo(p, t.year % 100);
    *p++ = ' ';
    PutTwo(p, t.hour);
    *p++ = ':';
    PutTwo(p, t.minute);
    *p++ = ':';
    PutTwo(p, t.second);
    if (withMilliseconds) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + t.millisecond / 100);
        PutTwo(p, t.millisecond % 100);
    }
    text.assign(buffer, static_cast<size_t>(p - buffer));
}

bool NormalizePath(std::string& folder, int* errorCode)
{
    std::string text = folder;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    // A folder already under the program's folder is resolved: resolving it again changes nothing.
    const std::string program = ToStoredPath(GetProgramFolder());
    bool resolved = StoredPathHasDrive(text) || text.rfind(program, 0) == 0;
    // A folder picked outside the data root is kept as its real path: when the text names a folder
    // that exists from the file system's root, it is that folder, not one under the program's folder.
    if (!resolved && text.size() > 1 && text[0] == '\\' && text[1] != '\\') {
        struct stat st;
        resolved = stat(MapStoredPath(text).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!resolved && !text.empty() && text[0] == '\\')
        text.erase(0, 1);
    if (text.empty() || text.back() != '\\')
        text += '\\';
    if (!resolved) {
        // A lone separator ("/", "//") stands for the program's folder itself.
        if (text == "\\")
            text.clear();
        text = program + text;
    }

    // Create every level from the root down; levels that exist are fine.
    std::string real = MapStoredPath(text);
    for (size_t pos = 1; pos <= real.size(); ++pos) {
        if (pos != real.size() && real[pos] != '/')
            continue;
        std::string level = real.substr(0, pos);
        if (level.empty() || level == "/")
            continue;
        if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            if (errorCode)
                *errorCode = errno;
            folder = text;
            return false;
        }
    }
    struct stat st;
    int failure = stat(real.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (failure != 0) {
        if (errorCode)
            *errorCode = failure;
        folder = text;
        return false;
    }
    folder = text;
    return true;
}
