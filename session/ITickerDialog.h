#pragma once
// What the session asks of the ticker windows beyond the base window: the session never includes
// windows/, so the windows implement these and the session finds them with a dynamic_cast.

#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

// The ticker (window type 134). Any thread unless said otherwise.
class ITickerDialog {
public:
    virtual ~ITickerDialog() = default;
    // A ticker row (admin false), or an administrative message (admin true) stamped with `time`
    // (seconds since 1970; 0: now).
    virtual void AddMessage(const std::string& text, const COLORREF* color, bool admin, int64_t time) = 0;
    // Every row and every administrative line goes.
    virtual void ClearAll() = 0;
    // Takes the phantom symbols of the settings again and registers each with the session.
    virtual void LoadPhantomPositions(bool subscribe) = 0;
    // Copies the phantom symbols into the settings (only with "Save Phantom Positions" on).
    virtual void SavePhantomPositions() = 0;
    virtual void UpdatePhantomPosition(const std::string& symbol, bool add, bool clear) = 0;
};

// The personal ticker (window type 1026).
class IPersonalTickerDialog {
public:
    virtual ~IPersonalTickerDialog() = default;
    // Keeps the line when the symbol is one of the window's chosen symbols (any thread).
    virtual void AddMessage(const std::string& symbol, const std::string& text, const COLORREF* color) = 0;
    virtual void ClearAll() = 0;
};
