/*
 * Loads settings files into a TBusinessManager that is linked to a simulated module, and checks
 * which files are taken and which are refused. Most tests first read the module, so that the
 * manager holds known values, then write a file and load it. A load has two choices: whether
 * missing keys keep the module's values, and whether unreadable lines may be passed over. A
 * refused file must leave every value and the imported flag untouched, so the tests compare all
 * settings before and after.
 */
#include "business/BusinessManager.h"
#include "common/LanguageManager.h"
#include "support/EnglishTexts.h"
#include "support/LinkFixture.h"

#include <gtest/gtest.h>

namespace {

// Settings files put over the values read from a simulated module.
class SettingsFileLoadTest : public TLinkFixture {
protected:
    // The order matters: the language is in place before the manager is made, the manager is
    // handed to the fixture before the link starts, and the module is connected last. Only then
    // are its values set, which ReadModule later fetches.
    void SetUp() override {
        // The reasons in English, as the command line gives them.
        m_English.ScanForLangFiles(REMOTER_SOURCE_LOCALIZATION_DIR);
        m_English.SetLanguageId(1033);
        // Kept for TearDown, because the global is about to point to a member of this fixture.
        m_Texts = g_LanguageManager;
        g_LanguageManager = &m_English;
        m_Manager_ = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), Link());
        m_BusinessLink = m_Manager_.get();
        StartLink();
        m_Manager_->Start();
        ASSERT_TRUE(ConnectModule());
        // These two values are looked for after a load, to show that the keys missing from the
        // file kept what was read from the module.
        ASSERT_TRUE(m_Module->SetProperty("GATE:CMOD.Y", "45"));
        ASSERT_TRUE(m_Module->SetProperty("GATE:IN1.SMS", "Kapu nyitva"));
    }
    // Goes back in reverse: manager and link are stopped before the manager is destroyed, since
    // the fixture holds a bare pointer to it. The global language manager is restored last; left
    // as it was, it would dangle once m_English is gone.
    void TearDown() override {
        m_Manager_->Stop();
        StopLink();
        m_Manager_.reset();
        g_LanguageManager = m_Texts;
    }
    // Read only starts the operation, so the result is awaited and must be a success. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void ReadModule() {
        m_Manager_->Read(dtProperties);
        ASSERT_TRUE(WaitFor([this] { return m_Manager_->OperationStatus() != osInProgress; }));
        ASSERT_EQ(m_Manager_->OperationStatus(), osSuccess);
    }
    // Every value, the hours last, as key=value.
    std::vector<std::string> Settings() const {
        const TSettingsSnapshot snapshot = m_Manager_->SettingsSnapshot();
        std::vector<std::string> lines;
        for (const TProperty& property : snapshot.Properties) {
            lines.push_back(property.Key + "=" + property.Value);
        }
        lines.push_back("SHEMA.BEGIN=" + snapshot.ShemaBegin);
        lines.push_back("SHEMA.END=" + snapshot.ShemaEnd);
        return lines;
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; an unknown
    // key is reported as a failure and the test goes on.
    std::string Setting(const std::string& _Key) const {
        std::string value;
        EXPECT_TRUE(m_Manager_->GetProperty(_Key, value)) << _Key;
        return value;
    }
    std::string File(const std::string& _Content, const std::string& _Name = "settings.BRBS") const {
        const std::string name = m_LogFolder.Folder() + _Name;
        WriteWholeFile(name, _Content);
        return name;
    }
    // Loads the file and expects it refused with nothing changed; gives the error.
    std::string Refused(const std::string& _FileName, bool _KeepMissing) {
        const auto before = Settings();
        std::vector<std::string> missing;
        // The last argument accepts unreadable lines, so a refusal seen here has some other cause.
        const TFileReport report = m_Manager_->LoadSettingsFile(_FileName, _KeepMissing, missing, true);
        EXPECT_FALSE(report.Success);
        EXPECT_EQ(Settings(), before);
        EXPECT_FALSE(m_Manager_->PropertiesImported());
        return ReportError(report);
    }

    TLanguageManager m_English;
    // Not owned: the language manager that was in force before the test.
    TLanguageManager* m_Texts = nullptr;
    std::unique_ptr<TBusinessManager> m_Manager_;
};

TEST_F(SettingsFileLoadTest, AFileThatLacksKeysIsRefusedNamingEachOfThem) {
    ReadModule();
    std::vector<std::string> missing;
    const TFileReport report =
        m_Manager_->LoadSettingsFile(File("GATE:CMOD.X=7\r\nSCH.BGN=06\r\n"), false, missing, false);
    EXPECT_FALSE(report.Success);
    // A full file has 34 values and this one gives two of them, so 34 - 2 = 32 are missing. The
    // hours are called SCH.BGN and SCH.END in the file, but SHEMA.BEGIN and SHEMA.END in the
    // manager.
    ASSERT_EQ(missing.size(), 32u);
    EXPECT_EQ(missing.front(), "GATE:CMOD.MOD");
    EXPECT_EQ(missing.back(), "SCH.END");
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "GATE:CMOD.X"), 0);
    for (const std::string& key : missing) {
        EXPECT_NE(ReportError(report).find(key), std::string::npos) << key;
    }
    // A key that the file does have must not be named among the missing ones.
    EXPECT_EQ(Refused(File("GATE:CMOD.X=7\r\n"), false).find("GATE:CMOD.X"), std::string::npos);
}

TEST_F(SettingsFileLoadTest, KeptMissingKeysHoldTheModulesValuesAndTheFilesKeysItsOwn) {
    ReadModule();
    std::vector<std::string> missing;
    const TFileReport report = m_Manager_->LoadSettingsFile(
        File("\xEF\xBB\xBFGATE:CMOD.X=7\r\nGATE:IN2.POL=NC\r\nSCH.END=20\r\n"), true, missing, false);
    ASSERT_TRUE(report.Success) << English(report);
    // Three of the 34 values are given. The first stands right behind the byte order mark, so it
    // is only recognized, and the count only right, if the mark is skipped.
    EXPECT_EQ(missing.size(), 31u);
    EXPECT_EQ(Setting("GATE:CMOD.X"), "7");
    EXPECT_EQ(Setting("GATE:IN2.POL"), "NC");
    // Written as SCH.END in the file; SHEMA.BEGIN below was not given and keeps its own value.
    EXPECT_EQ(Setting("SHEMA.END"), "20");
    EXPECT_EQ(Setting("GATE:CMOD.Y"), "45");
    EXPECT_EQ(Setting("GATE:IN1.SMS"), "Kapu nyitva");
    EXPECT_EQ(Setting("SHEMA.BEGIN"), "07");
    EXPECT_TRUE(m_Manager_->PropertiesImported()) << "the next write sends every property";
}

TEST_F(SettingsFileLoadTest, AFileWithLinesThatCannotBeReadIsRefusedUnlessTheRestIsChosen) {
    ReadModule();
    const std::string saved = m_LogFolder.Folder() + "saved.BRBS";
    ASSERT_TRUE(m_Manager_->Save(dtProperties, saved).Success);
    const std::string file = File(ReadWholeFile(saved) + "GATE:IN1.SMS\r\nGATE:NEW.KEY=1\r\n");
    std::vector<std::string> missing;
    const auto before = Settings();
    const TFileReport refused = m_Manager_->LoadSettingsFile(file, false, missing, false);
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(ReportError(refused), "2 line(s) could not be read (lines 35, 36)");
    EXPECT_EQ(Settings(), before);
    EXPECT_FALSE(m_Manager_->PropertiesImported());
    // The same file again; only the choice to load the rest has changed.
    EXPECT_TRUE(m_Manager_->LoadSettingsFile(file, false, missing, true).Success);
    EXPECT_TRUE(m_Manager_->PropertiesImported());
}

TEST_F(SettingsFileLoadTest, MissingKeysAreNeverFilledFromTheProgramsDefaults) {
    // The module's settings were not read: the table holds the program's defaults.
    const std::string error = Refused(File("GATE:CMOD.X=7\r\n"), true);
    EXPECT_NE(error.find("not been read"), std::string::npos) << error;
}

TEST_F(SettingsFileLoadTest, AFileWithNoSettingsIsNoSettingsFile) {
    ReadModule();
    // Missing keys may be kept and bad lines passed over in this load, so neither can be the
    // reason: a file must give at least one setting. The contents are nothing, only a byte order
    // mark, blank lines and a line without "=".
    for (const std::string& content : {std::string(), std::string("\xEF\xBB\xBF"), std::string("\r\n\r\n"),
                                       std::string("not a setting\r\n")}) {
        EXPECT_NE(Refused(File(content), true).find("holds no settings"), std::string::npos) << content;
    }
}

TEST_F(SettingsFileLoadTest, AFileSavedFromTheModuleLoadsAgainAndOneBrokenValueRefusesIt) {
    ReadModule();
    const std::string saved = m_LogFolder.Folder() + "saved.BRBS";
    ASSERT_TRUE(m_Manager_->Save(dtProperties, saved).Success);
    ASSERT_TRUE(m_Manager_->Load(dtProperties, saved).Success);
    // The load above went through, while Refused expects the flag to be unset after its own
    // attempt, so it is cleared by hand.
    m_Manager_->SetPropertiesImported(false);

    std::string text = ReadWholeFile(saved);
    for (const auto& [from, to] :
         {std::pair{"GATE:CMOD.MOD=1", "GATE:CMOD.MOD=7"}, std::pair{"GATE:IN3.POL=NO", "GATE:IN3.POL=NX"}}) {
        // Both texts have to be in the saved file: if find gave npos, replace would throw
        // std::out_of_range.
        text.replace(text.find(from), std::string(from).size(), to);
    }
    // Two values are broken at once, and the one error has to name both.
    const std::string error = Refused(File(text), true);
    EXPECT_NE(error.find("GATE:CMOD.MOD: the control mode code is a whole number 0 to 5"), std::string::npos)
        << error;
    EXPECT_NE(error.find("GATE:IN3.POL: a contact type is \"NO\" or \"NC\""), std::string::npos) << error;
}

// A Tovik data file of 768 bytes whose first phone number holds a "+" inside.
std::string TovikFileWithPhone(const std::string& _Phone) {
    // The file is put together as 64 zero bytes, a 19-byte heading and four elements of 17 bytes,
    // 151 in all, then filled with zeros to its full size.
    std::string bytes(64, '\0');
    std::string name = "PHONE_NUMBERS";
    name.resize(15, ' ');
    // The braces build the string from single characters, so the zero bytes stay in it; a literal
    // would end at the first one.
    bytes += name + std::string{'\0', '\x04', '\0', '\x11'};
    for (int i = 0; i < 4; ++i) {
        std::string element(17, '\0');
        if (i == 0) {
            // An element is one length byte followed by the text: "36+301" is stored as 6 and then
            // its six characters. The phone may have at most 16 characters, or the element would
            // grow and shift the ones behind it.
            element[0] = static_cast<char>(_Phone.size());
            element.replace(1, _Phone.size(), _Phone);
        }
        bytes += element;
    }
    bytes.resize(768, '\0');
    return bytes;
}

TEST_F(SettingsFileLoadTest, ATovikFileValueThatBreaksItsRuleRefusesTheImport) {
    ReadModule();
    const auto before = Settings();
    std::vector<TTextMessage> notes;
    const TFileReport report =
        m_Manager_->ApplyTovikFile(File(TovikFileWithPhone("36+301"), "old.TVD"), notes);
    EXPECT_FALSE(report.Success);
    EXPECT_NE(ReportError(report).find("phone number"), std::string::npos) << ReportError(report);
    EXPECT_EQ(Settings(), before);
    EXPECT_FALSE(m_Manager_->PropertiesImported());

    // The same layout with the "+" in front is accepted, so the refusal above came from the value
    // and not from the form of the file.
    ASSERT_TRUE(m_Manager_->ApplyTovikFile(File(TovikFileWithPhone("+36301"), "old.TVD"), notes).Success);
    EXPECT_EQ(Setting("GATE:ENR1.PN"), "+36301");
}

} // namespace
