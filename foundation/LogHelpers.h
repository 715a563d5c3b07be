#pragma once
// The two helpers the log files are built on, also used for the basket and profile folders.

#include <string>

// The current local time as "%m/%d/%y %H:%M:%S", followed by "." and three digits of milliseconds
// when asked. Replaces the text.
void FormatLogTime(std::string& text, bool withMilliseconds);

// Resolves a stored folder text in place and creates it: "/" becomes "\", a single leading "\" is
// dropped, a trailing "\" is added, and a text without a drive is put under the program's folder
// (in stored form), unless it names a folder that exists from the file system's root (a folder picked
// outside the data root). Every level is created; true when the folder exists afterwards. On failure the
// system error code goes to `errorCode` when given.
bool NormalizePath(std::string& folder, int* errorCode = nullptr);
