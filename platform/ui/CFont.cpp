/*
 * Turns a 60-byte font record into a QFont, but only when one is asked for. The creation paths end
 * in CreateFontIndirect, which stores the record as given and drops the cached QFont. ToQFont then
 * maps face, weight, style and height, and keeps the result until the record is replaced or the
 * font deleted. Any new code that changes m_lf must reset m_cache too, or drawing goes on with the
 * old font.
 */
#include "platform/ui/CFont.h"

#include "platform/ui/QtText.h"
#include "platform/ui/SysColors.h"

#include <QFont>
#include <QFontMetrics>

#include <cctype>
#include <cstdlib>

CFont::CFont() = default;
CFont::~CFont() = default;
// The cached QFont is left behind on purpose of ownership: a unique_ptr cannot be shared, so the
// copy builds its own on its first ToQFont.
CFont::CFont(const CFont& other) : m_lf(other.m_lf), m_created(other.m_created) {}
CFont& CFont::operator=(const CFont& other)
{
    if (this != &other) {
        m_lf = other.m_lf;
        m_created = other.m_created;
        m_cache.reset();
    }
    return *this;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return FALSE;
    m_lf = *lf;
    m_created = true;
    m_cache.reset();
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointTenths, const std::string& face, CDC*)
{
    // lfHeight holds tenths of a point here, not pixels, until CreatePointFontIndirect converts
    // it.
    LOGFONT lf{};
    lf.lfHeight = pointTenths;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(face);
    return CreatePointFontIndirect(&lf);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC*)
{
    if (!lf)
        return FALSE;
    LOGFONT copy = *lf;
    // There are 720 tenths of a point to the inch, and the minus sign marks a character height
    // rather than a cell height. At 96 pixels per inch, 120 (12 points) becomes 120 * 96 / 720 =
    // 16, stored as -16. The sign of the input does not matter.
    copy.lfHeight = -MulDiv(std::abs(lf->lfHeight), kLogicalDpi, 720);
    return CreateFontIndirect(&copy);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const std::string& face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.SetFaceName(face);
    return CreateFontIndirect(&lf);
}

BOOL CFont::DeleteObject()
{
    // Only the created flag and the cache go. The record stays in m_lf, so LogFont() and ToQFont()
    // still answer from it, while GetLogFont returns 0.
    const bool was = m_created;
    m_created = false;
    m_cache.reset();
    return was;
}

int CFont::GetLogFont(LOGFONT* lf) const
{
    if (!lf || !m_created)
        return 0;
    *lf = m_lf;
    return static_cast<int>(sizeof(LOGFONT));
}

std::string CFont::ResolveFace(const std::string& face)
{
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII letters.
    for (char c : face)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty() || lower == "arial" || lower == "arial bold" || lower == "ms sans serif" ||
        lower == "microsoft sans serif" || lower == "tahoma" || lower == "verdana" || lower == "helvetica" ||
        lower == "ms shell dlg" || lower == "ms shell dlg 2" || lower == "system")
        return "Liberation Sans";
    if (lower == "arial narrow" || lower == "haettenschweiler" || lower == "impact")
        return "Liberation Sans Narrow";
    if (lower == "courier new" || lower == "courier" || lower == "lucida console" || lower == "consolas" ||
        lower == "fixedsys" || lower == "terminal")
        return "Liberation Mono";
    if (lower == "times new roman" || lower == "times" || lower == "georgia")
        return "Liberation Serif";
    // A face outside the lists keeps its original spelling, not the lower-cased one.
    return face;
}

QFont CFont::ToQFont() const
{
    if (m_cache)
        return *m_cache;
    QFont f(ToQString(ResolveFace(m_lf.FaceName())));
    std::string face = m_lf.FaceName();
    // The size test keeps the offset passed to compare in range and demands a name before the
    // suffix.
    const bool boldName = face.size() > 5 && face.compare(face.size() - 5, 5, " Bold") == 0;
    // A positive lfWeight wins over the name, so "Arial Bold" with weight 400 is drawn at 400; the
    // suffix counts only when the record gives no weight. The clamp keeps the value in the range
    // QFont accepts.
    f.setWeight(m_lf.lfWeight > 0 ? static_cast<QFont::Weight>(std::clamp<int>(m_lf.lfWeight, 1, 1000))
                                  : (boldName ? QFont::Bold : QFont::Normal));
    if (m_lf.lfWeight == 0 && boldName)
        f.setBold(true);
    f.setItalic(m_lf.lfItalic != 0);
    f.setUnderline(m_lf.lfUnderline != 0);
    f.setStrikeOut(m_lf.lfStrikeOut != 0);
    if (m_lf.lfPitchAndFamily & FIXED_PITCH)
        f.setFixedPitch(true);
    if (m_lf.lfHeight < 0) {
        f.setPixelSize(-m_lf.lfHeight);  // character height
    } else if (m_lf.lfHeight > 0) {
        // Cell height: choose the pixel size whose line height matches.
        f.setPixelSize(m_lf.lfHeight);
        // A font's line height usually exceeds its pixel size, so the size is scaled down by that
        // ratio. For a cell of 20 whose first try measures 23, 20 * 20 / 23 gives 17. A font that
        // already fits is not enlarged.
        const int cell = QFontMetrics(f).height();
        if (cell > m_lf.lfHeight)
            f.setPixelSize(std::max(1, MulDiv(m_lf.lfHeight, m_lf.lfHeight, cell)));
    } else {
        f.setPixelSize(13);
    }
    if (m_lf.lfQuality == DRAFT_QUALITY) {
        // Monochrome glyphs are hinted fully; their advances must be too, or text such as "54.12" is
        // placed by the unhinted widths and shows gaps ("54 .12") on a real display.
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferFullHinting);
    }
    m_cache = std::make_unique<QFont>(f);
    return f;
}
