#include "sim/ModuleSimulator.h"

#include "BuildSettings.h"
#include "common/CRC.h"
#include "common/MD5.h"
#include "sim/SimDateTime.h"
#include "support/ManualClock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// An answer's payload stands directly before this ending, so a request that is accepted but has
// nothing to report is answered by these bytes alone, which Ok("") builds.
constexpr std::string_view OK_END = "\r\nOK\r\n";
constexpr std::string_view ERROR_LINE = "\r\nERROR\r\n";
// Ends in a bare LF, while most other requests here end in CR LF; both are accepted. The pieces
// test relies on the LF being the last single byte.
constexpr std::string_view COUNT_USERS = "USER::::[*]::__ROWCNT?,__ROWMAX?\n";
// The index and 17 columns of the row that a new module starts with. The index is 0, so comparing
// against this text also checks that numbering began at 0.
constexpr std::string_view REMOTER_ROW = "<0><REMOTER><><REMOTER><><A><0><0><1><1><><><><><0><0><0><0>\r";

std::string Ok(std::string_view _Answer) {
    return std::string(_Answer) + std::string(OK_END);
}

// Joins the replies of one channel in order and drops those of other channels. No reply at all and
// a reply without bytes both give an empty string, so tests that must see silence look at Replies
// itself.
std::string BytesOn(const TSimResult& _Result, std::uint16_t _Channel) {
    std::string bytes;
    for (const TSimReply& reply : _Result.Replies) {
        if (reply.Channel == _Channel) {
            bytes += reply.Bytes;
        }
    }
    return bytes;
}

// Sends one piece on the command channel. The piece need not be a whole line: an unfinished one
// returns an empty string and stays pending in the simulator for the next call.
std::string Ask(TModuleSimulator& _Sim, std::string_view _Line) {
    return BytesOn(_Sim.Receive(6, _Line), 6);
}

// The first number is the lowest row index wanted, not a count of rows to skip. SelectPage("USER",
// "", 0, 20) gives "USER::::[+0,20]::{<__INDEXL()?><()?>}" and CR LF, where the empty filter
// matches every row.
std::string SelectPage(std::string_view _Table, std::string_view _Filter, int _First, int _Count) {
    return std::string(_Table) + "::" + std::string(_Filter) + "::[+" + std::to_string(_First) + "," +
           std::to_string(_Count) + "]::{<__INDEXL()?><()?>}\r\n";
}

// A USER row of a user added with only a name and a phone number.
std::string UserRow(int _Index, std::string_view _Name, std::string_view _Phone) {
    std::string row =
        "<" + std::to_string(_Index) + "><" + std::string(_Name) + "><" + std::string(_Phone) + ">";
    // The table has 17 columns after the index. Name and phone are already written, which leaves
    // 15 that were not given in the add and read back empty.
    for (int i = 0; i < 15; ++i) {
        row += "<>";
    }
    return row + "\r";
}

// Takes the calendar fields as system clock time without any time zone shift, which is why the
// tests can compare them directly with the text the module prints.
TDateTime At(int _Year, unsigned _Month, unsigned _Day, int _Hour, int _Minute, int _Second) {
    using namespace std::chrono;
    return sys_days(year(_Year) / month(_Month) / day(_Day)) + hours(_Hour) + minutes(_Minute) +
           seconds(_Second);
}

// A module whose clocks stand still at 2024.03.01. 12:00:00 until the test moves them.
class ModuleSimAtFixedTime : public testing::Test {
protected:
    // The simulator and the fixture hold the same clock object, so a later m_Clock->Advance is
    // seen by the simulator without setting the clock again.
    ModuleSimAtFixedTime() { m_Sim.SetClock(m_Clock); }

    std::shared_ptr<TManualClock> m_Clock = std::make_shared<TManualClock>(At(2024, 3, 1, 12, 0, 0));
    TModuleSimulator m_Sim;
};

// Empty classes, because TEST_F takes the suite name from the fixture class. Each gives its group
// of tests a name of its own on the same set-up.
class ModuleSimClock : public ModuleSimAtFixedTime {};
class ModuleSimStatus : public ModuleSimAtFixedTime {};
class ModuleSimJournal : public ModuleSimAtFixedTime {};

// --- Identification and properties -------------------------------------------------------------------

TEST(ModuleSimIdentification, AnswersTheQueriesOfTheConnectSequence) {
    TModuleSimOptions options;
    options.Uid = "A1B2-C3D4";
    TModuleSimulator sim(options);
    EXPECT_EQ(Ask(sim, "PROP => Version:HW_Description?\r\n"), Ok("Version:HW_Description=BRM2L*#5"));
    EXPECT_EQ(Ask(sim, "PROP => ID:UID?\r\n"), Ok("ID:UID=A1B2-C3D4"));
    EXPECT_FALSE(sim.GoodbyeReceived());
    // This assignment is the goodbye of the connection. It is answered like any other, and the
    // flag is checked before and after to show that the earlier queries did not raise it.
    EXPECT_EQ(Ask(sim, "PROP => REM:STOP=1\r\n"), Ok(""));
    EXPECT_TRUE(sim.GoodbyeReceived());
}

TEST(ModuleSimIdentification, KeepsTheIdentityReadOnly) {
    TModuleSimulator sim;
    // Both keys exist and can be queried, so the error comes from the attempt to assign them and
    // not from an unknown key.
    EXPECT_EQ(Ask(sim, "PROP => Version:HW_Description=BRM1*#5\r\n"), ERROR_LINE);
    EXPECT_EQ(Ask(sim, "PROP => ID:UID=other\r\n"), ERROR_LINE);
    EXPECT_EQ(sim.Property("Version:HW_Description"), "BRM2L*#5");
}

TEST(ModuleSimProperties, AnswersFactoryValues) {
    TModuleSimulator sim;
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.MOD?\r\n"), Ok("GATE:CMOD.MOD=1"));
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.Y?\r\n"), Ok("GATE:CMOD.Y=30"));
    EXPECT_EQ(Ask(sim, "PROP => GATE:IN4.SEN?\r\n"), Ok("GATE:IN4.SEN=10"));
    EXPECT_EQ(Ask(sim, "PROP => GATE:IN1.SMS?\r\n"), Ok("GATE:IN1.SMS="));
    EXPECT_EQ(Ask(sim, "PROP => GATE:SMAIL.VAL?\r\n"), Ok("GATE:SMAIL.VAL="));
}

TEST(ModuleSimProperties, StoresAssignmentsForLaterQueries) {
    TModuleSimulator sim;
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.MOD=3\r\n"), Ok(""));
    // The value runs to the line end, whatever "=" or "?" it holds.
    EXPECT_EQ(Ask(sim, "PROP => GATE:IN1.SMS=Kapu nyitva? a=b\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, "PROP => REM:IPR1.IP=\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.MOD?\r\n"), Ok("GATE:CMOD.MOD=3"));
    EXPECT_EQ(Ask(sim, "PROP => GATE:IN1.SMS?\r\n"), Ok("GATE:IN1.SMS=Kapu nyitva? a=b"));
    // Property returns an optional, and one without a value does not equal "". This therefore
    // proves that the key exists with an empty value, not just that nothing was found.
    EXPECT_EQ(sim.Property("REM:IPR1.IP"), "");
}

TEST(ModuleSimProperties, RefusesUnknownKeys) {
    TModuleSimulator sim;
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.Q?\r\n"), ERROR_LINE);
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.Q=1\r\n"), ERROR_LINE);
    // The key exists in upper case, so this shows that keys are compared with regard to case.
    EXPECT_EQ(Ask(sim, "PROP => gate:cmod.mod?\r\n"), ERROR_LINE);
    // The refused assignment two lines above must not have created the key.
    EXPECT_FALSE(sim.Property("GATE:CMOD.Q").has_value());
}

TEST_F(ModuleSimClock, RunsTheClockThatTheToolSets) {
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr?\r\n"), Ok("DateTime:NowStr=2024.03.01. 12:00:00"));
    // The value is the format text, a bar and then the time. The time becomes the new base of the
    // module's clock, which runs on with the manual clock: 23:59:58 on the last day of 2023 plus 3
    // seconds reads 00:00:01 in 2024.
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|2023.12.31. 23:59:58\r\n"), Ok(""));
    m_Clock->Advance(3s);
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr?\r\n"), Ok("DateTime:NowStr=2024.01.01. 00:00:01"));
    // 30 February has the right form but is no calendar day. The refusal must leave the running
    // clock as it was, which the query after it shows.
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|2024.02.30. 10:00:00\r\n"),
              ERROR_LINE);
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr?\r\n"), Ok("DateTime:NowStr=2024.01.01. 00:00:01"));
}

// Years far outside what a module's clock shows would overflow the host's time type.
TEST_F(ModuleSimClock, RefusesTimesFarOutsideTheModulesYears) {
    for (std::string_view time :
         {"9999.12.31. 23:59:59", "0000.01.01. 00:00:00", "1969.12.31. 23:59:59", "2200.01.01. 00:00:00"}) {
        EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|" + std::string(time) + "\r\n"),
                  ERROR_LINE)
            << time;
        // The parser is checked on its own as well, because a refused request alone would not show
        // which part turned the time down.
        EXPECT_FALSE(ParseModuleDateTime(time).has_value()) << time;
    }
    // Times inside a row filter are held to the same limits as the time given to the clock.
    EXPECT_EQ(Ask(m_Sim, "LOG::${dtime}&u$'9999.12.31. 23:59:59'::[*]::__ROWCNT?\n"), ERROR_LINE);
    // The last second before 2200 is accepted, one second away from the 2200.01.01. 00:00:00
    // refused above, which pins the upper limit exactly.
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|2199.12.31. 23:59:59\r\n"), Ok(""));
    EXPECT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr?\r\n"), Ok("DateTime:NowStr=2199.12.31. 23:59:59"));
}

// --- Tables ------------------------------------------------------------------------------------------

TEST(ModuleSimTables, CountsUsersAgainstTheModuleCapacity) {
    TModuleSimulator small;
    EXPECT_EQ(Ask(small, COUNT_USERS), Ok("__ROWCNT=1,__ROWMAX=20"));

    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    // Seeded users come on top of the REMOTER row, so 4 of them make a count of 5. The capacity
    // follows the hardware description: 20 rows for the default one, 1000 for this one.
    options.SeedUsers = 4;
    TModuleSimulator large(options);
    EXPECT_EQ(Ask(large, COUNT_USERS), Ok("__ROWCNT=5,__ROWMAX=1000"));
    // The counts are answered in the order in which they were asked for.
    EXPECT_EQ(Ask(large, "USER::::[*]::__ROWMAX?,__ROWCNT?\n"), Ok("__ROWMAX=1000,__ROWCNT=5"));
}

TEST(ModuleSimTables, StartWithTheRowsOfAFactoryModule) {
    TModuleSimulator sim;
    EXPECT_EQ(Ask(sim, SelectPage("USER", "", 0, 20)), Ok(REMOTER_ROW));
    // A filter of one field in angle brackets selects the rows whose field equals the value. The
    // row found holds its name and eight time ranges.
    EXPECT_EQ(Ask(sim, SelectPage("SCHEMAS", "<name=DEFAULT>", 0, 20)),
              Ok("<0><DEFAULT><07:00-19:00><07:00-19:00><07:00-19:00><07:00-19:00><07:00-19:00><07:00-19:00>"
                 "<07:00-19:00><07:00-19:00>\r"));
    EXPECT_EQ(Ask(sim, "LOG::::[*]::__ROWCNT?,__ROWMAX?\n"), Ok("__ROWCNT=0,__ROWMAX=10000"));
    // An app id is the hash of the user name, a colon and the password, so the expected value can
    // be computed here from the factory password without asking the module.
    const std::string factoryId =
        HashPassword("REMOTER:" + std::string(BuildSettings::FactoryPassword), true);
    EXPECT_TRUE(sim.RemoterAppId() == factoryId); // not EXPECT_EQ: a digest is never printed
}

TEST(ModuleSimTables, PagesOverIndexGapsFromTheLastIndexReceived) {
    TModuleSimulator sim;
    // REMOTER holds index 0, so these four get 1 to 4 in the order of the list.
    for (std::string_view name : {"Anna", "Bela", "Cili", "Dezso"}) {
        ASSERT_EQ(
            Ask(sim, "USER::ADD::<name=" + std::string(name) + "><phnr=+3620" + std::string(name) + ">\r\n"),
            Ok(""));
    }
    // Removing indexes 2 and 3 leaves a hole in the middle of the table. The remaining rows keep
    // their indexes and do not move up.
    ASSERT_EQ(Ask(sim, "USER::<name=Bela>::[*]::{<DEL>}\r\n"), Ok(""));
    ASSERT_EQ(Ask(sim, "USER::<name=Cili>::[*]::{<DEL>}\r\n"), Ok(""));
    ASSERT_EQ(Ask(sim, "USER::ADD::<name=Ede><phnr=+3620Ede>\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, COUNT_USERS), Ok("__ROWCNT=4,__ROWMAX=20"));

    // Indexes 0, 1, 4, 5: the new row comes after the highest index, not into a gap.
    EXPECT_EQ(
        Ask(sim, SelectPage("USER", "", 0, 3)),
        Ok(std::string(REMOTER_ROW) + UserRow(1, "Anna", "+3620Anna") + UserRow(4, "Dezso", "+3620Dezso")));
    // A reader continues from the last index received plus one: the first page ended at 4, so the
    // next starts at 5. Adding the page size to the old start instead would ask from 3 and receive
    // row 4 a second time.
    EXPECT_EQ(Ask(sim, SelectPage("USER", "", 5, 3)), Ok(UserRow(5, "Ede", "+3620Ede")));
    // Asking beyond the last row is no error. The empty answer is how a reader learns that it has
    // reached the end.
    EXPECT_EQ(Ask(sim, SelectPage("USER", "", 6, 3)), Ok(""));
    // A start that falls into the gap moves on to the next row present: from 2 the first one is 4.
    EXPECT_EQ(Ask(sim, SelectPage("USER", "", 2, 1)), Ok(UserRow(4, "Dezso", "+3620Dezso")));
}

TEST(ModuleSimTables, RefusesAnAddBeyondTheCapacity) {
    TModuleSimulator sim;
    // Starts at 1 because the REMOTER row already takes one of the 20 places, which leaves room
    // for 19 more.
    for (int i = 1; i < 20; ++i) {
        ASSERT_EQ(Ask(sim, "USER::ADD::<name=User " + std::to_string(i) + ">\r\n"), Ok("")) << i;
    }
    EXPECT_EQ(Ask(sim, "USER::ADD::<name=One too many>\r\n"), ERROR_LINE);
    EXPECT_EQ(Ask(sim, COUNT_USERS), Ok("__ROWCNT=20,__ROWMAX=20"));
    // Deleting any row makes room again, even though its index is not reused; the limit is on the
    // number of rows, not on the index.
    ASSERT_EQ(Ask(sim, "USER::<name=User 7>::[*]::{<DEL>}\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, "USER::ADD::<name=Now it fits>\r\n"), Ok(""));
}

TEST(ModuleSimTables, ModifiesOnlyTheNamedFieldsOfTheMatchingRows) {
    TModuleSimulator sim;
    ASSERT_EQ(
        Ask(sim,
            "USER::ADD::<mphnr=REMOTER><phnr=+36201234567><name=Anna><schem=><master=U><callb=0>"
            "<csmsr=0><out1=1><out2=0><ovrm=><ovrt=><ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>\r\n"),
        Ok(""));
    EXPECT_EQ(Ask(sim, "USER::<name=Anna>::[*]::{<phnr=+36309876543><out2=1>}\r\n"), Ok(""));
    // A change that matches no row is answered with OK, so a sender cannot tell from the answer
    // whether anything was modified.
    EXPECT_EQ(Ask(sim, "USER::<name=Nobody>::[*]::{<phnr=+36700000000>}\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, SelectPage("USER", "<name=Anna>", 0, 20)),
              Ok("<1><Anna><+36309876543><REMOTER><><U><0><0><1><1><><><><><0><0><0><0>\r"));
}

TEST(ModuleSimTables, ResetEmptiesTheTableAndStartsTheIndexesAgain) {
    TModuleSimOptions options;
    options.SeedUsers = 5;
    TModuleSimulator sim(options);
    // RESET removes the REMOTER row too, not just the five seeded users, so the count falls to 0
    // and the row has to be added again.
    EXPECT_EQ(Ask(sim, "USER::RESET\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, COUNT_USERS), Ok("__ROWCNT=0,__ROWMAX=20"));
    EXPECT_EQ(Ask(sim, "USER::ADD::<mphnr=REMOTER><phnr=><name=REMOTER><schem=><master=A><callb=0><csmsr=0>"
                       "<out1=1><out2=1><ovrm=><ovrt=><ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>\r\n"),
              Ok(""));
    // The row added again reads back with index 0. Deleting rows one by one would not have
    // restarted the numbering.
    EXPECT_EQ(Ask(sim, SelectPage("USER", "", 0, 20)), Ok(REMOTER_ROW));
}

TEST(ModuleSimTables, FiltersTheEventLogByTimeRange) {
    TModuleSimulator sim;
    // The times sit on both edges of the range tested below, one second outside or exactly on it.
    // The last row's text cannot be read as a time and must match neither comparison.
    for (std::string_view time : {"2024.02.29. 23:59:59", "2024.03.01. 00:00:00", "2024.03.05. 23:59:59",
                                  "2024.03.06. 00:00:00", "not a time"}) {
        ASSERT_TRUE(sim.AddRow("LOG", "<class=CALL><name=Anna><phnr=+36201234567><dtime=" +
                                          std::string(time) + "><descr=Gate A opened by call>"));
    }
    // The t comparison includes its time and the u comparison excludes it, so the two together
    // cover 1 March up to the end of 5 March. Of rows 0 to 4 that leaves 1 and 2.
    const std::string period = "${dtime}&t$'2024.03.01. 00:00:00'<AND>${dtime}&u$'2024.03.06. 00:00:00'";
    EXPECT_EQ(Ask(sim, "LOG::" + period + "::[*]::__ROWCNT?,__ROWMAX?\n"), Ok("__ROWCNT=2,__ROWMAX=10000"));
    EXPECT_EQ(Ask(sim, SelectPage("LOG", period, 0, 20)),
              Ok("<1><CALL><Anna><+36201234567><2024.03.01. 00:00:00><Gate A opened by call>\r"
                 "<2><CALL><Anna><+36201234567><2024.03.05. 23:59:59><Gate A opened by call>\r"));
    // Gives 1, for the row of 29 February alone: the row exactly at the limit is excluded, and the
    // row without a readable time is not taken as an early one.
    EXPECT_EQ(Ask(sim, "LOG::${dtime}&u$'2024.03.01. 00:00:00'::[*]::__ROWCNT?\n"), Ok("__ROWCNT=1"));
}

TEST(ModuleSimTables, ReplacesTheAppIdOnAPasswordChange) {
    TModuleSimulator sim;
    const std::string newId = HashPassword("REMOTER:Secret42", true);
    // A password change is a delete followed by an add. Between the two requests there is no app
    // id for REMOTER, which the next check confirms.
    EXPECT_EQ(Ask(sim, "APPIDS::<uname=REMOTER>::[*]::{<DEL>}\r\n"), Ok(""));
    EXPECT_FALSE(sim.RemoterAppId().has_value());
    EXPECT_EQ(Ask(sim, "APPIDS::ADD::<uname=REMOTER><appid=" + newId +
                           "><hwname=xxx><ring=0><pushe=0><pushd=0>\r\n"),
              Ok(""));
    EXPECT_TRUE(sim.RemoterAppId() == newId);
    // The old row is gone and not merely hidden behind the new one.
    EXPECT_EQ(Ask(sim, "APPIDS::::[*]::__ROWCNT?\n"), Ok("__ROWCNT=1"));
}

TEST(ModuleSimTables, RefusesTheAppIdOfARefusedPasswordOnly) {
    TModuleSimOptions options;
    // The add request carries the hash and not the password, so a refusal has to be recognised
    // from the hash of the name and this password.
    options.RefusedPasswords = {"5678"};
    TModuleSimulator sim(options);
    const auto add = [](const std::string& _Password) {
        return "APPIDS::ADD::<uname=REMOTER><appid=" + HashPassword("REMOTER:" + _Password, true) +
               "><hwname=xxx><ring=0><pushe=0><pushd=0>\r\n";
    };
    ASSERT_EQ(Ask(sim, "APPIDS::<uname=REMOTER>::[*]::{<DEL>}\r\n"), Ok(""));
    EXPECT_EQ(Ask(sim, add("5678")), ERROR_LINE);
    // The delete went through before the add was refused, so the module is left without an app id
    // until another add succeeds.
    EXPECT_FALSE(sim.RemoterAppId().has_value());
    EXPECT_EQ(Ask(sim, add("1234")), Ok(""));
    EXPECT_TRUE(sim.RemoterAppId() == HashPassword("REMOTER:1234", true));
}

// --- Refused requests ---------------------------------------------------------------------------------

class ModuleSimRefusedRequests : public testing::TestWithParam<std::string_view> {};

// Runs once for each line listed below, with a new simulator each time, so one bad line cannot
// hide the effect of another.
TEST_P(ModuleSimRefusedRequests, AnswerTheErrorLineAndChangeNothing) {
    TModuleSimulator sim;
    const std::vector<TSimRow> usersBefore = sim.Rows("USER");
    EXPECT_EQ(Ask(sim, GetParam()), ERROR_LINE);
    EXPECT_EQ(sim.Rows("USER").size(), usersBefore.size());
    EXPECT_EQ(sim.Property("GATE:CMOD.MOD"), "1");
    // Also shows that the refused line left nothing pending on the channel: the next request is
    // read from its own first byte and answered normally.
    EXPECT_EQ(Ask(sim, COUNT_USERS), Ok("__ROWCNT=1,__ROWMAX=20"));
}

// A refused request's test is named after its line: its number, then its letters and digits with every
// other run of characters as one underscore ("12_PROP_GATE_CMOD_MOD_x").
std::string RefusedRequestName(const testing::TestParamInfo<std::string_view>& _Info) {
    std::string name = std::to_string(_Info.index);
    bool gap = true;
    for (const char c : _Info.param) {
        if (name.size() >= 48) {
            break;
        }
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap) {
                name += '_';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    ModuleSim, ModuleSimRefusedRequests,
    testing::Values(
        // Lines
        "\n", "\r\n", std::string_view("\x00\xff\x1b\n", 4), "PROP => GATE:CMOD.MOD=2\rUSER::RESET\r\n",
        // Properties
        "PROP => \r\n", "PROP =>GATE:CMOD.MOD?\r\n", "PROP  => GATE:CMOD.MOD?\r\n",
        "PROP => GATE:CMOD.MOD\r\n", "PROP => GATE:CMOD.MOD?x\r\n", "PROP => ?\r\n", "PROP => =2\r\n",
        "PROP => FLASH:WR?\r\n", "PROP => FLASH:FWCRC=0\r\n", "prop => GATE:CMOD.MOD=2\r\n",
        // Table names and request forms
        "USER\r\n", "::::[*]::__ROWCNT?\n", "NOSUCH::::[*]::__ROWCNT?,__ROWMAX?\n",
        "user::::[*]::__ROWCNT?\n", "USER::RESET::now\r\n", "USER::::[*]\n", "USER::::[*]::\n",
        "USER::::[*]::__ROWCNT?,__ROWSUM?\n", "USER::::[*]::__ROWCNT,__ROWMAX?\n",
        "USER::::[*]::{<__INDEXL()?>}\r\n",
        // Row ranges
        "USER::::[+1]::{<__INDEXL()?><()?>}\r\n", "USER::::[+-1,5]::{<__INDEXL()?><()?>}\r\n",
        "USER::::[+0,99999999999]::{<__INDEXL()?><()?>}\r\n", "USER::::[0,5]::{<__INDEXL()?><()?>}\r\n",
        "USER::::[]::{<DEL>}\r\n",
        // Filters
        "USER::<nosuch=1>::[*]::{<DEL>}\r\n", "USER::<name=REMOTER::[*]::{<DEL>}\r\n",
        "USER::name=REMOTER::[*]::{<DEL>}\r\n", "USER::<name=REMOTER><AND>::[*]::{<DEL>}\r\n",
        "USER::<AND><name=REMOTER>::[*]::{<DEL>}\r\n", "USER::<=REMOTER>::[*]::{<DEL>}\r\n",
        "USER::${name}&t$'yesterday'::[*]::{<DEL>}\r\n",
        "USER::${name}&x$'2024.03.01. 00:00:00'::[*]::{<DEL>}\r\n",
        "USER::${name}&t$'2024.03.01. 00:00:00::[*]::{<DEL>}\r\n",
        "USER::${}&t$'2024.03.01. 00:00:00'::[*]::{<DEL>}\r\n",
        // Records
        "USER::ADD::\r\n", "USER::ADD::name=Anna\r\n", "USER::ADD::<nosuch=1>\r\n",
        "USER::ADD::<name=Anna><nosuch=1>\r\n", "USER::ADD::<name=Anna>trailing\r\n", "USER::::[*]::{}\r\n",
        "USER::::[*]::{<nosuch=1>}\r\n", "USER::::[*]::{<master=U>\r\n"),
    RefusedRequestName);

TEST(ModuleSimPieces, DropsAnOverlongLineWithTheErrorLine) {
    TModuleSimulator sim;
    // There is no LF in it, so the error comes as soon as the line is too long and not when it
    // ends.
    const std::string overlong(70000, 'A');
    EXPECT_EQ(Ask(sim, overlong), ERROR_LINE);
    // The rest of that line, up to its LF, is part of what was dropped.
    EXPECT_EQ(Ask(sim, "AAAA\n"), "");
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD.Y?\r\n"), Ok("GATE:CMOD.Y=30"));
    const std::vector<TSimJournalEntry> journal = sim.Journal();
    // The overlong line and the query after it. The dropped remainder is not a request, so it has
    // no entry and no answer.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].Bytes, overlong);
}

// --- Pieces and several requests -----------------------------------------------------------------------

TEST(ModuleSimPieces, AnswersARequestOnceItsLineFeedHasArrived) {
    TModuleSimulator sim;
    // Sends the request byte by byte without its LF. Each view covers just the loop variable and
    // is used within that one call.
    for (char byte : COUNT_USERS.substr(0, COUNT_USERS.size() - 1)) {
        ASSERT_TRUE(sim.Receive(6, std::string_view(&byte, 1)).Replies.empty());
    }
    EXPECT_EQ(Ask(sim, "\n"), Ok("__ROWCNT=1,__ROWMAX=20"));
    // One entry for the whole request, not one for each of the pieces it came in.
    ASSERT_EQ(sim.Journal().size(), 1u);
    EXPECT_EQ(sim.Journal()[0].Bytes, COUNT_USERS);
}

TEST(ModuleSimPieces, AnswersSeveralRequestsOfOnePieceInOrder) {
    TModuleSimulator sim;
    const TSimResult result =
        sim.Receive(6, "PROP => GATE:CMOD.MOD=4\r\nPROP => GATE:CMOD.MOD?\r\nPROP => ID");
    ASSERT_EQ(result.Replies.size(), 2u);
    EXPECT_EQ(result.Replies[0].Bytes, Ok(""));
    EXPECT_EQ(result.Replies[1].Bytes, Ok("GATE:CMOD.MOD=4"));
    EXPECT_EQ(Ask(sim, ":UID?\r\n"), Ok("ID:UID=SIM-0000-0001"));
}

TEST(ModuleSimPieces, ForgetsAnUnfinishedRequestWhenTheLinkResets) {
    TModuleSimulator sim;
    EXPECT_EQ(Ask(sim, "PROP => GATE:CMOD"), "");
    EXPECT_TRUE(sim.Receive(4, "get st").Replies.empty());
    sim.ResetLink();
    // Both channels held an unfinished request. After the reset this remainder is read as a line
    // of its own and refused; had the start been kept, the two would have formed a valid query for
    // GATE:CMOD.Y.
    EXPECT_EQ(Ask(sim, ".Y?\r\n"), ERROR_LINE);
    EXPECT_TRUE(sim.Receive(4, "atus").Replies.empty());
}

// --- Status records and log lines ---------------------------------------------------------------------

TEST_F(ModuleSimStatus, AnswersGetStatusWithTheStateRecords) {
    // The status request has no line end: the answer comes with its last letter, and it has no OK
    // ending either.
    EXPECT_EQ(BytesOn(m_Sim.Receive(4, "get status"), 4),
              "{IN1S=NO}{IN1V=1}{IN2S=NO}{IN2V=1}{IN3S=NO}{IN3V=1}{IN4S=NO}{IN4V=1}{RE1=0}{RE2=0}{FWv=5.0.7}"
              "{RFP=3}{DID=89360000000000000001}{DTS=2024.03.01. 12:00:00}");
}

TEST_F(ModuleSimStatus, RecordsFollowTheStateChanges) {
    // The second argument shows up as NC or NO in the S record and the third as 1 or 0 in the V
    // record, so input 2 reads NC and 1, input 4 NO and 0.
    m_Sim.SetInput(2, true, true);
    m_Sim.SetInput(4, false, false);
    m_Sim.SetRelay(1, true);
    m_Sim.SetSignal(4);
    // The S record of an input and its POL property are one state. Setting the property changes
    // the record of input 3 here, and SetInput on input 2 is read back through the property at the
    // end.
    ASSERT_EQ(Ask(m_Sim, "PROP => GATE:IN3.POL=NC\r\n"), Ok(""));
    ASSERT_EQ(Ask(m_Sim, "PROP => DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|2024.06.15. 08:30:00\r\n"), Ok(""));
    m_Clock->Advance(90s);
    // Bytes before the request and a request in two pieces.
    EXPECT_TRUE(m_Sim.Receive(4, "xxget st").Replies.empty());
    // The time is the one set by request plus the advance: 08:30:00 and 90 seconds make 08:31:30.
    EXPECT_EQ(BytesOn(m_Sim.Receive(4, "atus"), 4),
              "{IN1S=NO}{IN1V=1}{IN2S=NC}{IN2V=1}{IN3S=NC}{IN3V=1}{IN4S=NO}{IN4V=0}{RE1=1}{RE2=0}{FWv=5.0.7}"
              "{RFP=4}{DID=89360000000000000001}{DTS=2024.06.15. 08:31:30}");
    EXPECT_EQ(m_Sim.Property("GATE:IN2.POL"), "NC");
}

TEST(ModuleSimLogLines, AreOffUnlessAnIntervalIsSet) {
    TModuleSimulator sim;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sim.DueLogLines(start).empty());
    EXPECT_TRUE(sim.DueLogLines(start + 24h).empty());
}

TEST(ModuleSimLogLines, ComeOneEveryIntervalEndedByCarriageReturn) {
    TModuleSimOptions options;
    options.LogLineInterval = 1s;
    TModuleSimulator sim(options);
    sim.SetClock(std::make_shared<TManualClock>(At(2024, 3, 1, 12, 0, 0)));
    // DueLogLines is told the time by its caller, so the test invents later moments and need not
    // wait. The stamp printed in the line comes from the simulator's own clock, which is the fixed
    // one.
    const auto start = std::chrono::steady_clock::now();
    // The first call returns nothing and starts the interval; lines fall due at 1, 2 and 3 seconds
    // after it.
    EXPECT_TRUE(sim.DueLogLines(start).empty());
    EXPECT_TRUE(sim.DueLogLines(start + 999ms).empty());
    const std::vector<TSimReply> first = sim.DueLogLines(start + 1s);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Channel, 3);
    EXPECT_TRUE(first[0].Bytes.starts_with("2024.03.01. 12:00:00 ")) << first[0].Bytes;
    EXPECT_TRUE(first[0].Bytes.ends_with("\r"));
    EXPECT_EQ(std::count(first[0].Bytes.begin(), first[0].Bytes.end(), '\r'), 1);
    // The line of second 1 was already handed out, so at 3.5 seconds those of seconds 2 and 3 are
    // due. The next is due at 4 seconds, hence nothing at 3.9: the schedule keeps to whole
    // intervals and does not restart at the time of the call.
    EXPECT_EQ(sim.DueLogLines(start + 3500ms).size(), 2u);
    EXPECT_TRUE(sim.DueLogLines(start + 3900ms).empty());
}

// --- Fault options -------------------------------------------------------------------------------------

class ModuleSimFaults : public testing::Test {
protected:
    // The numbers are positions in the count of requests, starting at 1. It is static because it
    // runs while the fixture's member is being initialised and needs nothing of the object.
    static TModuleSimOptions Faults() {
        TModuleSimOptions options;
        options.NoAnswerTo = {2, 3};
        options.ErrorTo = {4};
        options.DropLinkAfter = {5};
        return options;
    }

    TModuleSimulator m_Sim{Faults()};
};

TEST_F(ModuleSimFaults, CountRequestsOverAllChannels) {
    EXPECT_EQ(Ask(m_Sim, "PROP => GATE:CMOD.MOD?\r\n"), Ok("GATE:CMOD.MOD=1"));
    // A status request takes number 2, so the assignment on channel 6 after it is number 3 and
    // goes unanswered, and the next one is number 4 and gets the error.
    EXPECT_TRUE(m_Sim.Receive(4, "get status").Replies.empty());
    EXPECT_TRUE(m_Sim.Receive(6, "PROP => GATE:CMOD.MOD=2\r\n").Replies.empty());
    EXPECT_EQ(Ask(m_Sim, "PROP => GATE:CMOD.MOD=3\r\n"), ERROR_LINE);
    // Neither the unanswered nor the refused assignment was carried out.
    EXPECT_EQ(m_Sim.Property("GATE:CMOD.MOD"), "1");
    // Requests that were left unanswered or refused by a fault are still journalled.
    EXPECT_EQ(m_Sim.Journal().size(), 4u);
}

TEST_F(ModuleSimFaults, DropTheLinkAfterAnsweringAndLoseWhatFollows) {
    // Uses up numbers 1 to 4, whose replies do not matter here, so that the next request is number
    // 5, after which the link drops.
    for (int i = 0; i < 4; ++i) {
        m_Sim.Receive(6, "PROP => ID:UID?\r\n");
    }
    const TSimResult dropped =
        m_Sim.Receive(6, "PROP => GATE:CMOD.MOD=5\r\nPROP => GATE:CMOD.A=9\r\nPROP => ID");
    EXPECT_TRUE(dropped.DropLink);
    EXPECT_EQ(BytesOn(dropped, 6), Ok(""));
    EXPECT_EQ(m_Sim.Property("GATE:CMOD.MOD"), "5");
    // Still the factory value: the second assignment came in the same piece but behind the drop
    // and was lost, although the first one was carried out and answered.
    EXPECT_EQ(m_Sim.Property("GATE:CMOD.A"), "1");

    const TSimResult after = m_Sim.Receive(6, "PROP => GATE:CMOD.A?\r\n");
    EXPECT_FALSE(after.DropLink);
    // A valid answer shows that the unfinished "PROP => ID" was lost too; otherwise it would have
    // stood in front of this line and spoiled it.
    EXPECT_EQ(BytesOn(after, 6), Ok("GATE:CMOD.A=1"));
    // The lost assignment was not counted, so this request follows number 5 directly.
    EXPECT_EQ(m_Sim.Journal().back().Number, 6u);
}

TEST(ModuleSimSilence, AnswersAndCarriesOutNothingFromTheGivenRequestOnOverAllChannels) {
    TModuleSimOptions options;
    options.SilentFrom = 3;
    TModuleSimulator sim(options);
    EXPECT_EQ(Ask(sim, "PROP => ID:UID?\r\n"), Ok("ID:UID=SIM-0000-0001"));
    EXPECT_FALSE(sim.Receive(4, "get status").Replies.empty());
    // Requests 3 and 4 in one piece. Silence means that the assignment is not carried out either,
    // which the property check below confirms.
    EXPECT_TRUE(sim.Receive(6, "PROP => GATE:CMOD.MOD=2\r\nPROP => ID:UID?\r\n").Replies.empty());
    EXPECT_TRUE(sim.Receive(4, "get status").Replies.empty());
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(sim.Receive(6, "PROP => GATE:CMOD.MOD?\r\n").Replies.empty());
    }
    EXPECT_EQ(sim.Property("GATE:CMOD.MOD"), "1");
    // Silent requests are still counted and journalled: 2 answered, 2 in one piece, 1 status
    // request and 20 in the loop make 25.
    EXPECT_EQ(sim.Journal().size(), 25u);
}

TEST(ModuleSimSilence, FromTheFirstRequestNeverIdentifiesItselfUntilTheFaultsAreReplaced) {
    TModuleSimOptions options;
    options.SilentFrom = 1;
    TModuleSimulator sim(options);
    EXPECT_TRUE(sim.Receive(6, "PROP => Version:HW_Description?\r\n").Replies.empty());
    EXPECT_TRUE(sim.Receive(4, "get status").Replies.empty());
    // Replacing the faults with empty sets also ends the silence set by SilentFrom, and the next
    // request is answered on the same simulator.
    sim.SetFaultsFromNow({}, {}, {});
    EXPECT_EQ(Ask(sim, "PROP => ID:UID?\r\n"), Ok("ID:UID=SIM-0000-0001"));
}

// --- Journal -----------------------------------------------------------------------------------------

TEST_F(ModuleSimJournal, KeepsEveryRequestAsReceived) {
    // One whole request and the start of another, which is completed two seconds later. Its
    // journal entry has to hold the joined bytes.
    m_Sim.Receive(6, "PROP => GATE:CMOD.MOD?\r\nUSER::::[*]::__ROW");
    m_Clock->Advance(2s);
    m_Sim.Receive(6, "CNT?,__ROWMAX?\n");
    m_Sim.Receive(4, "get status");
    // Bytes on channel 3 are not requests and leave no entry, whereas the garbage line on channel
    // 6 does, even though it is refused.
    m_Sim.Receive(3, "ignored\r");
    m_Sim.Receive(6, "garbage\n");

    const std::vector<TSimJournalEntry> journal = m_Sim.Journal();
    ASSERT_EQ(journal.size(), 4u);
    const std::vector<std::pair<std::uint16_t, std::string>> expected = {{6, "PROP => GATE:CMOD.MOD?\r\n"},
                                                                         {6, std::string(COUNT_USERS)},
                                                                         {4, "get status"},
                                                                         {6, "garbage\n"}};
    for (std::size_t i = 0; i < journal.size(); ++i) {
        EXPECT_EQ(journal[i].Number, i + 1);
        EXPECT_EQ(journal[i].Channel, expected[i].first);
        EXPECT_EQ(journal[i].Bytes, expected[i].second);
    }
    EXPECT_EQ(journal[0].Time, At(2024, 3, 1, 12, 0, 0));
    // An entry carries the time at which its request was complete. The first bytes of this one
    // came at 12:00:00, the last at 12:00:02.
    EXPECT_EQ(journal[1].Time, At(2024, 3, 1, 12, 0, 2));

    m_Sim.ClearJournal();
    m_Sim.Receive(4, "get status");
    ASSERT_EQ(m_Sim.Journal().size(), 1u);
    // Clearing removes the entries but not the count, so after four requests the next one is
    // number 5. Fault numbers would otherwise shift with each clearing.
    EXPECT_EQ(m_Sim.Journal()[0].Number, 5u);
}

// --- Firmware ----------------------------------------------------------------------------------------

std::string Hex(const std::vector<std::uint8_t>& _Bytes) {
    std::string text;
    for (std::uint8_t byte : _Bytes) {
        text += HEX_SYMBOLS[byte >> 4];
        text += HEX_SYMBOLS[byte & 0x0F];
    }
    return text;
}

// The offset is written as 8 hexadecimal digits and the checksum as 4, both padded with zeros:
// offset 1024 becomes 00000400. The first buffer has room for a longer offset, since %08zX sets a
// minimum width and not a maximum.
std::string FrameLine(std::size_t _Offset, std::string_view _Frame, std::uint16_t _Checksum) {
    char head[24];
    char tail[12];
    std::snprintf(head, sizeof head, "%08zX", _Offset);
    std::snprintf(tail, sizeof tail, "%04X", _Checksum);
    return "PROP => FLASH:WR=" + std::string(head) + "|" + std::string(_Frame) + "|" + tail + "\r\n";
}

class ModuleSimFirmware : public testing::Test {
protected:
    ModuleSimFirmware() {
        for (std::size_t i = 0; i < 3000; ++i) {
            // i * 7 alone would repeat every 256 bytes. Adding i / 256 shifts each block by one,
            // so byte 0 is 0, byte 256 is 1 and byte 1024 is 4, and a frame stored at the wrong
            // offset makes the image comparison fail.
            m_Image.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
        }
        m_Hex = Hex(m_Image);
    }

    // The upload as the tool makes it over USB: frames of 2048 digits at their byte offsets.
    void SendFrames() {
        // Counts in digits while the offset sent is in bytes, hence at / 2. The 6000 digits make
        // frames at byte 0, 1024 and 2048, the last with 1904 digits or 952 bytes.
        for (std::size_t at = 0; at < m_Hex.size(); at += 2048) {
            const std::string frame = m_Hex.substr(at, 2048);
            // A failed ASSERT here leaves this helper but not the test that called it, which then
            // goes on with an incomplete upload.
            ASSERT_EQ(Ask(m_Sim, FrameLine(at / 2, frame, GetCRC16(frame, citBytes))), Ok("")) << at;
        }
    }

    std::string CrcLine() const {
        // The checksum of the whole image is written in decimal and taken over the bytes that the
        // digits stand for, unlike that of a frame, which is hexadecimal and taken over the
        // digits.
        return "PROP => FLASH:FWCRC=" + std::to_string(GetCRC16(m_Hex, citBinary)) + "\r\n";
    }

    TModuleSimulator m_Sim;
    std::vector<std::uint8_t> m_Image;
    std::string m_Hex;
};

TEST_F(ModuleSimFirmware, AssemblesAndVerifiesAnImage) {
    SendFrames();
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWSIZ=3000\r\n"), Ok(""));
    EXPECT_EQ(Ask(m_Sim, CrcLine()), Ok(""));
    // The size and the checksum come after the frames, in this order; the image is compared byte
    // for byte, so the order and place of the frames are covered as well.
    EXPECT_EQ(m_Sim.FirmwareImage(), m_Image);
    EXPECT_TRUE(m_Sim.FirmwareVerified());
}

TEST_F(ModuleSimFirmware, RefusesAFrameWithAWrongChecksum) {
    const std::string frame = m_Hex.substr(0, 2048);
    const std::uint16_t checksum = GetCRC16(frame, citBytes);
    // One flipped bit is enough for a refusal, and a refused frame must leave nothing in the
    // image.
    EXPECT_EQ(Ask(m_Sim, FrameLine(0, frame, checksum ^ 0x0001)), ERROR_LINE);
    EXPECT_TRUE(m_Sim.FirmwareImage().empty());
    // Not the CRC of the bytes the digits spell, but of the digits themselves.
    EXPECT_EQ(Ask(m_Sim, FrameLine(0, frame, GetCRC16(frame, citBinary))), ERROR_LINE);
    EXPECT_EQ(Ask(m_Sim, FrameLine(0, frame, checksum)), Ok(""));
    // The same frame is accepted after two refusals, and its 2048 digits become 1024 bytes.
    EXPECT_EQ(m_Sim.FirmwareImage().size(), 1024u);
}

TEST_F(ModuleSimFirmware, RefusesASizeOrChecksumThatDoesNotMatch) {
    SendFrames();
    EXPECT_EQ(Ask(m_Sim, CrcLine()), ERROR_LINE); // before the size
    // One byte less than was uploaded. The refusal does not discard the frames, so the right size
    // is accepted next.
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWSIZ=2999\r\n"), ERROR_LINE);
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWSIZ=3000\r\n"), Ok(""));
    // The cast keeps the value within 16 bits: a checksum of 65535 would wrap to 0, which still
    // differs from the right one.
    const std::uint16_t wrong = static_cast<std::uint16_t>(GetCRC16(m_Hex, citBinary) + 1);
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWCRC=" + std::to_string(wrong) + "\r\n"), ERROR_LINE);
    EXPECT_FALSE(m_Sim.FirmwareVerified());
    // A wrong checksum does not end the upload either; the right one can follow without sending
    // the frames or the size again.
    EXPECT_EQ(Ask(m_Sim, CrcLine()), Ok(""));
    EXPECT_TRUE(m_Sim.FirmwareVerified());
}

TEST_F(ModuleSimFirmware, TakesAnEmptyUploadAfterAnEarlierOne) {
    SendFrames();
    ASSERT_EQ(Ask(m_Sim, "PROP => FLASH:FWSIZ=3000\r\n"), Ok(""));
    ASSERT_EQ(Ask(m_Sim, CrcLine()), Ok(""));
    // No frames have come since the verified image, so a size of 0 starts an empty upload and
    // drops the earlier 3000 bytes instead of being refused as a mismatch.
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWSIZ=0\r\n"), Ok(""));
    // The checksum accepted for an image without bytes is 0, and the empty image then counts as
    // verified.
    EXPECT_EQ(Ask(m_Sim, "PROP => FLASH:FWCRC=0\r\n"), Ok(""));
    EXPECT_TRUE(m_Sim.FirmwareImage().empty());
    EXPECT_TRUE(m_Sim.FirmwareVerified());
}

// --- Seeded contents ---------------------------------------------------------------------------------

TEST(ModuleSimSeed, FillsUsersAndEventsOfAModuleInUse) {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 60;
    options.SeedEvents = 200;
    options.SeedEventDays = 7;
    // The simulator runs on the host's clock here, so the moments before and after its
    // construction bound the times that seeding can have used.
    const TDateTime before = std::chrono::system_clock::now();
    TModuleSimulator sim(options);
    const TDateTime after = std::chrono::system_clock::now();

    const std::vector<TSimRow> users = sim.Rows("USER");
    // The 60 seeded users and the REMOTER row. The sets below reach the same size only if no name
    // and no number occurs twice.
    ASSERT_EQ(users.size(), 61u);
    std::set<std::string> names;
    std::set<std::string> phones;
    std::set<std::string> masters;
    for (const TSimRow& user : users) {
        names.insert(user.Record.Value("name").value_or(""));
        phones.insert(user.Record.Value("phnr").value_or(""));
        masters.insert(user.Record.Value("master").value_or(""));
    }
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(phones.size(), 61u); // the REMOTER row's empty number included
    // A set is sorted and the empty string comes first, so std::next steps over the REMOTER row's
    // empty number and leaves the 60 seeded ones.
    EXPECT_TRUE(std::all_of(std::next(phones.begin()), phones.end(), [](const std::string& _Phone) {
        return _Phone.starts_with("+36") && _Phone.size() == 12;
    }));
    EXPECT_EQ(masters, (std::set<std::string>{"A", "M", "U"}));

    const std::vector<TSimRow> events = sim.Rows("LOG");
    ASSERT_EQ(events.size(), 200u);
    // Today counts as one of the 7 days, so the earliest event may lie at midnight 6 days back.
    const std::string earliest =
        FormatModuleDateTime(std::chrono::floor<std::chrono::days>(before) - std::chrono::days(6));
    const std::string latest = FormatModuleDateTime(after);
    // Starting from the earliest time lets the first comparison in the loop check the lower bound;
    // later ones check that the log runs forward in time, with equal times allowed.
    std::string previous = earliest;
    for (const TSimRow& event : events) {
        const std::string time = event.Record.Value("dtime").value_or("");
        // Comparing the texts gives the order in time, because the format goes from year to second
        // with a fixed number of digits.
        EXPECT_LE(previous, time);
        EXPECT_LE(time, latest);
        EXPECT_FALSE(event.Record.Value("class").value_or("").empty());
        EXPECT_FALSE(event.Record.Value("descr").value_or("").empty());
        previous = time;
    }
}

TEST(ModuleSimSeed, SeedsNoMoreUsersThanTheModuleHolds) {
    TModuleSimOptions options;
    options.SeedUsers = 50;
    TModuleSimulator sim(options);
    // The capacity of 20 includes the REMOTER row, so 19 of the 50 users asked for are added and
    // the rest are left out without an error.
    EXPECT_EQ(Ask(sim, COUNT_USERS), Ok("__ROWCNT=20,__ROWMAX=20"));
}

// --- Threads -----------------------------------------------------------------------------------------

TEST(ModuleSimThreads, ServesLinkEndsAndTestsAtOnce) {
    TModuleSimOptions options;
    options.LogLineInterval = 1ms;
    TModuleSimulator sim(options);
    // Each piece adds a user and deletes it again, so the table ends as it began, whatever the
    // other threads do in between.
    std::thread commands([&sim] {
        for (int i = 0; i < 200; ++i) {
            sim.Receive(6, "USER::ADD::<name=U" + std::to_string(i) + ">\r\nUSER::<name=U" +
                               std::to_string(i) + ">::[*]::{<DEL>}\r\n");
        }
    });
    std::thread status([&sim] {
        for (int i = 0; i < 200; ++i) {
            sim.Receive(4, "get status");
            sim.DueLogLines(std::chrono::steady_clock::now());
        }
    });
    // The results are thrown away: these calls are here to run alongside the two threads, reading
    // the rows and the journal while they change.
    for (int i = 0; i < 200; ++i) {
        sim.SetSignal(i % 5);
        sim.Rows("USER");
        sim.Journal();
    }
    // Both threads use the local simulator by reference, so they must have ended before it goes
    // out of scope, and the totals below are final only then.
    commands.join();
    status.join();
    // 200 pieces with two commands each and 200 status requests make 600. Log lines are not
    // requests and do not add to it.
    EXPECT_EQ(sim.Journal().size(), 600u);
    EXPECT_EQ(sim.Rows("USER").size(), 1u);
}

} // namespace
