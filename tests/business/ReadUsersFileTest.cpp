#include "business/ModuleFiles.h"
#include "support/EnglishTexts.h"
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

} // namespace
