#pragma once
// Watches for a request to end the program from outside (TerminationSignal: SIGTERM) on the interface
// thread's event loop, and calls the owner there, with the signal's number, once per request. Made by
// the program itself only: a process without it keeps the signal's default end.

#include <functional>
#include <memory>

class CTerminationWatch {
public:
    explicit CTerminationWatch(std::function<void(int signal)> onSignal);
    ~CTerminationWatch();
    CTerminationWatch(const CTerminationWatch&) = delete;
    CTerminationWatch& operator=(const CTerminationWatch&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
