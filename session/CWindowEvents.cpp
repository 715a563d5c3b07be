/*
 * Holds the one registry of event handlers that the templates in the header publish from, with a
 * list per handler type. Add and the two unsubscribe calls build a new list under the mutex and
 * swap it in. Find hands out the current pointer, so handlers run after the lock is released, from
 * a list no later change touches.
 */
#include "session/CWindowEvents.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "session/CBaseDlg.h"

struct CWindowEvents::State {
    std::mutex lock;
    Token next = 1;
    // Each key's list is replaced, never changed in place: a publisher keeps the list it took.
    std::map<std::type_index, Handlers> byKey;
};

CWindowEvents::State& CWindowEvents::GetState()
{
    // Built on first use, so subscribing works even during the static initialization of another
    // source file.
    static State state;
    return state;
}

CWindowEvents::Token CWindowEvents::Add(std::type_index key, uint32_t windowType, std::shared_ptr<const void> handler)
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Handlers& slot = s.byKey[key];
    // The slot is null for a key met for the first time, and the new list then starts empty.
    auto list = slot ? std::make_shared<std::vector<Entry>>(*slot) : std::make_shared<std::vector<Entry>>();
    const Token token = s.next++;
    list->push_back(Entry{token, windowType, std::move(handler)});
    slot = std::move(list);
    return token;
}

namespace {

// Removes the entries `drop` picks from every key's list; a list left empty goes with its key.
template <class Map, class Drop>
void RemoveWhere(Map& byKey, Drop drop)
{
    for (auto it = byKey.begin(); it != byKey.end();) {
        const auto& old = *it->second;
        // A list with nothing to drop keeps its pointer and is not copied.
        if (std::none_of(old.begin(), old.end(), drop)) {
            ++it;
            continue;
        }
        auto list = std::make_shared<std::remove_cvref_t<decltype(old)>>();
        for (const auto& e : old)
            if (!drop(e))
                list->push_back(e);
        // The key must go too: callers take a null from Find as "no handlers", while an empty list
        // would make Answered return true.
        if (list->empty()) {
            it = byKey.erase(it);
        } else {
            it->second = std::move(list);
            ++it;
        }
    }
}

}  // namespace

void CWindowEvents::Unsubscribe(Token token)
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    RemoveWhere(s.byKey, [token](const Entry& e) { return e.token == token; });
}

void CWindowEvents::UnsubscribeKind(uint32_t windowType)
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    RemoveWhere(s.byKey, [windowType](const Entry& e) { return e.windowType == windowType; });
}

CWindowEvents::Handlers CWindowEvents::Find(std::type_index key)
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.byKey.find(key);
    return it == s.byKey.end() ? nullptr : it->second;
}

uint32_t CWindowEvents::WindowType(const CBaseDlg& window)
{
    return window.GetWindowId();
}
