/*
 * Drives TLogger through a manual clock and a temporary folder, then checks the bytes, names and
 * modes of the files it leaves. Time moves only when a test sets or advances the clock, so stamps,
 * flush times and file dates are exact. A test gets queued lines onto disk in one of two ways: it
 * advances the clock and calls RunPass, or it lets the logger go out of scope, since destruction
 * writes what is still queued. That is why many loggers live in an inner block or a temporary, and
 * why the file is read only after that.
 */
#include "common/Logger.h"

#include "common/CommonMethods.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

// Splits at CR LF only, so a lone CR or LF stays inside its line. "a\r\nb\r\n" gives "a" and "b"
// and leaves start at 6, the size of the text. Text after the last CR LF is not returned but fails
// the check below, which catches a half-written line. An empty file gives no lines and passes.
std::vector<std::string> Lines(const std::filesystem::path& _File) {
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(_File);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the file must end with CR LF";
    return lines;
}

// The clock starts at 13:05:07.089 on 31 January 2024, which is why the tests look for the file
// date 20240131 and the stamp 13:05:07:089. Loggers made in the same test share this clock.
class LoggerTest : public ::testing::Test {
protected:
    std::shared_ptr<TManualClock> m_Clock =
        std::make_shared<TManualClock>(LocalDateTime(2024, 1, 31, 13, 5, 7, 89));
    TTempFolder m_Folder;
    // Folder() has to end with a separator for this to name a subfolder. The fixture does not
    // create Logs, so the logger has to, and a test can block it by putting a plain file there.
    std::string LogFolder() const { return m_Folder.Folder() + "Logs/"; }
    std::filesystem::path LogFile(const std::string& _Date) const {
        return LogFolder() + _Date + "_remoter.log";
    }
    std::unique_ptr<TLogger> MakeLogger(const std::string& _Configuration = "",
                                        std::uintmax_t _DaySizeLimit = TLogger::DaySizeLimit) {
        return std::make_unique<TLogger>(LogFolder(), "remoter", _Configuration, m_Clock, _DaySizeLimit);
    }
};

// The mask keeps the set-id and sticky bits as well as the nine access bits, so comparing with an
// exact mode also fails on a stray special bit.
std::filesystem::perms Mode(const std::filesystem::path& _Path) {
    return std::filesystem::status(_Path).permissions() & std::filesystem::perms::mask;
}

// The type column is 8 wide, so ltWarning loses its last letter, and the sender column is 45 wide.
// Both are padded when short and cut when long. Width counts characters, not bytes: "Küldő" takes
// 7 bytes in UTF-8 but is padded as 5. A CR LF pair inside a text is written as the four visible
// characters \r\n so that an entry stays on one line, while a lone CR or LF goes through
// unchanged. LogSimple writes the time but neither type nor sender.
TEST_F(LoggerTest, WritesTheBannerAndTheFixedWidthColumnsByteForByte) {
    {
        auto logger = MakeLogger();
        logger->Log(ltWarning, "Execute (ConnectionManager)", "first\r\nstack\rlone CR\nlone LF");
        logger->Log(ltInfo, "A sender that is far longer than forty-five characters in all", "x");
        logger->Log(ltError, "Küldő", "ő");
        logger->Log(ltEvent, "", "");
        logger->LogSimple("simple\r\ntext");
    }
    const std::string rule(83, '-');
    const std::string expected =
        "13:05:07:089 | " + rule + "\r\n" +
        "13:05:07:089 | -------------------------------------- start "
        "--------------------------------------\r\n" +
        "13:05:07:089 | " + rule + "\r\n" + "13:05:07:089 | -> " + GetExecutablePath() + "\r\n" +
        "13:05:07:089 | -> v5.0.3.897\r\n"
        "13:05:07:089 | ltWarnin | Execute (ConnectionManager)                   | "
        "first\\r\\nstack\rlone CR\nlone LF\r\n"
        "13:05:07:089 | ltInfo   | A sender that is far longer than forty-five c | x\r\n"
        "13:05:07:089 | ltError  | Küldő                                         | ő\r\n"
        "13:05:07:089 | ltEvent  |                                               | \r\n"
        "13:05:07:089 | simple\\r\\ntext\r\n";
    EXPECT_EQ(ReadWholeFile(LogFile("20240131")), expected);
}

struct TFlagCase {
    const char* Name;
    const char* Configuration; // content of the configuration file, nullptr for none
    TLogType Type;
    bool Written;
};

class LoggerFlagTest : public LoggerTest, public ::testing::WithParamInterface<TFlagCase> {};

TEST_P(LoggerFlagTest, TypeFlagsComeFromTheLoggingSection) {
    const TFlagCase& c = GetParam();
    // The path is handed to the logger even when no file is written there; that is how the nullptr
    // cases test a missing configuration.
    const std::string configuration = m_Folder.Folder() + "remoter.ini";
    if (c.Configuration) {
        WriteWholeFile(configuration, c.Configuration);
    }
    // The temporary logger is destroyed at the end of this statement, so the file is complete
    // before the next line reads it. The banner is written whatever the flags say, so the file
    // exists even when the entry is suppressed.
    MakeLogger(configuration)->Log(c.Type, "Sender", "the entry");
    EXPECT_EQ(ReadWholeFile(LogFile("20240131")).find("the entry") != std::string::npos, c.Written);
}

// The default depends on whether there is a file at all. With none, ltStatus is off and ltDebug is
// on; with a file that lacks the flag, or even the whole section, the flag counts as 1 and
// ltStatus is on. A number other than 1, such as 2, turns a type off, whereas text that is no
// number falls back to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerFlagTest,
    ::testing::Values(TFlagCase{"NoFileStatusOff", nullptr, ltStatus, false},
                      TFlagCase{"NoFileDebugOn", nullptr, ltDebug, true},
                      TFlagCase{"SectionWithoutTheFlagStatusOn", "[Logging]\nInfo=1\n", ltStatus, true},
                      TFlagCase{"NoSectionStatusOn", "[USB]\nAuto=True\n", ltStatus, true},
                      TFlagCase{"ZeroTurnsOff", "[Logging]\nStatus=0\n", ltStatus, false},
                      TFlagCase{"NamesIgnoreCaseAndTwoIsOff", "[logging]\ndebug=2\n", ltDebug, false},
                      // not a number: the default, 1
                      TFlagCase{"NotANumberIsOn", "[Logging]\nWarning=yes\n", ltWarning, true},
                      TFlagCase{"BlanksAroundTheNumber", "[Logging]\nError= 1 \n", ltError, true}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(LoggerTest, FirstWriteComesTenSecondsAfterStartThenEverySecond) {
    auto logger = MakeLogger();
    logger->Log(ltInfo, "S", "early");
    m_Clock->Advance(std::chrono::seconds(9));
    logger->RunPass();
    EXPECT_FALSE(std::filesystem::exists(LogFile("20240131")));
    // 9 s + 1.5 s = 10.5 s since the start, just past the ten-second wait. The 6 lines are the
    // banner's five and "early".
    m_Clock->Advance(std::chrono::milliseconds(1500));
    logger->RunPass();
    EXPECT_EQ(Lines(LogFile("20240131")).size(), 6u);
    logger->Log(ltInfo, "S", "later");
    // Half a second after the last write the pass leaves "later" in the queue. The next step
    // brings the gap to 1.1 s, and the seventh line appears.
    m_Clock->Advance(std::chrono::milliseconds(500));
    logger->RunPass();
    EXPECT_EQ(Lines(LogFile("20240131")).size(), 6u) << "no flush within the second";
    m_Clock->Advance(std::chrono::milliseconds(600));
    logger->RunPass();
    EXPECT_EQ(Lines(LogFile("20240131")).size(), 7u);
}

TEST_F(LoggerTest, ContinuesInANewFileAfterMidnight) {
    // Set before the logger is made, so that its first file belongs to 28 February. 2024 is a leap
    // year, so the next day is the 29th.
    m_Clock->Set(LocalDateTime(2024, 2, 28, 23, 59, 40));
    {
        auto logger = MakeLogger();
        logger->Log(ltInfo, "S", "a");
        // 15 s after the start, so the first write is due and "a" reaches the old file together
        // with the banner.
        m_Clock->Set(LocalDateTime(2024, 2, 28, 23, 59, 55));
        logger->RunPass();
        logger->Log(ltInfo, "S", "b");
        m_Clock->Set(LocalDateTime(2024, 2, 29, 0, 0, 1));
        logger->RunPass(); // the old day's file takes what was queued up to this pass
        logger->Log(ltInfo, "S", "c");
        // Two seconds after the previous pass, so another write is due and "c" goes to the new
        // file. "d" gets there when the logger is destroyed.
        m_Clock->Set(LocalDateTime(2024, 2, 29, 0, 0, 3));
        logger->RunPass();
        logger->Log(ltInfo, "S", "d");
    }
    const auto oldDay = Lines(LogFile("20240228"));
    // Five banner lines, then "a" and "b". The banner belongs to the start of the logger, not to
    // the file, so the new day's file holds just "c" and "d".
    ASSERT_EQ(oldDay.size(), 7u);
    EXPECT_TRUE(oldDay[5].ends_with("| a"));
    EXPECT_TRUE(oldDay[6].ends_with("| b"));
    const auto newDay = Lines(LogFile("20240229"));
    ASSERT_EQ(newDay.size(), 2u);
    EXPECT_TRUE(newDay[0].starts_with("00:00:01:000 | ltInfo ") && newDay[0].ends_with("| c"));
    EXPECT_TRUE(newDay[1].ends_with("| d"));
}

TEST_F(LoggerTest, AFullBufferIsEmptiedAndMarked) {
    {
        auto logger = MakeLogger();
        // Starting at 5 leaves exactly BufferLimit lines queued after the loop. No pass runs in
        // this test, so nothing drains the queue in between.
        for (std::size_t i = 5; i < TLogger::BufferLimit; ++i) { // the banner holds five lines
            logger->LogSimple("filler");
        }
        // The limit is compared before a line is added. This line still finds BufferLimit entries
        // and is queued; "last" finds one more than that, so the queue is dropped, the marker goes
        // in, and "last" follows it.
        logger->LogSimple("one line more than the limit, still queued");
        logger->LogSimple("last");
    }
    const auto lines = Lines(LogFile("20240131"));
    ASSERT_EQ(lines.size(), 2u);
    // The marker has its own layout, with a full date and no column separators. The pattern checks
    // the shape of the stamp, not its value.
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\dTLog\.Buffer\.Clear\.\.\.)")))
        << lines[0];
    EXPECT_EQ(lines[1], "13:05:07:089 | last");
}

TEST_F(LoggerTest, LongLinesFillTheBufferByTheirBytes) {
    const std::string longLine(64 * 1024, 'x');
    {
        auto logger = MakeLogger();
        // Runs one time more than whole long lines fit into the limit, so their bytes alone exceed
        // it, although the number of lines stays small.
        for (std::size_t bytes = 0; bytes <= TLogger::BufferByteLimit; bytes += longLine.size()) {
            logger->LogSimple(longLine);
        }
        logger->LogSimple("last");
    }
    const auto lines = Lines(LogFile("20240131"));
    ASSERT_FALSE(lines.empty());
    // The point at which the queue is dropped also depends on the banner and the stamps, so some
    // long lines may follow the marker. The test therefore sets an upper bound on the count and
    // pins only the first and the last line.
    EXPECT_LT(lines.size(), TLogger::BufferByteLimit / longLine.size());
    EXPECT_TRUE(std::regex_match(lines.front(), std::regex(R"(.*TLog\.Buffer\.Clear\.\.\.)")))
        << lines.front();
    EXPECT_EQ(lines.back(), "13:05:07:089 | last");
}

TEST_F(LoggerTest, KeepsEveryLineOfConcurrentWritersInTheirOrder) {
    constexpr int Writers = 6;
    constexpr int LinesEach = 4000;
    {
        auto logger = MakeLogger();
        std::atomic<bool> writing{true};
        std::thread flusher([&] {
            while (writing) {
                // More than the ten-second start delay, so that a write is due at each pass and
                // flushing really competes with the writers.
                m_Clock->Advance(std::chrono::seconds(11));
                logger->RunPass();
            }
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < LinesEach; ++i) {
                    logger->Log(ltDebug, "Writer " + std::to_string(w), std::to_string(i));
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
        // Cleared only after the writers have been joined, so flushing goes on for as long as they
        // log. The flusher is joined inside the block because it uses the logger by reference;
        // destroying the logger then writes what is left.
        writing = false;
        flusher.join();
    }
    // Banner lines do not match and are skipped. The writer number is a single digit here, so
    // Writers must not exceed 10.
    const std::regex entry(R"(\d\d:\d\d:\d\d:\d{3} \| ltDebug  \| Writer (\d) +\| (\d+))");
    // next[w] is the number expected from writer w. A lost, doubled or swapped line makes the
    // comparison fail, and the total of 6 * 4000 = 24000 catches lines missing from the end.
    std::vector<int> next(Writers, 0);
    std::size_t entries = 0;
    for (const auto& folderEntry : std::filesystem::directory_iterator(LogFolder())) {
        for (const auto& line : Lines(folderEntry.path())) {
            std::smatch match;
            if (std::regex_match(line, match, entry)) {
                const int writer = std::stoi(match[1]);
                EXPECT_EQ(std::stoi(match[2]), next[writer]++) << "writer " << writer;
                ++entries;
            }
        }
    }
    EXPECT_EQ(entries, std::size_t{Writers * LinesEach});
}

TEST_F(LoggerTest, KeepsLinesQueuedWhileTheFolderCannotBeOpened) {
    // A plain file with the folder's name makes it impossible to create the folder, so the first
    // write that falls due fails.
    WriteWholeFile(m_Folder.Path() / "Logs", "a file where the log folder should be");
    auto logger = MakeLogger();
    logger->Log(ltError, "S", "while blocked");
    m_Clock->Advance(std::chrono::seconds(11));
    logger->RunPass();
    EXPECT_FALSE(logger->Terminated());
    std::filesystem::remove(m_Folder.Path() / "Logs");
    logger->Log(ltError, "S", "after");
    // The failed write must neither end the logger nor empty its queue. Once the obstacle is gone,
    // the next due pass writes the five banner lines, "while blocked" and "after", in that order.
    m_Clock->Advance(std::chrono::seconds(2));
    logger->RunPass();
    const auto lines = Lines(LogFile("20240131"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].ends_with(std::string(83, '-')));
    EXPECT_TRUE(lines[5].ends_with("| while blocked"));
    EXPECT_TRUE(lines[6].ends_with("| after"));
}

TEST_F(LoggerTest, CreatingAndDestroyingAtOnceStillWritesTheBanner) {
    // The unnamed logger dies at the end of this statement, before any pass and long before the
    // ten seconds are over, so only its destruction can write the five lines.
    MakeLogger();
    EXPECT_EQ(Lines(LogFile("20240131")).size(), 5u);
}

TEST_F(LoggerTest, NoLineHoldsTheAccessPointPassword) {
    {
        auto logger = MakeLogger();
        // The value after PW= is replaced up to the line break, and the break itself is kept: the
        // CR LF shows up as visible \r\n after the three stars. In the LogSimple text below, a
        // lone CR separates the user name, which stays readable, from the masked password.
        logger->Log(ltDebug, "Write (Channel)", "Index = 6, Data = PROP => GPRS:APN1.PW=Secret123\r\n");
        logger->Log(ltError, "Run (DataSlot)", "The link did not take the request: GPRS:APN1.PW=Secret123");
        logger->LogSimple("GPRS:APN1.UN=anna\rGPRS:APN1.PW=Secret123");
    }
    const std::string text = ReadWholeFile(LogFile("20240131"));
    EXPECT_EQ(text.find("Secret123"), std::string::npos) << text;
    EXPECT_NE(text.find("Data = PROP => GPRS:APN1.PW=***\\r\\n"), std::string::npos) << text;
    EXPECT_NE(text.find("GPRS:APN1.UN=anna\rGPRS:APN1.PW=***"), std::string::npos) << text;
}

// The umask of the process takes nothing from the modes and adds nothing to them.
class LoggerModeTest : public LoggerTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(LoggerModeTest, TheFolderAndTheFilesAreTheOwnersOnly) {
    // The umask holds for the whole process, so the old one is put back before the checks. It is
    // changed before the logger exists because folder and file are made during the logger's life.
    // Creation modes alone would not do: umask 0777 would strip every right and umask 0 would
    // strip none, yet the result must be 0700 and 0600 for both.
    const mode_t previous = ::umask(GetParam());
    {
        auto logger = MakeLogger();
        logger->Log(ltInfo, "S", "x");
    }
    ::umask(previous);
    EXPECT_EQ(Mode(LogFolder()), std::filesystem::perms::owner_all);
    EXPECT_EQ(Mode(LogFile("20240131")),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(Umasks, LoggerModeTest, ::testing::Values(mode_t{0}, mode_t{022}, mode_t{0777}),
                         [](const ::testing::TestParamInfo<mode_t>& _Info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // mode is written as three octal digits: 022 becomes "Umask022".
                             char name[16];
                             std::snprintf(name, sizeof name, "Umask%03o",
                                           static_cast<unsigned>(_Info.param));
                             return std::string(name);
                         });

TEST_F(LoggerTest, AtStartDeletesItsOwnFilesOlderThanThirtyDays) {
    std::filesystem::create_directories(LogFolder());
    // Seen from 31 January 2024, 31 December is 31 days back and 1 January is 30, which is still
    // kept. The age must come from the date in the name, since the test has only just written
    // these files.
    const std::vector<std::string> deleted = {"20231231_remoter.log", "20230101_remoter.log"};
    // Apart from the first, these miss the name pattern in one way each: another program's name,
    // an extra ending, a date of seven digits, no date at all.
    const std::vector<std::string> kept = {"20240101_remoter.log", // 30 days old
                                           "20231231_module.log", "20231231_remoter.log.txt",
                                           "2023123_remoter.log", "notes.txt"};
    for (const auto& name : deleted) {
        WriteWholeFile(LogFolder() + name, "old");
    }
    for (const auto& name : kept) {
        WriteWholeFile(LogFolder() + name, "kept");
    }
    MakeLogger();
    for (const auto& name : deleted) {
        EXPECT_FALSE(std::filesystem::exists(LogFolder() + name)) << name;
    }
    for (const auto& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(LogFolder() + name)) << name;
    }
}

TEST_F(LoggerTest, ADaysFileStopsAtTheSizeLimitWithOneLineSayingSo) {
    constexpr std::uintmax_t Limit = 3000;
    const std::string note = "This day's log file has reached its size limit of 3000 bytes; nothing more is "
                             "written to it today.";
    // An entry takes 116 bytes: 12 for the time, 8 for the type, 45 for the sender, 40 for the
    // text, 9 for three separators and 2 for CR LF. Five passes of ten entries make 5800 bytes,
    // well over the limit of 3000. One fill moves the clock by 55 s, so both runs stay within the
    // same day.
    const auto fill = [&](TLogger& _Logger) {
        for (int pass = 0; pass < 5; ++pass) {
            for (int i = 0; i < 10; ++i) {
                _Logger.Log(ltInfo, "S", std::string(40, 'a' + static_cast<char>(pass)));
            }
            m_Clock->Advance(std::chrono::seconds(11));
            _Logger.RunPass();
        }
    };
    {
        auto logger = MakeLogger("", Limit);
        fill(*logger);
    }
    {
        // The second logger finds the day's file already full. It must add neither its banner nor
        // a second note, which the count of 1 below proves.
        auto restarted = MakeLogger("", Limit);
        fill(*restarted);
    }
    const auto lines = Lines(LogFile("20240131"));
    EXPECT_LE(std::filesystem::file_size(LogFile("20240131")), Limit);
    // The file may stop short of the limit only by about the room that an entry or the note needs;
    // stopping much earlier would fail here.
    EXPECT_GT(std::filesystem::file_size(LogFile("20240131")), Limit - 200);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" | " + note)) << lines.back();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [&](const auto& _Line) { return _Line.ends_with(note); }),
        1);
    // The limit belongs to one day's file, so a new date gives a new file that takes entries
    // again.
    m_Clock->Set(LocalDateTime(2024, 2, 1, 9, 0, 0));
    MakeLogger("", Limit)->Log(ltInfo, "S", "the next day");
    EXPECT_TRUE(Lines(LogFile("20240201")).back().ends_with("| the next day"));
}

TEST_F(LoggerTest, AFolderThatCannotBeWrittenIsWarnedAboutOnceAndTheLoggersGoOn) {
    WriteWholeFile(m_Folder.Path() / "Logs", "a file where the log folder should be");
    ::testing::internal::CaptureStderr();
    {
        auto logger = MakeLogger();
        // Uses the same blocked folder and the same clock, so both loggers fail in each round.
        // Still, only one warning may come out for the two of them.
        TLogger module(LogFolder(), "module", "", m_Clock);
        for (int pass = 0; pass < 3; ++pass) {
            logger->Log(ltError, "S", "line");
            module.Log(ltInfo, "S", "line");
            m_Clock->Advance(std::chrono::seconds(11));
            logger->RunPass();
            module.RunPass();
        }
        EXPECT_FALSE(logger->Terminated());
    }
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    // regex_match has to cover the whole captured text and [^\n] cannot cross a line end, so a
    // second warning, or any other output, fails the test.
    EXPECT_TRUE(std::regex_match(warnings, std::regex("[^\n]*: warning: the log folder [^\n]*Logs cannot be "
                                                      "written \\([^\n]*\\); going on without a log\n")))
        << warnings;
}

} // namespace
