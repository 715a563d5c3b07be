/*
 * Turns a strategy into bytes and back, and judges whether what was read is a strategy. Parsing
 * moves one Reader through the version text, the count, the flag and the rows, and marks the
 * result after each part, so a cut file still hands over what came before the cut. IsStrategyRead
 * then works from those marks and values, not from the bytes. Numbers are written and read byte by
 * byte, so the machine's own byte order plays no part.
 */
#include "windows/baskets/model/DispersionFile.h"

#include <cmath>
#include <cstring>

namespace {

void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own, so the buffer must outlive it. The reads that return bool
// move the cursor only when they succeed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool U8(uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(static_cast<uint8_t>(m_bytes[m_pos]) | (static_cast<uint8_t>(m_bytes[m_pos + 1]) << 8));
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = 0;
        // Works down from the highest byte: 2C 01 00 00 gives 0x0000012C, which is 300.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(m_bytes[m_pos + static_cast<size_t>(i)]);
        m_pos += 4;
        return true;
    }
    bool Bytes(void* out, size_t n)
    {
        if (Left() < n)
            return false;
        std::memcpy(out, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    // Precondition: n is at most Left(). Past the end substr would only shorten the view, but the
    // cursor would still move by n and the unsigned Left() would wrap round.
    std::string_view Take(size_t n)
    {
        std::string_view s = m_bytes.substr(m_pos, n);
        m_pos += n;
        return s;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

// The length after the first byte was 0xFF and the wide marker (if any) was taken.
bool ReadLongLength(Reader& in, uint32_t& n)
{
    uint16_t w = 0;
    if (!in.U16(w))
        return false;
    // 0xFFFF announces a 32-bit length. 0xFFFE counts as an ordinary length here, because the wide
    // marker has already been taken.
    if (w < 0xFFFF) {
        n = w;
        return true;
    }
    return in.U32(n);
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 0x02 and 0x2C and is written as E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The version text; false when the bytes end first.
bool ReadVersion(Reader& in, std::string& text)
{
    uint8_t b = 0;
    if (!in.U8(b))
        return false;
    uint32_t n = b;
    bool wide = false;
    if (b == 0xFF) {
        uint16_t w = 0;
        if (!in.U16(w))
            return false;
        // A narrow text never has 0xFFFE as its 16-bit length, since the 32-bit form starts at
        // that value; this keeps it free as the wide marker. The length itself then starts again
        // from a single byte.
        if (w == 0xFFFE) {
            wide = true;
            if (!in.U8(b))
                return false;
            n = b;
            if (b == 0xFF && !ReadLongLength(in, n))
                return false;
        } else if (w < 0xFFFF) {
            n = w;
        } else if (!in.U32(n)) {
            return false;
        }
    }
    if (!wide) {
        if (in.Left() < n)
            return false;
        text = std::string(in.Take(n));
        return true;
    }
    // Left() is halved instead of n being doubled, because a large n doubled in 32 bits would wrap
    // to a small number and pass the test.
    if (in.Left() / 2 < n)
        return false;
    text.clear();
    const std::string_view units = in.Take(size_t{n} * 2);
    for (size_t i = 0; i < units.size(); i += 2) {
        uint32_t c = static_cast<uint8_t>(units[i]) | (static_cast<uint8_t>(units[i + 1]) << 8);
        // A pair is joined only when a whole second unit is left. D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < units.size()) {
            const uint32_t low = static_cast<uint8_t>(units[i + 2]) | (static_cast<uint8_t>(units[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = '?';  // an unpaired surrogate has no text of its own
        AppendUtf8(text, c);
    }
    return true;
}

}  // namespace

std::string DispersionLengthPrefix(uint32_t n)
{
    std::string out;
    // Worked values: 254 gives FE, 255 gives FF FF 00, and 65534 gives FF FF FF FE FF 00 00.
    if (n < 0xFF) {
        out.push_back(static_cast<char>(n));
    } else if (n < 0xFFFE) {
        out.push_back(static_cast<char>(0xFF));
        PutU16(out, static_cast<uint16_t>(n));
    } else {
        out.push_back(static_cast<char>(0xFF));
        PutU16(out, 0xFFFF);
        PutU32(out, n);
    }
    return out;
}

std::string FormatDispersionFile(const DISPERSION_FILE& file)
{
    std::string out = DispersionLengthPrefix(static_cast<uint32_t>(file.version.size()));
    out += file.version;
    PutU32(out, static_cast<uint32_t>(file.rows.size()));
    PutU32(out, static_cast<uint32_t>(file.flag));
    for (const Dispersion& r : file.rows) {
        PutU32(out, static_cast<uint32_t>(r.start));
        PutU32(out, static_cast<uint32_t>(r.end));
        uint64_t bits = 0;
        // The double's bits are copied with memcpy, as reading them through a cast pointer would
        // break the aliasing rules. The low half is written first.
        std::memcpy(&bits, &r.percentage, sizeof bits);
        PutU32(out, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
        PutU32(out, static_cast<uint32_t>(bits >> 32));
    }
    return out;
}

DISPERSION_READ ParseDispersionFile(std::string_view bytes)
{
    DISPERSION_READ result;
    result.file.rows.clear();
    Reader in(bytes);
    std::string version;
    if (!ReadVersion(in, version))
        return result;
    result.hasVersion = true;
    result.file.version = std::move(version);
    uint32_t count = 0, flag = 0;
    // A file that ends inside these eight bytes keeps its version but gets neither flag nor rows.
    if (!in.U32(count) || !in.U32(flag))
        return result;
    result.hasFlag = true;
    result.file.flag = static_cast<int32_t>(flag);
    // A negative count reads no rows, as a signed loop would.
    const int32_t rows = static_cast<int32_t>(count);
    // The vector grows only as whole rows are found, so a huge count in a short file reserves no
    // memory.
    for (int32_t i = 0; i < rows; ++i) {
        uint32_t start = 0, end = 0, low = 0, high = 0;
        if (!in.U32(start) || !in.U32(end) || !in.U32(low) || !in.U32(high))
            return result;
        Dispersion d;
        d.start = static_cast<int32_t>(start);
        d.end = static_cast<int32_t>(end);
        const uint64_t bits = (uint64_t{high} << 32) | low;
        std::memcpy(&d.percentage, &bits, sizeof bits);
        result.file.rows.push_back(d);
    }
    result.complete = true;
    return result;
}

bool IsStrategyRead(const DISPERSION_READ& read)
{
    static constexpr std::string_view kVersionHead = "<<ASO Version>";
    // Only the head is compared, so the version number after it may differ; a text shorter than
    // the head does not match.
    if (!read.hasVersion || read.file.version.compare(0, kVersionHead.size(), kVersionHead) != 0)
        return false;
    if (!read.hasFlag || (read.file.flag != 0 && read.file.flag != 1))
        return false;
    constexpr int32_t kDay = 24 * 60 * 60;
    double total = 0;
    for (const Dispersion& row : read.file.rows) {
        // 86400 itself is allowed, because a typed "24:00" becomes that number of seconds.
        if (row.start < 0 || row.start > kDay || row.end < 0 || row.end > kDay)
            return false;
        // The isfinite test is needed for NaN, which neither of the two comparisons after it would
        // catch.
        if (!std::isfinite(row.percentage) || row.percentage <= 0 || row.percentage > 100)
            return false;
        total += row.percentage;
    }
    // The window refuses an added row past 100 in all; a little more is the sum's rounding.
    return total <= 100 + 1e-6;
}

bool IsStrategyNameSafe(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The name is joined in as it stands, so callers have to put it through IsStrategyNameSafe first.
std::string StrategyStoredPath(const std::string& name)
{
    return std::string(kAsoFolder) + "\\" + name + ".aso";
}
