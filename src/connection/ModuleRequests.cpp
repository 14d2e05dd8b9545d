/*
 * Builds the text lines sent to the module and takes its answers apart, without any state of its
 * own. Requests are put together from table, filter and record pieces that are inserted unchanged.
 * The parsers report an unreadable answer through a problem text in their result instead of
 * throwing, and callers must check it before using the numbers.
 */
#include "connection/ModuleRequests.h"

#include <charconv>
#include <climits>
#include <cstdio>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view PropertyPrefix = "PROP => ";
constexpr std::string_view PropertyMarker = "PROP =>";
constexpr std::string_view ErrorMarker = "#ERROR#";

// Adds up the lengths first so that the text is allocated once.
std::string Joined(std::initializer_list<std::string_view> _Pieces) {
    std::size_t size = 0;
    for (const auto piece : _Pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto piece : _Pieces) {
        text += piece;
    }
    return text;
}

std::string Hex(unsigned long long _Value, int _Digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", _Digits, _Value);
    return text;
}

std::string_view Trimmed(std::string_view _Text) {
    while (!_Text.empty() && (_Text.front() == ' ' || _Text.front() == '\r')) {
        _Text.remove_prefix(1);
    }
    while (!_Text.empty() && (_Text.back() == ' ' || _Text.back() == '\r')) {
        _Text.remove_suffix(1);
    }
    return _Text;
}

// A decimal count or index of the module: no sign, within int.
bool ParseNumber(std::string_view _Text, int& _Value) {
    _Text = Trimmed(_Text);
    if (_Text.empty() || _Text.front() == '-') {
        return false;
    }
    const auto [next, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), _Value);
    return error == std::errc() && next == _Text.data() + _Text.size();
}

// The number after the first "=" of an item such as __ROWCNT=5.
bool NumberAfterEquals(std::string_view _Item, int& _Value) {
    const auto equals = _Item.find('=');
    return equals != std::string_view::npos && ParseNumber(_Item.substr(equals + 1), _Value);
}

} // namespace

std::string PropertyLine(std::string_view _Expression) {
    return Joined({PropertyPrefix, _Expression, LineEnd});
}

std::string RecordCountLine(std::string_view _Table, std::string_view _Filter) {
    return Joined({_Table, "::", _Filter, "::[*]::__ROWCNT?,__ROWMAX?\n"});
}

std::string SelectPageLine(std::string_view _Table, std::string_view _Filter, int _First, int _Count) {
    return Joined({_Table, "::", _Filter, "::[+", std::to_string(_First), ",", std::to_string(_Count),
                   "]::{<__INDEXL()?><()?>}", LineEnd});
}

std::string AddLine(std::string_view _Table, std::string_view _Record) {
    return Joined({_Table, "::ADD::", _Record, LineEnd});
}

std::string ModifyLine(std::string_view _Table, std::string_view _Filter, std::string_view _Record) {
    return Joined({_Table, "::", _Filter, "::[*]::{", _Record, "}", LineEnd});
}

std::string DeleteLine(std::string_view _Table, std::string_view _Filter) {
    return Joined({_Table, "::", _Filter, "::[*]::{<DEL>}", LineEnd});
}

std::string ResetLine(std::string_view _Table) {
    return Joined({_Table, "::RESET", LineEnd});
}

// The record starts with the same text that serves as the filter for deleting the row, so a row
// added here is found again by the next password change.
std::string RemoterAppIdRecord(std::string_view _AppId) {
    return Joined({RemoterAppIdFilter, "<appid=", _AppId, "><hwname=xxx><ring=0><pushe=0><pushd=0>"});
}

// Two digits make one byte, so the offset is halved: digit offset 512 is sent as 00000100, which
// is 256 in hexadecimal. An odd offset would be rounded down.
std::string FirmwareFrameExpression(std::size_t _DigitOffset, std::string_view _Frame, unsigned _FrameCRC) {
    return Joined({"FLASH:WR=", Hex(_DigitOffset / 2, 8), "|", _Frame, "|", Hex(_FrameCRC, 4)});
}

std::string FirmwareSizeExpression(std::size_t _ImageDigits) {
    return "FLASH:FWSIZ=" + std::to_string(_ImageDigits / 2);
}

std::string FirmwareChecksumExpression(unsigned _ImageCRC) {
    return "FLASH:FWCRC=" + std::to_string(_ImageCRC);
}

bool IsPropertyLine(std::string_view _Command) {
    return _Command.find(PropertyMarker) != std::string_view::npos;
}

// Gives the name that the answer to a property query should contain: "PROP => X?" gives "X". An
// assignment such as "PROP => X=1" gives an empty name, because "=" comes before any "?".
std::string AwaitedName(std::string_view _Command) {
    if (!IsPropertyLine(_Command) || _Command.size() <= PropertyPrefix.size()) {
        return {};
    }
    const auto end = _Command.find_first_of("?=", PropertyPrefix.size());
    if (end == std::string_view::npos || _Command[end] != '?') {
        return {};
    }
    return std::string(_Command.substr(PropertyPrefix.size(), end - PropertyPrefix.size()));
}

bool IsErrorAnswer(std::string_view _Message) {
    return _Message.find(ErrorMarker) != std::string_view::npos;
}

// An empty name accepts any message. Error answers are accepted as well, since they need not
// repeat the name that was asked for.
bool IsAwaitedAnswer(std::string_view _Message, std::string_view _Awaited) {
    return _Awaited.empty() || _Message.find(_Awaited) != std::string_view::npos || IsErrorAnswer(_Message);
}

// Reads the number between the second and third "#", or up to the end if there is no third:
// "#ERROR#12#" gives 12. A missing or unreadable number gives 0, so 0 does not prove that there
// was no error.
int ErrorCodeOf(std::string_view _Message) {
    const auto first = _Message.find('#');
    if (first == std::string_view::npos) {
        return 0;
    }
    const auto second = _Message.find('#', first + 1);
    if (second == std::string_view::npos) {
        return 0;
    }
    const auto third = _Message.find('#', second + 1);
    const std::string_view piece = _Message.substr(
        second + 1, third == std::string_view::npos ? std::string_view::npos : third - second - 1);
    int code = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), code);
    return code;
}

std::string WithoutLineFeeds(std::string_view _Answer) {
    std::string text;
    text.reserve(_Answer.size());
    for (const char c : _Answer) {
        if (c != '\n') {
            text += c;
        }
    }
    return text;
}

// Empty pieces are kept: "a,,b" gives three pieces and "a," gives two. An empty text gives none,
// which lets callers treat it as nothing to do.
std::vector<std::string> SplitItems(std::string_view _Text, char _Separator) {
    std::vector<std::string> pieces;
    if (_Text.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = _Text.find(_Separator, start)) != std::string_view::npos; start = end + 1) {
        pieces.emplace_back(_Text.substr(start, end - start));
    }
    pieces.emplace_back(_Text.substr(start));
    return pieces;
}

// Expects the used count first and, if there are exactly two items, the capacity second:
// "__ROWCNT=5,__ROWMAX=100" gives 5 and 100.
TRecordCount ParseRecordCount(std::string_view _Answer) {
    TRecordCount count;
    const auto items = SplitItems(_Answer, ',');
    if (items.empty() || !NumberAfterEquals(items[0], count.Used) ||
        (items.size() == 2 && !NumberAfterEquals(items[1], count.Capacity))) {
        // Throws away a used count that was read before the capacity failed, so no half-filled
        // result gets out.
        count = TRecordCount();
        count.Problem = "The record count cannot be read from the answer: " + std::string(_Answer);
    }
    return count;
}

// Turns each pair of CRs into one, so that a doubled row end does not count as an extra empty row
// in ParseSelectPage.
std::string WithSingleCRs(std::string_view _Answer) {
    std::string text;
    text.reserve(_Answer.size());
    for (std::size_t i = 0; i < _Answer.size(); ++i) {
        text += _Answer[i];
        if (_Answer[i] == '\r' && i + 1 < _Answer.size() && _Answer[i + 1] == '\r') {
            ++i;
        }
    }
    return text;
}

// Each row ends with a CR, so splitting leaves one piece more than there are rows. "<4>a\r<7>b\r"
// gives three pieces, hence two rows, and the last row's index 7 makes the next page start at 8.
// An answer without a CR counts as no rows.
TSelectPage ParseSelectPage(std::string_view _Answer) {
    TSelectPage page;
    const auto pieces = SplitItems(WithSingleCRs(_Answer), '\r');
    if (pieces.size() < 2) {
        return page;
    }
    page.Rows = static_cast<int>(pieces.size()) - 1;
    const std::string& last = pieces[pieces.size() - 2];
    const auto open = last.find('<');
    const auto close = last.find('>');
    int index = 0;
    // INT_MAX is refused because adding one for the next index would overflow.
    if (open == std::string::npos || close == std::string::npos || close < open ||
        !ParseNumber(std::string_view(last).substr(open + 1, close - open - 1), index) || index == INT_MAX) {
        page.Problem = "The row index cannot be read from the answer: " + last;
        return page;
    }
    page.NextIndex = index + 1;
    return page;
}

// The first field names the kind; a modify carries the filter before the record. Missing fields
// become empty strings, and any other kind leaves the item as constructed.
TBatchItem ParseBatchItem(std::string_view _Item) {
    const auto fields = SplitItems(_Item, FieldSeparator);
    const auto field = [&fields](std::size_t _Index) {
        return _Index < fields.size() ? fields[_Index] : std::string();
    };
    TBatchItem item;
    const std::string kind = field(0);
    if (kind == "ADD") {
        item.Kind = bkAdd;
        item.Record = field(1);
    } else if (kind == "MOD") {
        item.Kind = bkModify;
        item.Filter = field(1);
        item.Record = field(2);
    } else if (kind == "DEL") {
        item.Kind = bkDelete;
        item.Filter = field(1);
    }
    return item;
}
