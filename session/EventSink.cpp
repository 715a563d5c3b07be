/*
 * Passes vendor events to the listener on the interface thread, directly when already there and
 * otherwise as a posted task. The entitlement event takes the page from the first CurrentPage=
 * line of the vendor's settings file. If that file can't be opened or read, a line is logged and
 * no page is set.
 */
#include "session/EventSink.h"

#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "session/ESignalEventListener.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

EventSink::EventSink(ESignalEventListener* listener) : m_pListener(listener) {}

EventSink::~EventSink() { *m_alive = false; }

int32_t EventSink::OnSymbolGroupChangeEvent(const std::string& symbol, int32_t group, int32_t)
{
    if (UiThread::IsCurrent()) {
        SymbolGroupChange(symbol, group);
        return 0;
    }
    // Held weakly, so a task that runs after the sink's destruction drops the event before
    // touching a member.
    std::weak_ptr<bool> alive = m_alive;
    UiThread::Post([this, alive, symbol, group] {
        if (auto a = alive.lock(); a && *a)
            SymbolGroupChange(symbol, group);
    });
    return 0;
}

int32_t EventSink::OnEntitledValid()
{
    if (UiThread::IsCurrent()) {
        EntitledValid();
        return 0;
    }
    std::weak_ptr<bool> alive = m_alive;
    UiThread::Post([this, alive] {
        if (auto a = alive.lock(); a && *a)
            EntitledValid();
    });
    return 0;
}

void EventSink::SymbolGroupChange(const std::string& symbol, int32_t group)
{
    if (m_pListener)
        m_pListener->OnSymbolGroupChange(symbol, group);
}

void EventSink::EntitledValid()
{
    if (!m_pListener)
        return;
    char line[512];
    FILE* file = std::fopen(ResolveStoredFile(kVendorIniFile).c_str(), "r");
    if (!file) {
        std::snprintf(line, sizeof(line), "Can't open the file %s, cause: %d", kVendorIniFile, errno);
        m_pListener->WriteLog(line);
        return;
    }
    static constexpr const char kKey[] = "CurrentPage=";
    std::string page;
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    errno = 0;
    while ((length = ::getline(&text, &capacity, file)) >= 0) {
        std::string l(text, static_cast<size_t>(length));
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        // The key has 12 characters, so "CurrentPage=Main" (16) yields "Main" and a bare key
        // yields an empty page.
        if (l.find(kKey) != std::string::npos) {
            // The line less the key's length: the value when the key starts the line.
            page = l.size() > sizeof(kKey) - 1 ? l.substr(sizeof(kKey) - 1) : std::string();
            break;
        }
    }
    // getline is negative both at end of file and on error, so ferror tells them apart; errno is
    // saved before free and fclose can change it.
    const bool failed = std::ferror(file) != 0;
    const int cause = errno;
    std::free(text);
    std::fclose(file);
    if (failed) {
        std::snprintf(line, sizeof(line), "Can't open the file, exception: %s (%s).", std::strerror(cause), kVendorIniFile);
        m_pListener->WriteLog(line);
        return;
    }
    // Also reached when no line holds the key, with an empty page.
    m_pListener->SetCurrentPage(page);
}
