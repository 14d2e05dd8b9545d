/*
 * Checks the search used on typed text: both sides are turned into keys by SearchKey, and
 * SearchMatches then looks for one key inside the other.
 */
#include "business/SearchText.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchTextTest, AccentsAndLetterCaseDoNotMatter) {
    struct TCase {
        const char* Text;
        const char* Typed;
        bool Found;
    };
    // A match may start anywhere, as 3012 does inside the phone number, and an empty search text
    // matches everything.
    const TCase cases[] = {
        {"Kiss Anna", "kiss", true},
        {"K\xC3\xADss \xC3\x81nna", "kiss anna", true}, // composed accents
        {"Ki\xCC\x81ss", "K\xC3\x8D", true},            // a combining accent against a composed one
        {"\xC5\x90rs \xC3\x96"
         "d\xC3\xB6n",
         "ors odon", true}, // double acute and umlaut
        {"STRASSE", "stra", true},
        {"+36301234567", "3012", true},
        {"Kiss Anna", "nagy", false},
        {"Kiss Anna", "", true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SearchMatches(SearchKey(c.Text), SearchKey(c.Typed)), c.Found)
            << c.Text << " / " << c.Typed;
    }
}

TEST(SearchTextTest, TextThatIsNotUtf8IsKeptAsItIs) {
    // A lone E9 byte is not valid UTF-8, so the key equals the input.
    EXPECT_EQ(SearchKey("\xE9t\xE9"), "\xE9t\xE9");
}

} // namespace
