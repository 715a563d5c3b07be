#pragma once
// What a window tells the trader of its list files (symbol lists, price alerts, trailing stops): after
// a read aside, the verdict's text goes to the message log and, since it is about the trader's own
// list, into a message box as well; a save that failed is said in a message box. The one save of a
// symbol list every window uses is here too. Interface thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"

class CWnd;
class Client;

// The captions of the two message boxes.
constexpr const char* kListReadCaption = "Load List File";
constexpr const char* kListSaveCaption = "Save List File";

// Reports the read (nothing when every line was taken) and returns whether the file may replace the
// window's list. `entries` names what the list holds, in the plural ("symbols").
bool ReportListRead(CWnd& window, Client* client, const std::string& path, const SymbolListFile::LIST_READ& read,
                    std::string_view entries);

// Writes a symbol list (".stk") beside the old one and renames it over it, so a failure leaves the old
// list whole; a failure goes to the message log and, as the trader's list was not saved, on screen.
// True when written.
bool SaveSymbolList(CWnd& window, Client* client, const std::string& path, const std::vector<std::string>& entries);

// Tells the trader on screen that a list was not saved (the caller has logged it): `reason` as the
// writer gives it ("Can't replace ...: the file is read-only").
void ReportListNotSaved(CWnd& window, const std::string& path, const std::string& reason);
