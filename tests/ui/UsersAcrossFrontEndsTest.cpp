// One table of users files run through both front ends: the built remoter-cli ("users set FILE")
// against a simulated module on a report socket, and the user list page's load and upload in the
// windows against a simulated module of the same users. Both must give the same verdict and leave their
// modules holding the same users.
#include "business/BusinessManager.h"
#include "business/UserRecord.h"
#include "sim/ReportSocketServer.h"
#include "support/PhoneDataFile.h"
#include "support/TempFolder.h"
#include "ui/FileDialog.h"
#include "ui/FormMain.h"
#include "ui/MainTexts.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/UserPage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Wait = 20000; // ms

struct TFileCase {
    const char* What;
    const char* FileName;
    std::string Content;
    bool Accepted;
    // The users the module holds afterwards, as "name;phone;recorder"; for a refused file, those before.
    std::set<std::string> Module;
};

TUserData ModuleUser(const std::string& _Name, const std::string& _Phone) {
    TUserData user;
    user.Name = _Name;
    user.PhoneNumber = _Phone;
    user.Recorder = "Szerelo";
    user.Gate = gA;
    return user;
}

const std::vector<TUserData> FirstUsers = {ModuleUser("Anna", "06301112222"),
                                           ModuleUser("Bela", "06302223333")};

std::string Brbu(const std::vector<std::string>& _Lines) {
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : _Lines) {
        text += line + "\r\n";
    }
    return text;
}

std::string Csv(const std::vector<std::string>& _Lines) {
    return "Index;Phone;Name;Gate;Master;AllTime;Recorder\r\n" + Brbu(_Lines).substr(3);
}

// In order: each case starts from the users the one before left.
std::vector<TFileCase> Cases() {
    const std::string name25(25, 'n');
    const std::set<std::string> good = {"Dora;06201234567;Kati", "Elek;+36305556666;BR Remoter"};
    const std::set<std::string> older = {"Győző Űr;+36301234567;BR Remoter",
                                         "Nagy Bela;06201112222;BR Remoter"};
    const std::set<std::string> csv = {"Cili;06307776666;BR Remoter", "Feri;06308889999;Gondnok"};
    return {
        {"a good users file", "good.BRBU",
         Brbu({"Dora;06201234567;Kati;False;True;True;False", "Elek;+36305556666;;True;False;True;True"}),
         true, good},
        {"a 25-character name", "long-name.BRBU",
         Brbu({"Anna;0630;R;False;True;True;False", name25 + ";0631;R;False;True;True;False"}), false, good},
        {"letters in a phone number", "letters.CSV", Csv({"1;0630abc;Anna;A;;;"}), false, good},
        {"a 22-digit phone number", "long-phone.BPD",
         PhoneDataFile({{0x00, 0x02, std::string(22, '1'), "Anna", "Kati"}}), false, good},
        {"a phone number with a trailing blank", "blank.CSV", Csv({"1;0630 ;Anna;A;;;"}), false, good},
        {"an older phone data file", "older.BPD",
         PhoneDataFile({{0x01, 0x07, "+36301234567", "Gy\xF5z\xF5 \xDBr", "<Remoter>v3.2"},
                        {0x00, 0x02, "06201112222", "Nagy Bela", "<Remoter>"}}),
         true, older},
        {"a CSV with the older program's recorder", "older.CSV",
         Csv({"1;06307776666;Cili;A+B;X;;<Remoter>", "2;06308889999;Feri;B;;X;Gondnok"}), true, csv},
        {"a CSV with a bad line", "bad-line.CSV", Csv({"1;0630;Anna;A;;;", "2;0631;Bea;C;;;"}), false, csv},
        {"a recorder that is no mark of the older program", "angle.CSV", Csv({"1;0630;Anna;A;;;<Other>"}),
         false, csv},
        {"two users of one name", "twice.BRBU",
         Brbu({"Anna;0630;R;False;True;True;False", "Anna;0631;R;False;True;True;False"}), false, csv},
    };
}

// What a module holds of its users, the program's own row left out.
std::set<std::string> UsersOf(const TModuleSimulator& _Module) {
    std::set<std::string> users;
    for (const TSimRow& row : _Module.Rows("USER")) {
        const auto value = [&](const char* _Field) { return row.Record.Value(_Field).value_or(""); };
        if (value("name") != "REMOTER") {
            users.insert(value("name") + ";" + value("phnr") + ";" + value("mphnr"));
        }
    }
    return users;
}

// The users in full, to compare the two modules field by field.
std::set<std::string> RecordsOf(const TModuleSimulator& _Module) {
    std::set<std::string> records;
    for (const TSimRow& row : _Module.Rows("USER")) {
        std::string record;
        for (const char* field : {"name", "phnr", "mphnr", "schem", "master", "out1", "out2"}) {
            record += row.Record.Value(field).value_or("") + ";";
        }
        records.insert(record);
    }
    return records;
}

class UsersAcrossFrontEndsTest : public TMainWindowFixture {
protected:
    void SetUp() override {
        TModuleSimOptions options = DemoLike();
        options.SeedUsers = 0;
        m_CliModule = std::make_unique<TModuleSimulator>(options);
        m_CliModule->SetProperty("GATE:CMOD.MOD", "3");
        m_CliDevice = std::make_unique<TSimulatedHIDDevice>(*m_CliModule);
        m_Socket = std::make_unique<TReportSocketServer>(*m_CliDevice, m_Folder.Path() / "cli.sock");

        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule(options);
        for (const TUserData& user : FirstUsers) {
            ASSERT_TRUE(m_Module->AddRow("USER", UserRecord(user)));
            ASSERT_TRUE(m_CliModule->AddRow("USER", UserRecord(user)));
        }
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        Main().sbtPhone->click();
        Page().sbtTelDownload->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    }

    void TearDown() override {
        m_Socket->Stop();
        m_CliDevice->Close();
    }

    TUserPage& Page() { return *Main().PanPhone; }

    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone &&
               Page().sbtTelUpload->isEnabled();
    }

    // remoter-cli users set FILE, as a user runs it; true when it wrote the file's users.
    bool CliSet(const std::filesystem::path& _File, std::string& _Output) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = QString::fromStdString(m_Folder.Path().string());
        environment.insert("XDG_DATA_HOME", home + "/cli-home");
        environment.insert("XDG_CONFIG_HOME", home + "/cli-config");
        environment.insert("XDG_CONFIG_DIRS", home + "/cli-common");
        cli.setProcessEnvironment(environment);
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QCoreApplication::applicationDirPath() + "/remoter-cli",
                  {"--usb-socket", QString::fromStdString(m_Socket->Path().string()), "--no-backup", "users",
                   "set", QString::fromStdString(_File.string())});
        EXPECT_TRUE(cli.waitForFinished(Wait)) << "remoter-cli did not end";
        _Output = cli.readAll().toStdString();
        EXPECT_TRUE(cli.exitCode() == 0 || cli.exitCode() == 4) << _Output;
        return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }

    // The page's load and upload; true when the module's users were replaced by the file's. A question
    // about lines that cannot be loaded is answered No, as users set without --force does.
    bool PageSet(const std::filesystem::path& _File, std::string& _Said) {
        SetNextMessageAnswer(mrNo);
        FileDialog::SetNextFileName(QString::fromStdString(_File.string()));
        Page().sbtTelLoad->click();
        if (!NextMessageAnswerPending()) {
            _Said = LastMessageText().toStdString();
            return false;
        }
        ClearNextMessageAnswer();
        SetNextMessageAnswer(mrYes);
        Page().sbtTelUpload->click();
        const QString asked = LastMessageText();
        _Said = asked.toStdString();
        if (!asked.startsWith(MainTexts::Container("TXT_TELUP_CONFIRM"))) {
            return false; // the page refused the rows
        }
        SetNextMessageAnswer(mrOk);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
        return Business().LastOutcome().Status == osSuccess;
    }

    TTempFolder m_Folder;
    std::unique_ptr<TModuleSimulator> m_CliModule;
    std::unique_ptr<TSimulatedHIDDevice> m_CliDevice;
    std::unique_ptr<TReportSocketServer> m_Socket;
};

TEST_F(UsersAcrossFrontEndsTest, EveryFileGetsOneVerdictAndLeavesBothModulesAlike) {
    for (const TFileCase& c : Cases()) {
        const auto file = m_Folder.Path() / c.FileName;
        WriteWholeFile(file, c.Content);
        std::string cliOutput;
        std::string pageSaid;
        EXPECT_EQ(CliSet(file, cliOutput), c.Accepted) << c.What << ": remoter-cli said\n" << cliOutput;
        EXPECT_EQ(PageSet(file, pageSaid), c.Accepted) << c.What << ": the page said\n" << pageSaid;
        EXPECT_EQ(UsersOf(*m_CliModule), c.Module) << c.What << ": remoter-cli said\n" << cliOutput;
        EXPECT_EQ(UsersOf(*m_Module), c.Module) << c.What << ": the page said\n" << pageSaid;
        EXPECT_EQ(RecordsOf(*m_Module), RecordsOf(*m_CliModule)) << c.What;
    }
}

// A named pipe would make either front end wait for a writer (the windows frozen, the command line deaf
// to Ctrl-C); it and a folder are refused at once, the file named, and both modules keep their users.
TEST_F(UsersAcrossFrontEndsTest, AnInputThatIsNoFileIsRefusedAtOnceByBoth) {
    const std::set<std::string> before = UsersOf(*m_Module);
    for (const char* name : {"pipe.BRBU", "pipe.CSV", "folder.BRBU"}) {
        const auto file = m_Folder.Path() / name;
        const bool pipe = std::string_view(name).starts_with("pipe");
        if (pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(file);
        }
        // Should a front end wait on the pipe after all, a writer comes after a while and goes at once,
        // ending each wait, and the test fails.
        std::atomic<bool> done = false;
        std::thread release([&] {
            for (int i = 0; !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (const int writer = pipe && i >= 100 ? open(file.c_str(), O_WRONLY | O_NONBLOCK) : -1;
                    writer >= 0) {
                    close(writer);
                }
            }
        });
        std::string cliOutput;
        std::string pageSaid;
        EXPECT_FALSE(CliSet(file, cliOutput)) << name;
        EXPECT_NE(cliOutput.find(file.string() +
                                 (pipe ? " is a named pipe (FIFO), not a file" : " is a folder, not a file")),
                  std::string::npos)
            << cliOutput;
        EXPECT_FALSE(PageSet(file, pageSaid)) << name;
        EXPECT_NE(pageSaid.find(file.string() + (pipe ? " nem fájl, hanem névvel ellátott cső (FIFO)"
                                                      : " nem fájl, hanem mappa")),
                  std::string::npos)
            << pageSaid;
        done = true;
        release.join();
        ClearNextMessageAnswer();
        EXPECT_EQ(UsersOf(*m_Module), before) << name;
        EXPECT_EQ(RecordsOf(*m_Module), RecordsOf(*m_CliModule)) << name;
    }
}

} // namespace
