#include "storage/EventGrid.h"

#include "common/Logger.h"
#include "storage/TemporaryFile.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::string_view Sender = "Export (Storage.Events)";
constexpr std::size_t Columns = 5;
constexpr std::string_view VerticalTab = "\v";

std::string ReplacedAll(std::string _Text, std::string_view _From, std::string_view _To) {
    // The search resumes behind the inserted text; otherwise replacing one quote by two would find
    // its own result forever. _From must not be empty.
    for (std::size_t at = _Text.find(_From); at != std::string::npos;
         at = _Text.find(_From, at + _To.size())) {
        _Text.replace(at, _From.size(), _To);
    }
    return _Text;
}

bool HasLineBreak(std::string_view _Text) {
    return _Text.find_first_of("\r\n") != std::string_view::npos;
}

// Each cell is wrapped in quotes at most once. a"b has no separator, so it becomes "a""b" in the
// first step. a;"b skips that step and is wrapped in the second, as "a;""b".
std::string CsvCell(const std::string& _Text) {
    if (_Text.empty()) {
        return "\"\"";
    }
    std::string cell = ReplacedAll(_Text, "\"", "\"\"");
    const bool hasSeparator = cell.find(';') != std::string::npos;
    const bool quoted = !hasSeparator && cell.find('"') != std::string::npos;
    if (quoted) {
        cell = "\"" + cell + "\"";
    }
    if (hasSeparator || HasLineBreak(cell)) {
        // The cell that is already quoted only has its line breaks changed here; the other one
        // gets its quotes now.
        cell = quoted ? ReplacedAll(cell, CrLf, "\n") : "\"" + ReplacedAll(cell, CrLf, VerticalTab) + "\"";
    }
    return cell;
}

std::string_view FirstLine(std::string_view _Text) {
    return _Text.substr(0, std::min(_Text.find_first_of("\r\n"), _Text.size()));
}

std::size_t CharacterCount(std::string_view _Text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte letter such
    // as "é" counts as one character.
    return static_cast<std::size_t>(std::count_if(
        _Text.begin(), _Text.end(), [](char _C) { return (static_cast<std::uint8_t>(_C) & 0xC0) != 0x80; }));
}

std::size_t ColumnCount(const TGridCells& _Cells) {
    std::size_t columns = 0;
    for (const auto& row : _Cells) {
        columns = std::max(columns, row.size());
    }
    return columns;
}

std::string_view CellOf(const TGridCells& _Cells, std::size_t _Row, std::size_t _Column) {
    // A missing column reads as empty, but the row must exist.
    return _Column < _Cells[_Row].size() ? std::string_view(_Cells[_Row][_Column]) : std::string_view();
}

} // namespace

TGridCells EventGrid(const std::vector<TEvent>& _Events, const std::array<std::string, 4>& _Titles) {
    TGridCells cells{{"", _Titles[0], _Titles[1], _Titles[2], _Titles[3]}};
    for (const TEvent& event : _Events) {
        // The header is already in the grid, so its size before the insertion is the event's
        // number: 1 for the first event.
        cells.push_back({std::to_string(cells.size()), event.Time, event.Phone, event.Name,
                         event.Classification + ": " + event.Description});
    }
    if (_Events.empty()) {
        cells.push_back({"1", "", "", "", ""});
    }
    return cells;
}

std::string EventCsvText(const TGridCells& _Cells) {
    // Even a narrower grid gets five columns, the missing cells being written as two quotes.
    const std::size_t columns = std::max(ColumnCount(_Cells), Columns);
    std::string text(Utf8Bom);
    for (std::size_t row = 0; row < _Cells.size(); ++row) {
        text.append(row == 0 ? "" : CrLf);
        for (std::size_t column = 0; column < columns; ++column) {
            text.append(column == 0 ? "" : ";").append(CsvCell(std::string(CellOf(_Cells, row, column))));
        }
    }
    return text;
}

std::string EventAlignedText(const TGridCells& _Cells) {
    const std::size_t columns = ColumnCount(_Cells);
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t row = 0; row < _Cells.size(); ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            widths[column] = std::max(widths[column], CharacterCount(FirstLine(CellOf(_Cells, row, column))));
        }
    }
    std::string text(Utf8Bom);
    for (std::size_t row = 0; row < _Cells.size(); ++row) {
        text.append(row == 0 ? "" : CrLf);
        for (std::size_t column = 0; column < columns; ++column) {
            const std::string_view cell = FirstLine(CellOf(_Cells, row, column));
            // The width is the maximum over these same first lines, so the subtraction can't go
            // below zero. In a column of width 5, "abc" gets 5 + 1 - 3 = 3 blanks.
            text.append(cell).append(widths[column] + 1 - CharacterCount(cell), ' ');
        }
    }
    return text;
}

namespace {

TFileReport SaveText(const std::string& _FileName, const std::string& _Text) {
    TTextMessage error;
    if (!WriteFileAtomically(_FileName, _Text, error)) {
        return FailedReport(Sender, error);
    }
    AppLog(ltInfo, Sender, "Event log exported to " + _FileName + ".");
    return {};
}

} // namespace

TFileReport SaveEventCsv(const std::string& _FileName, const TGridCells& _Cells) {
    return SaveText(_FileName, EventCsvText(_Cells));
}

TFileReport SaveEventText(const std::string& _FileName, const TGridCells& _Cells) {
    return SaveText(_FileName, EventAlignedText(_Cells));
}
