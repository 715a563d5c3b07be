#pragma once
// The upgrade's interface on screen: error messages as modal boxes titled "Upgrading Software"
// (through the modal service, so tests can answer them) and downloads in a CProgressWnd.

#include <memory>

class IUpgradeUi;

std::unique_ptr<IUpgradeUi> CreateUpgradeUi();
