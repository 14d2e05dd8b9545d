/*
 * Reads users files of three kinds, BRBU, CSV and BPD, first with ReadUsersFile and then with
 * LoadUsersFile, which also applies the entry rules. The cases write a small file of their own
 * into a temporary folder and compare the users, their places in the file and their gates with
 * what is expected. For the load, the broken lines are kept apart from the good users, and
 * UsersFileRefusal then decides from them, and from the caller's choice, whether the file may be
 * used.
 */
#include "business/ModuleFiles.h"
#include "support/EnglishTexts.h"
#include "support/PhoneDataFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Places(const std::vector<TFileUser>& _Users) {
    std::vector<std::string> places;
    for (const TFileUser& user : _Users) {
        places.push_back(English(user.Place) + " " + user.User.Name);
    }
    return places;
}

TEST(ReadUsersFileTest, EveryUserComesWithItsLineAndRowsOfOneNameStayApart) {
    struct TCase {
        const char* File;
        std::string Text;
        std::vector<std::string> Places;
    };
    const std::vector<TCase> cases = {
        {"list.BRBU",
         "\xEF\xBB\xBF"
         "Anna;1;R;1;1;1;1\r\n\r\nBela;2;R;0;0;1;0\r\nAnna;3;R;0;0;0;1\r\n",
         {"line 1 Anna", "line 3 Bela", "line 4 Anna"}},
        {"list.CSV",
         "Index;Phone;Name\r\n1;06201;Anna\r\n2;;;A\r\n3;06301;\r\n4;1;Bela\r\n",
         {"line 2 Anna", "line 4 ", "line 5 Bela"}},
    };
    TTempFolder folder;
    for (const TCase& c : cases) {
        const auto file = folder.Path() / c.File;
        WriteWholeFile(file, c.Text);
        std::vector<TFileUser> users;
        ASSERT_TRUE(ReadUsersFile(file.string(), users).Success) << c.File;
        EXPECT_EQ(Places(users), c.Places)
            << c.File << ": a row with neither name nor phone number is left out";
    }
}

// Each kind spells the gate its own way; every user comes with one of the page's gates, and a row that
// gives none (a users file line of neither output, an empty or missing CSV gate) opens gate A.
TEST(ReadUsersFileTest, EveryKindGivesItsGateAndARowWithoutOneOpensGateA) {
    struct TCase {
        const char* File;
        std::string Text;
        std::vector<TGate> Gates;
    };
    // In the BRBU lines the last two fields are the outputs: "1;0" is gate A, "0;1" gate B, "1;1"
    // both. The CSV has the gate in its fourth column, in either letter case. In the BPD records
    // the second number decides: 2, 4 and 7 give A, B and both, and 0 falls back to A.
    const std::vector<TCase> cases = {
        {"list.BRBU",
         "a;1;R;0;0;1;0\r\nb;2;R;0;0;0;1\r\nc;3;R;0;0;1;1\r\nd;4;R;0;0;0;0\r\n",
         {gA, gB, gAB, gA}},
        {"list.CSV", "h\r\n1;1;a;a\r\n2;2;b;B\r\n3;3;c;a+B\r\n4;4;d;;X\r\n5;5;e\r\n", {gA, gB, gAB, gA, gA}},
        {"list.BPD",
         PhoneDataFile(
             {{0, 2, "1", "a", ""}, {0, 4, "2", "b", ""}, {0, 7, "3", "c", ""}, {0, 0, "4", "d", ""}}),
         {gA, gB, gAB, gA}},
    };
    TTempFolder folder;
    for (const TCase& c : cases) {
        const auto file = folder.Path() / c.File;
        WriteWholeFile(file, c.Text);
        std::vector<TFileUser> users;
        ASSERT_TRUE(ReadUsersFile(file.string(), users).Success) << c.File;
        std::vector<TGate> gates;
        for (const TFileUser& user : users) {
            gates.push_back(user.User.Gate);
            // A user from a file is marked to be added, whichever kind of file it came from.
            EXPECT_EQ(user.User.Operation, oAdd) << c.File;
        }
        EXPECT_EQ(gates, c.Gates) << c.File;
    }
}

} // namespace

#include "business/UsersFileLoad.h"

namespace {

// Gives each bad line as "place: reason" in English, so a wrong place and a wrong reason both show
// up in one comparison.
std::vector<std::string> Lines(const TUsersFileLoad& _Load) {
    std::vector<std::string> lines;
    for (const TBadLine& line : _Load.BadLines) {
        lines.push_back(English(line.Place) + ": " + English(line.Reason));
    }
    return lines;
}

// Every kind of users file, through the one load that every front end uses: the entry rules of a typed
// user apply to each user, and a file with lines that cannot be loaded is refused unless the rest is
// chosen.
TEST(UsersFileLoadTest, AppliesTheEntryRulesToEveryKindAndNamesTheLinesLeftOut) {
    struct TCase {
        const char* File;
        std::string Text;
        std::vector<std::string> Names;
        std::vector<std::string> BadLines;
        const char* LeftOut; // empty: none
    };
    // One character over the limit of 24.
    const std::string name25(25, 'n');
    // Each file mixes users that pass with lines that break a rule. In phone.CSV a hyphen, 17
    // digits and a trailing blank are refused, yet Dora passes with no number at all. In
    // recorder.CSV 64 characters pass, while "<Other>" does not, although "<Remoter>" is taken in
    // the other kinds. The BPD name has the single byte F5 for "ő" and must arrive as UTF-8; its
    // places are counted as records, not lines.
    const std::vector<TCase> cases = {
        {"good.BRBU", "Anna;+3611;<Remoter>;0;1;1;0\r\n", {"Anna"}, {}, ""},
        {"name.BRBU",
         "Anna;1;R;0;1;1;0\r\n" + name25 + ";2;R;0;1;1;0\r\nBela;3;R;0;1\r\n",
         {"Anna"},
         {"line 2: the name is longer than 24 characters", "line 3: fewer than seven fields"},
         "Lines of the file that will not be on the module (2): 2, 3"},
        {"phone.CSV",
         "h\r\n1;06-30;Anna;A;;;\r\n2;" + std::string(17, '1') +
             ";Bela;A;;;\r\n3;0630 ;Cili;A;;;\r\n4;;Dora\r\n",
         {"Dora"},
         {"line 2: the phone number is to be up to 16 characters of digits with an optional leading \"+\"",
          "line 3: the phone number is to be up to 16 characters of digits with an optional leading \"+\"",
          "line 4: the phone number is to be up to 16 characters of digits with an optional leading \"+\""},
         "Lines of the file that will not be on the module (3): 2, 3, 4"},
        {"recorder.CSV",
         "h\r\n1;1;Anna;A;;;" + std::string(64, 'r') + "\r\n2;2;Bela;A;;;<Other>\r\n3;3;;A;;;\r\n",
         {"Anna"},
         {"line 3: the recorder holds \"<\"", "line 4: the name is empty"},
         "Lines of the file that will not be on the module (2): 3, 4"},
        {"older.BPD",
         PhoneDataFile(
             {{0, 2, "0620", "Gy\xF5z\xF5", "<Remoter>v3.2"}, {0, 2, std::string(22, '1'), "Bela", ""}}),
         {"Győző"},
         {"record 2: the phone number is to be up to 16 characters of digits with an optional leading \"+\""},
         "Records of the file that will not be on the module (1): 2"},
    };
    TTempFolder folder;
    for (const TCase& c : cases) {
        const auto file = folder.Path() / c.File;
        WriteWholeFile(file, c.Text);
        const TUsersFileLoad load = LoadUsersFile(file.string());
        // Bad lines are no error of the load itself. Error is for a file that could not be read as
        // a whole, and the lines are judged below.
        ASSERT_FALSE(load.Error) << c.File << ": " << English(load.Error);
        std::vector<std::string> names;
        for (const TFileUser& user : load.Users) {
            names.push_back(user.User.Name);
            // Position 0 means the recorder still starts with "<"; finding none, or one further
            // on, passes here.
            EXPECT_NE(user.User.Recorder.find('<'), 0u)
                << c.File << ": the older program's mark is the program";
        }
        EXPECT_EQ(names, c.Names) << c.File;
        EXPECT_EQ(Lines(load), c.BadLines) << c.File;
        EXPECT_EQ(English(LeftOutNote(load)), c.LeftOut) << c.File;
        // Without the choice to load the rest, a file is refused exactly when it has bad lines.
        EXPECT_EQ(UsersFileRefusal(load, false).has_value(), !c.BadLines.empty()) << c.File;
        EXPECT_FALSE(UsersFileRefusal(load, true)) << c.File << ": the rest is loaded when chosen";
    }
    const TUsersFileLoad missing = LoadUsersFile((folder.Path() / "none.BRBU").string());
    EXPECT_TRUE(missing.Error);
    EXPECT_TRUE(UsersFileRefusal(missing, true)) << "a file that cannot be read is refused, rest or not";
}

} // namespace
