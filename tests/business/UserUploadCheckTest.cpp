/*
 * Checks the test a whole user list passes before it is uploaded to a module. Faults of single
 * rows carry the index of their user, from which Reasons adds the row's place; faults of the list
 * as a whole carry none. Reasons are gathered for the entire list instead of stopping at the
 * first, and the capacity includes the program's own row.
 */
#include "business/UserUploadCheck.h"

#include "support/EnglishTexts.h"

#include <gtest/gtest.h>

namespace {

// The reasons as remoter-cli gives them.
std::vector<std::string> Reasons(const std::vector<TFileUser>& _Users, int _Capacity, bool _AllowEmpty) {
    std::vector<std::string> reasons;
    for (const TUploadFault& fault : UserUploadFaults(_Users, _Capacity, _AllowEmpty)) {
        reasons.push_back((fault.Index ? English(_Users[*fault.Index].Place) + ": " : "") +
                          English(fault.Reason));
    }
    return reasons;
}

std::vector<TFileUser> Users(const std::vector<std::string>& _Names) {
    std::vector<TFileUser> users;
    for (const std::string& name : _Names) {
        TFileUser user;
        user.User.Name = name;
        user.User.PhoneNumber = "+3611";
        user.User.Recorder = "BR Remoter";
        user.Place = {"TXT_USERS_LINE", {std::to_string(users.size() + 2)}};
        users.push_back(std::move(user));
    }
    return users;
}

TEST(UserUploadCheckTest, NamesEveryRefusedRowWithItsPlace) {
    struct TCase {
        const char* What;
        std::vector<std::string> Names;
        int Capacity;
        bool AllowEmpty;
        std::vector<std::string> Reasons;
    };
    // A duplicate is reported at its later row and names the earlier one. Three users against a
    // capacity of 3 are one too many, as one place belongs to the program. AllowEmpty lifts just
    // the refusal of an empty list.
    const std::vector<TCase> cases = {
        {"good users", {"Anna", "Bela"}, 1000, false, {}},
        {"a name with <", {"Anna", "Eve<x", "Bela"}, 1000, false, {"line 3: the name holds \"<\""}},
        {"every bad row, not the first only",
         {"", "ok", std::string(65, 'n')},
         1000,
         false,
         {"line 2: the name is empty", "line 4: the name is longer than 24 characters"}},
        {"the entry rules of a typed user",
         {std::string(24, 'n'), std::string(25, 'n'), "Kiss Anna "},
         1000,
         false,
         {"line 3: the name is longer than 24 characters"}},
        {"NFC-equal names",
         {"B\xC3\xA9la", "Anna", "Be\xCC\x81la"},
         1000,
         false,
         {"line 4: the name \"Be\xCC\x81la\" is that of line 2 as well"}},
        {"the same name twice",
         {"Anna", "Anna"},
         1000,
         false,
         {"line 3: the name \"Anna\" is that of line 2 as well"}},
        {"the program's own row",
         {"REMOTER"},
         1000,
         false,
         {"line 2: REMOTER is the program's own row, which is not changed by hand"}},
        {"more than the module holds",
         std::vector<std::string>{"u1", "u2", "u3"},
         3,
         false,
         {"3 users are to be written; the module holds at most 2 beside the program's own row"}},
        {"no users",
         {},
         1000,
         false,
         {"the file holds no users; an upload would empty the module's user table"}},
        {"no users, allowed", {}, 1000, true, {}},
    };
    for (const TCase& c : cases) {
        // Whole vectors are compared, so a surplus reason or another order fails too.
        EXPECT_EQ(Reasons(Users(c.Names), c.Capacity, c.AllowEmpty), c.Reasons) << c.What;
    }
}

TEST(UserUploadCheckTest, TheCapacityCountsTheProgramsRow) {
    std::vector<std::string> names;
    for (int i = 0; i < 19; ++i) {
        names.push_back("u" + std::to_string(i));
    }
    // 19 users and the program's row fill the 20 places exactly; the twentieth user makes 21 and
    // gives one fault.
    EXPECT_TRUE(CheckUserUpload(Users(names), 20, false).empty());
    names.push_back("u19");
    EXPECT_EQ(CheckUserUpload(Users(names), 20, false).size(), 1u);
}

} // namespace

namespace {

TEST(UserUploadCheckTest, FaultsPointAtTheirUsers) {
    // The capacity of 3 leaves room for 2. The two good rows alone would fit, so the third fault
    // shows that refused rows are counted as well.
    const auto faults = UserUploadFaults(Users({"Anna", "", "Anna", "Bela"}), 3, false);
    // Stops the test here when the count is wrong, since the lines below index up to 2.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].Index, 1u);
    EXPECT_EQ(faults[1].Index, 2u);
    EXPECT_EQ(English(faults[1].Reason), "the name \"Anna\" is that of line 2 as well");
    EXPECT_FALSE(faults[2].Index) << "the capacity is the list's, not a user's";
}

} // namespace
