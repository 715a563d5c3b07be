#pragma once
// The open windows by the message types they take, so that a message other than market data
// reaches the windows that take it without every open window being asked. A window is asked for
// its types once, when it is listed, and again when it says they changed (Requery); each type's
// list keeps the order in which the windows were listed, as the open-window list does.
//
// Not locked: the session keeps it under its object lock, beside the open-window list.

#include <cstdint>
#include <unordered_map>
#include <vector>

class CBaseDlg;

class CWindowsByType {
public:
    // Types asked of every window: [0, kTypes). Messages of other types are not indexed.
    static constexpr int32_t kTypes = 1024;
    static bool Indexed(int32_t type) { return type >= 0 && type < kTypes; }

    // Lists the window after every window listed so far; accepts(type) tells whether it takes a type.
    // A window already listed is asked again and keeps its place.
    template <class Accepts>
    void Add(CBaseDlg* window, Accepts&& accepts)
    {
        std::vector<int32_t> types;
        for (int32_t type = 0; type < kTypes; ++type)
            if (accepts(type))
                types.push_back(type);
        Place(window, std::move(types));
    }
    // Asks a listed window again (its types changed); a window not listed stays out.
    template <class Accepts>
    void Requery(CBaseDlg* window, Accepts&& accepts)
    {
        if (windows.find(window) != windows.end())
            Add(window, accepts);
    }
    void Remove(CBaseDlg* window);
    void Clear();

    // The windows that take an indexed type, in listing order; nullptr when none does.
    const std::vector<CBaseDlg*>* Find(int32_t type) const;

private:
    struct Entry {
        uint64_t order = 0;
        std::vector<int32_t> types;
    };
    void Place(CBaseDlg* window, std::vector<int32_t> types);
    void Unlink(CBaseDlg* window, const Entry& entry);

    std::vector<std::vector<CBaseDlg*>> byType = std::vector<std::vector<CBaseDlg*>>(kTypes);
    std::unordered_map<CBaseDlg*, Entry> windows;
    uint64_t nextOrder = 0;
};
