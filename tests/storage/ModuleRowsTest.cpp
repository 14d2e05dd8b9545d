/*
 * Feeds literal module replies to the row parsers for events, users and schedules, and checks the
 * one record that goes the other way, from hours to text. The replies share one form: fields in
 * angle brackets, rows closed by a carriage return. The tests pin down which field position lands
 * in which member and what short, blank or malformed rows turn into. The parsers are called on
 * plain strings, so no state passes between tests.
 */
#include "storage/LogRows.h"
#include "storage/Schedule.h"
#include "storage/UserRows.h"

#include <gtest/gtest.h>

namespace {

TEST(EventRowsTest, PositionsTwoToSixBecomeTheEventInRowOrder) {
    // The leading number and the seventh field are ignored. The blank row between two carriage
    // returns yields no event, which leaves three. Quotes inside a field are kept as they are.
    const auto events =
        EventsFromLogRows("<4><c><n><p><t><d><ignored>\r<9><Call><Anna><+3620><2024.03.01. 10:00:00>"
                          "<Gate \"A\" opened><x>\r\r<12><SMS><><><t2><refused: <> =>\r");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Classification, "c");
    EXPECT_EQ(events[0].Name, "n");
    EXPECT_EQ(events[0].Phone, "p");
    EXPECT_EQ(events[0].Time, "t");
    EXPECT_EQ(events[0].Description, "d");
    EXPECT_EQ(events[1].Time, "2024.03.01. 10:00:00");
    EXPECT_EQ(events[1].Description, "Gate \"A\" opened");
    EXPECT_EQ(events[2].Classification, "SMS");
    EXPECT_EQ(events[2].Name, "");
    EXPECT_EQ(events[2].Time, "t2");
}

TEST(EventRowsTest, ShortRowsReadAsEmptyAndNothingAfterTheLastCrIsARow) {
    EXPECT_TRUE(EventsFromLogRows("").empty());
    // A row counts once its carriage return has arrived, so a complete-looking but unterminated
    // row gives nothing.
    EXPECT_TRUE(EventsFromLogRows("<1><c><n><p><t><d>").empty());
    // "garbage" has no bracketed field, yet it is a terminated, non-blank row and so becomes an
    // event with empty texts.
    const auto events = EventsFromLogRows("<1><c><n>\rgarbage\r<2>\r");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Name, "n");
    EXPECT_EQ(events[0].Time, "");
    EXPECT_EQ(events[1].Classification, "");
    EXPECT_EQ(events[2].Description, "");
}

TEST(UsersFromRowsTest, RowsBecomeModuleUsersWithoutTheProgramsOwnRow) {
    // The REMOTER row gives no user. An empty fifth field means AllTime, while DEFAULT and X do
    // not. A or M in the sixth makes a Master, U does not. Fields nine and ten choose the gate: 1
    // and 0 give gA, 0 and 1 give gB.
    const auto users = UsersFromUserRows("<0><REMOTER><><REMOTER><><A><0><0><1><1>\r"
                                         "<1><ADMIN><+3611><BR Remoter><><A><0><0><1><0>\r"
                                         "<2><Anna><0620><Kati><DEFAULT><M><0><0><0><1>\r\r"
                                         "<3><Olga><0630><Kati><X><U><0><0><1><1><0><0>\r");
    ASSERT_EQ(users.size(), 3u);
    const TUserData& admin = users[0];
    EXPECT_EQ(admin.Name, "ADMIN");
    EXPECT_EQ(admin.PhoneNumber, "+3611");
    EXPECT_EQ(admin.Recorder, "BR Remoter");
    EXPECT_TRUE(admin.Master);
    EXPECT_TRUE(admin.AllTime);
    EXPECT_EQ(admin.Gate, gA);
    EXPECT_EQ(admin.Operation, oNone);
    EXPECT_TRUE(admin.ExistsInModule);
    EXPECT_TRUE(users[1].Master);
    EXPECT_FALSE(users[1].AllTime);
    EXPECT_EQ(users[1].Gate, gB);
    EXPECT_FALSE(users[2].Master);
    EXPECT_FALSE(users[2].AllTime);
}

TEST(UsersFromRowsTest, ShortRowsGrantNothingTheyDoNotSay) {
    // Rows 2 and 3 have no name and are dropped. Anna's row ends before the fifth field, so
    // AllTime stays false, whereas Olga's has that field present but empty and gets AllTime.
    // Neither reaches the gate fields, hence gNone.
    const auto users = UsersFromUserRows("<1><Anna><0620>\r<2><>\r<3>\r<4><Olga><1><R><><M>\r");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].Name, "Anna");
    EXPECT_EQ(users[0].PhoneNumber, "0620");
    EXPECT_EQ(users[0].Recorder, "");
    EXPECT_FALSE(users[0].Master);
    EXPECT_FALSE(users[0].AllTime);
    EXPECT_EQ(users[0].Gate, gNone);
    EXPECT_TRUE(users[1].Master);
    EXPECT_TRUE(users[1].AllTime);
    EXPECT_EQ(users[1].Gate, gNone);
}

TEST(StorageScheduleTest, HoursComeFromTheFirstRowsMondayInterval) {
    struct TCase {
        std::string Result;
        std::string Begin;
        std::string End;
    };
    // A blank row before the first one is passed over. If either half of the interval is unusable,
    // both hours fall back to "00": in "07:00-1" the good 07 is not kept.
    const std::vector<TCase> cases = {
        {"<0><DEFAULT><07:00-19:00><08:00-20:00>\r<1><OTHER><01:00-02:00>\r", "07", "19"},
        {"\r<0><DEFAULT><00:00-24:00>\r", "00", "24"},
        {"", "00", "00"},
        {"<0><DEFAULT><07:00-1>\r", "00", "00"},
        {"<0><DEFAULT>\r", "00", "00"},
        {"<0><DEFAULT><ab:00-cd:00>\r", "00", "00"},
    };
    for (const TCase& c : cases) {
        // Starting from values no case expects shows that the function overwrites both hours, even
        // for an empty reply.
        std::string begin = "11";
        std::string end = "12";
        ScheduleFromSchemaRows(c.Result, begin, end);
        EXPECT_EQ(begin, c.Begin) << c.Result;
        EXPECT_EQ(end, c.End) << c.Result;
    }
}

TEST(StorageScheduleTest, RecordGivesEveryDayTheSameInterval) {
    // Eight entries are expected, the seven weekdays and "hol", with the minutes fixed at 00
    // because just the hours are passed in.
    EXPECT_EQ(ScheduleRecord("07", "19"),
              "<mon=07:00-19:00><tue=07:00-19:00><wed=07:00-19:00><thu=07:00-19:00>"
              "<fri=07:00-19:00><sat=07:00-19:00><sun=07:00-19:00><hol=07:00-19:00>");
}

} // namespace
