#pragma once
// What other windows ask of an open Level 2 montage window (found through the session's registry,
// Client::FindDialog(WT_LEVEL2)): show its click sheet, load a symbol and set its order size. A
// window reaches it with dynamic_cast; a montage that does not offer it is left alone.

#include <string>

class ILevel2Montage {
public:
    virtual ~ILevel2Montage() = default;

    // Hides (0) or shows (1) the click sheet; the result says whether it was shown.
    virtual int ShowClickSheet(int show) = 0;
    virtual void LoadSymbol(const std::string& symbol, bool sendToLinked, bool userLoad) = 0;
    virtual void SetOrderSize(int shares) = 0;
};
