/*
 * Checks that secret values are kept out of logged text. WithoutSecrets handles a complete text,
 * while TSecretStream handles text that arrives in pieces and has to remember between calls
 * whether it is inside a marker or a value. The stream is therefore fed the same text cut at each
 * pair of positions and must mark the same bytes as secret.
 */
#include "common/LogRedaction.h"

#include "common/SecretStream.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct TRedactionCase {
    const char* Name;
    std::string Text;
    std::string Logged;
};

class LogRedactionTest : public ::testing::TestWithParam<TRedactionCase> {};

TEST_P(LogRedactionTest, LeavesTheSecretValuesOut) {
    EXPECT_EQ(WithoutSecrets(GetParam().Text), GetParam().Logged);
}

// A password value ends at CR, LF, the \x03 separator or the end of the text, and what follows
// must survive. The relay frame literal is split after \x1A because the C that follows is a hex
// digit and would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogRedactionTest,
    ::testing::Values(
        TRedactionCase{"WrittenProperty", "PROP => GPRS:APN1.PW=Secret123\r\n",
                       "PROP => GPRS:APN1.PW=***\r\n"},
        TRedactionCase{"AnsweredProperty", "GPRS:APN1.PW=Secret123\r\nOK\r\n", "GPRS:APN1.PW=***\r\nOK\r\n"},
        TRedactionCase{"ValueAtTheEnd", "res= GPRS:APN1.PW=Secret123", "res= GPRS:APN1.PW=***"},
        TRedactionCase{"BatchOfProperties", "GPRS:APN1.UN=anna\rGPRS:APN1.PW=Secret123\rREM:IPR1.IP=10.0.0.1",
                       "GPRS:APN1.UN=anna\rGPRS:APN1.PW=***\rREM:IPR1.IP=10.0.0.1"},
        TRedactionCase{"KeyTypedInAnotherCase", "gprs:apn1.pw=Secret123\n", "gprs:apn1.pw=***\n"},
        TRedactionCase{"EveryOccurrence", "GPRS:APN1.PW=a\rGPRS:APN1.PW=b",
                       "GPRS:APN1.PW=***\rGPRS:APN1.PW=***"},
        TRedactionCase{"RelayFrame",
                       "\x1A"
                       "CMGPRS:APN1.PW=Secret123\r\n"
                       "5C\x1B",
                       "\x1A"
                       "CMGPRS:APN1.PW=***\r\n"
                       "5C\x1B"},
        TRedactionCase{"ItemSeparator", "GPRS:APN1.PW=Secret123\x03next", "GPRS:APN1.PW=***\x03next"},
        TRedactionCase{"QueryHoldsNoValue", "PROP => GPRS:APN1.PW?\r\n", "PROP => GPRS:APN1.PW?\r\n"},
        TRedactionCase{"OtherNetworkKeysStay", "GPRS:APN1.APN=internet", "GPRS:APN1.APN=internet"},
        TRedactionCase{"Digest", "x<appid=0123abcd>y", "x<appid=***>y"},
        TRedactionCase{"IdentificationLine", "SRID=CLIENT,00000000,BrenloClassic,digest",
                       "SRID=CLIENT,00000000,BrenloClassic,"}),
    TCaseName());

constexpr std::string_view Stream = "GPRS:APN1.UN=anna\r\nGPRS:APN1.PW=Secret123\r\nOK\r\n<appid=ab>z";

// Builds one flag per byte of Stream. It takes the first occurrence of each value, so neither
// value may appear earlier in Stream as harmless text.
std::vector<bool> ExpectedSecret() {
    std::vector<bool> secret(Stream.size(), false);
    for (const std::string_view value : {std::string_view("Secret123"), std::string_view("ab")}) {
        const auto start = Stream.find(value);
        std::fill(secret.begin() + static_cast<std::ptrdiff_t>(start),
                  secret.begin() + static_cast<std::ptrdiff_t>(start + value.size()), true);
    }
    return secret;
}

// A piece may end anywhere: inside the marker, inside the value, right after either.
TEST(SecretStreamTest, FindsTheValuesWhereverThePiecesAreCut) {
    const std::vector<bool> expected = ExpectedSecret();
    for (std::size_t first = 0; first <= Stream.size(); ++first) {
        // Equal positions give an empty piece, which must not disturb the state of the stream.
        for (std::size_t second = first; second <= Stream.size(); ++second) {
            // The stream carries state from piece to piece, so each pair of cuts starts with a new
            // one.
            TSecretStream stream;
            std::vector<bool> secret;
            for (const auto& [start, end] : {std::pair{std::size_t{0}, first}, std::pair{first, second},
                                             std::pair{second, Stream.size()}}) {
                const auto piece = stream.SecretBytes(Stream.substr(start, end - start));
                secret.insert(secret.end(), piece.begin(), piece.end());
            }
            EXPECT_EQ(secret, expected) << "cut at " << first << " and " << second;
        }
    }
}

TEST(SecretStreamTest, RedactedPiecesShowEachRunOnce) {
    TSecretStream stream;
    EXPECT_EQ(stream.Redacted("PROP => GPRS:APN1.P"), "PROP => GPRS:APN1.P");
    // This piece completes the marker begun in the previous one, so its value is already hidden.
    EXPECT_EQ(stream.Redacted("W=Secr"), "W=***");
    // The value goes on from the previous piece and gets its own ***, as the earlier output has
    // already been handed out.
    EXPECT_EQ(stream.Redacted("et123\r\nOK"), "***\r\nOK");
}

} // namespace
