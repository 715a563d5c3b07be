#pragma once
// Text at the Qt boundary. The system's texts are single-byte (Latin-1) in records and files and
// UTF-8 in a few literals; both arrive here as std::string. A string that is valid UTF-8 with
// multi-byte sequences is read as UTF-8, anything else as Latin-1. Text read back from a widget is
// Latin-1 when every character fits, UTF-8 otherwise.

#include <QString>

#include <string>

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
