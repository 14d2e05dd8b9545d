/*
 * Checks the rules for adding, changing and deleting a single user by hand, against a fixed list
 * of names that are already taken. Changes are given as sets of optional values, and a value left
 * out must stay as it was. The fault functions return a reason or nothing; the tests turn it into
 * English and look for a telling part of the text, with empty text standing for acceptance.
 */
#include "business/UserEntry.h"

#include "business/ModuleFiles.h"
#include "support/EnglishTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// "Anna" serves the duplicate checks and the composed "Béla" the normal-form checks. "Kiss;Anna"
// holds a character refused in new names, so it stands for an existing row that must stay
// editable.
const std::vector<std::string> Names = {"Anna", "B\xC3\xA9la", "Kiss;Anna"};

// Recorder, master and gate differ from what NewUser gives, so a change that fell back to a new
// user's values would be noticed.
TUserData Anna() {
    TUserData user;
    user.Name = "Anna";
    user.PhoneNumber = "+3611";
    user.Recorder = "Gondnok";
    user.Master = true;
    user.Gate = gA;
    user.ExistsInModule = true;
    return user;
}

TEST(UserEntryTest, AChangeSetsOnlyWhatItGives) {
    struct TCase {
        const char* What;
        TUserChange Change;
        TUserData Expected;
    };
    const TUserData anna = Anna();
    // Copies Anna and applies one edit, so an expected user differs from the original in that
    // field alone.
    const auto with = [&](auto _Edit) {
        TUserData user = anna;
        _Edit(user);
        return user;
    };
    // An empty recorder is not the same as none given: "" becomes the program's recorder, while
    // the first case keeps "Gondnok".
    const std::vector<TCase> cases = {
        {"nothing", {}, anna},
        {"the phone", {.PhoneNumber = "+3622"}, with([](TUserData& _U) { _U.PhoneNumber = "+3622"; })},
        {"the name", {.Name = "Anna K"}, with([](TUserData& _U) { _U.Name = "Anna K"; })},
        {"no master", {.Master = false}, with([](TUserData& _U) { _U.Master = false; })},
        {"all time", {.AllTime = true}, with([](TUserData& _U) { _U.AllTime = true; })},
        {"gate B", {.Gate = gB}, with([](TUserData& _U) { _U.Gate = gB; })},
        {"both gates", {.Gate = gAB}, with([](TUserData& _U) { _U.Gate = gAB; })},
        {"a recorder", {.Recorder = "Kati"}, with([](TUserData& _U) { _U.Recorder = "Kati"; })},
        {"an empty recorder", {.Recorder = ""}, with([](TUserData& _U) { _U.Recorder = ProgramRecorder; })},
    };
    for (const TCase& c : cases) {
        const TUserData user = ChangedUser(anna, c.Change);
        // Comparing seven fields at once also catches a change that spills into a field it was not
        // given, ExistsInModule included.
        EXPECT_EQ(std::tie(user.Name, user.PhoneNumber, user.Recorder, user.Master, user.AllTime, user.Gate,
                           user.ExistsInModule),
                  std::tie(c.Expected.Name, c.Expected.PhoneNumber, c.Expected.Recorder, c.Expected.Master,
                           c.Expected.AllTime, c.Expected.Gate, c.Expected.ExistsInModule))
            << c.What;
    }
}

TEST(UserEntryTest, ANewUserHasTheProgramsRecorderUnlessOneIsGiven) {
    const TUserData plain = NewUser("Kiss Anna", "+3611", {});
    EXPECT_EQ(plain.Recorder, "BR Remoter");
    // The expected side consists of literals, which std::tie cannot bind, hence make_tuple.
    EXPECT_EQ(std::make_tuple(plain.Master, plain.AllTime, plain.Gate, plain.Operation),
              std::make_tuple(false, false, gAB, oAdd));
    EXPECT_EQ(NewUser("Kiss Anna", "+3611", {.Recorder = "Kati", .Gate = gA}).Recorder, "Kati");
}

TEST(UserEntryTest, AnAddIsRefusedForTheProgramBadTextsAndANameThatExists) {
    struct TCase {
        std::string Name;
        std::string Phone;
        const char* Fault; // empty: accepted
    };
    // The decomposed "Béla" is refused, and the message quotes the stored composed spelling.
    // "anna" passes because letter case makes another name. The lengths lie one past the limits:
    // 25 characters against 24, 17 digits against 16.
    const std::vector<TCase> cases = {
        {"Kiss Anna", "+36301234567", ""},
        {"REMOTER", "1", "REMOTER is the program's own row"},
        {"Anna", "1", "a user named \"Anna\" exists already; users modify changes a user"},
        {"Be\xCC\x81la", "1", "a user named \"B\xC3\xA9la\" exists already"},
        {"anna", "1", ""},
        {"Kiss;Bela", "1", "the name holds \";\""},
        {std::string(25, 'n'), "1", "the name is longer than 24 characters"},
        {"Nagy", "12a45", "the phone number is to be up to 16 characters of digits"},
        {"Nagy", std::string(17, '1'), "the phone number is to be"},
    };
    for (const TCase& c : cases) {
        const std::string fault = English(UserAddFault(Names, NewUser(c.Name, c.Phone, {})));
        // An empty string is part of any text, so HasSubstr would let every fault through;
        // acceptance needs its own comparison.
        if (*c.Fault == '\0') {
            EXPECT_EQ(fault, "") << c.Name;
        } else {
            EXPECT_THAT(fault, testing::HasSubstr(c.Fault)) << c.Name;
        }
    }
    EXPECT_THAT(English(UserAddFault(Names, NewUser("Nagy", "1", {.Recorder = std::string(25, 'r')}))),
                testing::HasSubstr("the recorder is longer than 24"));
}

TEST(UserEntryTest, AModifyChecksOnlyTheGivenValuesAndTheNewName) {
    struct TCase {
        std::string Name;
        TUserChange Change;
        const char* Fault; // empty: accepted
    };
    // "Kiss;Anna" may become a master because a name that is not given is not checked. "Béla" may
    // be respelled in another normal form, since the name it matches is the user's own.
    const std::vector<TCase> cases = {
        {"Anna", {.PhoneNumber = "+3622"}, ""},
        {"Kiss;Anna", {.Master = true}, ""},
        {"Kiss;Anna", {.Name = "Kiss Anna"}, ""},
        {"Anna", {.Name = "B\xC3\xA9la"}, "a user named \"B\xC3\xA9la\" exists already"},
        {"B\xC3\xA9la", {.Name = "Be\xCC\x81la"}, ""},
        {"Anna", {.Name = "REMOTER"}, "program's own row"},
        {"REMOTER", {.PhoneNumber = "1"}, "program's own row"},
        {"Anna", {.PhoneNumber = "+36-1"}, "the phone number is to be"},
        {"Anna", {.Name = "A=B"}, "the name holds \"=\""},
        {"Anna", {.Recorder = std::string(25, 'r')}, "the recorder is longer than 24"},
    };
    for (const TCase& c : cases) {
        const std::string fault = English(UserModifyFault(Names, c.Name, c.Change));
        if (*c.Fault == '\0') {
            EXPECT_EQ(fault, "") << c.Name;
        } else {
            EXPECT_THAT(fault, testing::HasSubstr(c.Fault)) << c.Name;
        }
    }
    EXPECT_THAT(English(UserDeleteFault("REMOTER")), testing::HasSubstr("program's own row"));
    EXPECT_EQ(UserDeleteFault("Anna"), std::nullopt);
}

TEST(UserEntryTest, ANameIsFoundAsTypedOrInAnotherNormalForm) {
    EXPECT_EQ(FindUserName(Names, "Anna"), "Anna");
    // What comes back is the stored spelling, not the typed one.
    EXPECT_EQ(FindUserName(Names, "Be\xCC\x81la"), "B\xC3\xA9la");
    EXPECT_EQ(FindUserName(Names, "anna"), std::nullopt);
}

} // namespace
