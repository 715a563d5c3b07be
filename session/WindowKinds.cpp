/*
 * Keeps a map from window type to descriptor and maker, guarded by one mutex, and answers the
 * factory's and the menu's questions from it. Registering or forgetting a kind first drops its
 * event handlers, then changes the map under the lock. Lookups hand out copies or shared pointers,
 * so callers use the results after the lock is released. Walks over the map go in increasing type
 * order.
 */
#include "session/WindowKinds.h"

#include "session/CWindowEvents.h"

#include <map>
#include <mutex>

namespace {

// Either half may be empty: kind is null when only a maker was registered, and maker is empty once
// it was removed.
struct REGISTERED_KIND {
    std::shared_ptr<const WINDOW_KIND> kind;
    WindowMaker maker;
};

std::mutex g_kindsLock;
std::map<uint32_t, REGISTERED_KIND>& Kinds()
{
    static std::map<uint32_t, REGISTERED_KIND> kinds;
    return kinds;
}

}  // namespace

void RegisterWindowKind(const WINDOW_KIND& kind, WindowMaker maker)
{
    // The kind's event handlers belong to the maker they came with: a new maker subscribes its own.
    CWindowEvents::UnsubscribeKind(kind.type);
    std::lock_guard<std::mutex> lock(g_kindsLock);
    REGISTERED_KIND& entry = Kinds()[kind.type];
    // A fresh object replaces the old one, so callers still holding the earlier descriptor keep it
    // unchanged. The copy is shallow: className and the subTypeMenuIds array must outlive it.
    entry.kind = std::make_shared<const WINDOW_KIND>(kind);
    entry.maker = std::move(maker);
}

void RegisterWindowMaker(uint32_t type, WindowMaker maker)
{
    CWindowEvents::UnsubscribeKind(type);
    std::lock_guard<std::mutex> lock(g_kindsLock);
    if (maker) {
        Kinds()[type].maker = std::move(maker);
        return;
    }
    auto it = Kinds().find(type);
    if (it == Kinds().end())
        return;
    it->second.maker = nullptr;
    // A described kind stays listed without its maker; an entry with neither half goes.
    if (!it->second.kind)
        Kinds().erase(it);
}

void ForgetWindowKind(uint32_t type)
{
    CWindowEvents::UnsubscribeKind(type);
    std::lock_guard<std::mutex> lock(g_kindsLock);
    Kinds().erase(type);
}

WindowMaker FindWindowMaker(uint32_t type)
{
    std::lock_guard<std::mutex> lock(g_kindsLock);
    auto it = Kinds().find(type);
    return it == Kinds().end() ? WindowMaker() : it->second.maker;
}

std::shared_ptr<const WINDOW_KIND> FindWindowKind(uint32_t type)
{
    std::lock_guard<std::mutex> lock(g_kindsLock);
    auto it = Kinds().find(type);
    return it == Kinds().end() ? nullptr : it->second.kind;
}

std::vector<uint32_t> DescribedWindowKinds()
{
    std::vector<uint32_t> types;
    std::lock_guard<std::mutex> lock(g_kindsLock);
    for (const auto& [type, entry] : Kinds())
        if (entry.kind)
            types.push_back(type);
    return types;
}

UINT WindowMenuId(uint32_t type, int32_t subType)
{
    const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
    if (!kind)
        return 0;
    // Sub-types count from 1: with three ids, sub-type 2 gives the id at index 1, while 0 or 4
    // gives 0. menuId is not used as a fallback.
    if (kind->subTypeMenuIds)
        return subType >= 1 && subType <= kind->subTypeMenuCount ? kind->subTypeMenuIds[subType - 1] : 0;
    return kind->menuId;
}

bool FindWindowMenuCommand(UINT command, WINDOW_MENU_COMMAND& out)
{
    // Zero means no item in menuId and otherCommand, so it would otherwise match the first kind
    // that leaves either unset.
    if (!command)
        return false;
    std::lock_guard<std::mutex> lock(g_kindsLock);
    for (const auto& [type, entry] : Kinds()) {
        const WINDOW_KIND* k = entry.kind.get();
        if (!k)
            continue;
        for (int i = 0; k->subTypeMenuIds && i < k->subTypeMenuCount; ++i)
            if (k->subTypeMenuIds[i] == command) {
                out = {type, i + 1, false};
                return true;
            }
        if (k->menuId == command || k->otherCommand == command) {
            out = {type, k->menuSubType, k->menuShowsOpenOne};
            return true;
        }
    }
    return false;
}

std::vector<std::pair<UINT, int>> EntitledWindowMenuItems()
{
    std::vector<std::pair<UINT, int>> items;
    std::lock_guard<std::mutex> lock(g_kindsLock);
    for (const auto& [type, entry] : Kinds())
        if (entry.kind && entry.kind->menuId && entry.kind->entitlement >= 0)
            items.emplace_back(entry.kind->menuId, entry.kind->entitlement);
    return items;
}

uint32_t StatusTextWindowType()
{
    std::lock_guard<std::mutex> lock(g_kindsLock);
    // With several matching kinds the lowest type wins.
    for (const auto& [type, entry] : Kinds())
        if (entry.kind && entry.kind->takesStatusText && !entry.kind->notMade)
            return type;
    return 0;
}
