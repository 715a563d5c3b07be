/*
 * Reads and rewrites key combination texts, and brings a trader key's order definition into
 * canonical form. The combination functions search the text itself for side markers, modifier
 * names and plus signs. NormalizeKeyOrderText works on whole tokens from SplitKeyCodeTokens
 * instead, drops or adds the book side and joins the list again. Nothing is kept between calls.
 */
#include "hotkeys/KeyText.h"

#include "foundation/TextHelpers.h"
#include "hotkeys/KeyCodeTokens.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Undoes SplitKeyCodeTokens; empty tokens keep their "_", so "A__B" comes back unchanged.
std::string JoinTokens(const std::vector<std::string>& tokens)
{
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i)
            out += '_';
        out += tokens[i];
    }
    return out;
}

}  // namespace

bool HasKeyCodeToken(std::string_view keyCode, std::string_view token)
{
    return ForEachKeyCodeToken(keyCode, [&](std::string_view t) { return t == token; });
}

bool HasSideModifierPrefix(std::string_view text)
{
    if (text.size() < 2)
        return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const char b = text[1];
    return (a == 'L' || a == 'R') && (b == '_' || b == ' ');
}

int FindSideModifierPrefix(std::string_view text)
{
    if (text.size() < 2)
        return -1;
    // The marker order decides, not the position: "R_ALT+L_SHIFT" gives 6, for "L_", although "R_"
    // stands at 0.
    for (const char* marker : {"L_", "L ", "R_", "R "}) {
        const std::size_t pos = text.find(marker);
        if (pos != std::string_view::npos)
            return static_cast<int>(pos);
    }
    return -1;
}

bool IsModifierOnlyText(std::string_view text)
{
    std::string s = UpperCase(std::string(text));
    // Side names must stand before the bare ones: erasing "ALT" first would turn "L_ALT" into
    // "L_", which no later name removes.
    static constexpr const char* kNames[] = {"L_ALT",  "L ALT",  "R_ALT",   "R ALT",   "ALT",
                                             "L_CTRL", "L CTRL", "R_CTRL",  "R CTRL",  "CTRL",
                                             "L_SHIFT", "L SHIFT", "R_SHIFT", "R SHIFT", "SHIFT"};
    for (const char* name : kNames) {
        const std::string_view n(name);
        for (std::size_t pos; (pos = s.find(n)) != std::string::npos;)
            s.erase(pos, n.size());
    }
    // Up to two plus signs may be left over: "L_Shift+R_Alt+" ends as "++".
    return s.empty() || s == "+" || s == "++";
}

std::string FormatKeyCombination(std::string_view text, bool withPlus)
{
    std::string out = "<";
    const std::size_t p1 = text.find('+');
    const std::size_t n = text.find("NUM");
    const auto closePart = [&] {
        out += '>';
        if (withPlus)
            out += '+';
        out += '<';
    };
    if (p1 == std::string_view::npos || (n != std::string_view::npos && p1 >= n)) {
        out += text;
    } else {
        out += text.substr(0, p1);
        closePart();
        const std::string_view rest = text.substr(p1 + 1);
        const std::size_t p2 = rest.find('+');
        // p2 counts from rest, so p1 + 1 turns it back into a position in text. For "SHIFT+NUM +",
        // p1 is 5, n is 6 and p2 is 4; 10 is past n, so "NUM +" stays whole as the second part.
        if (p2 == std::string_view::npos || (n != std::string_view::npos && p1 + 1 + p2 >= n)) {
            out += rest;
        } else {
            out += rest.substr(0, p2);
            closePart();
            out += rest.substr(p2 + 1);
        }
    }
    out += '>';
    return out;
}

std::string BracketText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '[';
    out += text;
    out += ']';
    return out;
}

std::string NormalizeKeyOrderText(std::string_view keyCode)
{
    if (keyCode.empty())
        return {};
    const std::vector<std::string_view> in = SplitKeyCodeTokens(keyCode);
    const auto has = [&](std::string_view t) { return std::find(in.begin(), in.end(), t) != in.end(); };
    std::vector<std::string> out(in.begin(), in.end());

    if (has("MARKET")) {
        const char* drop = has("BID") ? "BID" : has("ASK") ? "ASK" : nullptr;
        if (drop) {
            // The first token ("TRADER") is never a book side, so every removal has a "_" before it.
            std::vector<std::string> kept;
            for (std::size_t i = 0; i < out.size(); ++i)
                if (i == 0 || out[i] != drop)
                    kept.push_back(out[i]);
            return JoinTokens(kept);
        }
        return std::string(keyCode);
    }
    // A key that already holds a book side is left alone, so a text completed below passes through
    // unchanged when normalized again.
    if (has("BID") || has("ASK"))
        return std::string(keyCode);

    const bool box = has("BOX");
    const char* side = has("BUY") ? "BUY" : has("SELL") ? "SELL" : has("SHORT") ? "SHORT" : nullptr;
    if (!side)
        return std::string(keyCode);
    const bool buy = side[0] == 'B';
    // A box key's BUY and any other key's SELL or SHORT take BID; the opposite pairs take ASK. For
    // "TRADER_KEY_ARCA_SELL" box and buy are both false, so it becomes "TRADER_KEY_ARCA_SELL_BID".
    const char* bookSide = (box == buy) ? "BID" : "ASK";
    std::vector<std::string> result;
    for (const std::string& t : out) {
        result.push_back(t);
        if (t == side)
            result.push_back(bookSide);
    }
    return JoinTokens(result);
}
