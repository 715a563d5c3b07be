/*
 * Builds the strings, colours and font size that the ticker windows display. A row's line is
 * composed from its record: the type selects the message class, the fields pass through the small
 * helpers here, and Format joins them. Administrative messages take another path, in which
 * WrapAdminLine numbers and splits a message and hands back its first piece, which
 * UnmarkedAdminLine later needs to rewrite that line. The running message count belongs to the
 * caller.
 */
#include "windows/quotes/model/TickerText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "foundation/PriceText.h"
#include "protocol/CMessage.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"

namespace {

std::string Price(float value)
{
    std::string text;
    FormatNumber(value, text, true, true, false, 4, true);
    return text;
}

// Changes only a to z, whatever the locale, so other bytes pass through as they are.
std::string Upper(const char* name)
{
    std::string text(name);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// " from " and the record's from-text, or nothing when that field is empty (two format arguments).
template <std::size_t N>
std::string FromText(const char (&field)[N])
{
    return std::string(FieldText(field));
}
// A cancel keeps its second price in the word after the first (the server fills it in the echo).
float SecondPrice(const CMsgCancel& c)
{
    // The bits of the word are copied, not converted: a cast of reserved2 to float would turn the
    // bit pattern into a meaningless number.
    float price;
    std::memcpy(&price, &c.reserved2, sizeof(price));
    return price;
}

// Paired with the from-text as two adjacent %s arguments, so an empty field drops both the word
// and its blanks from the line.
const char* FromWord(const std::string& from) { return from.empty() ? "" : " from "; }

// The first snprintf only measures and the second writes, so the arguments are read twice and text
// is not cut at a fixed buffer size. They go through C varargs: pass c_str(), not a std::string,
// and match the format's types. A failed measurement gives an empty string.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

}  // namespace

std::string TickerClockText(int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof(text), "%H:%M:%S", &parts);
    return text;
}

// The type number alone justifies the downcasts below, so a record must really be of the class its
// type names. For an unhandled type text and color keep their former values.
bool TickerRowText(const CMessage& record, int64_t time, COLORREF textColor, std::string& text, COLORREF& color)
{
    switch (record.type) {
    case M_EXECUTION: {
        const auto& e = static_cast<const CMsgExecution&>(record);
        color = e.side == 1 || e.side == 3 ? kTickerOpening : kTickerSilver;
        const std::string from = FromText(e.venue);
        text = Format("   %s: %d shares of %s at %s on %s%s%s", GetPositionSideName(e.side, false), e.positionSize,
                      std::string(e.Symbol()).c_str(), Price(e.price).c_str(), GetFeedName(e.market),
                      FromWord(from), from.c_str());
        return true;
    }
    case M_REJECT: {
        const auto& r = static_cast<const CMsgReject&>(record);
        // A zero first price counts as not filled in, and the second one is shown instead.
        const std::string price = Price(r.price != 0.0f ? r.price : r.price2);
        const std::string reason(FieldText(r.reason));
        const std::string side = Upper(GetPositionSideName(r.side, true));
        const std::string symbol(r.Symbol());
        // Kind 2 is worded as a rejection, in white and with the from-text; every other kind reads
        // "UR OUT" in pale yellow without it.
        if (r.kind == 2) {
            color = kTickerWhite;
            const std::string from = FromText(r.text188);
            text = Format("   %s rejected (%s): %s %d shares of %s at %s on %s%s%s", GetOrderCancelKindName(r.kind),
                          reason.c_str(), side.c_str(), r.quantity, symbol.c_str(), price.c_str(),
                          GetFeedName(r.market), FromWord(from), from.c_str());
        } else {
            color = kTickerPaleYellow;
            text = Format("   UR OUT(%s): %s %d shares of %s at %s on %s", reason.c_str(), side.c_str(), r.quantity,
                          symbol.c_str(), price.c_str(), GetFeedName(r.market));
        }
        return true;
    }
    case M_CANCEL: {
        const auto& c = static_cast<const CMsgCancel&>(record);
        color = kTickerPaleYellow;
        const std::string from = FromText(c.reservedText);
        text = Format("   UR OUT: %s %d shares of %s at %s on %s%s%s", Upper(GetPositionSideName(c.side, true)).c_str(),
                      c.quantity, std::string(c.Symbol()).c_str(), Price(c.price != 0.0f ? c.price : SecondPrice(c)).c_str(),
                      GetFeedName(c.market), FromWord(from), from.c_str());
        return true;
    }
    case M_TEXT: {
        const auto& t = static_cast<const CMsgText&>(record);
        color = textColor;
        text = TickerClockText(time) + "  " + std::string(FieldText(t.text));
        return true;
    }
    default:
        return false;
    }
}

// A client 800 wide gives 800 / 95 = 8.4, so 9, and 1600 / 95 = 16.8, so 17. At 300 the results 4
// and 7 are raised to the least font, 6 by 11.
TickerFontSize ScaleTickerFont(int clientWidth)
{
    const float w = static_cast<float>(clientWidth);
    return {std::max(kLeastTickerFont.width, static_cast<int>(std::ceil(w / 95.0f))),
            std::max(kLeastTickerFont.height, static_cast<int>(std::ceil(2.0f * w / 95.0f)))};
}

// Each pass removes at least one character from the rest, which is what ends the loop; this needs
// a wrapWidth of 1 or more. An empty line still produces one numbered entry and raises the count.
std::vector<std::string> WrapAdminLine(const std::string& line, int& count, std::string& firstPiece, int wrapWidth)
{
    const size_t width = static_cast<size_t>(wrapWidth);
    // Breaks are sought only in the last ten characters before the limit, so that pieces stay
    // nearly full: at width 70 a blank at 58 is passed over and one at 63 is taken, giving a piece
    // of 64 characters.
    const size_t breakStart = wrapWidth > 10 ? width - 10 : 1;
    std::vector<std::string> lines;
    auto write = [&](const std::string& piece) {
        if (lines.empty()) {
            ++count;
            firstPiece = piece;
            lines.push_back(Format(">%2d) %s", count, piece.c_str()));
        } else {
            lines.push_back("     " + piece);
        }
    };
    std::string rest = line;
    while (rest.size() > width) {
        const size_t blank = rest.find(' ', breakStart);
        const size_t comma = rest.find(',', breakStart);
        // npos is the largest size_t, so min picks whichever separator was found, and stays npos
        // when neither was.
        const size_t at = std::min(blank, comma);
        if (at == std::string::npos || at > width) {
            write(rest.substr(0, width) + '\xBB');
            rest.erase(0, width);
        } else {
            // The separator stays at the end of its piece, so a break at index 70 makes a piece of
            // 71 characters.
            write(rest.substr(0, at + 1));
            rest.erase(0, at + 1);
        }
    }
    write(rest);
    return lines;
}

// "%3d) " takes as many columns as ">%2d) ", so the text does not shift when the mark goes: "> 7)
// " becomes "  7) ".
std::string UnmarkedAdminLine(int number, const std::string& firstPiece)
{
    return Format("%3d) %s", number, firstPiece.c_str());
}

std::string TickerCaption(const std::vector<std::string>& phantoms, bool hasAdminLines, int adminCount)
{
    std::string caption = "Ticker";
    for (size_t i = 0; i < phantoms.size(); ++i)
        caption += (i == 0 ? " - Phantom Positions: " : ", ") + phantoms[i];
    // The flag, not the number, decides: a count of 0 is still shown when hasAdminLines is set.
    if (hasAdminLines)
        caption += Format(" - ADMIN Messages: %d", adminCount);
    return caption;
}

// An empty list leaves the bare title; the first symbol brings the dash and later ones a comma.
std::string PersonalTickerCaption(const std::vector<std::string>& symbols)
{
    std::string caption = "Personal Ticker";
    for (size_t i = 0; i < symbols.size(); ++i)
        caption += (i == 0 ? " - " : ", ") + symbols[i];
    return caption;
}
