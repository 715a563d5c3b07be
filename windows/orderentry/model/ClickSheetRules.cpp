/*
 * Turns the prices a trader sees into numbers and back, moves a price one step, picks routes, and
 * works out where windows and controls go. The functions share no state and touch no window:
 * callers pass in readings and rectangles and apply what comes back. StepGridPriceText sends its
 * result through PriceText4, so a stepped price reads like the other four-decimal texts.
 * CProportionalLayout alone keeps state: RecordFirstWidth has to run before Place, which stores a
 * control's fractions on its first call and reuses them afterwards.
 */
#include "windows/orderentry/model/ClickSheetRules.h"

#include <cctype>
#include <cmath>

#include "foundation/PriceText.h"
#include "foundation/TextHelpers.h"
#include "platform/core/NumberRead.h"

double ReadShownPriceText(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',')
            plain += c;
    return ReadDouble(plain);
}

std::string PriceText4(double price)
{
    if (price == 0)
        return "0";
    std::string text;
    // A worked-out price (a float widened, plus a step) is the four-decimal price it stands for, held as
    // the float the box will hold once read: shown as every price is.
    FormatNumber(static_cast<float>(std::round(price * 10000.0) / 10000.0), text, true, true, false, 4, true);
    return text;
}

// Unlike PriceText4, hands the price on without first rounding it to four decimals or narrowing it
// to float.
std::string PlainPriceText(double price, int precision)
{
    if (price == 0)
        return "0";
    std::string text;
    FormatNumber(price, text, true, true, false, precision, true);
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    return plain;
}

std::optional<std::string> StepGridPriceText(const FIELD_READING& price, const std::string& shown, float step, bool up,
                                             bool trueNickel, bool zeroKeepsText)
{
    if (price.Refused())
        return std::nullopt;
    // A blank box steps from 0, so the first step up from it gives one whole step.
    const double v = price.Taken() ? price.value : 0;
    // The step as the decimal it stands for (0.05f is 0.0500000007).
    const double s = std::round(static_cast<double>(step) * 10000.0) / 10000.0;
    std::string out;
    if (trueNickel) {
        const double r = up ? v + s : v - s;
        out = r > 0 ? PriceText4(r) : "0";
    } else {
        double r = v;
        double t = v;
        // Grid example with a step of 0.05: 10.02 going up gives t = 10.0249, a = 100249 and g =
        // 500, so r starts at 200 * 500 / 10000 = 10.00 and the loop below lifts it to 10.05.
        // Going down from 10.05, t = 10.0451 gives r = 10.00 at once. The 0.0049 push makes a
        // price a hair off a multiple count as on it, so the step moves on to the next multiple.
        if (step > 0.01f) {
            if (up)
                t = v + 0.0049;
            else if (v != 0)
                t = v - 0.0049;
            // Whole ten-thousandths let the integer division find the multiple at or below t
            // without floating-point error.
            const long long a = static_cast<long long>(t * 10000.0);
            const long long g = static_cast<long long>(std::llround(s * 10000.0));
            if (g > 0 && a >= 0)
                r = static_cast<double>((a / g) * g) / 10000.0;
        }
        // A step that rounds to 0 has to leave here, since neither loop below would ever move r.
        if (s <= 0)
            return std::nullopt;
        // With a step of 0.01 or less, r and t both still equal the price, so each loop moves it
        // by exactly one step. The 1e-9 margin absorbs binary rounding in the comparisons.
        if (up) {
            while (t >= r - 1e-9)
                r += s;
        } else {
            for (;;) {
                // Clamping to 0 gives the downward loop its end: t can be below 0 here, and r
                // would otherwise go on falling.
                if (r < 1e-9)
                    r = 0;
                if (t > r + 1e-9 || r == 0)
                    break;
                r -= s;
            }
        }
        if (r <= 0) {
            if (zeroKeepsText)
                return std::nullopt;
            out = "0";
        } else {
            out = PriceText4(r);
        }
    }
    if (out == shown)
        return std::nullopt;
    return out;
}

namespace {

}  // namespace

// Matching ignores case, and the length test counts the name as given: "EDGX" becomes SUMO on any
// symbol, while a three-letter name that is not listed becomes SDOT unless the symbol is NASDAQ.
std::string MapClickRouteName(const std::string& name, bool nasdaqSymbol)
{
    const std::string n = UpperCase(name);
    if (n == "PSE" || n == "ARCX")
        return "ARCA";
    if (n == "BATX")
        return "BATS";
    if (n == "CIN" || n == "NSDQ")
        return "INET";
    if (n == "NYS")
        return "SDOT";
    return nasdaqSymbol || name.size() > 3 ? "SUMO" : "SDOT";
}

// Matches exact upper-case names, unlike MapClickRouteName, so the caller must pass the route in
// capitals.
int FastOrderFeedCode(const std::string& routeName)
{
    const std::string& n = routeName;
    if (n == "INET")
        return 31;
    if (n == "ARCA" || n == "ARCX")
        return 8;
    if (n == "BATX" || n == "BATS")
        return 9;
    if (n == "EDGX" || n == "EDGE")
        return 55;
    if (n == "EDGA")
        return 76;
    return n.size() > 3 ? 30 : 32;
}

// Insets the sheet by two frames at the left, right and bottom. The cut shortens it from below and
// leaves the top where it was: owner 100 to 500 across with bottom 400, height 60, frame 4 and cut
// 10 gives 108, 332, 492, 382.
RECT DockClickSheetRect(const RECT& owner, int height, int frame, int cut)
{
    const int x = owner.left + 2 * frame;
    const int y = owner.bottom - height - 2 * frame;
    const int w = (owner.right - owner.left) - 4 * frame;
    return RECT{x, y, x + w, y + height - cut};
}

// Only the left and bottom are inset by a frame; the right edge lands on the owner's own, since
// the width gives up just the one frame.
RECT OpenStopLimitRect(const RECT& owner, int height, int frame)
{
    const int x = owner.left + frame;
    const int y = owner.bottom - height - frame;
    const int w = (owner.right - owner.left) - frame;
    return RECT{x, y, x + w, y + height};
}

RECT DockStopLimitRect(const RECT& owner, int height)
{
    return RECT{owner.left, owner.bottom - height, owner.right, owner.bottom};
}

void CProportionalLayout::RecordFirstWidth(int width)
{
    if (m_firstWidth < 0)
        m_firstWidth = width;
}

// Does nothing unless both controls have been placed, so neither can end up with missing
// fractions.
void CProportionalLayout::Swap(UINT a, UINT b)
{
    auto ia = m_fractions.find(a);
    auto ib = m_fractions.find(b);
    if (ia != m_fractions.end() && ib != m_fractions.end())
        std::swap(ia->second, ib->second);
}

void CProportionalLayout::Place(UINT id, int& left, int& right, int width)
{
    // Guards the divisions below: the width is -1 until recorded, and a recorded 0 cannot be
    // divided by.
    if (m_firstWidth <= 0)
        return;
    auto it = m_fractions.find(id);
    // The first call must bring the edges the control had at the first width, because they are
    // frozen here. With a first width of 400, edges 100 and 200 are kept as 0.25 and 0.5, and a
    // width of 600 then gives 150 and 300. Later calls ignore the incoming edges, so truncation to
    // whole pixels does not build up over many resizes.
    if (it == m_fractions.end())
        it = m_fractions
                 .emplace(id, std::make_pair(static_cast<float>(left) / m_firstWidth,
                                             static_cast<float>(right) / m_firstWidth))
                 .first;
    left = static_cast<int>(width * it->second.first);
    right = static_cast<int>(width * it->second.second);
}
