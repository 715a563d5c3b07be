#pragma once
// Asks the desktop to draw the trader's attention to a window (the caption or taskbar button flashes
// where the desktop supports it). Interface thread; nothing for a window that has no widget.

class CWnd;

void FlashWindowAttention(CWnd& window);
