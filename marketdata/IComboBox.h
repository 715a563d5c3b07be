#pragma once
// What the order-vocabulary fillers need of a combo box. The user-interface layer adapts its combo
// control to this; tests use a plain in-memory one. Keeps the vocabulary free of any toolkit.

#include <string>

class IComboBox {
public:
    virtual ~IComboBox() = default;

    virtual void ResetContent() = 0;
    // Adds an item and returns the index it landed at (a sorted combo inserts in text order).
    virtual int AddString(const std::string& text) = 0;
    // Inserts an item at an index (at the end for -1) without sorting; returns where it landed. The
    // default rebuilds the list through AddString, which keeps the order only in an unsorted combo.
    virtual int InsertString(int index, const std::string& text);
    virtual int GetCount() const = 0;
    virtual std::string GetLBText(int index) const = 0;
    virtual void SetItemData(int index, int data) = 0;
    // -1 for an index without an item.
    virtual int GetItemData(int index) const = 0;
    // -1 when nothing is selected.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;

    // Geometry for the drop-down height: the window's height and the selection field's height.
    virtual int GetWindowHeight() const = 0;
    virtual int GetSelectionFieldHeight() const = 0;
    // Changes the height only: position, z-order and width stay.
    virtual void SetWindowHeight(int height) = 0;
};
