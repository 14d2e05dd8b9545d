#include "storage/StorageText.h"

#include "common/BuiltinTexts.h"
#include "storage/Properties.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The placeholders %1 ... %9 that a text fills.
std::set<char> Placeholders(std::string_view _Text) {
    std::set<char> found;
    for (std::size_t i = 0; i + 1 < _Text.size(); ++i) {
        if (_Text[i] == '%' && _Text[i + 1] >= '1' && _Text[i + 1] <= '9') {
            found.insert(_Text[i + 1]);
        }
    }
    return found;
}

// Every message a file reader or writer can give has its own key, a built-in Hungarian text and an
// English one with the same placeholders (both shipped files hold every built-in key).
TEST(StorageTextTest, EveryMessageOfTheFileReadersAndWritersHasItsTexts) {
    std::set<std::string_view> keys;
    for (int i = 0; i < StorageTextCount; ++i) {
        const auto text = static_cast<TStorageText>(i);
        const std::string_view key = StorageTextKey(text);
        EXPECT_TRUE(keys.insert(key).second) << key << " is given twice";
        const auto hungarian = TBuiltinTexts::Text(key);
        ASSERT_TRUE(hungarian) << key;
        // Without arguments the English text keeps its placeholders.
        const std::string english = English(StorageMessage(text));
        EXPECT_NE(english, *hungarian) << key << " has no English text";
        EXPECT_EQ(Placeholders(english), Placeholders(*hungarian)) << key;
    }
}

// The access period has no key of its own in the file: it is named in words, in each language.
TEST(StorageTextTest, ALineBreakInTheAccessPeriodIsNamedInWordsAfterTheKeys) {
    const TTempFolder folder;
    const struct {
        const char* Sms;
        const char* Begin;
        const char* English;
        const char* Hungarian;
    } cases[] = {
        {"one\ntwo", "07", "The settings file cannot hold line breaks in values: GATE:IN2.SMS.",
         "A beállításfájl értékei nem tartalmazhatnak sortörést: GATE:IN2.SMS."},
        {"one", "0\n7", "The settings file cannot hold line breaks in values: the access period.",
         "A beállításfájl értékei nem tartalmazhatnak sortörést: a beléptetési időszak."},
        {"one\rtwo", "0\r7",
         "The settings file cannot hold line breaks in values: GATE:IN2.SMS, the access period.",
         "A beállításfájl értékei nem tartalmazhatnak sortörést: GATE:IN2.SMS, a beléptetési időszak."},
    };
    for (const auto& c : cases) {
        TProperties properties;
        properties.SetValue("GATE:IN2.SMS", c.Sms, false);
        const TFileReport report = properties.Save(folder.Folder() + "settings.BRBS", c.Begin, "20");
        ASSERT_FALSE(report.Success) << c.English;
        EXPECT_EQ(English(report), c.English);
        ASSERT_EQ(report.Reasons.size(), 1u);
        EXPECT_EQ(RenderMessage(report.Reasons[0], TLanguageManager()), c.Hungarian);
    }
}

} // namespace
