#pragma once
// What a window that opens the picker provides (the windows with a column-picker command).

#include <string>

class CColumnsPicker;

class IColumnsPickerOwner {
public:
    virtual ~IColumnsPickerOwner() = default;
    // The number of columns its settings text holds.
    virtual int GetColumnCount() const = 0;
    // Applies the text written on OK (and stores it in the window settings with its ";").
    virtual void ApplyColumnSettings(const std::string& text) = 0;
    // The owner's pointer to its open picker (null when none); the picker clears it when it closes.
    virtual CColumnsPicker*& ColumnsPickerSlot() = 0;
};
