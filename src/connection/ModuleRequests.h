#pragma once

// The module's request language on channel 6: the lines the data slot sends and the reading of the
// answers the channel delivers. Pure functions; the job engine that sends and waits is TDataSlot.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char ItemSeparator = '\r';    // between the items of a job's Todo
inline constexpr char FieldSeparator = '\x03'; // between the fields of a batch item

// "PROP => " + _Expression + CR LF.
std::string PropertyLine(std::string_view _Expression);
// The one line ended by a single LF.
std::string RecordCountLine(std::string_view _Table, std::string_view _Filter);
std::string SelectPageLine(std::string_view _Table, std::string_view _Filter, int _First, int _Count);
std::string AddLine(std::string_view _Table, std::string_view _Record);
std::string ModifyLine(std::string_view _Table, std::string_view _Filter, std::string_view _Record);
std::string DeleteLine(std::string_view _Table, std::string_view _Filter);
std::string ResetLine(std::string_view _Table);

// The program's row in the table of application identifiers, which holds the password's digest.
inline constexpr const char* AppIdTable = "APPIDS";
inline constexpr const char* RemoterAppIdFilter = "<uname=REMOTER>";
std::string RemoterAppIdRecord(std::string_view _AppId);

// The firmware lines' expressions. The image is hexadecimal text; the module counts in bytes, two digits
// each: a frame at a digit offset, the image size, the image checksum.
std::string FirmwareFrameExpression(std::size_t _DigitOffset, std::string_view _Frame, unsigned _FrameCRC);
std::string FirmwareSizeExpression(std::size_t _ImageDigits);
std::string FirmwareChecksumExpression(unsigned _ImageCRC);

// A property line gets the property time-out and may await a name.
bool IsPropertyLine(std::string_view _Command);
// The key a property query waits for ("PROP => KEY?" waits for KEY); empty for an assignment (also when
// its value holds a "?") and for every other line.
std::string AwaitedName(std::string_view _Command);
// The module's refusal, as the channel delivers it: "#ERROR#", a code, "#".
bool IsErrorAnswer(std::string_view _Message);
// Whether a message read while waiting is the answer: any message when nothing is awaited, otherwise
// one that names the awaited key, or an error.
bool IsAwaitedAnswer(std::string_view _Message, std::string_view _Awaited);
// The code of an error answer: the number in the third "#"-separated piece; 0 when there is none.
int ErrorCodeOf(std::string_view _Message);
std::string WithoutLineFeeds(std::string_view _Answer);

// The pieces of _Text between the separators; an empty text has none.
std::vector<std::string> SplitItems(std::string_view _Text, char _Separator);

// The answer of a record count: __ROWCNT=used,__ROWMAX=capacity (the capacity only when there are
// exactly two items).
struct TRecordCount {
    int Used = 0;
    int Capacity = 0;
    std::string Problem; // why the answer could not be read; empty when it was
};
TRecordCount ParseRecordCount(std::string_view _Answer);

// The module may end a row with two CRs: every pair becomes one.
std::string WithSingleCRs(std::string_view _Answer);

// A select page: rows ended by CR, each "<" index ">" followed by its values.
struct TSelectPage {
    int Rows = 0;
    int NextIndex = 0;   // one after the last row's index: where the next page starts (when Rows > 0)
    std::string Problem; // why the last row's index could not be read; empty when it was
};
TSelectPage ParseSelectPage(std::string_view _Answer);

enum TBatchKind { bkAdd, bkModify, bkDelete, bkUnknown };

// One item of a batch: "ADD" record, "MOD" filter record, or "DEL" filter, separated by ETX.
struct TBatchItem {
    TBatchKind Kind = bkUnknown;
    std::string Filter;
    std::string Record;
};
TBatchItem ParseBatchItem(std::string_view _Item);
