/*
 * Turns figures into the cell texts of the risk grid and reads those texts back for sorting. The
 * column id decides the path: RiskFigureText sends ratios to RiskRatioText and other figures
 * through RiskWholeText, with RiskMoneyText added for money columns. CompareRiskCellTexts works on
 * the finished texts, so RiskCellNumber has to undo whatever the formatting adds. The account
 * tests serve MatchesGroupFilter, which uses the same group numbers as TraderGroupOfText.
 */
#include "windows/risk/model/RiskTexts.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <strings.h>

#include "foundation/PriceText.h"

bool IsRiskRatioColumn(int id) { return id == 34 || id == 35 || id == 37 || id == 38; }

bool IsRiskMoneyColumn(int id)
{
    return (id >= 6 && id <= 10) || id == 14 || id == 15 || (id >= 18 && id <= 22) || (id >= 24 && id <= 27) ||
           id == 29 || id == 31 || id == 32;
}

bool IsRiskTextSortColumn(int id)
{
    // Column 0 is left aligned but not listed here, so CompareRiskCellTexts sorts it by number.
    return (id >= 1 && id <= 5) || id == 13 || id == 28 || id == 30 || id == 33 || id == 36 || id == 39;
}

bool IsRiskTimeColumn(int id) { return id == 28 || id == 33 || id == 36 || id == 39; }

bool IsRiskLeftAlignedColumn(int id) { return (id >= 0 && id <= 5) || id == 13 || id == 30; }

// Example: "-1,250" becomes "($1,250)" and "+5" becomes "$5". RiskCellNumber depends on this form.
std::string RiskMoneyText(const std::string& text)
{
    std::string t;
    for (char c : text)
        if (c != '+')
            t += c;
    const auto minus = t.find('-');
    if (minus != std::string::npos) {
        t.erase(minus, 1);
        return "($" + t + ")";
    }
    return "$" + t;
}

std::string RiskWholeText(double whole)
{
    // Negative zero also equals 0, so it shows no sign.
    if (whole == 0)
        return "0";
    std::string text;
    FormatNumber(whole, text, false, false, false, 0, true);
    return text;
}

std::string RiskRatioText(double value)
{
    if (value == 0)
        return "0";
    std::string text;
    FormatNumber(value, text, true, true, false, 2, true);
    return text;
}

std::string RiskFigureText(int columnId, double value)
{
    // Ratios leave before the rounding, which would turn 1.25 into 1.
    if (IsRiskRatioColumn(columnId))
        return RiskRatioText(value);
    // Rounded to whole units as money is everywhere, halves away from zero, a loss as a gain: a loss of
    // 0.70 reads ($1), not $0. Figures beyond 32 bits keep their value.
    const std::string text = RiskWholeText(RoundMoney(value, 0));
    return IsRiskMoneyColumn(columnId) ? RiskMoneyText(text) : text;
}

// Takes seconds since 1970 and shows them in the machine's local time zone; 0 stands for no time
// and gives an empty text.
std::string FormatTimeOfDay(int32_t seconds)
{
    if (seconds == 0)
        return {};
    const std::time_t t = seconds;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    // Hours 0 and 12 both read 12, and 13 reads 1.
    int hour = local.tm_hour % 12;
    if (hour == 0)
        hour = 12;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d %s", hour, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "AM" : "PM");
    std::string result(text);
    // A time exactly at local midnight is left blank, like 0.
    if (result == "12:00:00 AM")
        return {};
    if (result[0] == '0')
        result.erase(0, 1);
    return result;
}

std::string GetStatusText(int status)
{
    switch (status) {
    case 0: return "Disable";
    case 1: return "Enable Test";
    case 2: return "Enable";
    case 3: return "Closed";
    default: return {};
    }
}

std::string GetHouseReqTypeText(char code)
{
    switch (code) {
    case 'G': return "Gamma";
    case 'L': return "MktLong";
    case 'S': return "MktShort";
    case 'C': return "Concen.";
    default: return {};
    }
}

// The whole text must match, in any letter case. Other text gives 0, a group for which
// MatchesGroupFilter admits no account.
int TraderGroupOfText(const std::string& text)
{
    if (strcasecmp(text.c_str(), "Sarnova Trading & Sarnova Brokerage") == 0)
        return 3;
    if (strcasecmp(text.c_str(), "Sarnova Trading Partners") == 0)
        return 1;
    if (strcasecmp(text.c_str(), "Sarnova Brokerage") == 0)
        return 2;
    if (strcasecmp(text.c_str(), "Customers") == 0)
        return 4;
    return 0;
}

bool IsPartnersAccount(const std::string& a)
{
    // The length test comes first so that the fourth character exists: "STP" alone fails, "stp7"
    // passes.
    if (a.size() <= 3 || strncasecmp(a.c_str(), "STP", 3) != 0)
        return false;
    const unsigned char c = static_cast<unsigned char>(a[3]);
    return std::isdigit(c) || (std::toupper(c) >= 'A' && std::toupper(c) <= 'Z');
}

// Either one of the listed numbers exactly, or "SB" and a digit: "SB1" passes, "SBX" does not.
bool IsBrokerageAccount(const std::string& a)
{
    if (a.size() < 3)
        return false;
    for (const char* exact : {"598", "155", "160", "950", "230"})
        if (a == exact)
            return true;
    return strncasecmp(a.c_str(), "SB", 2) == 0 && std::isdigit(static_cast<unsigned char>(a[2]));
}

// Group 3 admits both classes, 1 and 2 their own, and 4 the accounts in neither. An empty account
// matches no group.
bool MatchesGroupFilter(const std::string& account, int group)
{
    if (account.empty())
        return false;
    int cls = 0;
    if (IsPartnersAccount(account))
        cls = 1;
    else if (IsBrokerageAccount(account))
        cls = 2;
    if (cls == 0)
        return group == 4;
    return group == cls || group == 3;
}

std::string RiskCountText(int count, bool branches)
{
    const char* word = branches ? (count == 1 ? "Branch" : "Branches") : (count == 1 ? "Trader" : "Traders");
    return std::to_string(count) + " " + word;
}

// Example: "($1,250)" loses its comma, brackets and dollar sign and gives -1250. Text without a
// leading number gives 0.
double RiskCellNumber(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '(';
    std::string t;
    for (char c : text)
        if (c != ',')
            t += c;
    size_t begin = 0;
    while (begin < t.size() && (t[begin] == '(' || t[begin] == '$'))
        ++begin;
    size_t end = t.size();
    while (end > begin && t[end - 1] == ')')
        --end;
    const double value = std::strtod(t.substr(begin, end - begin).c_str(), nullptr);
    return negative ? -value : value;
}

int CompareRiskCellTexts(int columnId, const std::string& a, const std::string& b, bool ascending)
{
    if (a.empty() && b.empty())
        return 0;
    // The grid turns the answer round for a descending sort: empty cells stay last both ways.
    if (a.empty())
        return ascending ? 1 : -1;
    if (b.empty())
        return ascending ? -1 : 1;
    if (IsRiskTextSortColumn(columnId)) {
        // Compares bytes, so capitals sort before small letters.
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Sorts by the figures as shown: 0.6 and 1.2 both read "$1" and tie.
    const double x = RiskCellNumber(a);
    const double y = RiskCellNumber(b);
    if (y > x)
        return -1;
    return x == y ? 0 : 1;
}
