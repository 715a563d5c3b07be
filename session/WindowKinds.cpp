#include "session/WindowKinds.h"

#include "session/CWindowEvents.h"

#include <map>
#include <mutex>

namespace {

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
    if (!it->second.kind)
        Kinds().erase(it);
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
    if (kind->subTypeMenuIds)
        return subType >= 1 && subType <= kind->subTypeMenuCount ? kind->subTypeMenuIds[subType - 1] : 0;
    return kind->menuId;
}

uint32_t StatusTextWindowType()
{
    std::lock_guard<std::mutex> lock(g_kindsLock);
    for (const auto& [type, entry] : Kinds())
        if (entry.kind && entry.kind->takesStatusText && !entry.kind->notMade)
            return type;
    return 0;
}
