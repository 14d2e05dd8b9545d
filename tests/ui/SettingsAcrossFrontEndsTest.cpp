// One list of settings files through both front ends: `remoter-cli settings set FILE` against one
// simulated module, the settings page's load and upload against another that starts alike. Both must
// take or refuse each file, and leave their modules holding the same settings.
#include "business/BusinessManager.h"
#include "storage/SettingsV2Key.h"
#include "support/TempFolder.h"
#include "transport/HIDBackend.h"
#include "ui/CliAgainstModule.h"
#include "ui/FileDialog.h"
#include "ui/FormMain.h"
#include "ui/MainTexts.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/SettingsPage.h"

#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

constexpr int Wait = 20000; // ms

void Prepare(TModuleSimulator& _Module) {
    _Module.SetProperty("GATE:CMOD.MOD", "3");
    _Module.SetProperty("GATE:CMOD.X", "12");
    _Module.SetProperty("GATE:IN1.SEN", "1500");
    _Module.SetProperty("GATE:IN2.SMS", "Kapu");
    _Module.SetProperty("GATE:IN4.SEN", "3000");
}

std::string Replaced(std::string _Text, const std::string& _From, const std::string& _To) {
    const auto at = _Text.find(_From);
    return at == std::string::npos ? _Text : _Text.replace(at, _From.size(), _To);
}

// A line of the file by its start, replaced by _To (nothing removes it).
std::function<std::string(std::string)> Line(const std::string& _Start, const std::string& _To) {
    return [=](std::string _Text) {
        const auto at = _Text.find(_Start);
        const auto end = _Text.find("\r\n", at) + 2;
        return _Text.replace(at, end - at, _To.empty() ? std::string() : _To + "\r\n");
    };
}

struct TCase {
    const char* Name;
    std::function<std::string(std::string)> Edit; // of the file saved from the module
    bool LoadRest;                                // the user chooses to load what can be read
    bool Accepted;
};

// Every property and the schedule's rows, as the module holds them.
std::vector<std::string> ModuleState(const TModuleSimulator& _Module) {
    std::vector<std::string> state;
    for (const std::string_view key : SettingsV2Keys) {
        state.push_back(std::string(key) + "=" + _Module.Property(key).value_or("?"));
    }
    for (const TSimRow& row : _Module.Rows("SCHEMAS")) {
        for (const auto& [name, value] : row.Record.Fields()) {
            state.push_back(name + "=" + value);
        }
    }
    return state;
}

class SettingsAcrossFrontEndsTest : public TMainWindowFixture {
protected:
    // The module's settings file, as remoter-cli saves it.
    std::string SavedFile() {
        TCliAgainstModule cli(DemoLike());
        Prepare(cli.Module());
        const std::string file = m_Folder.Folder() + "saved.BRBS";
        EXPECT_EQ(cli.Run({"settings", "get", "-o", QString::fromStdString(file)}).ExitCode, 0);
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone;
    }

    // The page's verdict: whether the file was taken.
    bool ThroughThePage(const std::string& _File, bool _LoadRest) {
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        Prepare(*m_Module);
        StartProgram();
        EXPECT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        EXPECT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        TSettingsPage& page = *Main().PanModulSettings;
        SetNextMessageAnswer(_LoadRest ? mrYes : mrNo); // a question on lines that cannot be read
        FileDialog::SetNextFileName(QString::fromStdString(_File));
        page.sbtMsLoad->click();
        ClearNextMessageAnswer(); // an error box was answered, or nothing was asked
        if (!Business().PropertiesImported()) {
            return false;
        }
        SetNextMessageAnswer(mrYes);
        page.sbtMsUpload->click();
        if (LastMessageText().contains(MainTexts::Container("TXT_MSUP_NOTHING"))) {
            return true;
        }
        SetNextMessageAnswer(mrOk);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
        return true;
    }

    TTempFolder m_Folder;
};

TEST_F(SettingsAcrossFrontEndsTest, BothTakeOrRefuseEachFileAndLeaveTheSameSettings) {
    const std::string saved = SavedFile();
    ASSERT_FALSE(saved.empty());
    const auto keep = [](std::string _Text) { return _Text; };
    const std::vector<TCase> cases = {
        {"one text changed", Line("GATE:IN3.SMS=", "GATE:IN3.SMS=Riasztás"), false, true},
        {"as saved", keep, false, true},
        {"a sensitivity the page cannot show", Line("GATE:IN4.SEN=", "GATE:IN4.SEN=10"), false, true},
        {"a mode code the page has no mode for", Line("GATE:CMOD.MOD=", "GATE:CMOD.MOD=1"), false, true},
        {"the period changed", Line("SCH.BGN=", "SCH.BGN=06"), false, true},
        {"a contact type broken", Line("GATE:IN2.POL=", "GATE:IN2.POL=NX"), false, false},
        {"a key missing", Line("GATE:CMOD.Y=", ""), false, false},
        {"a line without a value, not loaded", [](std::string _Text) { return _Text + "GATE:IN1.SMS\r\n"; },
         false, false},
        {"a line without a value, the rest loaded",
         [](std::string _Text) {
             return Replaced(_Text, "GATE:IN3.SMS=", "GATE:IN3.SMS=Más") + "GATE:IN1.SMS\r\n";
         },
         true, true},
        {"no settings at all", [](std::string) { return std::string(); }, false, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string file = m_Folder.Folder() + "case.BRBS";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << test.Edit(saved);

        TCliAgainstModule cli(DemoLike());
        Prepare(cli.Module());
        QStringList arguments{"settings", "set", QString::fromStdString(file)};
        if (test.LoadRest) {
            arguments << "--force";
        }
        const TCliAgainstModule::TResult result = cli.Run(arguments);
        EXPECT_EQ(result.ExitCode, test.Accepted ? 0 : 4) << result.Err;

        EXPECT_EQ(ThroughThePage(file, test.LoadRest), test.Accepted);
        EXPECT_EQ(ModuleState(cli.Module()), ModuleState(*m_Module));
        StopProgram();
        SetHIDBackend(nullptr);
        m_Endpoint.reset();
        m_Device.reset();
        m_SettingsDownloads = 0;
    }
}

} // namespace
