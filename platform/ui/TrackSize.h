#pragma once
// The smallest size the user may drag a top-level window to (the minimum tracking size of the
// window's size limits); 0 leaves that direction free.

class CWnd;

void SetMinTrackSize(CWnd& window, int width, int height);
