#pragma once
// What an item store tells the list that shows its items: a row for an item came or went, or every row
// went. Called with the store's lock held (the list shares it), on whichever thread changed the store.

class IIndexArbRowSink {
public:
    virtual ~IIndexArbRowSink() = default;
    virtual void AddRow(void* item) = 0;
    virtual void RemoveRow(void* item) = 0;
    virtual void ClearRows() = 0;
};
