#pragma once
// The report link of the risk monitor's "Show Report...": two parameters (a login, the month and the
// day) enciphered with RC4 under the report server's key and written as decimal triplets, put into
// the profile's URL template.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The report server's key (12 characters: lower-case letters and one "@"). It must equal the key the
// report server deciphers with; this is the only place it is written.
extern const char* const kRiskReportKey;

// RC4: the key schedule, then the keystream XORed over the bytes in place. Every call starts from a
// fresh cipher state. An empty key leaves the bytes as they are.
void Rc4Crypt(std::string_view key, uint8_t* bytes, size_t length);

// login + month + day, each number "%02d" (month 1..12, day 1..31).
std::string RiskReportPlainText(const std::string& login, int month, int day);
// The plain text enciphered (fresh state, kRiskReportKey unless another key is given), each byte
// "%03d": three digits per character.
std::string EncodeReportParameter(const std::string& plain, std::string_view key = kRiskReportKey);
// The template with its first "%s" replaced by first and its second by second; "%%" gives "%", and any
// other "%" sequence (or a third "%s") stays as written. The template is the profile's text, so it is
// never used as a format string.
std::string FormatRiskReportUrl(const std::string& pattern, const std::string& first, const std::string& second);
