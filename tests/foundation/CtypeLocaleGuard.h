#pragma once
// Puts the process's character classes (LC_CTYPE) under Turkish UTF-8 for a test and puts the former
// ones back when it goes. There 'i' has no upper case of one byte, so std::toupper('i') stays 'i' and
// strcasecmp("bid", "BID") is not 0: a reader that folds a trader's word by the C library fails, as it
// would for a trader whose desktop runs in Turkish (the toolkit takes the desktop's locale at start). The
// locale is built once per process from the system's locale sources into a folder of its own; a machine
// without localedef or the sources cannot build it, and ok() is false.

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

class CtypeLocaleGuard {
public:
    CtypeLocaleGuard()
    {
        m_savedCtype = std::setlocale(LC_CTYPE, nullptr);
        if (const char* path = std::getenv("LOCPATH"))
            m_savedPath = path;
        const std::string& folder = Folder();
        if (folder.empty())
            return;
        setenv("LOCPATH", folder.c_str(), 1);
        m_ok = std::setlocale(LC_CTYPE, "tr_TR.UTF-8") != nullptr && std::toupper('i') != 'I';
    }
    ~CtypeLocaleGuard()
    {
        std::setlocale(LC_CTYPE, m_savedCtype.c_str());
        if (m_savedPath)
            setenv("LOCPATH", m_savedPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CtypeLocaleGuard(const CtypeLocaleGuard&) = delete;
    CtypeLocaleGuard& operator=(const CtypeLocaleGuard&) = delete;

    bool ok() const { return m_ok; }

private:
    static const std::string& Folder()
    {
        static const std::string folder = [] {
            namespace fs = std::filesystem;
            const fs::path dir = fs::temp_directory_path() / ("cp-locale-" + std::to_string(getpid()));
            std::error_code ec;
            fs::create_directories(dir, ec);
            const std::string command =
                "localedef -i tr_TR -f UTF-8 '" + (dir / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
            // localedef may end non-zero on a warning and still write the locale: its files decide.
            [[maybe_unused]] const int status = std::system(command.c_str());
            if (!fs::exists(dir / "tr_TR.UTF-8" / "LC_CTYPE"))
                return std::string();
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(fs::temp_directory_path() / ("cp-locale-" + std::to_string(getpid())), ignored);
            });
            return dir.string();
        }();
        return folder;
    }

    std::string m_savedCtype;
    std::optional<std::string> m_savedPath;
    bool m_ok = false;
};
