/*
 * Keeps the descriptors in a name-ordered map, with a stored count per kind beside it and a walk
 * position held as a name. GetNext and GetNextOfKind look that name up again on each step, take a
 * copy of the entry and then save the name after it. Add, Update and Remove recount a kind by
 * scanning the map, so its stored count is set afresh, not adjusted by one.
 */
#include "windows/charts/model/CIndMultiHandler.h"

void CIndMultiHandler::MoveFirst()
{
    if (params.empty())
        paramPos.reset();
    else
        paramPos = params.begin()->first;
}

IndParam CIndMultiHandler::GetNext()
{
    if (!paramPos)
        return IndParam();
    // lower_bound lets the walk go on when the remembered name has been removed: with A and C left
    // and the position at B, it yields C.
    auto it = params.lower_bound(*paramPos);
    if (it == params.end()) {
        paramPos.reset();
        return IndParam();
    }
    IndParam p = it->second;
    ++it;
    if (it == params.end())
        paramPos.reset();
    else
        paramPos = it->first;
    return p;
}

IndParam CIndMultiHandler::GetNextOfKind(int kind)
{
    IndParam p;
    while (paramPos) {
        auto it = params.lower_bound(*paramPos);
        if (it == params.end()) {
            paramPos.reset();
            break;
        }
        p = it->second;
        ++it;
        if (it == params.end())
            paramPos.reset();
        else
            paramPos = it->first;
        if (p.kind == kind)
            break;
    }
    return p;
}

int CIndMultiHandler::CountOfKind(int kind, const std::string* except) const
{
    int n = 0;
    for (const auto& [name, p] : params)
        if (p.kind == kind && (!except || name != *except))
            ++n;
    return n;
}

void CIndMultiHandler::Add(const std::string& name, IndParam p)
{
    const int kind = p.kind;
    params[name] = std::move(p);
    // Counted after the store, so replacing a descriptor with one of the same kind leaves the
    // number unchanged.
    kindCounts[kind] = CountOfKind(kind);
}

void CIndMultiHandler::Update(const std::string& name, IndParam p)
{
    auto it = params.find(name);
    if (it == params.end())
        return;
    if (it->second.kind == p.kind) {
        it->second = std::move(p);
        return;
    }
    const int old = it->second.kind;
    // The map still holds the old descriptor here, so this name is left out of the count; Add then
    // overwrites it and counts the new kind.
    kindCounts[old] = CountOfKind(old, &name);
    Add(name, std::move(p));
}

void CIndMultiHandler::Remove(const std::string& name)
{
    int kind = 0;
    auto it = params.find(name);
    if (it != params.end()) {
        kind = it->second.kind;
        params.erase(it);
    }
    const int n = CountOfKind(kind);
    if (n == 0)
        kindCounts.erase(kind);
    else
        kindCounts[kind] = n;
}

void CIndMultiHandler::RemoveKind(int kind)
{
    for (auto it = params.begin(); it != params.end();)
        it = it->second.kind == kind ? params.erase(it) : std::next(it);
    kindCounts.erase(kind);
}

void CIndMultiHandler::RemoveAll()
{
    params.clear();
    kindCounts.clear();
    paramPos.reset();
}

int CIndMultiHandler::GetKind(const std::string& name) const
{
    auto it = params.find(name);
    return it == params.end() ? 0 : it->second.kind;
}

int CIndMultiHandler::GetKindCount(int kind) const
{
    auto it = kindCounts.find(kind);
    return it == kindCounts.end() ? 0 : it->second;
}

const IndParam* CIndMultiHandler::Find(const std::string& name) const
{
    auto it = params.find(name);
    // Points into the map: the pointer dangles once this name is removed.
    return it == params.end() ? nullptr : &it->second;
}
