#include "platform/ui/CSingleInstance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstance::CSingleInstance(const std::string& name, const std::string& folder)
{
    std::string dir = folder;
    if (dir.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        dir = runtime && *runtime ? runtime : "/tmp";
    }
    std::string file;
    for (char c : name)
        file += (c == '/' || c == ' ') ? '_' : c;
    m_path = dir + "/" + file + "-" + std::to_string(getuid()) + ".lock";
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;  // no lock possible: behave as the only copy
    // A lock held by a process that died is released by the system, so a crash leaves no stale lock.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyRunning = true;
        ::close(m_fd);
        m_fd = -1;
    }
}

CSingleInstance::~CSingleInstance()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}
