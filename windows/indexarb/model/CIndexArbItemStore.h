#pragma once
// The items of one index arbitrage list, by key, with the list's filters and its two flags. Every
// operation takes the store's lock, which is the lock of the list that shows the items (recursive: a
// caller holds it around several steps). An item handed to the store belongs to it; a row of the list
// points to an item while the item passes the filters.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/CCriticalSection.h"
#include "windows/indexarb/model/CIndexArbFilterSet.h"
#include "windows/indexarb/model/IIndexArbRowSink.h"

// What a list control asks of its store without knowing the item type.
class CIndexArbStoreBase {
public:
    virtual ~CIndexArbStoreBase() = default;
    virtual CCriticalSection& Lock() const = 0;
    virtual void SetSink(IIndexArbRowSink* sink) = 0;
    virtual bool GetFilter(const std::string& column, std::string& value) const = 0;
    virtual void SetFilter(const std::string& column, const std::string& value) = 0;
    virtual bool RemoveFilter(const std::string& column) = 0;
    // Whether an item of this store (a row's data) passes the filters.
    virtual bool MatchesItem(const void* item) const = 0;
    virtual void RebuildRows(bool always) = 0;
    virtual void ClearAll() = 0;
    virtual bool TakeChanged() = 0;
    virtual void MarkChanged() = 0;
    virtual bool IsChanged() const = 0;
    virtual int GetSortColumnCount() const = 0;
    virtual bool AddSortColumn(short index, const std::string& name) = 0;
    virtual bool GetSortColumn(short index, std::string& name) const = 0;
    virtual bool RemoveSortColumn(short index) = 0;
    virtual void ClearSortColumns() = 0;
};

template <class Item>
class CIndexArbItemStore : public CIndexArbStoreBase {
public:
    explicit CIndexArbItemStore(CCriticalSection& lock) : m_lock(lock) {}
    CIndexArbItemStore(const CIndexArbItemStore&) = delete;
    CIndexArbItemStore& operator=(const CIndexArbItemStore&) = delete;
    ~CIndexArbItemStore() override = default;

    CCriticalSection& Lock() const override { return m_lock; }
    void SetSink(IIndexArbRowSink* sink) override
    {
        std::lock_guard hold(m_lock);
        m_sink = sink;
    }

    // The item under the key, or null (valid while the caller holds Lock()).
    Item* FindItem(const std::string& key) const
    {
        std::lock_guard hold(m_lock);
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : it->second.get();
    }
    // Stores the item and shows its row when it passes the filters; false (the item is dropped) when
    // the key is taken.
    bool AddItem(const std::string& key, std::unique_ptr<Item> item)
    {
        std::lock_guard hold(m_lock);
        auto [it, inserted] = m_items.emplace(key, nullptr);
        if (!inserted)
            return false;
        it->second = std::move(item);
        // Asked of the item type, not of the binding: clang refuses a structured binding in a requires-expression.
        if constexpr (requires(Item& i) { i.RecordBasketWave(); })
            it->second->RecordBasketWave();
        if (m_sink && Matches(*it->second))
            m_sink->AddRow(it->second.get());
        m_bChanged = true;
        return true;
    }
    bool RemoveItem(const std::string& key)
    {
        std::lock_guard hold(m_lock);
        auto it = m_items.find(key);
        if (it == m_items.end())
            return false;
        if (m_sink)
            m_sink->RemoveRow(it->second.get());
        m_items.erase(it);
        m_bChanged = true;
        return true;
    }
    // Every row and item goes.
    void ClearAll() override
    {
        std::lock_guard hold(m_lock);
        if (m_sink)
            m_sink->ClearRows();
        m_items.clear();
        m_bChanged = true;
    }
    // The rows again from the items that pass the filters: always, or only when the filters changed.
    void RebuildRows(bool always) override
    {
        std::lock_guard hold(m_lock);
        if (!always && !m_filters.m_bFilterChanged)
            return;
        if (m_sink) {
            m_sink->ClearRows();
            for (auto& [key, item] : m_items)
                if (Matches(*item))
                    m_sink->AddRow(item.get());
        }
        m_filters.m_bFilterChanged = false;
        m_bChanged = true;
    }
    bool MatchesItem(const void* item) const override { return item && MatchesFilter(*static_cast<const Item*>(item)); }
    bool MatchesFilter(const Item& item) const
    {
        std::lock_guard hold(m_lock);
        return Matches(item);
    }
    // fn(key, item) for every item in key order, under the lock.
    template <class Fn>
    void ForEach(Fn fn)
    {
        std::lock_guard hold(m_lock);
        for (auto& [key, item] : m_items)
            fn(key, *item);
    }
    // The same for the items that pass the filters (the rows).
    template <class Fn>
    void ForEachShown(Fn fn)
    {
        std::lock_guard hold(m_lock);
        for (auto& [key, item] : m_items)
            if (Matches(*item))
                fn(key, *item);
    }
    size_t Count() const
    {
        std::lock_guard hold(m_lock);
        return m_items.size();
    }

    // ---- filters (under the lock) ----
    bool GetFilter(const std::string& column, std::string& value) const override
    {
        std::lock_guard hold(m_lock);
        return m_filters.GetFilter(column, value);
    }
    void SetFilter(const std::string& column, const std::string& value) override
    {
        std::lock_guard hold(m_lock);
        m_filters.SetFilter(column, value);
    }
    bool RemoveFilter(const std::string& column) override
    {
        std::lock_guard hold(m_lock);
        return m_filters.RemoveFilter(column);
    }
    template <class Fn>
    auto WithFilters(Fn fn)
    {
        std::lock_guard hold(m_lock);
        return fn(m_filters);
    }

    bool TakeChanged() override { return m_bChanged.exchange(false); }
    void MarkChanged() override { m_bChanged = true; }
    bool IsChanged() const override { return m_bChanged; }
    int GetSortColumnCount() const override
    {
        std::lock_guard hold(m_lock);
        return m_filters.GetSortColumnCount();
    }
    bool AddSortColumn(short index, const std::string& name) override
    {
        std::lock_guard hold(m_lock);
        return m_filters.AddSortColumn(index, name);
    }
    bool GetSortColumn(short index, std::string& name) const override
    {
        std::lock_guard hold(m_lock);
        return m_filters.GetSortColumn(index, name);
    }
    bool RemoveSortColumn(short index) override
    {
        std::lock_guard hold(m_lock);
        return m_filters.RemoveSortColumn(index);
    }
    void ClearSortColumns() override
    {
        std::lock_guard hold(m_lock);
        m_filters.ClearSortColumns();
    }

    // The rows changed since the owner last repainted them.
    std::atomic<bool> m_bChanged{false};

private:
    bool Matches(const Item& item) const
    {
        return m_filters.Matches([&item](const std::string& column, bool& known) {
            if constexpr (requires { item.GetFilterText(column, known); })
                return item.GetFilterText(column, known);
            else
                return item.GetColumnText(column, known);
        });
    }

    CCriticalSection& m_lock;
    IIndexArbRowSink* m_sink = nullptr;
    CIndexArbFilterSet m_filters;
    std::map<std::string, std::unique_ptr<Item>> m_items;
};
