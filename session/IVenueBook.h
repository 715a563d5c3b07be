#pragma once
// What the session asks of the venue book windows (the ECN book, type 137, and the NYSE open book, type
// 254) beyond the base window: the session never includes windows/, so the windows implement this and
// the session finds it with a dynamic_cast.

#include <string>

class IVenueBook {
public:
    virtual ~IVenueBook() = default;
    // Subscribes the window's symbol again (after a relogin).
    virtual void SubscribeSymbol(const std::string& symbol) = 0;
    // The window's symbol (any thread).
    virtual std::string GetBookSymbol() const = 0;
    // Refills the lists from the market-data cache; false when the cache lacks the symbol (any thread).
    virtual bool RefreshBook() = 0;
    // The lists' repaint period in milliseconds; 0: the window's own (200 inactive, 40 active).
    virtual void SetRefreshRate(int period) = 0;
    // The book lists reload their colours from the scheme.
    virtual void ReloadColors() = 0;
};
