#pragma once
// The X11 atom of a name on a display connection (0, the "none" atom, when the server gives none).
// Private to the platform layer's X11 parts; only built where they are (CP_HAVE_XCB).

#include <cstdint>

struct xcb_connection_t;

std::uint32_t InternXcbAtom(xcb_connection_t* connection, const char* name);
