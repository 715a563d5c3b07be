#pragma once
// Standalone Asio for the server link. A standard header must come first: Asio picks its allocation
// functions by a macro of the standard library, and a unit that included Asio before any standard header
// would get a different (inline) allocator than the rest, so memory allocated in one would be freed by
// the other's mismatched function.

#include <cstddef>
#include <cstdlib>

#include <asio.hpp>
