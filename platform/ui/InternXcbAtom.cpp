/*
 * Looks up an X11 atom by name, waiting for the server's reply.
 */
#include "platform/ui/InternXcbAtom.h"

#ifdef CP_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

std::uint32_t InternXcbAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create an atom for a name it does not know yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif
