// Stand-ins for the overlay, index and colour texts and the chart settings dialog, which the overlay
// work provides.

#include "windows/charts/CChart.h"

void CChart::TogglePlainOverlay()
{
    overlayKind = "OverLay Stocks";
    overlayOn.store(true);
}
std::string CChart::GetOverlayText() const { return std::string(); }
void CChart::ApplyOverlayText(const std::string&) {}
std::string CChart::GetIndexNamesText() const { return std::string(); }
std::string CChart::GetIndexListText() const { return std::string(); }
void CChart::ApplyIndexListText(const std::string&) {}
void CChart::ApplyColorSettingsText(const std::string&) {}
std::string CChart::GetColorSettingsText() { return colorText; }
void CChart::OnChartSettings() {}
