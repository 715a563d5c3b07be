#pragma once
// The chart window's registry of the indicators on its chart: descriptors keyed by series name, with
// the number of descriptors of each kind. Interface thread only; no lock of its own.
//
// Walks: MoveFirst, then GetNext (or GetNextOfKind) as many times as the count taken before the walk.
// Every walk goes in the order of the names. The position survives changes between steps (it names
// the next entry rather than pointing into the map).
//
// The counts follow the descriptors after every Add, Update, Remove and RemoveKind, with the quirks
// callers know of: Add under a name that holds a descriptor of another kind leaves that kind's count
// as it was (Update is the operation that moves a name between kinds, and it may leave a count of 0);
// Remove of an unknown name recounts kind 0.

#include <map>
#include <optional>
#include <string>

#include "windows/charts/model/IndParam.h"

class CIndMultiHandler {
public:
    void MoveFirst();
    IndParam GetNext();
    // Steps on until past an entry of the kind and returns it; at the end, the last entry visited
    // (of whatever kind), or an empty descriptor when none was visited.
    IndParam GetNextOfKind(int kind);

    void Add(const std::string& name, IndParam p);
    void Update(const std::string& name, IndParam p);
    void Remove(const std::string& name);
    void RemoveKind(int kind);
    void RemoveAll();
    int GetKind(const std::string& name) const;

    int GetCount() const { return static_cast<int>(params.size()); }
    // The stored count of the kind; 0 when the kind has no entry.
    int GetKindCount(int kind) const;
    bool HasKindEntry(int kind) const { return kindCounts.count(kind) != 0; }
    const IndParam* Find(const std::string& name) const;
    const std::map<std::string, IndParam>& Params() const { return params; }
    const std::map<long, int>& KindCounts() const { return kindCounts; }

    bool operator==(const CIndMultiHandler& o) const { return params == o.params && kindCounts == o.kindCounts; }

private:
    int CountOfKind(int kind, const std::string* except = nullptr) const;

    std::map<std::string, IndParam> params;
    std::map<long, int> kindCounts;
    std::optional<std::string> paramPos;  // the next entry's name; none after the last
};
