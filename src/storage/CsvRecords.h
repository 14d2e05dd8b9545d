#pragma once

#include "common/TextMessage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One record of a CSV text and the line on which it begins, 1-based. A record that cannot be read has
// no fields and says why in Error.
struct TCsvRecord {
    std::size_t Line = 0;
    std::vector<std::string> Fields;
    std::optional<TTextMessage> Error;
};

// The records of a CSV text as RFC 4180 reads them, with ";", "," and TAB all separating fields: a field
// that begins with a double quote ends at the next single one and keeps the separators and line breaks
// in between, "" in it being one quote; a quote inside a field that does not begin with one is a
// character of it. A record ends at CR LF, LF or CR outside quotes; the end of the text after a line
// end begins no record.
std::vector<TCsvRecord> CsvRecords(std::string_view _Text);

// What separates the fields of a record: ";" alone, or any of ";", "," and TAB.
enum TCsvSeparators { csSemicolon, csAny };
// Which of its two readings a record is taken by, given both.
using TCsvChoice = std::function<TCsvSeparators(const TCsvRecord& _BySemicolon, const TCsvRecord& _ByAny)>;
// The records as above, each read both ways from where the one before it ends and taken as _Choose says
// (a spreadsheet that separates by ";" leaves a "," in a field unquoted; older files separate by ",").
std::vector<TCsvRecord> CsvRecords(std::string_view _Text, const TCsvChoice& _Choose);

// The field as CsvRecords reads it back: in double quotes, its quotes doubled, when it holds a
// separator, a quote, CR or LF; else as it is.
std::string CsvField(std::string_view _Text);
