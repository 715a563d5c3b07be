#pragma once
// The single-instance lock: a lock file in the user's runtime folder, held for the life of the
// object. A second copy of the program finds the lock taken and asks the user whether to go on.

#include <string>

class CSingleInstance {
public:
    // name: the lock's name ("Corvantis Pro"); folder: where the lock file lives (empty: the user's
    // runtime folder, XDG_RUNTIME_DIR or the temporary folder).
    explicit CSingleInstance(const std::string& name, const std::string& folder = std::string());
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when another live process holds the lock (the platform's "already exists").
    bool AlreadyRunning() const { return m_alreadyRunning; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_alreadyRunning = false;
};
