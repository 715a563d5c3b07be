#pragma once
// Steps of the desktop scenarios in the Price Alerts window.

#include "tests/desktop/DesktopRun.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace desktopsteps {

// Adds an alert from the details panel: the symbol (typed as given), then the Above level, then Enter, tried
// again until the program logs the symbol added. `fieldX` is the fields' column (dialog unit 63 of the
// window's template, as the caller's fixture turns it into pixels).
inline bool AddPriceAlert(CDesktopRun& run, const DesktopWindow& alerts, int fieldX, const std::string& symbol,
                          const std::string& above)
{
    std::string logged = symbol;
    std::transform(logged.begin(), logged.end(), logged.begin(), [](unsigned char c) { return std::toupper(c); });
    return run.Retry("adding an alert", [&] {
        run.ClickIn(alerts, fieldX, 28);
        run.Keys("ctrl+a");
        run.Type(symbol);
        run.ClickIn(alerts, fieldX, 78);
        run.Keys("ctrl+a");
        run.Type(above);
        run.Keys("Return");
    }, [&] { return run.CountLog("Price Alert: Add Symbol - Symbol " + logged) > 0; });
}

}  // namespace desktopsteps
