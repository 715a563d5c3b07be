#pragma once
// The application object: prepares the process (crash report, single-instance check), builds the
// main window's settings record and runs the main window modally; the program ends with it.

class CPrymexProApp {
public:
    // The start-up sequence; returns the program's exit code.
    int InitInstance();
};

// The program's entry: the interface thread's application must exist (the program's main makes it)
// or is made here for tests and tools. Returns the exit code.
int RunWorkstation(int argc, char** argv);
