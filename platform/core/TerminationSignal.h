#pragma once
// A request to end the program from outside (SIGTERM: a desktop logout, a system shutdown, `kill`;
// SIGINT: Ctrl+C in the terminal that started it; SIGHUP: that terminal closed) turned into something
// the interface thread can wait on. The handler does the one thing a signal
// handler may: it writes a byte to a pipe (the self-pipe). The interface's event loop watches the
// pipe's reading end and ends the program as a close does. No Qt here; the watch is in platform/ui.

namespace TerminationSignal {

// Installs the handler once per process (later calls return the same end). The pipe's reading end,
// non-blocking and closed on exec, or -1 when the pipe or the handler could not be made.
int Install();

// Takes every byte the handler wrote since the last call: the last signal received, or 0 for none.
int Take();

}  // namespace TerminationSignal
