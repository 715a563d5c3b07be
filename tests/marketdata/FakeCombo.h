/*
 * Stands in for a combo box control by keeping items, selection and heights in plain public fields
 * that tests read and set directly. Reads and writes through an invalid index are ignored or give
 * an empty text or -1. Inserting does not move the selection, so a filler that selects before it
 * has finished inserting can end up on another item.
 */
#pragma once
// An in-memory combo box for the filler tests; optionally sorted like a sorted combo control.

#include <algorithm>
#include <string>
#include <vector>

#include "marketdata/IComboBox.h"

class FakeCombo : public IComboBox {
public:
    explicit FakeCombo(bool sorted = false) : m_sorted(sorted) {}

    struct Item {
        std::string text;
        int data = 0;
    };
    std::vector<Item> items;
    int sel = -1;
    int height = 20;
    int fieldHeight = 16;

    // Clears items and selection but leaves the height, which a test must reset itself.
    void ResetContent() override { items.clear(); sel = -1; }
    int AddString(const std::string& text) override
    {
        auto at = items.end();
        // Goes before the first greater text, so equal texts keep the order they were added in.
        if (m_sorted)
            at = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.text > text; });
        // Worked out before the insert, which invalidates the iterator.
        const int index = static_cast<int>(at - items.begin());
        items.insert(at, Item{text, 0});
        return index;
    }
    int InsertString(int index, const std::string& text) override
    {
        // An index outside the list, such as -1, appends.
        if (index < 0 || index > GetCount())
            index = GetCount();
        items.insert(items.begin() + index, Item{text, 0});
        return index;
    }
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::string GetLBText(int index) const override { return Valid(index) ? items[index].text : ""; }
    void SetItemData(int index, int data) override { if (Valid(index)) items[index].data = data; }
    int GetItemData(int index) const override { return Valid(index) ? items[index].data : -1; }
    int GetCurSel() const override { return sel; }
    void SetCurSel(int index) override { sel = Valid(index) ? index : -1; }
    int GetWindowHeight() const override { return height; }
    int GetSelectionFieldHeight() const override { return fieldHeight; }
    void SetWindowHeight(int h) override { height = h; }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i.text);
        return out;
    }
    std::vector<int> Data() const
    {
        std::vector<int> out;
        for (const auto& i : items)
            out.push_back(i.data);
        return out;
    }
    // Guards against no selection only; a sel set by hand must be a valid index.
    std::string SelectedText() const { return sel >= 0 ? items[sel].text : "<none>"; }

private:
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
    bool m_sorted;
};
