/*
 * Loads basket files from the host's folder, checks them and keeps the accepted ones in a list
 * that the other methods search and change under the store lock. A load goes from
 * LoadBasketDirectory through ReadBasketFile and ReadBasketText to ValidateBasket; a basket that
 * fails is kept in a second list with its fault. FormatBasketFile writes the same sections in the
 * same order as the reader expects, so the two must be changed together. File reads, file writes
 * and the error box stay outside the lock, so a slow disk or a waiting trader does not block its
 * other users.
 */
#include "marketdata/CBasketMan.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/CFileReplace.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextHelpers.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/IBasketStoreHost.h"
#include "platform/core/Paths.h"
#include "protocol/OrderRecords.h"

namespace {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up an argument list, so it gets a copy and the writing pass keeps
    // the original.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

std::string Trim(std::string_view text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::string();
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    // Equal sizes are required first; otherwise comparing a.size() characters would let "ABC"
    // match "ABCDEF".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string ErrorText(int code)
{
    std::string text;
    GetSystemErrorText(code, text);
    return text;
}

// atof, kept inside the float range (a larger value would not convert).
float ToFloat(const std::string& text)
{
    const double value = std::atof(text.c_str());
    // Clamping does not remove NaN, so it is turned into 0 here.
    if (std::isnan(value))
        return 0;
    return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// The lines of a text: split at LF; a last LF ends the last line rather than starting an empty one.
class CLineReader {
public:
    // The reader keeps a view, not a copy, so the text must outlive it.
    explicit CLineReader(std::string_view text) : m_text(text) {}
    bool Next(std::string& line)
    {
        if (m_pos >= m_text.size())
            return false;
        const size_t end = m_text.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        // Trimming also removes the CR of a CRLF ending, so "A\r\nB\n" gives the lines "A" and
        // "B".
        line = Trim(m_text.substr(m_pos, stop - m_pos));
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool IsValueMissing(const std::string& line)
{
    // A line that opens with a bracket is the next section's keyword, which means the value before
    // it was left out.
    return line.empty() || line[0] == '[';
}

bool IsSymbolText(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can
        // be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

bool IsSharesText(const std::string& text)
{
    // A sign or an exponent is refused, so a share count from a file cannot be negative.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

int AtoiPart(const std::string& text, size_t from, size_t count)
{
    // substr throws when the start lies past the end, so a text that is too short gives 0 instead.
    return from < text.size() ? std::atoi(text.substr(from, count).c_str()) : 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

std::string FolderWithoutSeparator(std::string folder)
{
    // Stops at one character, so a root folder of "/" is not emptied.
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

}  // namespace

CBasketMan::CBasketMan(IBasketStoreHost& host) : m_host(host) {}

CBasketMan::~CBasketMan()
{
    // The baskets are destroyed under the lock, because another thread may be using a basket
    // pointer while holding it.
    std::lock_guard hold(Lock());
    m_mapWaveOrders.clear();
    m_vecBaskets.clear();
    m_vecRejected.clear();
}

void CBasketMan::LoadBaskets()
{
    LoadBasketDirectory(FALSE);
}

BOOL CBasketMan::LoadBasketDirectory(BOOL report)
{
    // Two forms of the folder are kept: the stored one goes into basket paths and messages, the
    // mapped one is what the directory calls open.
    const std::string storedFolder = FolderWithoutSeparator(m_host.GetBasketFolder());
    const std::string realFolder = MapStoredPath(storedFolder);
    std::string suffix = ".bsk";
    if (m_host.IsDateInBasketName())
        suffix = GetBasketStartTime().Format("%Y%m%d") + suffix;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(realFolder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || !EndsWithNoCase(name, suffix))
                continue;
            // A folder named as a basket file is listed too: its read fails and it is refused with a
            // reason, like any basket file that does not read.
            names.push_back(name);
        }
        ::closedir(dir);
    }
    // The listing order of a folder is the file system's; name order makes a load repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto basket = std::make_unique<CBasket>();
        const std::string path = storedFolder + "\\" + name;
        // The new basket is known only to this function until it is put in a list, so the file can
        // be read without holding the store lock throughout.
        const bool good = ReadBasketFile(path, basket.get());
        std::string text;
        bool accepted = false;
        {
            std::lock_guard hold(Lock());
            // Checked again under the lock: a basket of that name may have come in meanwhile.
            if (good && !FindBasket(basket->m_strName)) {
                // The message is built before the move, which leaves the local pointer null.
                text = Printf("Basket %s successfully loaded", basket->m_strName.c_str());
                m_vecBaskets.push_back(std::move(basket));
                accepted = true;
            } else {
                if (good)
                    basket->m_strError = Printf("Duplicate basket exists (Basket %s)", basket->m_strName.c_str());
                text = basket->m_strError;
                // A refused basket is kept for its fault text, which GetRejectedFaults returns;
                // FindBasket does not search this list.
                m_vecRejected.push_back(std::move(basket));
            }
        }
        // The host is told after the lock is released.
        if (report)
            m_host.AddStatusText(text, !accepted);
    }
    return TRUE;
}

CBasket* CBasketMan::FindBasket(const std::string& name)
{
    std::lock_guard hold(Lock());
    for (const auto& basket : m_vecBaskets)
        if (SameNoCase(basket->m_strName, name))
            return basket.get();
    return nullptr;
}

void CBasketMan::FillBasketCombo(IComboBox& combo, BOOL placeholders)
{
    // Working on a copy of the names keeps the store lock from being held while the combo is
    // filled.
    const std::vector<std::string> names = GetBasketNames();
    combo.ResetContent();
    if (placeholders) {
        for (const char* text : {"", "_NAB_"}) {
            const int at = combo.AddString(text);
            if (at < 0)
                return;
            // Placeholders carry 0 as item data, which tells them apart from baskets, whose
            // numbers start at 1.
            combo.SetItemData(at, 0);
        }
    }
    int position = 0;
    for (const std::string& name : names) {
        const int at = combo.AddString(name);
        if (at < 0)
            return;
        // The number is the basket's place in the store, attached at whatever index the combo
        // returned. The second basket keeps 2 even if the combo puts it first.
        combo.SetItemData(at, ++position);
    }
    combo.SetCurSel(-1);
}

BOOL CBasketMan::ReadBasketFile(const std::string& path, CBasket* basket)
{
    const int fd = ::open(MapStoredPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        basket->m_strError = Printf("File exception reading basket file \"%s\"", path.c_str());
        return FALSE;
    }
    std::string text;
    int cause = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        cause = errno;
    } else if (S_ISDIR(st.st_mode)) {
        // Opening a folder read-only succeeds on POSIX systems, so it has to be refused here to
        // get a clear reason.
        cause = EISDIR;
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            // A read interrupted by a signal has not failed and is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                cause = errno;
                break;
            }
            if (n == 0)
                break;
            // Tested before the append, so the text in memory does not grow past the limit. A file
            // of exactly kMaxFileBytes still loads.
            if (text.size() + static_cast<size_t>(n) > kMaxFileBytes) {
                cause = EFBIG;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // The cause was saved when the failure happened, because the close in between may change
    // errno.
    if (cause != 0) {
        basket->m_strError =
            Printf("File exception reading basket file \"%s\" (error: %s)", path.c_str(), ErrorText(cause).c_str());
        return FALSE;
    }
    return ReadBasketText(text, path, basket);
}

BOOL CBasketMan::ReadBasketText(std::string_view bytes, const std::string& path, CBasket* basket)
{
    const char* file = path.c_str();
    // Saved by another editor: a UTF-8 mark skipped, UTF-16 converted, what has no single byte refused.
    std::string storage, why;
    // The view may refer to storage, which therefore has to stay in scope for as long as the
    // reader runs.
    std::string_view text;
    if (!TextEncoding::ToSingleByte(bytes, storage, text, why)) {
        basket->m_strFilePath = path;
        basket->m_strError = Printf("Basket file \"%s\" %s", file, why.c_str());
        return FALSE;
    }
    CLineReader reader(text);
    std::string line;
    auto fail = [&](std::string fault) {
        basket->m_strError = std::move(fault);
        return FALSE;
    };
    // This and the next helper use up one line per call, so the calls below spell out the file
    // format: a keyword, its value, the next keyword, with no blank lines between them.
    auto keyword = [&](const char* word) { return reader.Next(line) && SameNoCase(line, word); };
    auto value = [&] { return reader.Next(line) && !IsValueMissing(line); };

    basket->m_strFilePath = path;
    if (!keyword("[Name]"))
        return fail(Printf("Missing \"[Name]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing basket name in basket file \"%s\"", file));
    // Names are kept in upper case, so the messages and the file written later show them that way
    // too.
    basket->m_strName = Upper(line);
    if (!keyword("[Ratio]"))
        return fail(Printf("Missing \"[Ratio]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing ratio in basket file \"%s\"", file));
    // The text is kept beside the number so that saving writes the ratio as it was entered,
    // without a rounding change.
    basket->m_strRatio = line;
    basket->m_dRatio = std::atof(line.c_str());
    if (!keyword("[Index]"))
        return fail(Printf("Missing \"[Index]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing index in basket file \"%s\"", file));
    basket->m_strIndex = line;
    if (!keyword("[DRM]"))
        return fail(Printf("Missing \"[DRM]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing DRM and DRM Base in basket file \"%s\"", file));
    ConvertDrmText(line, basket->m_bDRM, basket->m_fDRMBase, TRUE);
    if (!keyword("[Date]"))
        return fail(Printf("Missing \"[Date]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing expiration date in basket file \"%s\"", file));
    // MM/DD/YYYY by character position: anything shorter cannot hold the year.
    if (line.size() < 10)
        return fail(Printf("Invalid expiration date in basket file \"%s\"", file));
    // In "03/15/2024" the month starts at position 0, the day at 3 and the year at 6. A date that
    // does not exist is only marked invalid here; CheckBasket decides what to do with it.
    basket->m_dtExpiration = BASKET_TIME::Date(AtoiPart(line, 6, 4), AtoiPart(line, 0, 2), AtoiPart(line, 3, 2));
    if (!keyword("[ABPMV]"))
        return fail(Printf("Missing \"[ABPMV]\" keyword in basket file \"%s\"", file));
    if (!value())
        return fail(Printf("Missing ABPMV in basket file \"%s\"", file));
    basket->m_nABPMV = static_cast<uint32_t>(std::strtol(line.c_str(), nullptr, 10));
    // The symbol heading is matched by its first seven characters, so whatever separates the two
    // column names does not matter. A file that ends here, or has a blank line here, passes this
    // test.
    if (reader.Next(line) && !line.empty() && !(line.size() >= 7 && SameNoCase(line.substr(0, 7), "[Symbol")))
        return fail(Printf("Missing \"[Symbol\tShares]\" keyword in basket file \"%s\"", file));

    // The symbol lines must come last: AddSymbol converts DRM shares with the ratio, DRM base and
    // ABPMV read above. The counter starts at 1, so exactly kMaxSymbols lines are allowed,
    // repeated symbols included.
    int number = 1;
    while (reader.Next(line)) {
        if (number > kMaxSymbols)
            return fail(Printf("Bad basket: Basket exceeds maximum allowed number of stocks \"%s\"", file));
        std::string rest = line;
        const std::string symbol = Upper(CutToken(rest, m_strDelimiters.c_str(), true));
        if (!IsSymbolText(symbol))
            return fail(Printf("Bad or missing symbol in line %d (basket file \"%s\")", number, file));
        const std::string shares = CutToken(rest, m_strDelimiters.c_str(), true);
        if (!IsSharesText(shares))
            return fail(Printf("Bad or missing shares in line %d (basket file \"%s\", symbol \"%s\")", number, file,
                               symbol.c_str()));
        {
            std::lock_guard hold(Lock());
            // A repeated symbol is noted rather than added, since adding it would count its shares
            // twice in the total. Reading goes on, so the later refusal can name all the repeats
            // at once.
            if (basket->m_mapSymbols.count(symbol))
                basket->m_arrDuplicates.push_back(symbol);
            else
                basket->AddSymbol(symbol, std::atof(shares.c_str()));
        }
        ++number;
    }
    return ValidateBasket(basket, TRUE);
}

std::string CBasketMan::FormatBasketFile(CBasket* basket)
{
    std::lock_guard hold(Lock());
    std::string drm;
    // ConvertDrmText takes these by reference for both directions, so it is given copies instead
    // of the basket's own members.
    int flag = basket->m_bDRM;
    float base = basket->m_fDRMBase;
    ConvertDrmText(drm, flag, base, FALSE);
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line("[Name]");
    line(basket->m_strName);
    line("[Ratio]");
    line(basket->m_strRatio);
    line("[Index]");
    line(basket->m_strIndex);
    line("[DRM]");
    line(drm);
    line("[Date]");
    line(basket->m_dtExpiration.Format("%m/%d/%Y"));
    line("[ABPMV]");
    line(Printf("%u", basket->m_nABPMV));
    line("[Symbol\tShares]");
    // DRM baskets write the shares as entered. Writing the converted quantity would make the next
    // load convert it a second time. Symbols come out in the map's sorted order with two decimals.
    for (const auto& [symbol, shares] : basket->m_mapSymbols)
        line(symbol + "\t" + Printf("%.2f", basket->m_bDRM ? shares->dDRMShares : shares->dQuantity));
    return out;
}

BOOL CBasketMan::WriteBasketFile(const std::string& path, CBasket* basket)
{
    // The lock is held while the text is built but not during the disk work below.
    const std::string content = FormatBasketFile(basket);
    CFileReplace file(MapStoredPath(path));
    // The steps run in this order and the first failure skips the rest, so a partly written file
    // is not committed.
    if (file.Open() && file.Write(content) && file.Commit())
        return TRUE;
    // Read at once, before building the message can change errno.
    const int cause = errno;
    std::lock_guard hold(Lock());
    basket->m_strError =
        Printf("File exception writing file \"%s\" (error: %s)", path.c_str(), ErrorText(cause).c_str());
    m_host.WriteLog(basket->m_strError + " - " + file.ErrorText());
    return FALSE;
}

BOOL CBasketMan::ConvertDrmText(std::string& text, int& drm, float& base, BOOL parse)
{
    if (parse) {
        std::string rest = text;
        // The text "1\t100.5" gives flag 1 and base 100.5. Any first token other than "1" means no
        // DRM, and its base is set to 0 whatever follows.
        drm = CutToken(rest, m_strDelimiters.c_str(), true) == "1" ? 1 : 0;
        base = drm ? ToFloat(CutToken(rest, m_strDelimiters.c_str(), true)) : 0.0f;
    } else {
        text = Printf("%d\t%f", drm, drm ? static_cast<double>(base) : 0.0);
    }
    return TRUE;
}

// Returns the first fault found, or an empty string for a basket that passes. In file mode it also
// changes the basket, moving an unusable expiration to the start time, and it makes the duplicate
// and share checks that the other mode leaves out.
std::string CBasketMan::CheckBasket(CBasket* basket, bool fileMode)
{
    std::lock_guard hold(Lock());
    const char* name = basket->m_strName.c_str();
    if (basket->m_strName.empty())
        return Printf("Empty Basket Name (Basket File %s)", basket->m_strFilePath.c_str());
    if (basket->m_strName.size() > kMaxNameLength)
        return Printf("Basket name (Basket %s) cannot exceed %d characters", name, static_cast<int>(kMaxNameLength));
    if (fileMode)
        for (const auto& other : m_vecBaskets)
            if (other.get() != basket && SameNoCase(other->m_strName, basket->m_strName))
                return Printf("Duplicate basket exists (Basket %s)", name);
    // Text that is not a number reads as 0 and is refused here as well.
    if (std::atof(basket->m_strRatio.c_str()) < 0.01)
        return Printf("Invalid Ratio (Basket %s)", name);
    const BASKET_TIME& start = GetBasketStartTime();
    if (!basket->m_dtExpiration.valid) {
        if (!fileMode)
            return Printf("Invalid Expiration Date (Basket %s)", name);
        // The replacement also passes the next test, since the span from the start time to itself
        // is 0 days.
        basket->m_dtExpiration = start;
    }
    // With a start at 15:00, an expiration at that day's midnight is -0.625 days, which truncates
    // to 0 and is accepted. The day before gives -1.
    if (WholeDaysBetween(start, basket->m_dtExpiration) < 0) {
        if (!fileMode)
            return Printf("Expiration Date cannot be in the past (Basket %s)", name);
        basket->m_dtExpiration = start;
    }
    if (basket->m_strIndex.empty())
        return Printf("Invalid Index (Basket %s)", name);
    if (basket->m_strIndex.size() > kMaxIndexLength)
        return Printf("Index name cannot exceed %d characters (Basket %s)", static_cast<int>(kMaxIndexLength), name);
    // The ABPMV is the divisor of the share conversion, and a base of 0 would turn every converted
    // quantity into 0.
    if (basket->m_bDRM && (basket->m_fDRMBase == 0 || basket->m_nABPMV == 0))
        return Printf("DRM Base and ABPMV cannot be 0 for a DRM Basket (Basket %s)", name);
    if (!fileMode)
        return std::string();
    if (!basket->m_arrDuplicates.empty()) {
        std::string text = "Found duplicate symbols:";
        for (const std::string& symbol : basket->m_arrDuplicates)
            text += " " + symbol;
        return text + ".";
    }
    const uint32_t maxShares = m_host.GetMaxShares();
    for (const auto& [symbol, shares] : basket->m_mapSymbols) {
        // The counts are checked as whole numbers: a DRM entry of 0.9 is cut to 0 and refused. The
        // host's maximum applies to baskets without DRM only.
        const int32_t count = basket->m_bDRM ? BasketShareCount(std::trunc(shares->dDRMShares))
                                             : BasketShareCount(RoundToPowerOf10(shares->dQuantity, 0));
        if (count == 0)
            return Printf("Shares cannot be 0 (Basket %s, Symbol %s)", name, symbol.c_str());
        if (!basket->m_bDRM && static_cast<uint32_t>(count) > maxShares)
            return Printf("Number of shares can not exceed %u (Basket %s, Symbol %s)", maxShares, name, symbol.c_str());
    }
    return std::string();
}

BOOL CBasketMan::ValidateBasket(CBasket* basket, BOOL fileMode)
{
    // CheckBasket has released the lock by the time it returns, so the fault is stored under a
    // fresh one, which ends before the box is shown.
    const std::string fault = CheckBasket(basket, fileMode != FALSE);
    if (fault.empty())
        return TRUE;
    {
        std::lock_guard hold(Lock());
        basket->m_strError = fault;
    }
    // The box waits for the trader: never under the store lock.
    if (!fileMode)
        m_host.ShowBasketError(fault);
    return FALSE;
}

void CBasketMan::UpdateBasketRates(CBasket* basket)
{
    // The settings are percentages and are read from the host before the lock is taken.
    const double sell = std::atof(m_host.GetCostOfCarrySell().c_str()) * 0.01;
    const double buy = std::atof(m_host.GetCostOfCarryBuy().c_str()) * 0.01;
    std::lock_guard hold(Lock());
    // Simple interest on a 360-day year. With 90 days left, years is 0.25; 5 percent to sell and 3
    // percent to buy give 1.0125 and 1.0075, and a mean of 1.01.
    const double years = WholeDaysBetween(GetBasketStartTime(), basket->m_dtExpiration) / 360.0;
    basket->m_dCarrySell = 1 + sell * years;
    basket->m_dCarryBuy = 1 + buy * years;
    basket->m_dCarryMean = 1 + (sell + buy) * 0.5 * years;
}

void CBasketMan::ResetEffectivePrices()
{
    // Held across the whole loop so that no basket is deleted during it; each basket takes the
    // same lock again inside.
    std::lock_guard hold(Lock());
    for (const auto& basket : m_vecBaskets)
        basket->ResetEffectivePrices();
}

std::string CBasketMan::GetBasketFilePath(const std::string& name)
{
    std::string path = FolderWithoutSeparator(m_host.GetBasketFolder()) + "\\" + name;
    // The date goes between the name and the extension, because the loader looks for it at the end
    // of the file name.
    if (m_host.IsDateInBasketName())
        path += GetBasketStartTime().Format("%Y%m%d");
    return path + ".bsk";
}

// Takes ownership and does not check for a duplicate name; that is left to the caller. The
// returned pointer stays good when the list grows, since the list holds pointers and the basket
// does not move.
CBasket* CBasketMan::AddBasket(std::unique_ptr<CBasket> basket)
{
    std::lock_guard hold(Lock());
    m_vecBaskets.push_back(std::move(basket));
    return m_vecBaskets.back().get();
}

bool CBasketMan::DeleteBasket(CBasket* basket)
{
    std::lock_guard hold(Lock());
    // The pointer is compared but not followed, so one that is not in the store just gives false.
    // After a true result the caller must drop it, as the basket is gone.
    auto it = std::find_if(m_vecBaskets.begin(), m_vecBaskets.end(), [basket](const auto& b) { return b.get() == basket; });
    if (it == m_vecBaskets.end())
        return false;
    m_vecBaskets.erase(it);
    return true;
}

std::vector<std::string> CBasketMan::GetBasketNames()
{
    std::lock_guard hold(Lock());
    // Copies are returned, so the caller can use the names without the lock, though a basket may
    // be deleted in the meantime.
    std::vector<std::string> names;
    for (const auto& basket : m_vecBaskets)
        names.push_back(basket->m_strName);
    return names;
}

std::vector<std::string> CBasketMan::GetRejectedFaults()
{
    std::lock_guard hold(Lock());
    std::vector<std::string> faults;
    for (const auto& basket : m_vecRejected)
        faults.push_back(basket->m_strError);
    // The faults are in the order the baskets were refused, including those from earlier loads,
    // since a new load adds to the list without clearing it.
    return faults;
}

void CBasketMan::ResetIndexShares()
{
    std::lock_guard hold(Lock());
    // Clears the index share count of the accepted baskets and leaves their symbols and wave
    // values alone.
    for (const auto& basket : m_vecBaskets)
        basket->m_nIndexShares = 0;
}
