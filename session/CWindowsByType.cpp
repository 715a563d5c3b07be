/*
 * Keeps two views of the open windows in step: each window's order and types, and for each type
 * the windows that take it. Place writes both, Remove and Clear take windows out of both, and Find
 * reads the per-type lists.
 */
#include "session/CWindowsByType.h"

#include <algorithm>

void CWindowsByType::Place(CBaseDlg* window, std::vector<int32_t> types)
{
    auto it = windows.find(window);
    if (it == windows.end()) {
        it = windows.emplace(window, Entry{nextOrder++, {}}).first;
    } else {
        // Needs the old types, so it must run before they are overwritten below.
        Unlink(window, it->second);
    }
    it->second.types = std::move(types);
    const uint64_t order = it->second.order;
    for (const int32_t type : it->second.types) {
        std::vector<CBaseDlg*>& list = byType[static_cast<std::size_t>(type)];
        // Mostly an append: a window asked again goes back between the windows listed around it.
        auto at = list.end();
        // With orders 0 and 5 listed, a window of order 2 steps back past 5 and lands between
        // them. The at() lookup needs every listed window to have its entry.
        while (at != list.begin() && windows.at(*std::prev(at)).order > order)
            --at;
        list.insert(at, window);
    }
}

void CWindowsByType::Unlink(CBaseDlg* window, const Entry& entry)
{
    for (const int32_t type : entry.types) {
        std::vector<CBaseDlg*>& list = byType[static_cast<std::size_t>(type)];
        const auto at = std::find(list.begin(), list.end(), window);
        if (at != list.end())
            list.erase(at);
    }
}

void CWindowsByType::Remove(CBaseDlg* window)
{
    const auto it = windows.find(window);
    if (it == windows.end())
        return;
    // Unlink reads the types from the entry, so the entry is erased last.
    Unlink(window, it->second);
    windows.erase(it);
}

void CWindowsByType::Clear()
{
    for (std::vector<CBaseDlg*>& list : byType)
        list.clear();
    windows.clear();
}

const std::vector<CBaseDlg*>* CWindowsByType::Find(int32_t type) const
{
    if (!Indexed(type))
        return nullptr;
    const std::vector<CBaseDlg*>& list = byType[static_cast<std::size_t>(type)];
    return list.empty() ? nullptr : &list;
}
