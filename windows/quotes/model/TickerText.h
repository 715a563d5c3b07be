#pragma once
// Texts of the two ticker windows, kept free of any window so they are checked as tables: the line a
// ticker row shows for its record, the font size that follows the window's width, the wrapping of an
// administrative message into list-box lines, and the captions.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CMessage;

// Colours of the ticker rows (0x00BBGGRR).
constexpr COLORREF kTickerOpening = 0xFF8080;   // light blue: executions that open a position
constexpr COLORREF kTickerSilver = 0xC0C0C0;
constexpr COLORREF kTickerWhite = 0xFFFFFF;
constexpr COLORREF kTickerPaleYellow = 0xABFFFC;
constexpr COLORREF kTickerYellow = 0x00FFFF;

// The "%H:%M:%S" text of a time in local time.
std::string TickerClockText(int64_t time);

// The text and colour of a row holding a copy of a record of type 203, 204, 205 or 210; `textColor` is
// the row's own colour (used by text rows) and `time` the row's stamp. False for any other type.
bool TickerRowText(const CMessage& record, int64_t time, COLORREF textColor, std::string& text, COLORREF& color);

// Font cell for a client width: about 95 average characters across (single precision, rounded up), never
// below kLeastTickerFont: a narrow ticker scrolls more text rather than shrink it past reading.
struct TickerFontSize {
    int width;
    int height;
};
constexpr TickerFontSize kLeastTickerFont{6, 11};
TickerFontSize ScaleTickerFont(int clientWidth);

// Splits an administrative line (time stamp, blank, text) into the list-box lines of one message.
// `count` is the number of messages before this one and is increased; `firstPiece` receives the first
// piece (without its number). The first line is numbered ">%2d) ", later ones start with five blanks;
// a piece cut without a break ends with 0xBB.
std::vector<std::string> WrapAdminLine(const std::string& line, int& count, std::string& firstPiece,
                                       int wrapWidth = 70);
// The first line of a message once a newer one arrives: its number without the ">".
std::string UnmarkedAdminLine(int number, const std::string& firstPiece);

// "Ticker - Phantom Positions: A, B - ADMIN Messages: n" (parts only when they apply).
std::string TickerCaption(const std::vector<std::string>& phantoms, bool hasAdminLines, int adminCount);
// "Personal Ticker - A, B".
std::string PersonalTickerCaption(const std::vector<std::string>& symbols);
