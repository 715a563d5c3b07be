/*
 * Builds the parts of a report link and joins them. RiskReportPlainText makes the clear text,
 * EncodeReportParameter enciphers it through Rc4Crypt and spells the bytes as digits, and
 * FormatRiskReportUrl puts two texts into the template.
 */
#include "windows/risk/model/RiskReport.h"

#include <array>
#include <cstdio>
#include <utility>

const char* const kRiskReportKey = "corvantis@rm";

void Rc4Crypt(std::string_view key, uint8_t* bytes, size_t length)
{
    if (key.empty() || !bytes)
        return;
    std::array<uint8_t, 256> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The casts to 8 bits give the modulo 256 that the cipher needs; the key repeats when
        // shorter than 256 bytes.
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    uint8_t a = 0, b = 0;
    for (size_t n = 0; n < length; ++n) {
        a = static_cast<uint8_t>(a + 1);
        b = static_cast<uint8_t>(b + s[a]);
        std::swap(s[a], s[b]);
        bytes[n] ^= s[static_cast<uint8_t>(s[a] + s[b])];
    }
}

std::string RiskReportPlainText(const std::string& login, int month, int day)
{
    char digits[16];
    // Example: login "AB", month 3 and day 7 give "AB0307".
    std::snprintf(digits, sizeof(digits), "%02d%02d", month, day);
    return login + digits;
}

std::string EncodeReportParameter(const std::string& plain, std::string_view key)
{
    std::string bytes = plain;
    Rc4Crypt(key, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        char triplet[8];
        // Byte 7 becomes "007". The fixed width marks where each byte ends, and the unsigned cast
        // keeps byte 200 from printing as -56.
        std::snprintf(triplet, sizeof(triplet), "%03d", static_cast<int>(static_cast<uint8_t>(c)));
        text += triplet;
    }
    return text;
}

std::string FormatRiskReportUrl(const std::string& pattern, const std::string& first, const std::string& second)
{
    std::string out;
    int used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (pattern[i + 1] == 's' && used < 2) {
                // Inserted text is not scanned again, so a "%" inside it stays.
                out += used++ == 0 ? first : second;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
