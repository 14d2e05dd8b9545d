/*
 * Checks the text rules for users at two levels, and the form in which names are compared.
 * UserRecordFault guards a whole record with a limit of 64 characters per text; the Typed
 * functions are stricter, with 24 characters for a name or recorder and 16 for a phone number.
 * Both levels count characters, not bytes, and both allow an empty phone number or recorder but no
 * empty name.
 */
#include "business/UserRules.h"

#include "support/EnglishTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The last escape ends at "l", which is no hexadecimal digit; a letter from a to f there would be
// swallowed by it.
const std::string Composed = "B\xC3\xA9la";   // "Béla" with U+00E9
const std::string Combining = "Be\xCC\x81la"; // "Béla" with e and U+0301

// The defaults are acceptable texts, so a case fails for the one text it spells out.
TUserData User(std::string _Name, std::string _Phone = "+3611", std::string _Recorder = "BR Remoter") {
    TUserData user;
    user.Name = std::move(_Name);
    user.PhoneNumber = std::move(_Phone);
    user.Recorder = std::move(_Recorder);
    return user;
}

TEST(UserRecordFaultTest, RefusesWhatTheModuleOrTheUsersFileCannotTake) {
    struct TCase {
        TUserData User;
        const char* Fault; // a part of the reason; empty: accepted
    };
    // U+0151 takes two bytes, so with 63 more letters it makes 64 characters in 65 bytes and is
    // accepted. The NUL case gives its length of 4, because a string built from the bare literal
    // would end before the NUL.
    const std::vector<TCase> cases = {
        {User("Kiss Anna"), ""},
        {User("Kovács Ödön", "", ""), ""},
        {User(std::string(64, 'x'), std::string(64, '1'), std::string(64, 'r')), ""},
        {User("\xC5\x91" + std::string(63, 'o')), ""},
        {User(std::string(65, 'x')), "the name is longer than 64 characters"},
        {User("x", std::string(65, '1')), "the phone number is longer than 64"},
        {User("x", "1", std::string(65, 'r')), "the recorder is longer than 64"},
        {User(""), "the name is empty"},
        {User("REMOTER"), "program's own row"},
        {User("Eve<"), "the name holds \"<\""},
        {User("Eve>"), "holds \">\""},
        {User("Eve=1"), "holds \"=\""},
        {User("Kiss;Anna"), "the name holds \";\""},
        {User("Eve\x03"), "holds ETX"},
        {User("Eve", "+36\r"), "the phone number holds CR"},
        {User("Eve", "1", "a\nb"), "the recorder holds LF"},
        {User(std::string("Eve\0", 4)), "holds NUL"},
    };
    for (const TCase& c : cases) {
        const std::string fault = English(UserRecordFault(c.User));
        if (*c.Fault == '\0') {
            EXPECT_EQ(fault, "") << c.User.Name;
        } else {
            EXPECT_THAT(fault, testing::HasSubstr(c.Fault)) << c.User.Name;
        }
    }
}

TEST(TypedUserTextTest, FollowTheUserListPagesBoxes) {
    struct TCase {
        TUserFault (*Rule)(std::string_view);
        std::string Text;
        bool Accepted;
    };
    // The plus sign counts towards the 16: "+" with 15 digits passes, "+" with 16 does not. It may
    // stand only in front, and once.
    const std::vector<TCase> cases = {
        {TypedNameFault, "Kiss Anna", true},
        {TypedNameFault, std::string(24, 'n'), true},
        {TypedNameFault, "\xC3\x81" + std::string(23, 'n'), true}, // 24 characters, 25 bytes
        {TypedNameFault, std::string(25, 'n'), false},
        {TypedNameFault, "", false},
        {TypedNameFault, "Kiss;Anna", false},
        {TypedNameFault, "a<b", false},
        {TypedRecorderFault, "", true},
        {TypedRecorderFault, std::string(24, 'r'), true},
        {TypedRecorderFault, std::string(25, 'r'), false},
        {TypedRecorderFault, "Gond=nok", false},
        {TypedPhoneFault, "+36301234567", true},
        {TypedPhoneFault, "06201234567", true},
        {TypedPhoneFault, "+" + std::string(15, '9'), true},
        {TypedPhoneFault, std::string(16, '9'), true},
        {TypedPhoneFault, "", true},
        {TypedPhoneFault, std::string(17, '9'), false},
        {TypedPhoneFault, "+" + std::string(16, '9'), false},
        {TypedPhoneFault, "36+30", false},
        {TypedPhoneFault, "++3630", false},
        {TypedPhoneFault, "06 20 123", false},
        {TypedPhoneFault, "0620-123", false},
        {TypedPhoneFault, "12a45", false},
    };
    for (const TCase& c : cases) {
        // A rule returns an empty fault for accepted text, so its negation is the acceptance.
        EXPECT_EQ(!c.Rule(c.Text), c.Accepted) << "'" << c.Text << "': " << English(c.Rule(c.Text));
    }
}

TEST(ComparableNameTest, NamesEqualAfterNfcCompareEqual) {
    // If the two spellings had the same bytes, the comparisons below would prove nothing.
    ASSERT_NE(Composed, Combining);
    EXPECT_EQ(ComparableName(Combining), ComparableName(Composed));
    EXPECT_EQ(ComparableName(Composed), Composed);
    EXPECT_NE(ComparableName("Bela"), ComparableName(Composed));
    EXPECT_NE(ComparableName("bela"), ComparableName("Bela")) << "letter case makes two names";
    // C3 announces a two-byte character, but 28 cannot continue one, so the text comes back
    // unchanged.
    EXPECT_EQ(ComparableName("Bad\xC3\x28"), "Bad\xC3\x28") << "not UTF-8: its own form";
}

} // namespace
