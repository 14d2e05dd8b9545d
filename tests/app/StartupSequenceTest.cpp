/*
 * Checks that TStartupSequence sets up the logger, languages and connection manager around a front
 * end and takes them down again, also after an exception. Each test passes Run a small callback in
 * place of the windows and reads the log file after Run has returned, when the logger is gone and
 * its entries are on disk. The configuration files are written before Run, since the logger takes
 * its switches from them.
 */
#include "app/StartupSequence.h"

#include "common/CommonMethods.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "support/PollMainThread.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Returns the first log in the folder with the program's suffix, or an empty text without one. A
// search for an unwanted line also succeeds on an empty text, so the tests pair it with a line
// that must be there.
std::string TodaysLog() {
    for (const auto& entry : std::filesystem::directory_iterator(TStartupSequence::LogFolder())) {
        if (entry.path().string().ends_with("_remoter.log")) {
            return ReadWholeFile(entry.path());
        }
    }
    return {};
}

class StartupSequenceTest : public ::testing::Test {
protected:
    TQueueDispatcher m_MainThread;
};

TEST_F(StartupSequenceTest, RunsTheFrontEndBetweenStartAndShutdown) {
    TStartupSequence sequence("remoter", m_MainThread);
    const int exitCode = sequence.Run([&] {
        EXPECT_NE(g_Logger, nullptr);
        EXPECT_NE(g_LanguageManager, nullptr);
        // The data slot may not exist yet when the front end is called, so the check waits up to
        // ten seconds for it.
        EXPECT_TRUE(PollMainThread(
            m_MainThread, [&] { return sequence.ConnectionManager().DataSlot() != nullptr; },
            std::chrono::seconds(10)))
            << "the connection manager runs";
        AppLog(ltInfo, "FrontEnd (Test)", "running");
        // An arbitrary code other than 0 and 1, to show that Run passes on the front end's own
        // result.
        return 7;
    });
    EXPECT_EQ(exitCode, 7);
    // The globals are set only while Run is active; both must be null again afterwards.
    EXPECT_EQ(g_Logger, nullptr);
    EXPECT_EQ(g_LanguageManager, nullptr);
    const std::string log = TodaysLog();
    EXPECT_NE(log.find("-------------------------------------- start ---"), std::string::npos);
    // The ten spaces are the log's column padding after the method name, so a change to the log
    // layout breaks this search.
    EXPECT_NE(log.find("DoBeforeDestroy (ConnectionManager)" + std::string(10, ' ') + " | Finalize ready"),
              std::string::npos)
        << "the connection manager is freed before the logger";
    EXPECT_NE(log.find("FrontEnd (Test)"), std::string::npos) << "the logger is freed last and flushes";
}

TEST_F(StartupSequenceTest, BeforeTheUsersConfigurationExistsTheSeedDecidesWhatIsLogged) {
    TStartupSequence sequence("remoter", m_MainThread);
    const std::filesystem::path seed = sequence.Configuration().CommonFileName();
    ASSERT_FALSE(sequence.Configuration().Exists());
    // The common data folder need not exist yet, and the seed cannot be written without it.
    std::filesystem::create_directories(seed.parent_path());
    WriteWholeFile(seed, "[Logging]\r\nDebug=0\r\n");
    sequence.Run([] {
        AppLog(ltDebug, "FrontEnd (Test)", "a traffic line");
        AppLog(ltInfo, "FrontEnd (Test)", "an info line");
        return 0;
    });
    // Removed so that a later test sharing the folder is not seeded with Debug=0.
    std::filesystem::remove(seed);
    const std::string log = TodaysLog();
    EXPECT_EQ(log.find("a traffic line"), std::string::npos);
    EXPECT_NE(log.find("an info line"), std::string::npos);
}

TEST_F(StartupSequenceTest, AnEscapingErrorIsLoggedAndStillShutsDown) {
    TStartupSequence sequence("remoter", m_MainThread);
    // The callback never returns a value, so its return type must be spelled out; Run turns the
    // exception into exit code 1.
    const int exitCode = sequence.Run([]() -> int { throw std::runtime_error("the front end failed"); });
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(g_Logger, nullptr);
    EXPECT_EQ(g_LanguageManager, nullptr);
    const std::string log = TodaysLog();
    EXPECT_NE(log.find("| ltError  | Run (StartupSequence)"), std::string::npos);
    EXPECT_NE(log.find("the front end failed"), std::string::npos);
}

TEST_F(StartupSequenceTest, TheLoggerTakesItsSwitchesFromTheConfigurationFile) {
    TStartupSequence sequence("remoter", m_MainThread);
    // Here the per-user file exists beforehand, so its own switch counts rather than a seed's.
    WriteWholeFile(sequence.Configuration().FileName(), "[Logging]\nDebug=0\n");
    sequence.Run([] {
        AppLog(ltDebug, "FrontEnd (Test)", "debug entry");
        AppLog(ltStatus, "FrontEnd (Test)", "status entry");
        return 0;
    });
    const std::string log = TodaysLog();
    // Debug=0 silences ltDebug entries only; the status entry still gets through.
    EXPECT_EQ(log.find("debug entry"), std::string::npos);
    EXPECT_NE(log.find("status entry"), std::string::npos);
}

} // namespace
