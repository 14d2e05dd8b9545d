/*
 * Checks the bookkeeping of TUsers: which operation each user still needs towards the module, and
 * how many users count as valid. AddOrModify compares new data with the values the module holds,
 * Delete marks or removes, and ResetStatuses makes the current list the new basis for comparison.
 * A user marked for deletion stays in Count and Names but not in Valid and Valids. The last test
 * runs these calls from two threads on one list.
 */
#include "storage/Users.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The base user has all-time access and output A only and is no master, so a case can change one
// of these and leave the rest equal.
TUserData User(const std::string& _Name, TOperation _Operation = oAdd, bool _ExistsInModule = false) {
    return {_Name, "+3611", "Remoter", false, true, gA, _Operation, _ExistsInModule};
}

// A missing name is recorded as a failure and a default user returned, so the checks after it
// still run.
TUserData Stored(const TUsers& _Users, const std::string& _Name) {
    TUserData user;
    EXPECT_TRUE(_Users.Get(_Name, user)) << _Name;
    return user;
}

// One change to a stored user and the operation that must result from it.
struct TChangeCase {
    const char* Name;
    TUserData Existing;
    // Whether the existing user is then deleted on the page before the change comes.
    bool DeletedFirst;
    // Works on a copy of Existing, so whatever it leaves alone equals the stored user.
    std::function<void(TUserData&)> Change;
    // The mark the caller passes in; for a user already in the list it must not decide the result.
    TOperation CallerOperation;
    TOperation Expected;
};

class UsersChangeTest : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(UsersChangeTest, WorksOutWhatTheModuleHasToReceive) {
    const TChangeCase& c = GetParam();
    TUsers users;
    // The name is new here, so the list keeps the marks of Existing as given.
    ASSERT_TRUE(users.AddOrModify("Anna", c.Existing));
    if (c.DeletedFirst) {
        ASSERT_TRUE(users.Delete("Anna"));
    }
    TUserData changed = c.Existing;
    c.Change(changed);
    changed.Operation = c.CallerOperation;
    // Set to false on purpose: the list must keep its own knowledge of whether the module has the
    // user.
    changed.ExistsInModule = false;

    ASSERT_TRUE(users.AddOrModify("Anna", changed));
    const TUserData stored = Stored(users, "Anna");
    EXPECT_EQ(stored.Operation, c.Expected);
    EXPECT_EQ(stored.ExistsInModule, c.Existing.ExistsInModule);
    EXPECT_EQ(stored.PhoneNumber, changed.PhoneNumber);
    // Shows that the change replaced the entry, or revived the deleted one, instead of adding a
    // second.
    EXPECT_EQ(users.Valid(), 1);
    EXPECT_EQ(users.Count(), 1);
}

const auto NoChange = [](TUserData&) {};

// For a user the module holds, a different phone number, master flag, all-time flag or output
// gives oModify; a different recorder alone does not. A user the module lacks stays oAdd, whatever
// changes.
INSTANTIATE_TEST_SUITE_P(
    Users, UsersChangeTest,
    ::testing::Values(TChangeCase{"LocalUserStaysAnAdd", User("Anna"), false,
                                  [](TUserData& _U) { _U.PhoneNumber = "+36"; }, oNone, oAdd},
                      TChangeCase{"RecorderIsNotCompared", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.Recorder = "someone"; }, oAdd, oNone},
                      TChangeCase{"PhoneNumberMakesAModify", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.PhoneNumber = "+36"; }, oAdd, oModify},
                      TChangeCase{"MasterMakesAModify", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.Master = true; }, oAdd, oModify},
                      TChangeCase{"AllTimeMakesAModify", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.AllTime = false; }, oAdd, oModify},
                      TChangeCase{"OutputAMakesAModify", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.Gate = gNone; }, oAdd, oModify},
                      TChangeCase{"OutputBMakesAModify", User("Anna", oNone, true), false,
                                  [](TUserData& _U) { _U.Gate = gAB; }, oAdd, oModify},
                      TChangeCase{"UnchangedModuleUserNeedsNothing", User("Anna", oNone, true), false,
                                  NoChange, oAdd, oNone},
                      // A change not yet received by the module (a failed upload, or a save in between) is
                      // not lost when the page hands the same user over again.
                      TChangeCase{"PendingModifySurvivesTheSameDataAgain", User("Anna", oModify, true), false,
                                  NoChange, oAdd, oModify},
                      TChangeCase{"ChangedAfterDeleteIsAModify", User("Anna", oNone, true), true,
                                  [](TUserData& _U) { _U.PhoneNumber = "+36"; }, oAdd, oModify},
                      // The module still holds the row with these values: nothing is to be sent (an
                      // add would give it a second row of that name).
                      TChangeCase{"EnteredAgainAfterDeleteUnchangedNeedsNothing", User("Anna", oNone, true),
                                  true, NoChange, oAdd, oNone}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// The comparison is with the values the module holds, not with the last ones stored. Going from
// "+3611" to "+3699" gives oModify, and going back gives oNone.
TEST(UsersTest, AUserChangedAndChangedBackToTheModulesValuesNeedsNothing) {
    TUsers users;
    const TUserData read = User("Anna", oNone, true);
    ASSERT_TRUE(users.AddOrModify("Anna", read));
    TUserData changed = read;
    changed.PhoneNumber = "+3699";
    changed.Operation = oAdd;
    ASSERT_TRUE(users.AddOrModify("Anna", changed));
    ASSERT_EQ(Stored(users, "Anna").Operation, oModify);
    TUserData back = read;
    back.Operation = oAdd;
    ASSERT_TRUE(users.AddOrModify("Anna", back));
    EXPECT_EQ(Stored(users, "Anna").Operation, oNone) << "the module holds these values";

    // Once the module has received a change, its values are the ones compared with.
    ASSERT_TRUE(users.AddOrModify("Anna", changed));
    // From here "+3699" is the module's value, so the same two calls give the opposite results.
    users.ResetStatuses();
    ASSERT_TRUE(users.AddOrModify("Anna", changed));
    EXPECT_EQ(Stored(users, "Anna").Operation, oNone);
    ASSERT_TRUE(users.AddOrModify("Anna", back));
    EXPECT_EQ(Stored(users, "Anna").Operation, oModify);
}

TEST(UsersTest, NewUserKeepsTheCallersMarksAndCounts) {
    TUsers users;
    ASSERT_TRUE(users.AddOrModify("Anna", User("Anna", oAdd)));
    // The name passed as the key wins over the one inside the data, as the check of Name below
    // shows.
    ASSERT_TRUE(users.AddOrModify("Béla", User("someone else", oNone, true)));
    EXPECT_EQ(users.Valid(), 2);
    EXPECT_EQ(Stored(users, "Anna").Operation, oAdd);
    EXPECT_FALSE(Stored(users, "Anna").ExistsInModule);
    EXPECT_EQ(Stored(users, "Béla").Operation, oNone);
    EXPECT_TRUE(Stored(users, "Béla").ExistsInModule);
    EXPECT_EQ(Stored(users, "Béla").Name, "Béla");
    TUserData missing;
    // Names are looked up with case, although sorting ignores it.
    EXPECT_FALSE(users.Get("béla", missing));
}

TEST(UsersTest, DeleteMarksModuleUsersAndRemovesLocalOnes) {
    TUsers users;
    users.AddOrModify("Anna", User("Anna", oNone, true));
    users.AddOrModify("Local", User("Local"));
    ASSERT_TRUE(users.Delete("Anna"));
    // Deleting a user that is already marked succeeds again and changes nothing; only an unknown
    // name fails.
    ASSERT_TRUE(users.Delete("Anna"));
    // The module never had this user, so there is no deletion to send and the entry goes at once.
    ASSERT_TRUE(users.Delete("Local"));
    EXPECT_FALSE(users.Delete("Nobody"));

    // Anna remains in the list because the module still has to be told to delete her.
    EXPECT_EQ(users.Count(), 1);
    EXPECT_EQ(users.Valid(), 0);
    EXPECT_TRUE(users.Valids().empty());
    EXPECT_EQ(users.Names(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(Stored(users, "Anna").Operation, oDelete);
}

TEST(UsersTest, ResetStatusesDropsDeletionsAndSettlesTheRest) {
    TUsers users;
    users.AddOrModify("Gone", User("Gone", oNone, true));
    users.Delete("Gone");
    users.AddOrModify("New", User("New"));
    users.AddOrModify("Changed", User("Changed", oNone, true));
    // This copy carries oAdd and no module mark, but the stored user is known to the module, so
    // the new number makes it a modify.
    TUserData changed = User("Changed");
    changed.PhoneNumber = "+36";
    users.AddOrModify("Changed", changed);

    // Called with a deletion, an add and a modify pending. The deletion leaves the list; the other
    // two become users that the module holds with nothing left to send.
    users.ResetStatuses();
    EXPECT_EQ(users.Names(), (std::vector<std::string>{"Changed", "New"}));
    for (const std::string& name : users.Names()) {
        EXPECT_EQ(Stored(users, name).Operation, oNone) << name;
        EXPECT_TRUE(Stored(users, name).ExistsInModule) << name;
    }
    EXPECT_EQ(users.Valid(), 2);
}

// The limit applies to valid users only. The marked user takes no place, so all 1000 adds fit
// beside it.
TEST(UsersTest, ListHoldsAtMostAThousandValidUsers) {
    TUsers users;
    users.AddOrModify("Deleted", User("Deleted", oNone, true));
    users.Delete("Deleted");
    for (int i = 0; i < TUsers::MaxValid; ++i) {
        ASSERT_TRUE(users.AddOrModify("u" + std::to_string(i), User("")));
    }
    EXPECT_FALSE(users.AddOrModify("one more", User("")));
    // Entering the deleted user again would make 1001 valid users, so it is refused and the
    // deletion stays pending.
    EXPECT_FALSE(users.AddOrModify("Deleted", User("Deleted")));
    TUserData refused;
    EXPECT_FALSE(users.Get("one more", refused));
    EXPECT_EQ(Stored(users, "Deleted").Operation, oDelete);

    TUserData replaced = User("");
    replaced.PhoneNumber = "+3699";
    // Replacing a user does not raise the count, so it works on a full list.
    EXPECT_TRUE(users.AddOrModify("u5", replaced));
    EXPECT_EQ(users.Valid(), TUsers::MaxValid);
    // The 1000 valid users and the one marked for deletion.
    EXPECT_EQ(users.Count(), TUsers::MaxValid + 1);
}

// Accented letters sort with their base letters: Éva comes after c, and ödön before Olga because d
// precedes l. Plain byte order would put both after Zoli.
TEST(UsersTest, ValidsAreSortedIgnoringCaseAndAccents) {
    TUsers users;
    for (const char* name : {"b", "Zoli", "A", "Éva", "c", "adam", "Ádám", "ödön", "Olga"}) {
        users.AddOrModify(name, User(name));
    }
    EXPECT_EQ(users.Valids(),
              (std::vector<std::string>{"A", "adam", "Ádám", "b", "c", "Éva", "ödön", "Olga", "Zoli"}));
}

// Clear also drops a pending deletion, which would otherwise keep Count at 1.
TEST(UsersTest, ClearEmptiesTheList) {
    TUsers users;
    users.AddOrModify("Anna", User("Anna", oNone, true));
    users.Delete("Anna");
    users.Clear();
    EXPECT_EQ(users.Count(), 0);
    EXPECT_EQ(users.Valid(), 0);
}

// The threads use different names but share the list and its counts, with no lock in the test, so
// TUsers has to do the locking.
TEST(UsersTest, ConcurrentChangesKeepTheCountsTrue) {
    TUsers users;
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) {
            // These users are marked as held by the module, so a Delete here marks them, and the
            // ResetStatuses of the other thread then removes them. Valid and total counts thus
            // change from both sides.
            users.AddOrModify("w" + std::to_string(i % 50), User("", oNone, true));
            users.Delete("w" + std::to_string((i + 7) % 50));
        }
    });
    for (int i = 0; i < 500; ++i) {
        users.AddOrModify("m" + std::to_string(i % 50), User(""));
        (void)users.Valids();
        users.ResetStatuses();
    }
    // The recount below needs a list that no longer changes, so the worker has to finish first.
    worker.join();
    int valid = 0;
    for (const std::string& name : users.Names()) {
        // The comparison adds 1 for each user not marked for deletion, giving a count independent
        // of the one TUsers keeps.
        valid += Stored(users, name).Operation != oDelete;
    }
    EXPECT_EQ(users.Valid(), valid);
}

} // namespace
