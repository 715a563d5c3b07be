#pragma once
// The one path policy of the program. Stored texts (profile values, defaults, messages) keep their
// Windows form, "C:\Corvantis\Logs"; MapStoredPath is the only place that turns such a text into a
// real path: a drive letter stands for the data root (default the user's home, or $CP_DATA_ROOT),
// backslashes become slashes. File names that the program spells in two cases are found with
// FindFileNoCase.

#include <string>

// Real path of the running executable (from /proc/self/exe).
std::string GetProgramPath();
// Real folder of the executable, with a trailing "/". Tests may move it with SetProgramFolder
// (an empty text goes back to the executable's own folder).
std::string GetProgramFolder();
void SetProgramFolder(const std::string& realFolder);

// The real folder a drive letter maps to, without a trailing "/". Empty resets to the default.
std::string GetDataRoot();
void SetDataRoot(const std::string& realFolder);

// True when the stored text starts with a drive ("C:").
bool StoredPathHasDrive(const std::string& stored);
// Stored text to real path: "C:\Corvantis\Logs\a.log" -> "<data root>/Corvantis/Logs/a.log";
// "\x\y" -> "/x/y"; a relative text stays relative. Repeated separators collapse to one.
std::string MapStoredPath(const std::string& stored);
// Real path to stored form (slashes become backslashes), so stored-form code can hold real folders.
std::string ToStoredPath(const std::string& real);

// The existing path that equals `real` without regard to the case of its names, level by level;
// `real` itself when it exists or when no such path exists.
std::string FindFileNoCase(const std::string& real);
// FindFileNoCase(MapStoredPath(stored)).
std::string ResolveStoredFile(const std::string& stored);
