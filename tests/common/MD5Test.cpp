/*
 * Checks HashMD5 and HashPassword against fixed digests written in upper-case hexadecimal. Two
 * parameterized suites run a table of cases through one test body each; the plain tests add
 * comparisons of one digest with another, which pin a rule without a precomputed value. Expanded
 * digests in the password table hold for one build setting, so those cases skip themselves under
 * another pad.
 */
#include "common/MD5.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// Name ends up in the generated test name, so it must be unique in its table and made of letters,
// digits or underscores.
struct TDigestCase {
    const char* Name;
    std::string_view Text;
    std::string_view Digest;
};

class MD5KnownDigests : public testing::TestWithParam<TDigestCase> {};

TEST_P(MD5KnownDigests, MatchRfc1321) {
    EXPECT_EQ(HashMD5(GetParam().Text), GetParam().Digest);
}

// LettersAndDigits has 62 bytes: with the marker byte and the 8-byte length that MD5 appends, it
// spills into a second 64-byte block. EightyDigits fills the first block with text alone.
INSTANTIATE_TEST_SUITE_P(
    MD5, MD5KnownDigests,
    testing::Values(
        TDigestCase{"Empty", "", "D41D8CD98F00B204E9800998ECF8427E"},
        TDigestCase{"A", "a", "0CC175B9C0F1B6A831C399E269772661"},
        TDigestCase{"Abc", "abc", "900150983CD24FB0D6963F7D28E17F72"},
        TDigestCase{"MessageDigest", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        TDigestCase{"Alphabet", "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        TDigestCase{"LettersAndDigits", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    "D174AB98D277D9F5A5611C2C9F419D9F"},
        TDigestCase{"EightyDigits",
                    "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                    "57EDF4A22BE3C955AC49DA2E2107B67A"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// The argument is UTF-8, but the digest is taken over one byte per character. A character without
// such a byte is hashed as '?', so different texts can share a digest.
TEST(MD5Test, HashesTheSingleByteForm) {
    EXPECT_EQ(HashMD5("\xC3\xA1"), "2EECE4376CEE1433D0E9F200DEB75408"); // á, digest of byte E1
    EXPECT_EQ(HashMD5("\xC5\x91"), HashMD5("?"));                       // ő has no single-byte form
}

struct TPasswordCase {
    const char* Name;
    std::string_view Password;
    bool Expand;
    std::string_view Hash;
};

class MD5PasswordHashes : public testing::TestWithParam<TPasswordCase> {};

TEST_P(MD5PasswordHashes, MatchKnownHashes) {
    // GTEST_SKIP leaves the body, so the digest is not compared. Plain digests do not depend on
    // the pad and are still checked.
    if (GetParam().Expand && BuildSettings::PasswordPad != "DEMOPADTEXTFORSIMULATOR") {
        GTEST_SKIP() << "the expanded digests are those of the default password pad";
    }
    EXPECT_EQ(HashPassword(GetParam().Password, GetParam().Expand), GetParam().Hash);
}

// REMOTER:12345678 is exactly 16 characters (7 + 1 + 8), so X and Y are each the seventeenth, are
// cut off, and leave the same digest.
INSTANTIATE_TEST_SUITE_P(
    MD5, MD5PasswordHashes,
    testing::Values(
        TPasswordCase{"EmptyExpanded", "", true, "C0A87E767A33E0516D9F8E8B44BF49DA"},
        TPasswordCase{"FactoryExpanded", "1234", true, "FEA01D80DA79064ED7A60012D07A4218"},
        TPasswordCase{"UserAndPasswordExpanded", "REMOTER:1234", true, "AD1CDD59023B22BDDB10C755714CD7CA"},
        TPasswordCase{"LowerCaseUserExpanded", "remoter:1234", true, "AD1CDD59023B22BDDB10C755714CD7CA"},
        TPasswordCase{"SeventeenthCharacterCut", "REMOTER:12345678X", true,
                      "0CDE43182BAC2BD4AC41A42D0BA4E954"},
        TPasswordCase{"OtherSeventeenthCharacterCut", "REMOTER:12345678Y", true,
                      "0CDE43182BAC2BD4AC41A42D0BA4E954"},
        TPasswordCase{"FactoryPlain", "1234", false, "817DBB620833CA83C7E023DD08E9D302"},
        TPasswordCase{"LowerCasePlain", "abc", false, "90DBFE164D55E29B9E512C99135EDC16"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(MD5Test, PasswordUpperCasesOnlyLettersAToZ) {
    EXPECT_EQ(HashPassword("abc:xyz", false), HashMD5("ABC:XYZ"));
    // á stays á: only a..z change case.
    EXPECT_EQ(HashPassword("\xC3\xA1", false), HashMD5("\xC3\xA1"));
}

TEST(MD5Test, ExpandedPasswordIsCutAfterSixteenCharacters) {
    std::string sixteenAcute;
    for (int i = 0; i < 16; ++i) {
        sixteenAcute += "\xC3\xA1";
    }
    // Sixteen characters but 32 UTF-8 bytes: the cut counts characters.
    EXPECT_EQ(HashPassword(sixteenAcute + "X", true), "69A555FC53B6628CA562E808EB632C3E");
    // Sixteen characters leave no room for the pad, so expanding changes nothing. That is also why
    // this test needs no skip under another pad.
    EXPECT_EQ(HashPassword(sixteenAcute, true), HashPassword(sixteenAcute, false));
}

} // namespace
