/*
 * Saves and loads the user list and compares the files byte by byte. TUsers::Save writes the
 * semicolon-separated users file or, for a CSV name, an export with a header; Load and LoadText
 * read the users file, and LoadCsvUsers reads the export back. The fixture gives each test the
 * same small list and its own temporary folder. Bad lines and users that cannot be written do not
 * fail the whole operation: the TFileReport lists them.
 */
#include "common/LanguageManager.h"
#include "storage/CsvUsers.h"
#include "storage/Users.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The UTF-8 byte order mark, which both kinds of saved file start with.
constexpr const char* Bom = "\xEF\xBB\xBF";

// Holds three valid users, added out of name order so that sorting shows, and one deleted user
// that must appear in no file.
class UsersFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Add({"b", "+3611", "Remoter", true, false, gAB});
        Add({"A", "0620", "", false, true, gA});
        Add({"c", "", "<Remoter>", false, false, gNone});
        // A user the module holds is only marked when deleted and stays in the list, so this one
        // tests that saving passes over marked users.
        Add({"gone", "1", "x", false, false, gNone}, true);
        m_Users.Delete("gone");
    }
    // The user is taken by value, so the module mark is set on a copy. A failed assertion here
    // leaves only this helper, not the test that called it.
    void Add(TUserData _User, bool _InModule = false) {
        _User.ExistsInModule = _InModule;
        ASSERT_TRUE(m_Users.AddOrModify(_User.Name, _User));
    }
    std::string FileName(const std::string& _Name) const { return (m_Folder.Path() / _Name).string(); }
    // Reduces a report to its line numbers, which count from 1, so that a test can compare them at
    // once.
    static std::vector<std::size_t> Lines(const TFileReport& _Report) {
        std::vector<std::size_t> lines;
        for (const TSkippedLine& skipped : _Report.SkippedLines) {
            lines.push_back(skipped.Line);
        }
        return lines;
    }

    TTempFolder m_Folder;
    TUsers m_Users;
};

TEST_F(UsersFileTest, UsersFileHoldsTheValidUsersInNameOrder) {
    ASSERT_TRUE(m_Users.Save(FileName("list.BRBU")).Success);
    // The four flags are master, all-time, output A and output B. User b has gAB, so both of its
    // last flags are True; c has gNone, so both are False.
    EXPECT_EQ(ReadWholeFile(FileName("list.BRBU")), std::string(Bom) +
                                                        "A;0620;;False;True;True;False\r\n"
                                                        "b;+3611;Remoter;True;False;True;True\r\n"
                                                        "c;;<Remoter>;False;False;False;False\r\n");
}

TEST_F(UsersFileTest, UsersFileLoadsBackEveryUserAsAnAdd) {
    ASSERT_TRUE(m_Users.Save(FileName("list.BRBU")).Success);
    TUsers loaded;
    // Loading replaces the list, so this user must be gone afterwards.
    loaded.AddOrModify("stale", {"stale", "", ""});
    const TFileReport report = loaded.Load(FileName("list.BRBU"));
    ASSERT_TRUE(report.Success);
    EXPECT_EQ(report.SkippedCount, 0u);
    EXPECT_EQ(loaded.Valids(), (std::vector<std::string>{"A", "b", "c"}));
    for (const std::string& name : loaded.Names()) {
        TUserData original;
        TUserData user;
        ASSERT_TRUE(m_Users.Get(name, original));
        ASSERT_TRUE(loaded.Get(name, user));
        EXPECT_EQ(user.PhoneNumber, original.PhoneNumber);
        EXPECT_EQ(user.Recorder, original.Recorder);
        EXPECT_EQ(std::make_tuple(user.Master, user.AllTime, user.Gate),
                  std::make_tuple(original.Master, original.AllTime, original.Gate));
        // The file holds no operation or module mark, so a loaded user counts as new to the
        // module.
        EXPECT_EQ(user.Operation, oAdd);
        EXPECT_FALSE(user.ExistsInModule);
    }
}

TEST_F(UsersFileTest, LineIsReadFieldByField) {
    TUsers users;
    // The flags differ between neighbours, so swapped columns would show. The text also has no
    // byte order mark and no line end, and is still read.
    ASSERT_TRUE(users.LoadText("Anna;+36301234567;Remoter;False;True;True;False").Success);
    TUserData anna;
    ASSERT_TRUE(users.Get("Anna", anna));
    EXPECT_EQ(anna.PhoneNumber, "+36301234567");
    EXPECT_EQ(anna.Recorder, "Remoter");
    EXPECT_FALSE(anna.Master);
    EXPECT_TRUE(anna.AllTime);
    EXPECT_EQ(anna.Gate, gA);
    EXPECT_EQ(anna.Operation, oAdd);
}

TEST_F(UsersFileTest, LinesItCannotUseAreSkippedAndReported) {
    TUsers users;
    const TFileReport report =
        users.LoadText(std::string(Bom) + "Anna;1;R;TRUE;false;1;0\r\n"        // 1
                                          "Short;1;R;True;True;True\r\n"       // 2
                                          "Yes;1;R;yes;True;True;True\r\n"     // 3
                                          ";1;R;True;True;True;True\r\n"       // 4
                                          "\r\n"                               // 5, blank
                                          "Bad\xC3\x28;1;R;1;1;1;1\r\n"        // 6
                                          "Nums;1;R;-2;0.0;1.5;0\r\n"          // 7
                                          "Anna;2;R;False;False;False;False\n" // 8, replaces line 1
                                          "Extra;1;R;1;1;1;1;more\r\n");       // 9
    ASSERT_TRUE(report.Success);
    EXPECT_EQ(Lines(report), (std::vector<std::size_t>{2, 3, 4, 6}));
    EXPECT_EQ(users.Valids(), (std::vector<std::string>{"Anna", "Extra", "Nums"}));
    TUserData user;
    ASSERT_TRUE(users.Get("Nums", user));
    // Numbers count as true unless they are zero: -2 gives master, 0.0 no all-time, 1.5 output A
    // and 0 no output B.
    EXPECT_EQ(std::make_tuple(user.Master, user.AllTime, user.Gate), std::make_tuple(true, false, gA));
    ASSERT_TRUE(users.Get("Anna", user));
    EXPECT_EQ(user.PhoneNumber, "2");
}

TEST_F(UsersFileTest, ReportCountsEverySkippedLineAndListsTheFirstOnes) {
    std::string text;
    for (int i = 0; i < 1005; ++i) {
        text += "u" + std::to_string(i) + ";1;R;1;1;1;1\r\n";
    }
    for (int i = 0; i < 200; ++i) {
        text += "broken\r\n";
    }
    TUsers users;
    const TFileReport report = users.LoadText(text);
    EXPECT_EQ(users.Valid(), TUsers::MaxValid);
    EXPECT_EQ(report.SkippedCount, 205u);
    ASSERT_EQ(report.SkippedLines.size(), TFileReport::MaxListedLines);
    EXPECT_EQ(report.SkippedLines.front().Line, 1001u);
}

// The old list may only be replaced once the file could be read.
TEST_F(UsersFileTest, MissingFileChangesNothing) {
    const TFileReport report = m_Users.Load(FileName("absent.BRBU"));
    EXPECT_FALSE(report.Success);
    EXPECT_EQ(m_Users.Valid(), 3);
}

// The users file has no quoting, so a semicolon or line break in a field would break its line. The
// three users have one in the name, the recorder and the phone number in turn. Saving still
// succeeds, and LeftOut is the only sign that they are absent.
TEST_F(UsersFileTest, AUsersFileLeavesOutAndNamesTheUsersItCannotHold) {
    Add({"Kiss;Anna", "1", "R"});
    Add({"Nagy", "1", "line\r\nbreak"});
    Add({"Olga", "1;2", "R"});
    const TFileReport report = m_Users.Save(FileName("list.BRBU"));
    ASSERT_TRUE(report.Success);
    EXPECT_EQ(report.LeftOut, (std::vector<std::string>{"Kiss;Anna", "Nagy", "Olga"}));
    TUsers loaded;
    ASSERT_TRUE(loaded.Load(FileName("list.BRBU")).Success);
    EXPECT_EQ(loaded.Valids(), (std::vector<std::string>{"A", "b", "c"})) << "every other user is written";
}

// A field with a semicolon, comma, tab, quote or line break is put in quotes, and a quote inside
// is doubled: Ol"ga becomes "Ol""ga". A space alone needs no quotes, as the last case shows.
TEST_F(UsersFileTest, TheCsvExportQuotesTheFieldsAReaderWouldSplit) {
    struct TCase {
        TUserData User;
        std::string Line;
    };
    const std::vector<TCase> cases = {
        {{"Kiss;Anna", "1", "R"}, "1;1;\"Kiss;Anna\";B;;;R"},
        {{"Kiss, Anna", "1", "R"}, "1;1;\"Kiss, Anna\";B;;;R"},
        {{"Tab\tName", "1", "R"}, "1;1;\"Tab\tName\";B;;;R"},
        {{"Ol\"ga", "1", "R"}, "1;1;\"Ol\"\"ga\";B;;;R"},
        {{"Nagy", "+36;1", "two\r\nlines"}, "1;\"+36;1\";Nagy;B;;;\"two\r\nlines\""},
        {{"Plain", "+3611", "BR Remoter"}, "1;+3611;Plain;B;;;BR Remoter"},
    };
    for (const TCase& c : cases) {
        TUsers users;
        ASSERT_TRUE(users.AddOrModify(c.User.Name, c.User));
        const TFileReport report = users.Save(FileName("one.CSV"));
        ASSERT_TRUE(report.Success) << c.Line;
        EXPECT_TRUE(report.LeftOut.empty()) << c.Line;
        const std::string text = ReadWholeFile(FileName("one.CSV"));
        // The header holds no line break, so the first CR LF ends it; the 2 steps over that pair.
        const auto header = text.find("\r\n") + 2;
        // Comparing up to the end of the file also proves that nothing follows the one row.
        EXPECT_EQ(text.substr(header), c.Line + "\r\n");
    }
}

TEST_F(UsersFileTest, CsvExportHasTheTranslatedHeaderAndOneLinePerUser) {
    // The mixed case of the extension must still select the CSV format.
    ASSERT_TRUE(m_Users.Save(FileName("list.Csv")).Success);
    EXPECT_EQ(ReadWholeFile(FileName("list.Csv")),
              std::string(Bom) + "Sorszám;Telefonszám;Felhasználó;Kapu A/B;Master;0-24;Felvevő\r\n"
                                 "1;0620;A;A;;X;\r\n"
                                 "2;+3611;b;A+B;X;;Remoter\r\n"
                                 "3;;c;B;;;<Remoter>\r\n");
}

TEST_F(UsersFileTest, CsvExportReadsBackThroughTheCsvImport) {
    ASSERT_TRUE(m_Users.Save(FileName("list.CSV")).Success);
    std::vector<TImportRow> rows;
    ASSERT_TRUE(LoadCsvUsers(FileName("list.CSV"), rows).Success);
    // Valids gives the names in the order in which Save writes the rows, so one index serves both.
    const std::vector<std::string> names = m_Users.Valids();
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TUserData user;
        ASSERT_TRUE(m_Users.Get(names[i], user));
        EXPECT_EQ(rows[i].User.Name, user.Name);
        EXPECT_EQ(rows[i].User.PhoneNumber, user.PhoneNumber);
        EXPECT_EQ(rows[i].User.Recorder, user.Recorder);
        EXPECT_EQ(rows[i].User.Master, user.Master);
        EXPECT_EQ(rows[i].User.AllTime, user.AllTime);
        // The export has no way to show a user without outputs, so gNone comes back as gB.
        EXPECT_EQ(rows[i].User.Gate, user.Gate == gNone ? gB : user.Gate)
            << "neither output is exported as B";
    }
}

} // namespace
