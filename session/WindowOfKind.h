#pragma once
// A window of a kind as the class the kind's maker makes. The registry and the event hub hold windows as
// CBaseDlg; a kind's handlers and walks get their own class from here, the one checked cast: null for
// none, or for a window of another class holding the type (a test's stand-in maker).

class CBaseDlg;

template <class Window>
Window* WindowOfKind(CBaseDlg* window)
{
    return dynamic_cast<Window*>(window);
}
