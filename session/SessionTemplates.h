#pragma once
// The dialog templates of the session's own windows: the main window (203), the login dialog (133)
// and the About dialog (100). Registered once, before the first of them is made.

void RegisterSessionTemplates();
