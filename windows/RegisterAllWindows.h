#pragma once
// Describes every window kind this program builds and registers its maker and its handlers
// (RegisterWindowKind, then CWindowEvents). Interface thread, once at start-up, before the main window
// runs; tests register only what they need.
void RegisterAllWindows();
