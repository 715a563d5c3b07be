/*
 * Picks UTF-8 or Latin-1 for each string by scanning its bytes, or its characters on the way back.
 */
#include "platform/ui/QtText.h"

namespace {
bool IsMultiByteUtf8(const std::string& s)
{
    bool sawMulti = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // C0 and C1 start only overlong forms; a lone E9 at the end needs n = 3 bytes, so the text
        // is Latin-1.
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        sawMulti = true;
        i += n;
    }
    // Plain ASCII gives false, since Latin-1 reads it the same.
    return sawMulti;
}
}  // namespace

QString ToQString(const std::string& text)
{
    if (IsMultiByteUtf8(text))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text)
{
    // Surrogates exceed FF too, so characters beyond 16 bits also choose UTF-8.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toStdString();
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
