#pragma once
// The colour, font, file and folder choosers, shaped as the windows use them. Each asks through the
// modal service, so tests answer them from a script.

#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CFontDialog.h"

#include <string>

class CWnd;

// The folder chooser: the chosen folder, or empty when cancelled.
std::string BrowseForFolder(CWnd* owner, const std::string& title, const std::string& initialFolder = std::string());
