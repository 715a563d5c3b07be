#pragma once
// Registers the maker of every window kind this program builds (RegisterWindowMaker). Interface thread,
// once at start-up, before the main window runs; tests register only what they need.
void RegisterAllWindows();
