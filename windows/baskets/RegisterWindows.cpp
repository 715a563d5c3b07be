// The makers of the basket windows.

#include "session/WindowKinds.h"

void RegisterWindows_baskets()
{
}
