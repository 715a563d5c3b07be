// The report link: RC4 against published vectors, the parameter text and the URL template.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows/risk/model/RiskReport.h"

namespace {

// Rc4Crypt works in place, so the text is copied into a byte buffer first and the caller's string
// is left as it was.
std::vector<uint8_t> Cipher(const char* key, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Rc4Crypt(key, bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

TEST(RiskReport, Rc4MatchesThePublishedVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        std::vector<uint8_t> cipher;
    } cases[] = {
        {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
        {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
        {"Secret", "Attack at dawn", {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cipher(c.key, c.plain), c.cipher) << c.key;
        // The same operation deciphers.
        std::vector<uint8_t> back = c.cipher;
        // Works on a copy, so the expected cipher bytes stay intact. RC4 XORs the data with a key
        // stream, and the same key restarts the same stream.
        Rc4Crypt(c.key, back.data(), back.size());
        EXPECT_EQ(std::string(back.begin(), back.end()), c.plain);
    }
}

TEST(RiskReport, ParameterIsThreeDigitsPerByteFromAFreshState)
{
    // Wrapped in a string so the contents are compared and not two pointers.
    EXPECT_EQ(kRiskReportKey, std::string("corvantis@rm"));
    EXPECT_EQ(std::string(kRiskReportKey).size(), 12u);

    // A byte of 7 is written "007": find the plain byte that enciphers to 7 under the key.
    std::vector<uint8_t> zero(1, 0);
    // Enciphering a zero byte yields the first key stream byte k itself. The plain byte k ^ 7 then
    // enciphers to k ^ k ^ 7 = 7, whatever the key is.
    Rc4Crypt(kRiskReportKey, zero.data(), 1);
    const std::string plain(1, static_cast<char>(zero[0] ^ 7));
    EXPECT_EQ(EncodeReportParameter(plain), "007");

    // A three-character login on 5 March: 7 characters, 21 digits.
    const std::string text = RiskReportPlainText("abc", 3, 5);
    // Month and day are padded to two digits each, so 3 and 5 become "0305"; the login is not
    // padded.
    EXPECT_EQ(text, "abc0305");
    const std::string parameter = EncodeReportParameter(text);
    ASSERT_EQ(parameter.size(), 21u);
    EXPECT_EQ(parameter.find_first_not_of("0123456789"), std::string::npos);
    const std::vector<uint8_t> bytes = Cipher(kRiskReportKey, text);
    // The fixed width of three digits lets byte i be found at offset i * 3. Without the leading
    // zeros a value below 100 would shift the ones after it.
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(std::stoi(parameter.substr(i * 3, 3)), bytes[i]);
    // Every parameter starts from a fresh cipher state.
    EXPECT_EQ(EncodeReportParameter(text), parameter);
    EXPECT_EQ(RiskReportPlainText("boss", 12, 31), "boss1231");
}

// The first two %s take the texts in order and %% becomes a single %. A third %s, a %d, a %n or a
// lone % at the end is copied as it stands, where a printf call would look for arguments nobody
// passed.
TEST(RiskReport, TemplateTakesTwoTextsAndNothingElse)
{
    struct Case {
        const char* pattern;
        const char* url;
    } cases[] = {
        {"\"http://r/AutoLogin.aspx?d=\"%s\"&a=true&s=\"%s\"\"", "\"http://r/AutoLogin.aspx?d=\"111\"&a=true&s=\"222\"\""},
        {"http://r/?a=%s", "http://r/?a=111"},
        {"%s%s%s %d %n 100%%", "111222%s %d %n 100%"},
        {"", ""},
        {"trailing %", "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRiskReportUrl(c.pattern, "111", "222"), c.url) << c.pattern;
}
