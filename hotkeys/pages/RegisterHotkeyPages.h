#pragma once
// Gives the settings sheet its "Keyboard" and "Trader Keys" pages. The program calls it at start.

void RegisterHotkeyPages();
