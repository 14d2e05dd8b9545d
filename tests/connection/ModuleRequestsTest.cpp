/*
 * Pins down the text exchanged with the module: the request lines that are sent, the matching of
 * answers to queries, and the parsing of errors, record counts, table pages and batch items.
 * Nearly all of it is table-driven: a case struct holds an input with its expected result, a
 * parameterised fixture carries it, and one test body runs once per case. Adding a case to a table
 * is enough to add a test. No connection is needed, because the functions are called directly on
 * strings.
 */
#include "connection/ModuleRequests.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TLineCase {
    const char* Name;
    // Holds the finished output of a builder, called while the case table is made, so the test
    // body only has to compare two strings.
    std::string Line;
    std::string Expected;
    // GoogleTest finds this friend through the argument type and prints the case name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const TLineCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class RequestLineTest : public ::testing::TestWithParam<TLineCase> {};

// The comparison is exact, so line endings count as well: the record count request ends in a line
// feed alone, the other complete lines in carriage return and line feed, and the FLASH expressions
// have no ending.
TEST_P(RequestLineTest, IsWrittenAsTheModuleReadsIt) {
    EXPECT_EQ(GetParam().Line, GetParam().Expected);
}

// An empty filter still keeps its place, which gives the four colons in "USER::::[*]". A page
// request carries start and size, so 40 and 20 become [+40,20]. The firmware builders take bytes
// but write half the number: 2048 becomes 1024, written as 00000400 in eight hex digits, and 6000
// becomes 3000 in decimal. The frame's last argument is padded to four hex digits, 0x1F2 to 01F2,
// whereas the checksum expression stays decimal.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    ::testing::Values(
        TLineCase{"RecordCountEndsInALineFeedAlone", RecordCountLine("USER", ""),
                  "USER::::[*]::__ROWCNT?,__ROWMAX?\n"},
        TLineCase{"RecordCountWithAFilter", RecordCountLine("LOG", "${dtime}&t$'2024.01.01'"),
                  "LOG::${dtime}&t$'2024.01.01'::[*]::__ROWCNT?,__ROWMAX?\n"},
        TLineCase{"SelectPage", SelectPageLine("USER", "", 40, 20),
                  "USER::::[+40,20]::{<__INDEXL()?><()?>}\r\n"},
        TLineCase{"AddRow", AddLine("USER", "<name=A><phnr=>"), "USER::ADD::<name=A><phnr=>\r\n"},
        TLineCase{"ModifyRows", ModifyLine("SCHEMAS", "<name=DEFAULT>", "<mon=0800-1700>"),
                  "SCHEMAS::<name=DEFAULT>::[*]::{<mon=0800-1700>}\r\n"},
        TLineCase{"DeleteRows", DeleteLine("USER", "<name=A>"), "USER::<name=A>::[*]::{<DEL>}\r\n"},
        TLineCase{"EmptyTable", ResetLine("USER"), "USER::RESET\r\n"},
        TLineCase{"PropertyQuery", PropertyLine("GATE:CMOD.MOD?"), "PROP => GATE:CMOD.MOD?\r\n"},
        TLineCase{"ApplicationIdentifier", AddLine(AppIdTable, RemoterAppIdRecord("ABC")),
                  "APPIDS::ADD::<uname=REMOTER><appid=ABC><hwname=xxx><ring=0><pushe=0><pushd=0>\r\n"},
        TLineCase{"FirmwareFrameCountsBytes", FirmwareFrameExpression(2048, "0A1B", 0x1F2),
                  "FLASH:WR=00000400|0A1B|01F2"},
        TLineCase{"FirmwareSizeInBytes", FirmwareSizeExpression(6000), "FLASH:FWSIZ=3000"},
        TLineCase{"FirmwareChecksumInDecimal", FirmwareChecksumExpression(513), "FLASH:FWCRC=513"}),
    TCaseName());

struct TAwaitedCase {
    const char* Name;
    const char* Command;
    // Empty when the command is not a query with a key.
    const char* Awaited;
    friend void PrintTo(const TAwaitedCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class AwaitedNameTest : public ::testing::TestWithParam<TAwaitedCase> {};

// The key is what stands between "PROP => " and the closing question mark, with the line ending
// ignored. A question mark alone does not make a query: "GATE:IN1.SMS=Open?" assigns a value that
// happens to end in one, and a table line contains several. Both give an empty name.
TEST_P(AwaitedNameTest, IsTheKeyOfAQueryOnly) {
    EXPECT_EQ(AwaitedName(GetParam().Command), GetParam().Awaited);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AwaitedNameTest,
    ::testing::Values(TAwaitedCase{"Query", "PROP => GATE:CMOD.MOD?\r\n", "GATE:CMOD.MOD"},
                      TAwaitedCase{"Assignment", "PROP => GATE:CMOD.MOD=1\r\n", ""},
                      TAwaitedCase{"AssignedValueWithAQuestionMark", "PROP => GATE:IN1.SMS=Open?\r\n", ""},
                      TAwaitedCase{"TableLine", "USER::::[+0,20]::{<__INDEXL()?><()?>}\r\n", ""},
                      TAwaitedCase{"PrefixAlone", "PROP => ", ""},
                      TAwaitedCase{"QueryWithoutKey", "PROP => ?\r\n", ""}),
    TCaseName());

struct TAnswerCase {
    const char* Name;
    const char* Message;
    const char* Awaited;
    bool IsAnswer;
    friend void PrintTo(const TAnswerCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class AwaitedAnswerTest : public ::testing::TestWithParam<TAnswerCase> {};

// An answer belongs to a query when it names the awaited key, so a late "GATE:IN1.SMS=late" is not
// taken for the answer to GATE:IN4.SMS. An error line carries no key and therefore answers
// whichever query is waiting. With an empty awaited name, as AwaitedName gives for other commands,
// even an empty message is accepted.
TEST_P(AwaitedAnswerTest, NamesTheKeyOrIsAnError) {
    EXPECT_EQ(IsAwaitedAnswer(GetParam().Message, GetParam().Awaited), GetParam().IsAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AwaitedAnswerTest,
    ::testing::Values(TAnswerCase{"NamesTheKey", "GATE:CMOD.MOD=1", "GATE:CMOD.MOD", true},
                      TAnswerCase{"LateAnswerOfAnotherKey", "GATE:IN1.SMS=late", "GATE:IN4.SMS", false},
                      TAnswerCase{"ErrorAnswersAnyQuery", "#ERROR#0#", "GATE:CMOD.MOD", true},
                      TAnswerCase{"AnythingWhenNothingIsAwaited", "whatever", "", true},
                      TAnswerCase{"EmptyWhenNothingIsAwaited", "", "", true}),
    TCaseName());

struct TErrorCodeCase {
    const char* Name;
    const char* Message;
    bool IsError;
    // Zero is also expected where no code can be read, so it says nothing by itself; IsError tells
    // an error from a plain answer.
    int Code;
    friend void PrintTo(const TErrorCodeCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class ErrorCodeTest : public ::testing::TestWithParam<TErrorCodeCase> {};

// Cutting "#ERROR#7#" at each # gives an empty piece, "ERROR", "7" and another empty piece, so the
// code is the third. A code that is no number or does not fit an int, such as 99999999999, gives
// 0, but the message still counts as an error.
TEST_P(ErrorCodeTest, IsTheNumberInTheThirdPiece) {
    EXPECT_EQ(IsErrorAnswer(GetParam().Message), GetParam().IsError);
    EXPECT_EQ(ErrorCodeOf(GetParam().Message), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorCodeTest,
                         ::testing::Values(TErrorCodeCase{"TheChannelsErrorLine", "#ERROR#0#", true, 0},
                                           TErrorCodeCase{"MarkerWithItsCode", "#ERROR#7#", true, 7},
                                           TErrorCodeCase{"RelayedNoAnswer", "#ERROR#255#", true, 255},
                                           TErrorCodeCase{"NegativeCode", "#ERROR#-3#", true, -3},
                                           TErrorCodeCase{"CodeNotANumber", "#ERROR#x#", true, 0},
                                           TErrorCodeCase{"CodeTooLarge", "#ERROR#99999999999#", true, 0},
                                           TErrorCodeCase{"NoThirdPiece", "a#b", false, 0},
                                           TErrorCodeCase{"PlainAnswer", "GATE:CMOD.MOD=1", false, 0}),
                         TCaseName());

struct TRecordCountCase {
    const char* Name;
    const char* Answer;
    bool Readable;
    int Used;
    // Zero when the answer gives no capacity, as in "__ROWCNT=5".
    int Capacity;
    friend void PrintTo(const TRecordCountCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class RecordCountTest : public ::testing::TestWithParam<TRecordCountCase> {};

// An empty Problem marks a readable answer. One bad number spoils the whole answer: with
// "__ROWCNT=5,__ROWMAX=lots" the valid 5 is dropped too and both counts are 0. The capacity is
// taken only when there are exactly two items, so a third one leaves it at 0 without making the
// answer unreadable. Negative and oversized counts are refused.
TEST_P(RecordCountTest, ReadsTheNumbersAfterTheEqualsSigns) {
    const TRecordCount count = ParseRecordCount(GetParam().Answer);
    EXPECT_EQ(count.Problem.empty(), GetParam().Readable) << count.Problem;
    EXPECT_EQ(count.Used, GetParam().Used);
    EXPECT_EQ(count.Capacity, GetParam().Capacity);
    if (!GetParam().Readable) {
        EXPECT_NE(count.Problem.find(GetParam().Answer), std::string::npos) << "the problem shows the answer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RecordCountTest,
    ::testing::Values(TRecordCountCase{"UsedAndCapacity", "__ROWCNT=5,__ROWMAX=20", true, 5, 20},
                      TRecordCountCase{"UsedAlone", "__ROWCNT=5", true, 5, 0},
                      TRecordCountCase{"CapacityOnlyFromExactlyTwoItems", "__ROWCNT=5,__ROWMAX=20,X=1", true,
                                       5, 0},
                      TRecordCountCase{"CarriageReturnAtTheEnd", "__ROWCNT=5,__ROWMAX=20\r", true, 5, 20},
                      TRecordCountCase{"NoRows", "__ROWCNT=0,__ROWMAX=20", true, 0, 20},
                      TRecordCountCase{"CountNotANumber", "__ROWCNT=many,__ROWMAX=20", false, 0, 0},
                      TRecordCountCase{"CapacityNotANumber", "__ROWCNT=5,__ROWMAX=lots", false, 0, 0},
                      TRecordCountCase{"NegativeCount", "__ROWCNT=-1,__ROWMAX=20", false, 0, 0},
                      TRecordCountCase{"CountTooLarge", "__ROWCNT=99999999999", false, 0, 0},
                      TRecordCountCase{"NoEqualsSign", "__ROWCNT", false, 0, 0},
                      TRecordCountCase{"Empty", "", false, 0, 0}),
    TCaseName());

struct TSelectPageCase {
    const char* Name;
    const char* Answer;
    bool Readable;
    // Rows are counted even when their index cannot be read, hence 1 in the unreadable cases.
    int Rows;
    int NextIndex;
    friend void PrintTo(const TSelectPageCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class SelectPageTest : public ::testing::TestWithParam<TSelectPageCase> {};

// A row counts once its carriage return is there, and a doubled one does not add an empty row. The
// next page starts at the last index plus one, not at the number of rows: indexes 0, 4 and 9 make
// three rows and a next index of 10. Index 2147483647 is reported as a problem, because adding one
// would overflow an int.
TEST_P(SelectPageTest, CountsTheRowsAndStartsTheNextPageAfterTheLastIndex) {
    const TSelectPage page = ParseSelectPage(GetParam().Answer);
    EXPECT_EQ(page.Problem.empty(), GetParam().Readable) << page.Problem;
    EXPECT_EQ(page.Rows, GetParam().Rows);
    // Without a readable last row there is no index to continue from, so NextIndex is not compared
    // and the 0 in those cases has no meaning.
    if (GetParam().Readable && page.Rows > 0) {
        EXPECT_EQ(page.NextIndex, GetParam().NextIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SelectPageTest,
    ::testing::Values(TSelectPageCase{"Empty", "", true, 0, 0},
                      TSelectPageCase{"TextWithoutCarriageReturnIsNoRow", "<3><a>", true, 0, 0},
                      TSelectPageCase{"OneRow", "<3><REMOTER><>\r", true, 1, 4},
                      TSelectPageCase{"IndexGaps", "<0><a>\r<4><b>\r<9><c>\r", true, 3, 10},
                      TSelectPageCase{"RowsEndedByTwoCarriageReturns", "<0><a>\r\r<5><b>\r\r", true, 2, 6},
                      TSelectPageCase{"BlanksAroundTheIndex", "<0><a>\r< 7 ><b>\r", true, 2, 8},
                      TSelectPageCase{"IndexNotANumber", "<x1><REMOTER><><REMOTER>\r", false, 1, 0},
                      TSelectPageCase{"NoBrackets", "REMOTER\r", false, 1, 0},
                      TSelectPageCase{"ClosingBracketFirst", "><3<\r", false, 1, 0},
                      TSelectPageCase{"NegativeIndex", "<-2><a>\r", false, 1, 0},
                      TSelectPageCase{"IndexWithoutANextOne", "<2147483647><a>\r", false, 1, 0}),
    TCaseName());

struct TBatchCase {
    const char* Name;
    const char* Item;
    TBatchKind Kind;
    const char* Filter;
    const char* Record;
    friend void PrintTo(const TBatchCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class BatchItemTest : public ::testing::TestWithParam<TBatchCase> {};

// The kind decides where the second field goes: it is the record for ADD but the filter for MOD
// and DEL, and only MOD takes a third field as its record. Kinds are case-sensitive. An unknown
// kind leaves both fields empty even if the item has some, while a bare "MOD" keeps its kind and
// gets empty fields.
TEST_P(BatchItemTest, TakesItsFieldsByKind) {
    const TBatchItem item = ParseBatchItem(GetParam().Item);
    EXPECT_EQ(item.Kind, GetParam().Kind);
    EXPECT_EQ(item.Filter, GetParam().Filter);
    EXPECT_EQ(item.Record, GetParam().Record);
}

// The fields are separated by the character \x03. A hex escape swallows every hex digit after it,
// so it works here because "<" follows; a field starting with a digit or a letter from a to f
// would need the literal to be split.
INSTANTIATE_TEST_SUITE_P(
    Items, BatchItemTest,
    ::testing::Values(TBatchCase{"Add", "ADD\x03<name=A><phnr=1>", bkAdd, "", "<name=A><phnr=1>"},
                      TBatchCase{"Modify", "MOD\x03<name=A>\x03<phnr=2>", bkModify, "<name=A>", "<phnr=2>"},
                      TBatchCase{"Delete", "DEL\x03<name=A>", bkDelete, "<name=A>", ""},
                      TBatchCase{"ModifyWithoutItsFields", "MOD", bkModify, "", ""},
                      TBatchCase{"UnknownKind", "PUT\x03<name=A>", bkUnknown, "", ""},
                      TBatchCase{"KindInLowerCase", "add\x03<name=A>", bkUnknown, "", ""},
                      TBatchCase{"Empty", "", bkUnknown, "", ""}),
    TCaseName());

struct TSplitItemsCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Pieces;
    friend void PrintTo(const TSplitItemsCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class SplitItemsTest : public ::testing::TestWithParam<TSplitItemsCase> {};

// Empty text gives no pieces at all, not one empty piece. Otherwise there is one piece more than
// there are separators, so "A?\r" ends with an empty piece and a lone separator gives two.
TEST_P(SplitItemsTest, GivesThePiecesBetweenTheSeparators) {
    EXPECT_EQ(SplitItems(GetParam().Text, ItemSeparator), GetParam().Pieces);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitItemsTest,
                         ::testing::Values(TSplitItemsCase{"EmptyHasNone", "", {}},
                                           TSplitItemsCase{"One", "A?", {"A?"}},
                                           TSplitItemsCase{"Two", "A?\rB?", {"A?", "B?"}},
                                           TSplitItemsCase{"SeparatorAtTheEnd", "A?\r", {"A?", ""}},
                                           TSplitItemsCase{"SeparatorAlone", "\r", {"", ""}}),
                         TCaseName());

// Line feeds are removed wherever they stand, while a single carriage return stays. Carriage
// returns are replaced pair by pair rather than run by run: three in a row are one pair and one
// left over, so two remain.
TEST(ModuleAnswerTest, LineFeedsLeaveAnAnswerAndPairsOfCarriageReturnsBecomeOne) {
    EXPECT_EQ(WithoutLineFeeds("A=a\nb\rc\n"), "A=ab\rc");
    EXPECT_EQ(WithSingleCRs("<0>\r\r<1>\r\r\r"), "<0>\r<1>\r\r");
}

} // namespace
