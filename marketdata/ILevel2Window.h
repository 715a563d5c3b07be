#pragma once
// What the hotkey order builder needs of the Level 2 window that owns it.

class ILevel2Window {
public:
    virtual ~ILevel2Window() = default;

    // With flag 0: the destination at the window's venue selection; advances the selection (wrapping),
    // writes the code into the window's order record and returns it.
    virtual int ResolveDestination(int flag, int venueIndex) = 0;
    // The window's order size in shares.
    virtual int GetOrderSize() = 0;
    virtual int GetVenueSelection() = 0;
};
