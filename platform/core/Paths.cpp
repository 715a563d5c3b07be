/*
 * Finds the program and data folders and turns stored Windows-style paths into real ones. A folder
 * set by the program wins over the one worked out from the system. ResolveStoredFile chains the
 * steps: MapStoredPath puts a drive path under the data root and turns the slashes, then
 * FindFileNoCase matches the spelling against the disk.
 */
#include "platform/core/Paths.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the two folder strings below; the getters return copies, so no reference outlives the
// lock.
std::mutex g_mutex;
std::string g_programFolder;  // empty: from /proc/self/exe
std::string g_dataRoot;       // empty: default

std::string WithoutTrailingSlashes(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string GetProgramPath()
{
    char buffer[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

std::string GetProgramFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_programFolder.empty())
            return g_programFolder;
    }
    std::string path = GetProgramPath();
    size_t slash = path.rfind('/');
    // The slash is kept: "/opt/app/bin" gives "/opt/app/". An unreadable program path gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void SetProgramFolder(const std::string& realFolder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_programFolder = realFolder;
    if (!g_programFolder.empty() && g_programFolder.back() != '/')
        g_programFolder += '/';
}

std::string GetDataRoot()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_dataRoot.empty())
            return g_dataRoot;
    }
    // An empty variable counts as unset, so the search moves on to HOME and then /tmp.
    const char* env = std::getenv("CP_DATA_ROOT");
    if (env && *env)
        return WithoutTrailingSlashes(env);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return WithoutTrailingSlashes(home);
    return "/tmp";
}

void SetDataRoot(const std::string& realFolder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dataRoot = realFolder.empty() ? std::string() : WithoutTrailingSlashes(realFolder);
}

bool StoredPathHasDrive(const std::string& stored)
{
    return stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) && stored[1] == ':';
}

// With the root "/home/u", "C:\Data\x.ini" becomes "/home/u/Data/x.ini". The letter is dropped, so
// all drives share one root. A path without a drive only has its slashes turned and runs of them
// merged.
std::string MapStoredPath(const std::string& stored)
{
    std::string rest = stored;
    std::string out;
    if (StoredPathHasDrive(stored)) {
        out = GetDataRoot();
        // A root of "/" would otherwise give a double slash at the front, which the loop below
        // does not remove.
        if (out == "/")
            out.clear();
        out += '/';
        rest = stored.substr(2);
    }
    out.reserve(out.size() + rest.size());
    for (char c : rest) {
        char ch = c == '\\' ? '/' : c;
        if (ch == '/' && !out.empty() && out.back() == '/')
            continue;
        out += ch;
    }
    return out;
}

// Only the slashes change; the data root is not taken off and no drive is put back.
std::string ToStoredPath(const std::string& real)
{
    std::string out = real;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

std::string FindFileNoCase(const std::string& real)
{
    if (real.empty() || Exists(real))
        return real;
    // built holds the part already matched on disk, and each round adds one path component to it.
    std::string built = real[0] == '/' ? "/" : "";
    size_t pos = real[0] == '/' ? 1 : 0;
    while (pos <= real.size()) {
        size_t next = real.find('/', pos);
        if (next == std::string::npos)
            next = real.size();
        std::string name = real.substr(pos, next - pos);
        bool last = next >= real.size();
        if (!name.empty()) {
            std::string candidate = built + name;
            // An exact spelling wins, and the folder is searched only without one. If several
            // entries differ only in case, the first that readdir returns is taken.
            if (!Exists(candidate)) {
                std::string match;
                if (DIR* dir = opendir(built.empty() ? "." : built.c_str())) {
                    while (dirent* entry = readdir(dir)) {
                        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                            match = entry->d_name;
                            break;
                        }
                    }
                    closedir(dir);
                }
                if (match.empty())
                    return real;  // nothing to find: the caller gets its own spelling back
                candidate = built + match;
            }
            built = candidate;
            if (!last)
                built += '/';
        } else if (!last && !built.empty() && built.back() != '/') {
            built += '/';
        }
        // After the last component pos is size + 1, which ends the loop.
        pos = next + 1;
    }
    return built;
}

std::string ResolveStoredFile(const std::string& stored)
{
    // When nothing matches, the mapped path comes back as it is, so a result does not prove that
    // the file exists.
    return FindFileNoCase(MapStoredPath(stored));
}
